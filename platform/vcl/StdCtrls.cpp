#include "vcl/StdCtrls.h"

#include "rtl/Filer.h"
#include "vcl/Forms.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

template <> const TTypeInfo* TypeInfo<TEditCharCase>() {
    static const TTypeInfo t = EnumTypeInfo("TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TComboBoxStyle>() {
    static const TTypeInfo t = EnumTypeInfo(
        "TComboBoxStyle", {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TTextLayout>() {
    static const TTypeInfo t = EnumTypeInfo("TTextLayout", {"tlTop", "tlCenter", "tlBottom"});
    return &t;
}
template <> const TTypeInfo* TypeInfo<TCheckBoxState>() {
    static const TTypeInfo t = EnumTypeInfo("TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"});
    return &t;
}

namespace {

String Describe(const TComponent* c) { return c->Name().empty() ? c->ClassName() : c->Name(); }

// Case mapping of the whole of Unicode, not just ASCII: "straße" upper-cases to "STRASSE".
String MapCase(const String& s, TEditCharCase charCase) {
    if (charCase == ecNormal) return s;
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
    if (charCase == ecUpperCase) u.toUpper(icu::Locale::getRoot());
    else u.toLower(icu::Locale::getRoot());
    String out;
    u.toUTF8String(out);
    return out;
}

void CheckLength(Longint value, const char* what, const TComponent* c) {
    if (value < 0) throw ERangeError(IntToStr(value) + " is not a valid " + what + " for " + Describe(c));
}

} // namespace

// ---- TCustomEdit ----

IMPLEMENT_METACLASS(TCustomEdit, TWinControl)

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
    InitBounds(121, 21);
    InitColor(clWindow, false);
    SetTabStop(true);
    FControlStyle.Include(csSetCaption);
}

void TCustomEdit::SetText(const String& Value) {
    FAllSelected = false;
    SetEditText(Value);
}

void TCustomEdit::SetEditText(const String& Value) {
    const String text = MapCase(Value, FCharCase);
    if (text == GetText()) return;
    TWinControl::SetText(text);
    Change();
}

void TCustomEdit::Change() { OnChange(this); }

namespace {

Longint CharCount(const String& s) {
    Longint n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Where the last character of s starts (0 for an empty string).
size_t LastCharStart(const String& s) {
    size_t i = s.size();
    while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) --i;
    return i > 0 ? i - 1 : 0;
}

} // namespace

void TCustomEdit::SelectAll() { FAllSelected = !GetText().empty(); }

Longint TCustomEdit::SelLength() const { return FAllSelected ? CharCount(GetText()) : 0; }

void TCustomEdit::ClearSelection() {
    if (!FAllSelected) return;
    FAllSelected = false;
    SetEditText(String());
}

void TCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
    TWinControl::KeyDown(Key, Shift);
    if (Key == VK_DELETE && !FReadOnly) ClearSelection();
}

void TCustomEdit::UTF8KeyPress(String& Key) {
    if (FReadOnly || Key.empty()) return;
    String text = FAllSelected ? String() : GetText();
    if (Key == "\b") {
        if (!FAllSelected && !text.empty()) text.erase(LastCharStart(text));
    } else if (static_cast<unsigned char>(Key[0]) < 0x20) {
        return;  // other control characters are keys, not text
    } else {
        if (FMaxLength > 0 && CharCount(text) + CharCount(Key) > FMaxLength) return;
        text += Key;
    }
    FAllSelected = false;
    SetEditText(text);
}

void TCustomEdit::SetMaxLength(Longint Value) {
    CheckLength(Value, "MaxLength", this);
    FMaxLength = Value;
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
    FCharCase = Value;
    SetEditText(GetText());
}

IMPLEMENT_METACLASS(TEdit, TCustomEdit,
    .With(PublishControlProperties, clWindow, false)
    .With(PublishWinControlProperties, true)
    .Property("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect, true)
    .Property("BorderStyle", &TEdit::BorderStyle, &TEdit::SetBorderStyle, TBorderStyle::bsSingle)
    .Property("CharCase", &TEdit::CharCase, &TEdit::SetCharCase, ecNormal)
    .Property("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength, 0)
    .Property("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly, false)
    .Property("Text", &TEdit::Text, &TEdit::SetText)
    .Property("OnChange", &TEdit::OnChange))

// ---- TCustomComboBox ----

IMPLEMENT_METACLASS(TCustomComboBox, TWinControl)

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner), FItems(new TStringList) {
    InitBounds(145, 21);
    InitColor(clWindow, false);
    SetTabStop(true);
    FControlStyle.Include(csSetCaption);
}

TCustomComboBox::~TCustomComboBox() { delete FItems; }

TStrings* TCustomComboBox::Items() const { return FItems; }

void TCustomComboBox::SetItems(TStrings* Value) {
    Items()->Assign(Value);
    FItemIndex = Items()->IndexOf(Text());
}

Longint TCustomComboBox::ItemIndex() const {
    if (FPendingItemIndex >= 0) return FPendingItemIndex;
    // The text is what the user sees selected; the index remembered only tells duplicates apart.
    TStrings* items = Items();
    if (FItemIndex >= 0 && FItemIndex < items->Count() && items->Get(FItemIndex) == Text()) return FItemIndex;
    return Text().empty() ? -1 : items->IndexOf(Text());
}

void TCustomComboBox::SetItemIndex(Longint Value) {
    if (Loading() && Value >= 0) {
        FPendingItemIndex = Value;
        return;
    }
    TStrings* items = Items();
    if (Value < -1 || Value >= items->Count())
        throw ERangeError("Item index " + IntToStr(Value) + " is out of range for " + Describe(this) + " (" +
                          IntToStr(items->Count()) + " items)");
    FPendingItemIndex = -1;
    FItemIndex = Value;
    SetComboText(Value >= 0 ? items->Get(Value) : String());
}

void TCustomComboBox::SetText(const String& Value) {
    if (Loading()) {
        FTextPending = true;
        SetComboText(Value);
        return;
    }
    const Longint index = Value.empty() ? -1 : Items()->IndexOf(Value);
    if (FStyle == csDropDownList && index < 0 && !Value.empty())
        throw EInvalidOperation(QuotedStr(Value) + " is not one of the items of " + Describe(this));
    FItemIndex = index;
    // A drop-down list shows the item as the list spells it.
    SetComboText(FStyle == csDropDownList && index >= 0 ? Items()->Get(index) : Value);
}

void TCustomComboBox::SetComboText(const String& Value) {
    if (Value == GetText()) return;
    TWinControl::SetText(Value);
    Change();
}

void TCustomComboBox::Change() { OnChange(this); }

void TCustomComboBox::SetDropDownCount(Longint Value) {
    if (Value < 1) throw ERangeError(IntToStr(Value) + " is not a valid DropDownCount for " + Describe(this));
    FDropDownCount = Value;
}

void TCustomComboBox::SetSorted(Boolean Value) {
    FItems->SetSorted(Value);
    FItemIndex = Text().empty() ? -1 : Items()->IndexOf(Text());
}

void TCustomComboBox::SetMaxLength(Longint Value) {
    CheckLength(Value, "MaxLength", this);
    FMaxLength = Value;
}

void TCustomComboBox::Loaded() {
    TWinControl::Loaded();
    const Longint pending = FPendingItemIndex;
    FPendingItemIndex = -1;
    if (pending >= 0) SetItemIndex(pending);
    else if (FTextPending) SetText(Text());
    FTextPending = false;
}

IMPLEMENT_METACLASS(TComboBox, TCustomComboBox,
    .With(PublishControlProperties, clWindow, false)
    .With(PublishWinControlProperties, true)
    .Property("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount, 8)
    .Property("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex, -1)
    .Property("Items", &TComboBox::Items, &TComboBox::SetItems)
    .Property("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength, 0)
    .Property("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted, false)
    .Property("Style", &TComboBox::Style, &TComboBox::SetStyle, csDropDown)
    .Property("Text", &TComboBox::Text, &TComboBox::SetText)
    .Property("OnChange", &TComboBox::OnChange))

// ---- TCustomLabel ----

IMPLEMENT_METACLASS(TCustomLabel, TGraphicControl)

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    InitBounds(65, 17);
    InitColor(clBtnFace, true);
    FControlStyle.Include(csSetCaption);
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
    if (Value == FFocusControl) return;
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

String TCustomLabel::DisplayText() const {
    if (!FShowAccelChar) return Caption();
    String out;
    const String& s = Caption();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

IMPLEMENT_METACLASS(TLabel, TCustomLabel,
    .With(PublishControlProperties, clBtnFace, true)
    .Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment, taLeftJustify)
    .Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize, true)
    .Property("Caption", &TLabel::Caption, &TLabel::SetCaption)
    .Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl)
    .Property("Layout", &TLabel::Layout, &TLabel::SetLayout, tlTop)
    .Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar, true)
    .Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent, false)
    .Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap, false))

// ---- TButtonControl, TCustomCheckBox ----

IMPLEMENT_METACLASS(TButtonControl, TWinControl)

// ---- TButton ----

IMPLEMENT_METACLASS(TButton, TButtonControl,
    .With(PublishButtonProperties))

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
    InitBounds(75, 25);
    InitColor(clBtnFace, false);
    SetTabStop(true);
    FControlStyle.Include(csSetCaption);
}

void TButton::Click() {
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    TButtonControl::Click();
}

void TButton::UTF8KeyPress(String& Key) {
    if (Key == " ") Click();
}

IMPLEMENT_METACLASS(TCustomCheckBox, TButtonControl)

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
    InitBounds(97, 17);
    InitColor(clBtnFace, true);
    SetTabStop(true);
    FControlStyle.Include(csSetCaption);
}

void TCustomCheckBox::SetState(TCheckBoxState Value) {
    if (Value == FState) return;
    FState = Value;
    // The click that a state change stands for; reading a stored form is no click.
    if (!Loading()) TButtonControl::Click();
}

void TCustomCheckBox::SetAlignment(TAlignment Value) {
    if (Value == taCenter)
        throw EInvalidOperation("A check box's caption is left or right of the box: taCenter is not valid for " +
                                Describe(this));
    FAlignment = Value;
}

void TCustomCheckBox::Toggle() {
    switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

void TCustomCheckBox::Click() { Toggle(); }

void TCustomCheckBox::UTF8KeyPress(String& Key) {
    if (Key == " ") Click();
}

IMPLEMENT_METACLASS(TCheckBox, TCustomCheckBox,
    .With(PublishControlProperties, clBtnFace, true)
    .With(PublishWinControlProperties, true)
    .Property("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment, taRightJustify)
    .Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed, false)
    .Property("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption)
    // The state is stored once, as State, as the class library stores it.
    .Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked, false)
    .Stored(false)
    .Property("State", &TCheckBox::State, &TCheckBox::SetState, cbUnchecked))

IMPLEMENT_METACLASS(TCustomGroupBox, TCustomControl)

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    InitBounds(185, 105);
    InitColor(clBtnFace, false);
    FControlStyle.Include(csSetCaption).Include(csAcceptsControls);
}

// The frame's two pixels on every side, and the caption's line above.
void TCustomGroupBox::AdjustClientRect(TRect& Rect) const {
    Rect = InsetRect(Rect, 2);
    Rect.Top += GroupBoxCaptionHeight - 2;
}

IMPLEMENT_METACLASS(TGroupBox, TCustomGroupBox,
    .With(PublishControlProperties, clBtnFace, false)
    .With(PublishWinControlProperties, false)
    .Property("Caption", &TGroupBox::Caption, &TGroupBox::SetCaption))

// A stored form may name these classes without a field of the form to tell the reader.
static const bool ClassesRegistered = (RegisterClasses({&TEdit::Class(), &TComboBox::Class(), &TLabel::Class(), &TCheckBox::Class(), &TButton::Class(), &TGroupBox::Class()}), true);
