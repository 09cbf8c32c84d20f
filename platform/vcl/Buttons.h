// Buttons: the speed button and the bitmap button.
//
// A speed button is a graphic control that can stay down. Buttons with the same non-zero
// GroupIndex under the same parent form a group in which at most one is down: putting one down
// releases the others; with AllowAllUp false (the group shares the setting) the down button can
// only be released by putting another one down. A button with GroupIndex 0 never stays down.
// Click() is the user's click: in a group it puts the button down (or, with AllowAllUp, toggles
// it), then fires OnClick. No glyph yet: Layout, Spacing and Margin are kept for the widget set.
//
// TBitBtn is a push button with a glyph and a Kind. A Kind other than bkCustom gives the standard
// button: its caption ("OK", "Cancel", "&Help", "&Yes", "&No", "&Close", "Abort", "&Retry",
// "&Ignore", "&All"), its ModalResult (bkOK mrOk, bkCancel mrCancel, bkYes mrYes, bkNo mrNo,
// bkAbort mrAbort, bkRetry mrRetry, bkIgnore mrIgnore, bkAll mrAll, the others mrNone), Default
// for bkOK and bkYes, Cancel for bkCancel and bkNo. A stored form's Kind keeps a caption the form
// also stores. A button whose Default, Cancel or ModalResult no longer fits its kind reports
// Kind bkCustom from then on. Clicking a bkClose button closes its form. A kind's glyph is the
// picture 18 pixels square and its disabled image beside it (NumGlyphs 2); the pictures are
// bitmap resources of the class library's own module (BBOK, BBCANCEL, BBHELP, BBCLOSE, BBRETRY,
// BBIGNORE, BBALL, drawn in platform/vcl/glyphs), so a Kind set where they cannot be read is an
// EResNotFound.
#pragma once

#include "vcl/StdCtrls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
template <> const TTypeInfo* TypeInfo<TButtonLayout>();

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);

    DECLARE_METACLASS(TSpeedButton);

    using TControl::Caption;
    using TControl::SetCaption;
    Boolean Flat() const { return FFlat; }
    void SetFlat(Boolean Value) { FFlat = Value; }
    // At least 0; a button that changes group leaves its old group as it was.
    Longint GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Longint Value);
    Boolean Down() const { return FDown; }
    void SetDown(Boolean Value);
    Boolean AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(Boolean Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value) { FLayout = Value; }
    // Pixels between glyph and caption; -1 centres them.
    Longint Spacing() const { return FSpacing; }
    void SetSpacing(Longint Value);
    // Pixels between the edge and the glyph; -1 centres the two.
    Longint Margin() const { return FMargin; }
    void SetMargin(Longint Value);

    void Click() override;

private:
    template <class F>
    void ForGroup(F f) const;

    Boolean FFlat = false;
    Longint FGroupIndex = 0;
    Boolean FDown = false;
    Boolean FAllowAllUp = false;
    TButtonLayout FLayout = blGlyphLeft;
    Longint FSpacing = 4;
    Longint FMargin = -1;
};

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
template <> const TTypeInfo* TypeInfo<TBitBtnKind>();

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* AOwner);

    DECLARE_METACLASS(TBitBtn);

    TBitBtnKind Kind() const;
    void SetKind(TBitBtnKind Value);
    // How many images the glyph holds side by side (up, disabled, down, held down): 1 to 4.
    Longint NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(Longint Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value) { FLayout = Value; }
    // Pixels between glyph and caption; -1 centres them.
    Longint Spacing() const { return FSpacing; }
    void SetSpacing(Longint Value);
    // Pixels between the edge and the glyph; -1 centres the two.
    Longint Margin() const { return FMargin; }
    void SetMargin(Longint Value);

    // The picture beside the caption. A kind other than bkCustom gives its standard glyph, two
    // images side by side (up and disabled); a custom button keeps the glyph it was given.
    const TBitmap& Glyph() const { return FGlyph; }
    void SetGlyph(const TBitmap& Value);

    void Click() override;

    // What a stored form leaves to the kind: Default, Cancel and ModalResult unless the button
    // is custom, the caption while it is the kind's own.
    bool IsCustom() const { return Kind() == bkCustom; }
    bool IsCustomCaption() const;

private:
    mutable TBitBtnKind FKind = bkCustom;
    TBitmap FGlyph;
    Longint FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    Longint FSpacing = 4;
    Longint FMargin = -1;
};
