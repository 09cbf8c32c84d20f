#include "vcl/Buttons.h"

#include "packages/Resources.h"
#include "rtl/Filer.h"
#include "vcl/Forms.h"

template <> const TTypeInfo* TypeInfo<TButtonLayout>() {
    static const TTypeInfo t = EnumTypeInfo("TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});
    return &t;
}

// The names stand in the order of the enum's values, bkCustom at 0 to bkAll at 10, so a new kind
// has to be added at the same place in the enum, here and in the traits table below.
template <> const TTypeInfo* TypeInfo<TBitBtnKind>() {
    static const TTypeInfo t = EnumTypeInfo("TBitBtnKind", {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo",
                                                            "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll"});
    return &t;
}

namespace {

// Gives error messages something to call a component by even when it has no name yet.
String Describe(const TComponent* c) { return c->Name().empty() ? c->ClassName() : c->Name(); }

struct TKindTraits {
    const char* Caption;
    TModalResult Result;
};

// The kind itself is the index, so the rows must keep the enum's order: bkCancel is 2 and picks
// {"Cancel", mrCancel}. There is no bounds check here; SetKind rejects values outside bkCustom to
// bkAll before they can be stored in FKind.
const TKindTraits& KindTraits(TBitBtnKind kind) {
    static const TKindTraits traits[] = {
        {"", mrNone},          {"OK", mrOk},         {"Cancel", mrCancel}, {"&Help", mrNone},
        {"&Yes", mrYes},       {"&No", mrNo},        {"&Close", mrNone},   {"Abort", mrAbort},
        {"&Retry", mrRetry},   {"&Ignore", mrIgnore}, {"&All", mrAll},
    };
    return traits[kind];
}

// SetKind applies these two tests and Kind() checks against them, so a change here alters both
// what a kind sets and when it is given up.
bool IsDefaultKind(TBitBtnKind kind) { return kind == bkOK || kind == bkYes; }
bool IsCancelKind(TBitBtnKind kind) { return kind == bkCancel || kind == bkNo; }

} // namespace

// The last arguments for Spacing (4), Margin (-1), GroupIndex (0) and the flags equal the field
// initialisers in the class; change the two together.
IMPLEMENT_METACLASS(TSpeedButton, TGraphicControl,
    .With(PublishControlProperties, clBtnFace, true)
    .Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp, false)
    .Property("Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption)
    .Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown, false)
    .Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat, false)
    .Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex, 0)
    .Property("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout, blGlyphLeft)
    .Property("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin, -1)
    .Property("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing, 4))

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    InitBounds(23, 22);
    InitColor(clBtnFace, true);
}

// The other buttons of this one's group: same parent, same non-zero GroupIndex.
template <class F>
void TSpeedButton::ForGroup(F f) const {
    // Group 0 means no group, so two buttons with index 0 never affect each other. The loop goes
    // by index over the live control list, so f must not add, remove or reorder the parent's
    // controls.
    if (FGroupIndex == 0 || !Parent()) return;
    for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)))
            if (other != this && other->FGroupIndex == FGroupIndex) f(*other);
}

void TSpeedButton::SetGroupIndex(Longint Value) {
    if (Value < 0) throw ERangeError(IntToStr(Value) + " is not a valid GroupIndex for " + Describe(this));
    FGroupIndex = Value;
    // Outside a group a button cannot be down. The field is written directly because
    // SetDown(false) would refuse the release while FAllowAllUp is false.
    if (Value == 0) FDown = false;
}

void TSpeedButton::SetDown(Boolean Value) {
    // Without a group, a request to go down becomes a request to be up, which normally ends at the
    // next line because the button is up already.
    if (FGroupIndex == 0) Value = false;
    if (Value == FDown) return;
    // The last button down in a group that may not be all up stays down.
    if (!Value && !FAllowAllUp && !ComponentState().Contains(csLoading)) return;
    // A form being read gets past the test above, so a stored Down value of false is accepted
    // whatever AllowAllUp says at that moment.
    FDown = Value;
    // Writes the others' fields directly: SetDown(false) on them would be refused when the group
    // may not be all up, and two buttons would then be down.
    if (Value) ForGroup([](TSpeedButton& other) { other.FDown = false; });
}

void TSpeedButton::SetAllowAllUp(Boolean Value) {
    // The button's own field is set separately because ForGroup skips the caller, and visits
    // nobody when there is no group or parent.
    FAllowAllUp = Value;
    ForGroup([Value](TSpeedButton& other) { other.FAllowAllUp = Value; });
}

void TSpeedButton::SetSpacing(Longint Value) {
    if (Value < -1) throw ERangeError(IntToStr(Value) + " is not a valid Spacing for " + Describe(this) + " (-1 or more)");
    FSpacing = Value;
}

void TSpeedButton::SetMargin(Longint Value) {
    if (Value < -1) throw ERangeError(IntToStr(Value) + " is not a valid Margin for " + Describe(this) + " (-1 or more)");
    FMargin = Value;
}

void TSpeedButton::Click() {
    // An up button always goes down. A down one gets !true || !FAllowAllUp: false, so released,
    // when all may be up, and true, so unchanged, when not. This precedes the inherited Click so
    // that an OnClick handler reads the new Down state.
    if (FGroupIndex != 0) SetDown(!FDown || !FAllowAllUp);
    TGraphicControl::Click();
}

// ---- TBitBtn ----

IMPLEMENT_METACLASS(TBitBtn, TButton,
    .With(PublishButtonProperties)
    .Property("Kind", &TBitBtn::Kind, &TBitBtn::SetKind, bkCustom)
    .Property("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout, blGlyphLeft)
    .Property("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin, -1)
    .Property("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs, 1)
    .Property("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing, 4)
    .Stored("Cancel", &TBitBtn::IsCustom)
    .Stored("Caption", &TBitBtn::IsCustomCaption)
    .Stored("Default", &TBitBtn::IsCustom)
    .Stored("ModalResult", &TBitBtn::IsCustom)
    .Stored("NumGlyphs", &TBitBtn::IsCustom))

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

// A kind is a promise about Default, Cancel and ModalResult; once code breaks it, the button is
// a custom one, and stays so.
TBitBtnKind TBitBtn::Kind() const {
    // The kind is checked when it is asked for, not when a property changes. A bkOK button given
    // ModalResult mrNone fails the comparison with mrOk, and FKind, mutable for this purpose, is
    // overwritten. Setting the ModalResult back to mrOk after such a call does not bring bkOK
    // back; before it, the change goes unnoticed.
    if (FKind != bkCustom &&
        (IsDefaultKind(FKind) != Default() || IsCancelKind(FKind) != Cancel() || KindTraits(FKind).Result != ModalResult()))
        FKind = bkCustom;
    return FKind;
}

namespace {

// The bitmap resource of each kind's picture, in this library's own resources: drawn as text
// in platform/vcl/glyphs and turned into bitmaps by the build.
const char* GlyphResource(TBitBtnKind kind) {
    switch (kind) {
        case bkOK:
        case bkYes: return "BBOK";
        case bkAll: return "BBALL";
        case bkCancel:
        case bkNo:
        case bkAbort: return "BBCANCEL";
        case bkHelp: return "BBHELP";
        case bkClose: return "BBCLOSE";
        case bkRetry: return "BBRETRY";
        case bkIgnore: return "BBIGNORE";
        case bkCustom: break;
    }
    return nullptr;
}

// The up image and, beside it, the disabled one: every drawn pixel grey. A bitmap has no
// transparent colour of its own, so the picture's lower-left pixel names it, as the class library
// reads a glyph; those pixels become clNone.
void KindGlyph(TBitBtnKind kind, TBitmap& glyph) {
    TBitmap up;
    up.LoadFromResourceName(FindClassHInstance(&TBitBtn::Class()), GlyphResource(kind));
    const TColor background = up.Pixel(0, up.Height() - 1);
    glyph.SetSize(0, 0);
    glyph.SetSize(up.Width() * 2, up.Height());
    for (Longint y = 0; y < up.Height(); ++y)
        for (Longint x = 0; x < up.Width(); ++x) {
            const bool drawn = up.Pixel(x, y) != background;
            glyph.SetPixel(x, y, drawn ? up.Pixel(x, y) : clNone);
            glyph.SetPixel(up.Width() + x, y, drawn ? clGray : clNone);
        }
}

} // namespace

// Changes neither the kind nor NumGlyphs. Kind() does not look at the glyph, so a standard button
// keeps its kind with another picture, and a caller whose picture holds a different number of
// images must set NumGlyphs too.
void TBitBtn::SetGlyph(const TBitmap& Value) { FGlyph.Assign(&Value); }

void TBitBtn::SetKind(TBitBtnKind Value) {
    if (Value < bkCustom || Value > bkAll)
        throw ERangeError(IntToStr(Value) + " is not a valid Kind for " + Describe(this));
    // The glyph first: a picture that cannot be read leaves the button as it was.
    if (Value != bkCustom) KindGlyph(Value, FGlyph);
    FKind = Value;
    if (Value == bkCustom) return;
    FNumGlyphs = 2;
    SetDefault(IsDefaultKind(Value));
    SetCancel(IsCancelKind(Value));
    SetModalResult(KindTraits(Value).Result);
    // A stored form that also stores a caption has it read already, or about to be read.
    if (!ComponentState().Contains(csLoading) || Caption().empty() || Caption() == Name())
        SetCaption(KindTraits(Value).Caption);
}

// The row for bkCustom has an empty caption, so a custom button's caption counts as its own as
// soon as it holds any text.
bool TBitBtn::IsCustomCaption() const { return Caption() != KindTraits(FKind).Caption; }

void TBitBtn::SetNumGlyphs(Longint Value) {
    // Checks the count alone, not whether the glyph's width divides by it.
    if (Value < 1 || Value > 4) throw ERangeError(IntToStr(Value) + " is not a valid NumGlyphs for " + Describe(this) + " (1 to 4)");
    FNumGlyphs = Value;
}

void TBitBtn::SetSpacing(Longint Value) {
    // -1 is a setting of its own, not an error, so the lower limit lies one below zero.
    if (Value < -1) throw ERangeError(IntToStr(Value) + " is not a valid Spacing for " + Describe(this) + " (-1 or more)");
    FSpacing = Value;
}

void TBitBtn::SetMargin(Longint Value) {
    if (Value < -1) throw ERangeError(IntToStr(Value) + " is not a valid Margin for " + Describe(this) + " (-1 or more)");
    FMargin = Value;
}

void TBitBtn::Click() {
    // Closing replaces the ordinary click: after Close() the inherited Click is not run. A bkClose
    // button with no parent form falls through and behaves like any other button.
    if (FKind == bkClose)
        if (TCustomForm* form = GetParentForm(this)) {
            form->Close();
            return;
        }
    TButton::Click();
}

// A stored form may name these classes without a field of the form to tell the reader.
static const bool ClassesRegistered = (RegisterClasses({&TSpeedButton::Class(), &TBitBtn::Class()}), true);
