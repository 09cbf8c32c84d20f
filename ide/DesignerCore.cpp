#include "DesignerCore.h"

#include "rtl/Registry.h"
#include "vcl/ComCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace QunlyxIde {

namespace {

const int IconTile = 28;
const int IconCell = 80;
const int IconNameHeight = 14;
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

bool West(THandle h) { return h == THandle::NorthWest || h == THandle::West || h == THandle::SouthWest; }
bool East(THandle h) { return h == THandle::NorthEast || h == THandle::East || h == THandle::SouthEast; }
bool North(THandle h) { return h == THandle::NorthWest || h == THandle::North || h == THandle::NorthEast; }
bool South(THandle h) { return h == THandle::SouthWest || h == THandle::South || h == THandle::SouthEast; }


const char* const GridKey = "\\Software\\Vandrosk\\QUNLYX IDE";
const char* const GridSection = "Designer";
const int MinFormClient = 16;

} // namespace

TGrid DesignGrid() {
    TRegistryIniFile settings(GridKey);
    TGrid grid;
    grid.Snap = settings.ReadBool(GridSection, "SnapToGrid", true);
    const Longint size = settings.ReadInteger(GridSection, "GridSize", 8);
    grid.Size = size >= 2 && size <= 128 ? static_cast<int>(size) : 8;
    grid.Guides = settings.ReadBool(GridSection, "UseGuides", true);
    return grid;
}

void SetDesignGrid(const TGrid& Grid) {
    if (Grid.Size < 2 || Grid.Size > 128)
        throw EInvalidOperation("A grid of " + std::to_string(Grid.Size) + " pixels is not a grid (2 to 128)");
    TRegistryIniFile settings(GridKey);
    settings.WriteBool(GridSection, "SnapToGrid", Grid.Snap);
    settings.WriteInteger(GridSection, "GridSize", Grid.Size);
    settings.WriteBool(GridSection, "UseGuides", Grid.Guides);
}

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
    // A cell wide enough for the name the window writes under the tile.
    const int left = 4 + index * IconCell + (IconCell - IconTile) / 2, top = root->ClientHeight() - IconTile - IconNameHeight - 4;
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

THandle TDesignerCore::FormEdgeAt(TPoint Point) const {
    const TForm* root = FDocument.Root();
    const int w = root->ClientWidth(), h = root->ClientHeight();
    if (!Inside(Point, {0, 0, w, h})) return THandle::None;
    const bool east = Point.X >= w - FormEdge, south = Point.Y >= h - FormEdge;
    return east && south ? THandle::SouthEast : east ? THandle::East : south ? THandle::South : THandle::None;
}

THandle TDesignerCore::SizerAt(TPoint Point) const {
    const THandle handle = HandleAt(Point);
    return handle != THandle::None ? handle : FormEdgeAt(Point);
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

std::vector<String> TDesignerCore::SelectedNames() const {
    std::vector<String> names;
    for (const TControl* c : SelectedControls()) names.push_back(c->Name());
    return names;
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
    FGuides.clear();
    if (const TClass cls = FDropClass) {
        FDropClass = nullptr;
        // A control is dropped when the button comes up: a drag gives it its bounds.
        if (!cls->InheritsFrom(&TControl::Class())) {
            Drop(cls, Point);
            return;
        }
        FGesture = TGesture::Placing;
        FPlacing = cls;
        FPlacingInto = ContainerAt(Point);
        return;
    }
    const bool adding = Shift.Contains(ssShift) || Shift.Contains(ssCtrl);
    if (!adding) {
        if (const THandle handle = HandleAt(Point); handle != THandle::None) {
            FGesture = TGesture::Resizing;
            FHandle = handle;
            TControl* control = SelectedControls().front();
            FStart.emplace_back(control, control->BoundsRect());
            TakeTargets(*control);
            return;
        }
        if (const THandle edge = FormEdgeAt(Point); edge != THandle::None) {
            FGesture = TGesture::SizingForm;
            FHandle = edge;
            FFormWidth = FDocument.Root()->ClientWidth();
            FFormHeight = FDocument.Root()->ClientHeight();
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
    // The control the drag began on leads: it goes onto the grid or a guide, the others keep
    // their distance to it.
    std::vector<TControl*> controls = SelectedControls();
    if (auto* lead = dynamic_cast<TControl*>(hit)) {
        const auto at = std::find(controls.begin(), controls.end(), lead);
        if (at != controls.end()) std::rotate(controls.begin(), at, at + 1);
    }
    for (TControl* control : controls) FStart.emplace_back(control, control->BoundsRect());
    if (!FStart.empty()) TakeTargets(*FStart.front().first);
}

std::vector<TDesignerCore::TLine> TDesignerCore::LinesOf(const TRect& R, bool Vertical) {
    if (Vertical) return {{R.Left, TLineKind::Start}, {R.Left + R.Width() / 2, TLineKind::Centre}, {R.Right, TLineKind::End}};
    return {{R.Top, TLineKind::Start}, {R.Top + R.Height() / 2, TLineKind::Centre}, {R.Bottom, TLineKind::End}};
}

void TDesignerCore::TakeTargets(const TControl& Lead) {
    FTargetsX.clear();
    FTargetsY.clear();
    const TWinControl* parent = Lead.Parent();
    if (!parent) return;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const TControl* c = parent->Controls(i);
        const bool moving = std::any_of(FStart.begin(), FStart.end(), [c](const auto& s) { return s.first == c; });
        if (moving || c->Owner() != FDocument.Root() || !ShownInDesign(c)) continue;
        const TRect r = c->BoundsRect();
        for (const TLine& x : LinesOf(r, true)) FTargetsX.push_back({x, r.Top, r.Bottom});
        for (const TLine& y : LinesOf(r, false)) FTargetsY.push_back({y, r.Left, r.Right});
    }
    // The edges of the parent's client area are lines too.
    const TRect client = parent->ClientRect();
    for (const TLine& x : LinesOf(client, true)) FTargetsX.push_back({x, client.Top, client.Bottom});
    for (const TLine& y : LinesOf(client, false)) FTargetsY.push_back({y, client.Left, client.Right});
}

std::optional<int> TDesignerCore::Align(const std::vector<TLine>& Lines, bool Vertical) const {
    std::optional<int> best;
    if (!FGrid.Guides) return best;
    for (const TTarget& t : Vertical ? FTargetsX : FTargetsY)
        for (const TLine& line : Lines) {
            if (line.Kind != t.Line.Kind) continue;
            if (const int shift = t.Line.At - line.At; std::abs(shift) <= GuideReach && (!best || std::abs(shift) < std::abs(*best)))
                best = shift;
        }
    return best;
}

void TDesignerCore::ShowGuides(const TRect& R, const std::vector<TLine>& Xs, const std::vector<TLine>& Ys, const TControl& Lead) {
    FGuides.clear();
    const TPoint origin = ClientOrigin(Lead.Parent());
    for (bool vertical : {true, false})
        for (const TLine& moving : vertical ? Xs : Ys)
            for (const TTarget& t : vertical ? FTargetsX : FTargetsY) {
                if (t.Line.At != moving.At || t.Line.Kind != moving.Kind) continue;
                const int line = moving.At;
                const int from = std::min(t.From, vertical ? R.Top : R.Left), to = std::max(t.To, vertical ? R.Bottom : R.Right);
                const TGuide guide = vertical ? TGuide{true, line + origin.X, from + origin.Y, to + origin.Y}
                                              : TGuide{false, line + origin.Y, from + origin.X, to + origin.X};
                if (std::find(FGuides.begin(), FGuides.end(), guide) == FGuides.end()) FGuides.push_back(guide);
            }
}

void TDesignerCore::TakeBefore() {
    // The form's text is taken when the gesture first changes it, not on the press: a click
    // that only selects costs nothing of the form's size.
    if (!FMoved) FBefore = FDocument.Text();
    FMoved = true;
}

bool TDesignerCore::Move(TPoint Point) {
    FLastAt = Point;
    const int dx = Point.X - FPressAt.X, dy = Point.Y - FPressAt.Y;
    if (FGesture == TGesture::Moving) {
        if (FStart.empty() || (!FMoved && std::abs(dx) + std::abs(dy) < 2)) return false;
        TakeBefore();
        const TRect& lead = FStart.front().second;
        const TRect moved = Moved(lead, {dx, dy});
        // A line near a neighbour's goes onto it; else the lead goes onto the grid.
        const std::optional<int> ax = Align(LinesOf(moved, true), true), ay = Align(LinesOf(moved, false), false);
        const int mx = ax ? dx + *ax : Snap(lead.Left + dx) - lead.Left;
        const int my = ay ? dy + *ay : Snap(lead.Top + dy) - lead.Top;
        for (const auto& [control, start] : FStart)
            control->SetBounds(start.Left + mx, start.Top + my, start.Width(), start.Height());
        const TRect landed = Moved(lead, {mx, my});
        ShowGuides(landed, LinesOf(landed, true), LinesOf(landed, false), *FStart.front().first);
        return true;
    }
    if (FGesture == TGesture::Resizing) {
        TakeBefore();
        const auto& [control, start] = FStart.front();
        TRect r = start;
        // The dragged edge goes onto a neighbour's line near it, else onto the grid.
        const auto place = [&](int edge, TLineKind kind, bool vertical) {
            const std::optional<int> shift = Align({{edge, kind}}, vertical);
            return shift ? edge + *shift : Snap(edge);
        };
        // An edge dragged over the opposite one stops a pixel short of it: a control keeps a size.
        if (West(FHandle)) r.Left = std::min(place(start.Left + dx, TLineKind::Start, true), start.Right - 1);
        if (East(FHandle)) r.Right = std::max(place(start.Right + dx, TLineKind::End, true), start.Left + 1);
        if (North(FHandle)) r.Top = std::min(place(start.Top + dy, TLineKind::Start, false), start.Bottom - 1);
        if (South(FHandle)) r.Bottom = std::max(place(start.Bottom + dy, TLineKind::End, false), start.Top + 1);
        control->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        std::vector<TLine> xs, ys;
        if (West(FHandle)) xs.push_back({r.Left, TLineKind::Start});
        if (East(FHandle)) xs.push_back({r.Right, TLineKind::End});
        if (North(FHandle)) ys.push_back({r.Top, TLineKind::Start});
        if (South(FHandle)) ys.push_back({r.Bottom, TLineKind::End});
        ShowGuides(r, xs, ys, *control);
        return true;
    }
    if (FGesture == TGesture::SizingForm) {
        TakeBefore();
        TForm* root = FDocument.Root();
        if (East(FHandle)) root->SetClientWidth(std::max(MinFormClient, FFormWidth + dx));
        if (South(FHandle)) root->SetClientHeight(std::max(MinFormClient, FFormHeight + dy));
        return true;
    }
    if (FGesture == TGesture::Placing && std::abs(dx) + std::abs(dy) >= 2) FMoved = true;
    return false;
}

TRect TDesignerCore::PlacingRect() const {
    // Both corners on the grid, and never narrower than a grid step.
    const int left = Snap(std::min(FPressAt.X, FLastAt.X)), top = Snap(std::min(FPressAt.Y, FLastAt.Y));
    const int step = FGrid.Snap ? std::max(1, FGrid.Size) : 1;
    const int right = std::max(left + step, Snap(std::max(FPressAt.X, FLastAt.X)));
    const int bottom = std::max(top + step, Snap(std::max(FPressAt.Y, FLastAt.Y)));
    return {left, top, right, bottom};
}

std::vector<TControl*> TDesignerCore::Changing() const {
    if (FGesture == TGesture::SizingForm) return {FDocument.Root()};
    std::vector<TControl*> controls;
    if (FGesture == TGesture::Moving || FGesture == TGesture::Resizing)
        for (const auto& [control, start] : FStart) controls.push_back(control);
    return controls;
}

bool TDesignerCore::Cancel() {
    if (FGesture == TGesture::None) return false;
    if (FGesture == TGesture::Moving || FGesture == TGesture::Resizing)
        for (const auto& [control, start] : FStart) control->SetBounds(start.Left, start.Top, start.Width(), start.Height());
    if (FGesture == TGesture::SizingForm) {
        FDocument.Root()->SetClientWidth(FFormWidth);
        FDocument.Root()->SetClientHeight(FFormHeight);
    }
    FGesture = TGesture::None;
    FStart.clear();
    FGuides.clear();
    FPlacing = nullptr;
    return true;
}

TRect TDesignerCore::RubberBand() const {
    if (FGesture == TGesture::Placing) return FMoved ? PlacingRect() : TRect{};
    if (FGesture != TGesture::Banding) return {};
    return {std::min(FPressAt.X, FLastAt.X), std::min(FPressAt.Y, FLastAt.Y), std::max(FPressAt.X, FLastAt.X) + 1,
            std::max(FPressAt.Y, FLastAt.Y) + 1};
}

void TDesignerCore::Release() {
    const TGesture gesture = FGesture;
    const TRect band = RubberBand();
    FGesture = TGesture::None;
    FStart.clear();
    FGuides.clear();
    if (gesture == TGesture::Placing) {
        const TClass cls = std::exchange(FPlacing, nullptr);
        if (FMoved) Place(cls, FPlacingInto, {band.Left, band.Top}, band, false);
        else Place(cls, FPlacingInto, FPressAt, std::nullopt, false);
        return;
    }
    if (gesture == TGesture::SizingForm && FMoved) {
        Changed(FBefore, StepName("resize", {FDocument.Root()->Name()}));
        return;
    }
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
        Changed(FBefore, StepName("move", SelectedNames()));
    } else if (gesture == TGesture::Resizing && FMoved) {
        Changed(FBefore, StepName("resize", SelectedNames()));
    } else if (gesture == TGesture::Moving && FSelection.size() > 1) {
        // A click that moved nothing picks that one of the selected components.
        Select(std::vector<TComponent*>{ComponentAt(FPressAt)});
    }
}

bool TDesignerCore::Nudge(Word Key, TShiftState Shift) {
    const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
    if (!ctrl && !shift) return false;
    // Ctrl+Shift moves by a grid step, whether or not the grid snaps.
    const int step = ctrl && shift ? std::max(1, FGrid.Size) : 1;
    const int dx = (Key == VK_LEFT ? -1 : Key == VK_RIGHT ? 1 : 0) * step;
    const int dy = (Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : 0) * step;
    const std::vector<TControl*> controls = SelectedControls();
    if ((dx == 0 && dy == 0) || controls.empty()) return false;
    const String before = FDocument.Text();
    for (TControl* control : controls) {
        if (shift && !ctrl)
            control->SetBounds(control->Left(), control->Top(), std::max(1, control->Width() + dx),
                               std::max(1, control->Height() + dy));
        else
            control->SetBounds(control->Left() + dx, control->Top() + dy, control->Width(), control->Height());
    }
    Changed(before, StepName(shift && !ctrl ? "resize" : "move", SelectedNames()));
    return true;
}

bool TDesignerCore::Key(Word Key, TShiftState Shift) {
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        if (Shift.Contains(ssCtrl) || Shift.Contains(ssShift)) Nudge(Key, Shift);
        else SelectNeighbour(Key);
        return true;
    case VK_TAB:
        if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return false;
        StepThrough(Shift.Contains(ssShift));
        return true;
    case VK_ESCAPE: return Cancel();
    default: return false;
    }
}

bool TDesignerCore::SelectNeighbour(Word Key) {
    TForm* root = FDocument.Root();
    const std::vector<TControl*> selected = SelectedControls();
    const TControl* from = selected.empty() ? nullptr : selected.front();
    const TWinControl* parent = from ? from->Parent() : root;
    if (!parent) return false;
    const int dx = Key == VK_LEFT ? -1 : Key == VK_RIGHT ? 1 : 0, dy = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : 0;
    const auto centre = [](const TRect& r) { return TPoint{r.Left + r.Width() / 2, r.Top + r.Height() / 2}; };
    TControl* best = nullptr;
    long bestScore = 0;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == from || c->Owner() != root || !ShownInDesign(c)) continue;
        const TPoint p = centre(c->BoundsRect());
        long score;
        if (from) {
            const TPoint o = centre(from->BoundsRect());
            // How far ahead in the arrow's direction, and how far off to the side, which
            // counts double: the next control in a row before one in the next row.
            const long ahead = static_cast<long>(p.X - o.X) * dx + static_cast<long>(p.Y - o.Y) * dy;
            const long aside = std::labs(static_cast<long>(p.X - o.X) * dy) + std::labs(static_cast<long>(p.Y - o.Y) * dx);
            if (ahead <= 0) continue;
            score = ahead + 2 * aside;
        } else {
            // From the form: the control nearest its top left corner.
            score = static_cast<long>(p.X) + p.Y;
        }
        if (!best || score < bestScore) {
            best = c;
            bestScore = score;
        }
    }
    if (!best) return false;
    Select(std::vector<TComponent*>{best});
    return true;
}

void TDesignerCore::StepThrough(bool Backwards) {
    const std::vector<TComponent*> all = FDocument.Components();
    if (all.empty()) return;
    const int count = static_cast<int>(all.size());
    int at = -1;
    if (FSelection.size() == 1)
        if (const auto it = std::find(all.begin(), all.end(), FSelection.front()); it != all.end())
            at = static_cast<int>(it - all.begin());
    const int next = at < 0 ? (Backwards ? count - 1 : 0) : (at + (Backwards ? count - 1 : 1)) % count;
    Select(std::vector<TComponent*>{all[static_cast<size_t>(next)]});
}

TComponent* TDesignerCore::Drop(TClass Class, TPoint Point) { return Place(Class, ContainerAt(Point), Point, std::nullopt, false); }

TComponent* TDesignerCore::DropAtCentre(TClass Class) {
    return Place(Class, FDocument.Root(), {0, 0}, std::nullopt, Class->InheritsFrom(&TControl::Class()));
}

TComponent* TDesignerCore::Place(TClass Class, TWinControl* Container, TPoint At, std::optional<TRect> Bounds, bool Centre) {
    TForm* root = FDocument.Root();
    const TPoint origin = ClientOrigin(Container);
    const bool control = Class->InheritsFrom(&TControl::Class());
    const String before = FDocument.Text();
    TComponent* added = FDocument.Add(
        Class, {}, control && Container != root ? Container : nullptr,
        control ? std::optional(std::pair<Longint, Longint>(Snap(At.X - origin.X), Snap(At.Y - origin.Y))) : std::nullopt);
    if (auto* c = dynamic_cast<TControl*>(added)) {
        if (Bounds) c->SetBounds(Bounds->Left - origin.X, Bounds->Top - origin.Y, Bounds->Width(), Bounds->Height());
        if (Centre)
            c->SetBounds(Snap((root->ClientWidth() - c->Width()) / 2), Snap((root->ClientHeight() - c->Height()) / 2),
                         c->Width(), c->Height());
    }
    Select(std::vector<TComponent*>{added});
    Changed(before, StepName("add", {added->Name()}));
    return added;
}

} // namespace QunlyxIde
