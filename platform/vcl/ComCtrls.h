// ComCtrls: the page control and its tab sheets.
//
// A TPageControl's pages are the TTabSheet children it parents, in page order (PageIndex); a tab
// sheet's parent is always a page control (setting another is an EInvalidOperation), and
// PageControl is the same thing as Parent. Every page fills the control's display area: the
// control less its 2-pixel frame and margin and the 20-pixel row of tabs above (a 426x183 control
// shows 418x155 pages at 4,24).
//
// ActivePage is the one page shown: only it is Visible. Setting it from code fires nothing; a
// user picking a tab (SelectPage) asks OnChanging, which may refuse, and then fires OnChange. The
// first page put into a control without an active page becomes active, except while a stored
// form is read: then the stored ActivePage holds, resolved once the page is there, and a form
// that stores none opens on its first visible tab (Loaded). When the active page goes (freed,
// moved, its tab hidden), the next visible tab's page becomes active.
//
// TabVisible false hides a page's tab; TabIndex is the page's place among the visible tabs (-1
// when hidden). Pages inherit the control's font (ParentFont), as the tabs show it.
#pragma once

#include "vcl/Controls.h"

#include <vector>

class TTabSheet;


class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    DECLARE_METACLASS(TPageControl);

    int PageCount() const { return static_cast<int>(FPages.size()); }
    // Out of range is an EListError.
    TTabSheet* Pages(int Index) const;

    TTabSheet* ActivePage() const { return FActivePage; }
    // nullptr shows no page; a page of another control is an EInvalidOperation.
    void SetActivePage(TTabSheet* Page);
    Longint ActivePageIndex() const;
    // -1 shows no page; anything outside -1..PageCount-1 is an ERangeError.
    void SetActivePageIndex(Longint Value);
    // The tab the user sees selected: the active page's place among the visible tabs, or -1.
    Longint TabIndex() const;

    // The page after (or before) CurPage, wrapping around, optionally only those with a visible
    // tab; from nullptr the first (or last). nullptr when there is none.
    TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
    void SelectNextPage(bool GoForward);
    // The user clicking the page's tab: false when OnChanging refused.
    bool SelectPage(TTabSheet* Page);

    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;

    void Loaded() override;
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

protected:
    void AdjustClientRect(TRect& Rect) const override;
    void AlignControls(TRect Rect) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void MovePage(TTabSheet* Page, Longint Index);
    void TabVisibleChanged(TTabSheet* Page);
    void ShowPage(TTabSheet* Page);
    void SetPending(TTabSheet* Page);

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    TTabSheet* FPendingActivePage = nullptr;  // named by a stored form before the page was read
};

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;

    DECLARE_METACLASS(TTabSheet);

    using TControl::Caption;
    using TControl::SetCaption;
    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* Value);
    void SetParent(TWinControl* AParent) override;

    // The page's place in its control's pages, -1 without one; out of range is an ERangeError.
    Longint PageIndex() const;
    void SetPageIndex(Longint Value);
    Longint TabIndex() const;
    Boolean TabVisible() const { return FTabVisible; }
    void SetTabVisible(Boolean Value);

private:
    friend class TPageControl;
    void PlaceIn(const TRect& r) { SetBoundsFromLayout(r); }

    TPageControl* FPageControl = nullptr;
    Boolean FTabVisible = true;
};
