// StdCtrls: the standard controls: edits, combo boxes, labels, push buttons, check boxes.
//
// TCustomEdit holds a line of text. Setting Text fires OnChange when the text changes (from code
// too, as the class library's edits do); CharCase upper- or lower-cases the text as it is set and
// when it is switched on. MaxLength limits what the user types (0: no limit), not what code sets.
//
// Typing into an edit (UTF8KeyPress) is what a user does with the caret at the end of the text:
// a character replaces the selection (SelectAll, as focusing an edit with AutoSelect does) or
// is appended, Backspace removes the selection or the last character; nothing while ReadOnly,
// and nothing beyond MaxLength characters.
//
// TCustomComboBox holds an owned list of Items, a Text and the ItemIndex of the selected item
// (-1: none). Selecting an item sets Text to it; setting Text selects the item it names, if any.
// In style csDropDownList the text must be one of the items (or empty). ItemIndex always agrees
// with Text, also after code changed the Items: it is the item the text names, or -1. OnChange
// fires when Text changes.
// While a stored form is being read, ItemIndex and Text are only remembered and are applied in
// Loaded, after the items have been read.
//
// TCustomLabel shows a caption. AutoSize is kept as a setting: a label measures its text only
// when a widget set draws it. FocusControl is cleared when that control is destroyed.
//
// TCustomGroupBox frames the controls it holds under its caption: they are placed within the
// frame, below the caption's line (GroupBoxCaptionHeight pixels).
//
// TCustomCheckBox has a State (unchecked, checked, grayed; Checked is State == cbChecked).
// Changing the state from code fires OnClick, once, when the state actually changes, except while
// a stored form is being read; Click() is the user's click: it toggles (unchecked -> grayed when
// AllowGrayed, else checked; checked -> unchecked; grayed -> checked), which fires OnClick.
#pragma once

#include "vcl/Controls.h"
#include "rtl/StringList.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
template <> const TTypeInfo* TypeInfo<TEditCharCase>();

class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* AOwner);

    DECLARE_METACLASS(TCustomEdit);

    const String& Text() const { return GetText(); }
    void SetText(const String& Value) override;
    Longint MaxLength() const { return FMaxLength; }
    void SetMaxLength(Longint Value);
    Boolean ReadOnly() const { return FReadOnly; }
    void SetReadOnly(Boolean Value) { FReadOnly = Value; }
    Boolean AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(Boolean Value) { FAutoSelect = Value; }
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value) { FBorderStyle = Value; }

    TNotifyEvent OnChange;

    void SelectAll();
    // The selected characters: none, or the whole text.
    Longint SelLength() const;
    String SelText() const { return FAllSelected ? GetText() : String(); }
    void ClearSelection();

    void KeyDown(Word& Key, TShiftState Shift) override;
    void UTF8KeyPress(String& Key) override;

protected:
    // Stores the text as it is (after CharCase) and fires OnChange when it differs.
    void SetEditText(const String& Value);
    virtual void Change();

private:
    Longint FMaxLength = 0;
    Boolean FReadOnly = false;
    Boolean FAutoSelect = true;
    TEditCharCase FCharCase = ecNormal;
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    bool FAllSelected = false;
};

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
    DECLARE_METACLASS(TEdit);
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
template <> const TTypeInfo* TypeInfo<TComboBoxStyle>();

class TCustomComboBox : public TWinControl {
public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;

    DECLARE_METACLASS(TCustomComboBox);

    // The combo box's own list; assigning copies the strings into it.
    virtual TStrings* Items() const;
    void SetItems(TStrings* Value);
    const String& Text() const { return GetText(); }
    void SetText(const String& Value) override;
    Longint ItemIndex() const;
    // -1 clears the selection; anything outside -1..Count-1 is an ERangeError.
    void SetItemIndex(Longint Value);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value) { FStyle = Value; }
    // At least 1: the number of items the drop-down list shows without scrolling.
    Longint DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(Longint Value);
    Boolean Sorted() const { return FItems->Sorted(); }
    void SetSorted(Boolean Value);
    Longint MaxLength() const { return FMaxLength; }
    void SetMaxLength(Longint Value);

    TNotifyEvent OnChange;

    void Loaded() override;

protected:
    virtual void Change();
    // Sets the text and fires OnChange when it differs, without looking at the items.
    void SetComboText(const String& Value);
    TStringList* FItems;

private:
    Longint FItemIndex = -1;
    Longint FPendingItemIndex = -1;
    bool FTextPending = false;
    TComboBoxStyle FStyle = csDropDown;
    Longint FDropDownCount = 8;
    Longint FMaxLength = 0;
};

class TComboBox : public TCustomComboBox {
public:
    using TCustomComboBox::TCustomComboBox;
    DECLARE_METACLASS(TComboBox);
};

enum TTextLayout { tlTop, tlCenter, tlBottom };
template <> const TTypeInfo* TypeInfo<TTextLayout>();

class TCustomLabel : public TGraphicControl {
public:
    explicit TCustomLabel(TComponent* AOwner);

    DECLARE_METACLASS(TCustomLabel);

    using TControl::Caption;
    using TControl::SetCaption;
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    Boolean AutoSize() const { return FAutoSize; }
    void SetAutoSize(Boolean Value) { FAutoSize = Value; }
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value) { FLayout = Value; }
    Boolean WordWrap() const { return FWordWrap; }
    void SetWordWrap(Boolean Value) { FWordWrap = Value; }
    // Whether "&" marks the accelerator ("&&" a literal ampersand) or shows as itself.
    Boolean ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(Boolean Value) { FShowAccelChar = Value; }
    Boolean Transparent() const { return FTransparent; }
    void SetTransparent(Boolean Value) { FTransparent = Value; }
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);

    // The caption as it shows: with ShowAccelChar, "&x" is x (underlined) and "&&" one "&".
    String DisplayText() const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TAlignment FAlignment = taLeftJustify;
    Boolean FAutoSize = true;
    TTextLayout FLayout = tlTop;
    Boolean FWordWrap = false;
    Boolean FShowAccelChar = true;
    Boolean FTransparent = false;
    TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
public:
    using TCustomLabel::TCustomLabel;
    DECLARE_METACLASS(TLabel);
};

class TButtonControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    DECLARE_METACLASS(TButtonControl);

    using TControl::Caption;
    using TControl::SetCaption;
};

// A push button. Click() sets its form's ModalResult to the button's own (mrNone included),
// then fires OnClick, so a button with a ModalResult ends a modal dialog. The form presses a
// Default button when the user presses Enter (unless another button has the focus) and a
// Cancel button on Escape; the space bar presses the focused button.
class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* AOwner);

    DECLARE_METACLASS(TButton);

    Boolean Default() const { return FDefault; }
    void SetDefault(Boolean Value) { FDefault = Value; }
    Boolean Cancel() const { return FCancel; }
    void SetCancel(Boolean Value) { FCancel = Value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }

    void Click() override;
    void UTF8KeyPress(String& Key) override;

private:
    Boolean FDefault = false;
    Boolean FCancel = false;
    TModalResult FModalResult = mrNone;
};

// The properties a stored form sets on a button, for TButton and its descendants.
inline constexpr auto PublishButtonProperties = []<class T, class P>(TClassBuilder<T, P>&& b) -> TClassBuilder<T, P>&& {
    return PublishWinControlProperties(PublishControlProperties(std::move(b), clBtnFace, false), true)
        .Property("Cancel", &TButton::Cancel, &TButton::SetCancel, false)
        .Property("Caption", &TButton::Caption, &TButton::SetCaption)
        .Property("Default", &TButton::Default, &TButton::SetDefault, false)
        .Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, mrNone);
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
template <> const TTypeInfo* TypeInfo<TCheckBoxState>();

class TCustomCheckBox : public TButtonControl {
public:
    explicit TCustomCheckBox(TComponent* AOwner);

    DECLARE_METACLASS(TCustomCheckBox);

    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState Value);
    Boolean Checked() const { return FState == cbChecked; }
    void SetChecked(Boolean Value) { SetState(Value ? cbChecked : cbUnchecked); }
    Boolean AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(Boolean Value) { FAllowGrayed = Value; }
    // Which side of the box the caption is on: taLeftJustify or taRightJustify (the default);
    // taCenter is an EInvalidOperation.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

    void Click() override;
    void Toggle();
    // The space bar clicks the box.
    void UTF8KeyPress(String& Key) override;

private:
    TCheckBoxState FState = cbUnchecked;
    Boolean FAllowGrayed = false;
    TAlignment FAlignment = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
public:
    using TCustomCheckBox::TCustomCheckBox;
    DECLARE_METACLASS(TCheckBox);
};

class TCustomGroupBox : public TCustomControl {
public:
    explicit TCustomGroupBox(TComponent* AOwner);

    DECLARE_METACLASS(TCustomGroupBox);

    using TControl::Caption;
    using TControl::SetCaption;

protected:
    void AdjustClientRect(TRect& Rect) const override;
};

inline constexpr Longint GroupBoxCaptionHeight = 15;

class TGroupBox : public TCustomGroupBox {
public:
    using TCustomGroupBox::TCustomGroupBox;
    DECLARE_METACLASS(TGroupBox);
};
