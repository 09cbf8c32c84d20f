// DesignSelection: the components selected on the designed form, kept once for the session, the
// shell's commands and the window alike.
//
// The selection holds the components themselves, so a rename keeps them selected; a component
// freed (removed by a command, or with its container) leaves it at once. A form read again
// (undo, a change taken back) has new components: Rebind selects those of the same names.
// Whoever shows the selection (the surface, the inspector) subscribes and hears of each change;
// a component that left by being freed is told on Flush, not from inside the free.
#pragma once

#include "rtl/Classes.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace QunlyxIde {

class TDesignSelection {
public:
    TDesignSelection();
    ~TDesignSelection();
    TDesignSelection(const TDesignSelection&) = delete;
    TDesignSelection& operator=(const TDesignSelection&) = delete;

    const std::vector<TComponent*>& Components() const { return FComponents; }
    std::vector<String> Names() const;
    bool Empty() const { return FComponents.empty(); }
    bool Contains(const TComponent* Component) const;
    // Selects these (none: nothing); the subscribers hear of it when it differs.
    void Set(std::vector<TComponent*> Components);
    void Clear() { Set({}); }
    // Selects the components of Root's form that have these names, skipping names it lacks.
    void Rebind(TComponent& Root, const std::vector<String>& Names);
    // Tells the subscribers of components that left by being freed.
    void Flush();

    int Subscribe(std::function<void()> Listener);
    void Unsubscribe(int Subscription);

private:
    class TWatch;
    void Changed();

    std::unique_ptr<TWatch> FWatch;
    std::vector<TComponent*> FComponents;
    bool FFreed = false;
    std::map<int, std::function<void()>> FListeners;
    int FNext = 0;
};

} // namespace QunlyxIde
