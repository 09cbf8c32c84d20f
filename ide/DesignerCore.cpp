#include "DesignerCore.h"

#include "vcl/ComCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace QunlyxIde {

namespace {

const int IconTile = 28;
const int HandleSize = 5;

bool Inside(TPoint p, const TRect& r) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

bool Touch(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom && a.Width() > 0 &&
           a.Height() > 0 && b.Width() > 0 && b.Height() > 0;
}

TRect Moved(const TRect& r, TPoint by) { return {r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y}; }

// The designer shows every control, hidden ones too; of the pages only the active one.
bool ShownInDesign(const TControl* c) { return dynamic_cast<const TTabSheet*>(c) ? c->Visible() : true; }

bool Shown(const TControl* control) {
    for (const TControl* c = control; c && c->Parent(); c = c->Parent())
        if (!ShownInDesign(c)) return false;
    return true;
}

} // namespace

// Tells when the form goes.
class TDesignerCore::TFormWatch : public TComponent {
public:
    explicit TFormWatch(TComponent& Form) : TComponent(nullptr), FForm(&Form) { Form.FreeNotification(this); }
    ~TFormWatch() override {
        if (FForm) FForm->RemoveFreeNotification(this);
    }
    bool Alive() const { return FForm != nullptr; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == FForm) FForm = nullptr;
    }

private:
    TComponent* FForm;
};

TDesignerCore::TDesignerCore(TFormDocument& Document, TDesignSelection* Selection)
    : FDocument(Document), FWatch(std::make_unique<TFormWatch>(*Document.Root())), FOwnSelection(Selection ? nullptr : std::make_unique<TDesignSelection>()),
      FShared(Selection ? *Selection : *FOwnSelection) {
    FSubscription = FShared.Subscribe([this] {
        if (!FWatch->Alive()) return;
        Follow();
        if (OnSelectionChanged) OnSelectionChanged();
    });
    Follow();
}

TDesignerCore::~TDesignerCore() { FShared.Unsubscribe(FSubscription); }

void TDesignerCore::Follow() {
    FSelection = FShared.Components();
    if (FSelection.empty()) FSelection.push_back(FDocument.Root());
}

bool TDesignerCore::Selected(const TComponent* Component) const {
    return std::find(FSelection.begin(), FSelection.end(), Component) != FSelection.end();
}

void TDesignerCore::Select(std::vector<TComponent*> Components) {
    std::erase(Components, nullptr);
    if (Components.empty()) Components.push_back(FDocument.Root());
    // Against the shared selection, not the shown one: an emptied selection shows the form, and
    // choosing the form then must still tell the session, whose commands act on what it holds.
    if (Components == FShared.Components()) return;
    FShared.Set(std::move(Components));
}

void TDesignerCore::Select(const std::vector<String>& Names) {
    std::vector<TComponent*> components;
    for (const String& name : Names) components.push_back(FDocument.Find(name));
    Select(std::move(components));
}

void TDesignerCore::Prune() {
    // A gesture on a component that was freed under it ends there.
    for (const auto& [control, start] : FStart)
        if (!FShared.Contains(control)) {
            FGesture = TGesture::None;
            FStart.clear();
            break;
        }
    FShared.Flush();
}

std::vector<TComponent*> TDesignerCore::NonVisual() const {
    std::vector<TComponent*> items;
    for (TComponent* c : FDocument.Components())
        if (!dynamic_cast<TControl*>(c)) items.push_back(c);
    return items;
}

TPoint TDesignerCore::ClientOrigin(const TWinControl* Container) const {
    if (!Container || Container == FDocument.Root()) return {0, 0};
    const TRect r = RectOf(Container);
    const TRect client = Container->ClientRect();
    return {r.Left + client.Left, r.Top + client.Top};
}

TRect TDesignerCore::RectOf(const TComponent* Component) const {
    TForm* root = FDocument.Root();
    if (Component == root) return {0, 0, root->ClientWidth(), root->ClientHeight()};
    if (auto* control = dynamic_cast<const TControl*>(Component))
        return Moved(control->BoundsRect(), ClientOrigin(control->Parent()));
    const std::vector<TComponent*> items = NonVisual();
    const auto at = std::find(items.begin(), items.end(), Component);
    if (at == items.end()) return {};
    const int index = static_cast<int>(at - items.begin());
    const int left = 4 + index * (IconTile + 4), top = root->ClientHeight() - IconTile - 4;
    return {left, top, left + IconTile, top + IconTile};
}

TComponent* TDesignerCore::ComponentAt(TPoint Point) const {
    for (TComponent* c : NonVisual())
        if (Inside(Point, RectOf(c))) return c;
    TForm* root = FDocument.Root();
    TWinControl* container = root;
    TControl* found = root;
    for (bool deeper = true; deeper;) {
        deeper = false;
        // Win controls lie above graphic controls; of each, the later is on top.
        TControl* hit = nullptr;
        for (bool win : {true, false}) {
            for (int i = container->ControlCount() - 1; i >= 0 && !hit; --i) {
                TControl* c = container->Controls(i);
                if ((dynamic_cast<TWinControl*>(c) != nullptr) != win || !ShownInDesign(c)) continue;
                if (Inside(Point, RectOf(c))) hit = c;
            }
            if (hit) break;
        }
        // A component's own parts (a vector's edits) are not the form's to select.
        if (!hit || hit->Owner() != root) break;
        found = hit;
        if (auto* w = dynamic_cast<TWinControl*>(hit)) {
            container = w;
            deeper = true;
        }
    }
    return found;
}

TWinControl* TDesignerCore::ContainerAt(TPoint Point) const {
    for (auto* control = dynamic_cast<TControl*>(ComponentAt(Point)); control; control = control->Parent())
        if (auto* w = dynamic_cast<TWinControl*>(control); w && TakesControls(w) && Shown(w)) return w;
    return FDocument.Root();
}

std::vector<TControl*> TDesignerCore::SelectedControls() const {
    std::vector<TControl*> controls;
    for (TComponent* c : FSelection)
        if (auto* control = dynamic_cast<TControl*>(c); control && c != FDocument.Root()) controls.push_back(control);
    return controls;
}

std::vector<TRect> TDesignerCore::MarkedRects() const {
    std::vector<TRect> rects;
    for (TControl* c : SelectedControls())
        if (Shown(c)) rects.push_back(RectOf(c));
    return rects;
}

std::vector<TGrabHandle> TDesignerCore::Handles() const {
    std::vector<TGrabHandle> handles;
    for (TControl* c : SelectedControls()) {
        if (!Shown(c)) continue;
        const TRect r = RectOf(c);
        // The outermost pixels of the control, and its middle, as the handles have always sat.
        const int xs[] = {r.Left, r.Left + (r.Width() - 1) / 2, r.Right - 1};
        const int ys[] = {r.Top, r.Top + (r.Height() - 1) / 2, r.Bottom - 1};
        const THandle which[3][3] = {{THandle::NorthWest, THandle::North, THandle::NorthEast},
                                     {THandle::West, THandle::None, THandle::East},
                                     {THandle::SouthWest, THandle::South, THandle::SouthEast}};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                if (which[row][col] == THandle::None) continue;
                const int x = xs[col] - HandleSize / 2, y = ys[row] - HandleSize / 2;
                handles.push_back({which[row][col], {x, y, x + HandleSize, y + HandleSize}});
            }
    }
    return handles;
}

THandle TDesignerCore::HandleAt(TPoint Point) const {
    if (SelectedControls().size() != 1 || FSelection.size() != 1) return THandle::None;
    for (const TGrabHandle& h : Handles())
        if (Inside(Point, h.Rect)) return h.Which;
    return THandle::None;
}

TRect TDesignerCore::DropOutline() const {
    if (!FDropClass || !FDropClass->InheritsFrom(&TControl::Class()) || !Inside(FHover, RectOf(FDocument.Root())))
        return {};
    return RectOf(ContainerAt(FHover));
}

int TDesignerCore::Snap(int Value) const {
    if (!FGrid.Snap || FGrid.Size <= 1) return Value;
    return static_cast<int>(std::lround(static_cast<double>(Value) / FGrid.Size)) * FGrid.Size;
}

void TDesignerCore::Changed(const String& Before, const String& What) {
    if (FDocument.Text() == Before) return;
    if (OnChanged) OnChanged({Before, What});
}

void TDesignerCore::Press(TPoint Point, TShiftState Shift) {
    FGesture = TGesture::None;
    FPressAt = FLastAt = Point;
    FMoved = false;
    FStart.clear();
    if (const TClass cls = FDropClass) {
        FDropClass = nullptr;
        Drop(cls, Point);
        return;
    }
    const bool adding = Shift.Contains(ssShift) || Shift.Contains(ssCtrl);
    if (!adding) {
        if (const THandle handle = HandleAt(Point); handle != THandle::None) {
            FGesture = TGesture::Resizing;
            FHandle = handle;
            FBefore = FDocument.Text();
            TControl* control = SelectedControls().front();
            FStart.emplace_back(control, control->BoundsRect());
            return;
        }
    }
    TComponent* hit = ComponentAt(Point);
    if (adding && hit != FDocument.Root()) {
        std::vector<TComponent*> selection = FSelection;
        std::erase(selection, static_cast<TComponent*>(FDocument.Root()));
        const auto it = std::find(selection.begin(), selection.end(), hit);
        if (it == selection.end()) selection.push_back(hit);
        else selection.erase(it);
        Select(std::move(selection));
        return;
    }
    if (hit == FDocument.Root()) {
        FGesture = TGesture::Banding;
        Select(std::vector<TComponent*>{FDocument.Root()});
        return;
    }
    if (!Selected(hit)) Select(std::vector<TComponent*>{hit});
    FGesture = TGesture::Moving;
    FBefore = FDocument.Text();
    for (TControl* control : SelectedControls()) FStart.emplace_back(control, control->BoundsRect());
}

bool TDesignerCore::Move(TPoint Point) {
    FLastAt = Point;
    const int dx = Point.X - FPressAt.X, dy = Point.Y - FPressAt.Y;
    if (FGesture == TGesture::Moving) {
        if (FStart.empty() || (!FMoved && std::abs(dx) + std::abs(dy) < 2)) return false;
        FMoved = true;
        // The control the drag began on lands on the grid; the others keep their distance to it.
        const TRect& lead = FStart.front().second;
        const int mx = Snap(lead.Left + dx) - lead.Left, my = Snap(lead.Top + dy) - lead.Top;
        for (const auto& [control, start] : FStart)
            control->SetBounds(start.Left + mx, start.Top + my, start.Width(), start.Height());
        return true;
    }
    if (FGesture == TGesture::Resizing) {
        FMoved = true;
        const auto& [control, start] = FStart.front();
        TRect r = start;
        const bool west = FHandle == THandle::NorthWest || FHandle == THandle::West || FHandle == THandle::SouthWest;
        const bool east = FHandle == THandle::NorthEast || FHandle == THandle::East || FHandle == THandle::SouthEast;
        const bool north = FHandle == THandle::NorthWest || FHandle == THandle::North || FHandle == THandle::NorthEast;
        const bool south = FHandle == THandle::SouthWest || FHandle == THandle::South || FHandle == THandle::SouthEast;
        // An edge dragged over the opposite one stops a pixel short of it: a control keeps a size.
        if (west) r.Left = std::min(Snap(start.Left + dx), start.Right - 1);
        if (east) r.Right = std::max(Snap(start.Right + dx), start.Left + 1);
        if (north) r.Top = std::min(Snap(start.Top + dy), start.Bottom - 1);
        if (south) r.Bottom = std::max(Snap(start.Bottom + dy), start.Top + 1);
        control->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        return true;
    }
    return false;
}

TRect TDesignerCore::RubberBand() const {
    if (FGesture != TGesture::Banding) return {};
    return {std::min(FPressAt.X, FLastAt.X), std::min(FPressAt.Y, FLastAt.Y), std::max(FPressAt.X, FLastAt.X) + 1,
            std::max(FPressAt.Y, FLastAt.Y) + 1};
}

void TDesignerCore::Release() {
    const TGesture gesture = FGesture;
    const TRect band = RubberBand();
    FGesture = TGesture::None;
    FStart.clear();
    if (gesture == TGesture::Banding) {
        std::vector<TComponent*> touched;
        if (band.Width() > 1 || band.Height() > 1) {
            TForm* root = FDocument.Root();
            for (int i = 0; i < root->ControlCount(); ++i)
                if (TControl* c = root->Controls(i); ShownInDesign(c) && Touch(RectOf(c), band)) touched.push_back(c);
            for (TComponent* c : NonVisual())
                if (Touch(RectOf(c), band)) touched.push_back(c);
        }
        Select(std::move(touched));
    } else if (gesture == TGesture::Moving && FMoved) {
        Changed(FBefore, "a move in the designer");
    } else if (gesture == TGesture::Resizing && FMoved) {
        Changed(FBefore, "a resize in the designer");
    } else if (gesture == TGesture::Moving && FSelection.size() > 1) {
        // A click that moved nothing picks that one of the selected components.
        Select(std::vector<TComponent*>{ComponentAt(FPressAt)});
    }
}

bool TDesignerCore::Nudge(Word Key, TShiftState Shift) {
    if (!Shift.Contains(ssCtrl) && !Shift.Contains(ssShift)) return false;
    const int dx = Key == VK_LEFT ? -1 : Key == VK_RIGHT ? 1 : 0;
    const int dy = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : 0;
    const std::vector<TControl*> controls = SelectedControls();
    if ((dx == 0 && dy == 0) || controls.empty()) return false;
    const String before = FDocument.Text();
    for (TControl* control : controls) {
        if (Shift.Contains(ssShift))
            control->SetBounds(control->Left(), control->Top(), std::max(1, control->Width() + dx),
                               std::max(1, control->Height() + dy));
        else
            control->SetBounds(control->Left() + dx, control->Top() + dy, control->Width(), control->Height());
    }
    Changed(before, Shift.Contains(ssShift) ? "a size by the keyboard" : "a nudge by the keyboard");
    return true;
}

TComponent* TDesignerCore::Drop(TClass Class, TPoint Point) {
    TWinControl* container = ContainerAt(Point);
    const TPoint origin = ClientOrigin(container);
    const bool control = Class->InheritsFrom(&TControl::Class());
    const String before = FDocument.Text();
    TComponent* added = FDocument.Add(
        Class, {}, control && container != FDocument.Root() ? container : nullptr,
        control ? std::optional(std::pair<Longint, Longint>(Snap(Point.X - origin.X), Snap(Point.Y - origin.Y)))
                : std::nullopt);
    Select(std::vector<TComponent*>{added});
    Changed(before, "a drop from the palette");
    return added;
}

} // namespace QunlyxIde
