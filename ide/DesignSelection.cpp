#include "DesignSelection.h"

#include "rtl/SysUtils.h"

#include <algorithm>

namespace QunlyxIde {

// Hears of the selected components' freeing.
class TDesignSelection::TWatch : public TComponent {
public:
    explicit TWatch(TDesignSelection& Selection) : TComponent(nullptr), FSelection(Selection) {}
    ~TWatch() override { Forget(); }
    void Watch(const std::vector<TComponent*>& Components) {
        Forget();
        FWatched = Components;
        for (TComponent* c : FWatched) c->FreeNotification(this);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation != opRemove) return;
        std::erase(FWatched, AComponent);
        if (std::erase(FSelection.FComponents, AComponent)) FSelection.FFreed = true;
    }

private:
    void Forget() {
        for (TComponent* c : FWatched) c->RemoveFreeNotification(this);
        FWatched.clear();
    }
    TDesignSelection& FSelection;
    std::vector<TComponent*> FWatched;
};

TDesignSelection::TDesignSelection() : FWatch(std::make_unique<TWatch>(*this)) {}
TDesignSelection::~TDesignSelection() = default;

std::vector<String> TDesignSelection::Names() const {
    std::vector<String> names;
    for (const TComponent* c : FComponents) names.push_back(c->Name());
    return names;
}

bool TDesignSelection::Contains(const TComponent* Component) const {
    return std::find(FComponents.begin(), FComponents.end(), Component) != FComponents.end();
}

void TDesignSelection::Set(std::vector<TComponent*> Components) {
    std::erase(Components, nullptr);
    if (Components == FComponents) return;
    FComponents = std::move(Components);
    FWatch->Watch(FComponents);
    Changed();
}

void TDesignSelection::Rebind(TComponent& Root, const std::vector<String>& Names) {
    std::vector<TComponent*> components;
    for (const String& name : Names)
        if (TComponent* c = SameText(name, Root.Name()) ? &Root : Root.FindComponent(name)) components.push_back(c);
    FFreed = false;
    Set(std::move(components));
}

void TDesignSelection::Flush() {
    if (!FFreed) return;
    Changed();
}

int TDesignSelection::Subscribe(std::function<void()> Listener) {
    FListeners[FNext] = std::move(Listener);
    return FNext++;
}

void TDesignSelection::Unsubscribe(int Subscription) { FListeners.erase(Subscription); }

void TDesignSelection::Changed() {
    FFreed = false;
    // A listener may subscribe or leave while it hears: it goes by a copy.
    const auto listeners = FListeners;
    for (const auto& [id, listener] : listeners)
        if (FListeners.count(id)) listener();
}

} // namespace QunlyxIde
