#include "vcl/Controls.h"

#include "vcl/Forms.h"
#include "rtl/MetaClass.h"
#include "rtl/ScopedValue.h"

#include <algorithm>

template <> const TTypeInfo* TypeInfo<TAlign>() {
    static const TTypeInfo t = EnumTypeInfo("TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TAlignment>() {
    static const TTypeInfo t = EnumTypeInfo("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TFormBorderStyle>() {
    static const TTypeInfo t = EnumTypeInfo(
        "TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TBorderStyle>() {
    static const TTypeInfo t = EnumTypeInfo("TBorderStyle", {"bsNone", "bsSingle"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TCursor>() {
    static const TTypeInfo t = IntegerTypeInfo(
        "TCursor", INT16_MIN, INT16_MAX,
        {{crDefault, "crDefault"}, {crNone, "crNone"}, {crArrow, "crArrow"}, {crCross, "crCross"},
         {crIBeam, "crIBeam"}, {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"}, {crSizeNWSE, "crSizeNWSE"},
         {crSizeWE, "crSizeWE"}, {crUpArrow, "crUpArrow"}, {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
         {crNoDrop, "crNoDrop"}, {crHSplit, "crHSplit"}, {crVSplit, "crVSplit"}, {crMultiDrag, "crMultiDrag"},
         {crSQLWait, "crSQLWait"}, {crNo, "crNo"}, {crAppStart, "crAppStart"}, {crHelp, "crHelp"},
         {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"}});
    return &t;
}

template <> const TTypeInfo* TypeInfo<TModalResult>() {
    static const TTypeInfo t = IntegerTypeInfo("TModalResult", INT32_MIN, INT32_MAX);
    return &t;
}
template <> const TTypeInfo* TypeInfo<TKeyEvent>() {
    static const TTypeInfo t = EventTypeInfo<TKeyEvent>("TKeyEvent");
    return &t;
}
template <> const TTypeInfo* TypeInfo<TCloseQueryEvent>() {
    static const TTypeInfo t = EventTypeInfo<TCloseQueryEvent>("TCloseQueryEvent");
    return &t;
}
template <> const TTypeInfo* TypeInfo<TKeyPressEvent>() {
    static const TTypeInfo t = EventTypeInfo<TKeyPressEvent>("TKeyPressEvent");
    return &t;
}

namespace {

String Describe(const TComponent* c) { return c->Name().empty() ? c->ClassName() : c->Name(); }

} // namespace

// ---- TControl ----

IMPLEMENT_METACLASS(TControl, TComponent,
    .Property("Left", &TControl::Left, &TControl::SetLeft)
    .Property("Top", &TControl::Top, &TControl::SetTop)
    .Property("Width", &TControl::Width, &TControl::SetWidth)
    .Property("Height", &TControl::Height, &TControl::SetHeight)
    .Property("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault)
    .Property("Hint", &TControl::Hint, &TControl::SetHint))

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(new TFont) {
    FFont->OnChange = TNotifyEvent::Of<&TControl::FontObjectChanged>(this);
}

TControl::~TControl() {
    if (FParent) FParent->RemoveControl(this);
    delete FFont;
}

void TControl::SetParent(TWinControl* AParent) {
    if (AParent == FParent) return;
    if (AParent) {
        const auto* self = dynamic_cast<const TWinControl*>(this);
        if (self && self->ContainsControl(AParent))
            throw EInvalidOperation("Control " + Describe(this) + " cannot be the parent of " +
                                    (AParent == self ? String("itself") : Describe(AParent)) +
                                    ", which it contains");
    }
    if (FParent) FParent->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
}

void TControl::SetBounds(Longint ALeft, Longint ATop, Longint AWidth, Longint AHeight) {
    if (AWidth < 0 || AHeight < 0)
        throw ERangeError("Control " + Describe(this) + " cannot be " + IntToStr(AWidth) + " by " +
                          IntToStr(AHeight) + " pixels: a size is never negative");
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    const bool sizeChanged = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsChanged(sizeChanged);
    RequestAlign();
}

void TControl::SetBoundsFromLayout(const TRect& r) {
    const Longint w = std::max<Longint>(0, r.Width()), h = std::max<Longint>(0, r.Height());
    if (r.Left == FLeft && r.Top == FTop && w == FWidth && h == FHeight) return;
    const bool sizeChanged = w != FWidth || h != FHeight;
    FLeft = r.Left;
    FTop = r.Top;
    FWidth = w;
    FHeight = h;
    BoundsChanged(sizeChanged);
}

void TControl::RequestAlign() {
    if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::SetAlign(TAlign Value) {
    if (Value == FAlign) return;
    FAlign = Value;
    // Leaving the layout frees room for the others, so the parent lays out in either case.
    if (FParent) FParent->Realign();
}

void TControl::SetVisible(Boolean Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    RequestAlign();
}

void TControl::SetEnabled(Boolean Value) { FEnabled = Value; }

void TControl::SetText(const String& Value) { FText = Value; }

void TControl::SetShowHint(Boolean Value) {
    const bool changed = Value != FShowHint;
    FShowHint = Value;
    if (!FFollowing) FParentShowHint = false;
    if (changed) ShowHintChanged();
}

void TControl::SetParentShowHint(Boolean Value) {
    FParentShowHint = Value;
    if (Value) FollowParentShowHint();
}

void TControl::SetColor(TColor Value) {
    const bool changed = Value != FColor;
    FColor = Value;
    if (!FFollowing) FParentColor = false;
    if (changed) ColorChanged();
}

void TControl::SetParentColor(Boolean Value) {
    FParentColor = Value;
    if (Value) FollowParentColor();
}

void TControl::SetFont(TFont* Value) { FFont->Assign(Value); }

void TControl::SetParentFont(Boolean Value) {
    FParentFont = Value;
    if (Value) FollowParentFont();
}

void TControl::FontObjectChanged(TObject*) {
    if (!FFollowing) FParentFont = false;
    FontChanged();
}

void TControl::FontChanged() {}

void TControl::FollowParentFont() {
    if (!FParent || !FParentFont) return;
    const ScopedValue following(FFollowing, true);
    FFont->Assign(FParent->Font());
}

void TControl::FollowParentColor() {
    if (!FParent || !FParentColor) return;
    const ScopedValue following(FFollowing, true);
    SetColor(FParent->Color());
}

void TControl::FollowParentShowHint() {
    if (!FParent || !FParentShowHint) return;
    const ScopedValue following(FFollowing, true);
    SetShowHint(FParent->ShowHint());
}

void TControl::Click() { OnClick(this); }

void TControl::SetName(const String& NewName) {
    const TComponent* owner = Owner();
    const bool followName = FControlStyle.Contains(csSetCaption) && !Loading() &&
                            !(owner && owner->ComponentState().Contains(csLoading)) && FText == Name();
    TComponent::SetName(NewName);
    if (followName) SetText(NewName);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
    auto* parent = dynamic_cast<TWinControl*>(Value);
    if (Value && !parent)
        throw EInvalidOperation("Control " + Describe(this) + " cannot be placed in " + Describe(Value) + " (" +
                                Value->ClassName() + "), which is not a win control");
    SetParent(parent);
}

void TControl::Loaded() {
    TComponent::Loaded();
    RequestAlign();
}

// ---- TWinControl ----

IMPLEMENT_METACLASS(TWinControl, TControl)

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    FDestroying = true;
    while (!FControls.empty()) {
        TControl* child = FControls.back();
        RemoveControl(child);
        TFree()(child);  // an owner, if any, hears of it from the child's own destructor
    }
}

TControl* TWinControl::Controls(int Index) const {
    if (Index < 0 || Index >= ControlCount())
        throw EListError("Control index out of bounds (" + IntToStr(Index) + ")");
    return FControls[static_cast<size_t>(Index)];
}

bool TWinControl::ContainsControl(const TControl* AControl) const {
    for (const TControl* c = AControl; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

void TWinControl::InsertControl(TControl* AControl) {
    FControls.push_back(AControl);
    AControl->FParent = this;
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
        FTabList.push_back(win);
        win->FTabIndex = FTabList.size() - 1;
        if (win->FPendingTabOrder >= 0 && !Loading() && !win->Loading()) {
            const Longint wanted = win->FPendingTabOrder;
            win->FPendingTabOrder = -1;
            win->SetTabOrder(wanted);
        }
    }
    AControl->FollowParentFont();
    AControl->FollowParentColor();
    AControl->FollowParentShowHint();
    if (AControl->FAlign != alNone && AControl->FVisible) Realign();
}

namespace {

// A parent that goes takes its controls from the back, so the search starts there: destroying
// a form of N controls is N steps, not N squared.
template <class T>
void EraseFromBack(std::vector<T*>& List, const TControl* Control) {
    const auto it = std::find(List.rbegin(), List.rend(), Control);
    if (it != List.rend()) List.erase(std::next(it).base());
}

} // namespace

void TWinControl::RemoveControl(TControl* AControl) {
    EraseFromBack(FControls, AControl);
    EraseFromBack(FTabList, AControl);
    AControl->FParent = nullptr;
    if (AControl->FAlign != alNone && AControl->FVisible) Realign();
}

Longint TWinControl::TabOrder() const {
    if (FPendingTabOrder >= 0) return FPendingTabOrder;
    if (!Parent()) return -1;
    // The writer asks every child in turn, so the positions are numbered once after a change to
    // the list, not searched for each child. A control is in the list once, so where its number
    // still points to it, the number is right.
    const auto& list = Parent()->FTabList;
    if (FTabIndex >= list.size() || list[FTabIndex] != this)
        for (size_t i = 0; i < list.size(); ++i) list[i]->FTabIndex = i;
    if (FTabIndex >= list.size() || list[FTabIndex] != this) return static_cast<Longint>(list.size());
    return static_cast<Longint>(FTabIndex);
}

void TWinControl::SetTabOrder(Longint Value) {
    if (Value < 0) throw ERangeError(IntToStr(Value) + " is not a valid tab order for " + Describe(this));
    TWinControl* parent = Parent();
    if (!parent || Loading() || parent->Loading()) {
        FPendingTabOrder = Value;
        return;
    }
    FPendingTabOrder = -1;
    auto& list = parent->FTabList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    const size_t at = std::min(static_cast<size_t>(Value), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void TWinControl::FixupTabList() {
    std::vector<std::pair<Longint, TWinControl*>> keyed;
    for (size_t i = 0; i < FTabList.size(); ++i) {
        TWinControl* c = FTabList[i];
        keyed.emplace_back(c->FPendingTabOrder >= 0 ? c->FPendingTabOrder : static_cast<Longint>(i), c);
        c->FPendingTabOrder = -1;
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) FTabList[i] = keyed[i].second;
}

bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled()) return false;
        if (dynamic_cast<const TCustomForm*>(c)) break;
    }
    return true;
}

void TWinControl::SetFocus() {
    TCustomForm* form = GetParentForm(this);
    if (!form) throw EInvalidOperation("Control " + Describe(this) + " is on no form and cannot take the focus");
    form->SetActiveControl(this);
}

bool TWinControl::Focused() const {
    const TCustomForm* form = GetParentForm(this);
    return form && form->ActiveControl() == this;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) { OnKeyDown(this, Key, Shift); }

void TWinControl::KeyPress(char& Key) { OnKeyPress(this, Key); }

void TWinControl::EnableAlign() {
    if (FAlignDisabled > 0 && --FAlignDisabled == 0 && FAlignPending) Realign();
}

void TWinControl::Realign() {
    if (FDestroying || FAligning) return;
    if (FAlignDisabled > 0 || Loading()) {
        FAlignPending = true;
        return;
    }
    const ScopedValue aligning(FAligning, true);
    FAlignPending = false;
    TRect rect = ClientRect();
    AdjustClientRect(rect);
    AlignControls(rect);
}

void TWinControl::AlignControls(TRect Rect) {
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> group;
        for (TControl* c : FControls)
            if (c->FAlign == align && c->FVisible) group.push_back(c);
        // Within a group the controls keep the order the user arranged them in.
        auto key = [align](const TControl* c) -> Longint {
            switch (align) {
            case alTop: return c->FTop;
            case alBottom: return -(c->FTop + c->FHeight);
            case alLeft: return c->FLeft;
            case alRight: return -(c->FLeft + c->FWidth);
            default: return 0;
            }
        };
        std::stable_sort(group.begin(), group.end(),
                         [&key](const TControl* a, const TControl* b) { return key(a) < key(b); });
        for (TControl* c : group) {
            TRect r = Rect;
            switch (align) {
            case alTop:
                r.Bottom = Rect.Top + c->FHeight;
                Rect.Top = r.Bottom;
                break;
            case alBottom:
                r.Top = Rect.Bottom - c->FHeight;
                Rect.Bottom = r.Top;
                break;
            case alLeft:
                r.Right = Rect.Left + c->FWidth;
                Rect.Left = r.Right;
                break;
            case alRight:
                r.Left = Rect.Right - c->FWidth;
                Rect.Right = r.Left;
                break;
            default: break;
            }
            c->SetBoundsFromLayout(r);
        }
    }
}

void TWinControl::BoundsChanged(bool sizeChanged) {
    if (!sizeChanged) return;
    Realign();
    Resize();
}

void TWinControl::FontChanged() {
    for (TControl* c : FControls) c->FollowParentFont();
}

void TWinControl::ColorChanged() {
    for (TControl* c : FControls) c->FollowParentColor();
}

void TWinControl::ShowHintChanged() {
    for (TControl* c : FControls) c->FollowParentShowHint();
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    // The metaclass answers what a cast would, without walking the C++ class tree: a form's
    // writer asks this of every control on every save.
    for (TControl* c : FControls)
        if (c->Owner() == Root && !c->InheritsFrom(&TWinControl::Class())) Proc(c);
    for (TControl* c : FControls)
        if (c->Owner() == Root && c->InheritsFrom(&TWinControl::Class())) Proc(c);
    TControl::GetChildren(Proc, Root);
}

void TWinControl::Loaded() {
    TControl::Loaded();
    if (FPendingTabOrder >= 0 && Parent() && !Parent()->Loading()) Parent()->FixupTabList();
    FixupTabList();
    Realign();
}

// ---- TGraphicControl, TCustomControl ----

IMPLEMENT_METACLASS(TGraphicControl, TControl)

IMPLEMENT_METACLASS(TCustomControl, TWinControl)
