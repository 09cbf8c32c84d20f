/*
 * Keeps an ordered list of pages and at most one active page, and shows that page while hiding the
 * others. Sheets join and leave through TTabSheet::SetParent, which calls InsertPage and
 * RemovePage; these keep the list and each sheet's back pointer in step. Changes of page end in
 * ShowPage, but only SelectPage and its caller SelectNextPage fire the change events. While a form
 * is being read, an active page that has not yet joined is held as pending, and Loaded settles the
 * choice once reading is over.
 */
#include "vcl/ComCtrls.h"

#include "rtl/Filer.h"

#include <algorithm>

namespace {

String Describe(const TComponent* c) { return c->Name().empty() ? c->ClassName() : c->Name(); }

// The classic tab control's metrics: a 2-pixel frame with 2 pixels of margin inside, and a row
// of tabs 20 pixels high above the page.
constexpr Longint PageInset = 4;
// Taken off the top of the client area in addition to PageInset, so the two put a page 24 pixels
// down.
constexpr Longint TabRowHeight = 20;

} // namespace

// ---- TPageControl ----

IMPLEMENT_METACLASS(TPageControl, TWinControl,
    .Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage)
    .With(PublishControlProperties, clBtnFace, false)
    .With(PublishWinControlProperties, true)
    .Property("OnChange", &TPageControl::OnChange)
    .Property("OnChanging", &TPageControl::OnChanging))

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
    InitBounds(289, 193);
    InitColor(clBtnFace, false);
    SetTabStop(true);
    FControlStyle.Include(csAcceptsControls);
}

// The pages are freed with the other children next; they need not tell us.
TPageControl::~TPageControl() {
    // With its back pointer cleared, a sheet's destructor skips RemovePage, which would otherwise
    // work on a page control already partly destroyed.
    for (TTabSheet* page : FPages) page->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
    // Also withdraws the free notification, so the pending sheet does not keep a reference to a
    // destroyed control.
    SetPending(nullptr);
}

TTabSheet* TPageControl::Pages(int Index) const {
    if (Index < 0 || Index >= PageCount())
        throw EListError("Page index out of bounds (" + IntToStr(Index) + ") in " + Describe(this));
    return FPages[static_cast<size_t>(Index)];
}

// Setting the property from code fires neither OnChanging nor OnChange. A null Page is accepted
// and leaves no page active.
void TPageControl::SetActivePage(TTabSheet* Page) {
    if (Page && Page->FPageControl != this) {
        // A stored form names the page before the page itself has been read.
        if (Loading()) {
            SetPending(Page);
            return;
        }
        throw EInvalidOperation("Tab sheet " + Describe(Page) + " is not a page of " + Describe(this));
    }
    // An explicit choice overrides one still waiting, which Loaded would otherwise apply over it.
    SetPending(nullptr);
    ShowPage(Page);
}

// Registration and pointer change together, so exactly the sheet being waited for reports its
// destruction here.
void TPageControl::SetPending(TTabSheet* Page) {
    if (Page == FPendingActivePage) return;
    if (FPendingActivePage) FPendingActivePage->RemoveFreeNotification(this);
    FPendingActivePage = Page;
    if (Page) Page->FreeNotification(this);
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // The pending sheet is being destroyed, so clearing the pointer is enough; otherwise Loaded
    // would dereference a dead sheet.
    if (Operation == opRemove && AComponent == FPendingActivePage) FPendingActivePage = nullptr;
}

void TPageControl::ShowPage(TTabSheet* Page) {
    if (Page == FActivePage) return;
    TTabSheet* old = FActivePage;
    // FActivePage changes first so that code run by the visibility changes already sees the new
    // page. The new page is shown before the old one is hidden, so a switch does not pass through
    // a state with neither visible.
    FActivePage = Page;
    if (Page) Page->SetVisible(true);
    if (old) old->SetVisible(false);
}

Longint TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(Longint Value) {
    // -1 is allowed and means no active page, matching what ActivePageIndex returns in that case.
    if (Value < -1 || Value >= PageCount())
        throw ERangeError("Page index " + IntToStr(Value) + " is out of range for " + Describe(this) + " (" +
                          IntToStr(PageCount()) + " pages)");
    SetActivePage(Value < 0 ? nullptr : FPages[static_cast<size_t>(Value)]);
}

Longint TPageControl::TabIndex() const { return FActivePage ? FActivePage->TabIndex() : -1; }

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
    if (FPages.empty()) return nullptr;
    const auto n = static_cast<std::ptrdiff_t>(FPages.size());
    const auto found = std::find(FPages.begin(), FPages.end(), CurPage);
    // For a page not in the list, null included, the start is chosen so that the first step lands
    // on an end: going forward, n - 1 steps to 0; going back, 0 steps to n - 1.
    std::ptrdiff_t at = found != FPages.end() ? found - FPages.begin() : (GoForward ? n - 1 : 0);
    for (std::ptrdiff_t step = 0; step < n; ++step) {
        // The second modulo handles going back from 0, where % yields a negative number: with n =
        // 3, (-1 % 3 + 3) % 3 is 2. After n steps the search is back at CurPage, so that page
        // itself is returned if no other qualifies.
        at = ((GoForward ? at + 1 : at - 1) % n + n) % n;
        TTabSheet* page = FPages[static_cast<size_t>(at)];
        if (!CheckTabVisible || page->TabVisible()) return page;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward) {
    TTabSheet* next = FindNextPage(FActivePage, GoForward, true);
    // When the active page has the only visible tab, the search returns that same page and no
    // events fire.
    if (next && next != FActivePage) SelectPage(next);
}

bool TPageControl::SelectPage(TTabSheet* Page) {
    if (!Page || Page->FPageControl != this || !Page->TabVisible())
        throw EInvalidOperation("Cannot select " + (Page ? Describe(Page) : String("nil")) + " in " + Describe(this) +
                                ": it has no visible tab there");
    if (Page == FActivePage) return true;
    // A handler can veto by clearing this flag; the page then stays as it was and OnChange is not
    // fired.
    Boolean allowChange = true;
    OnChanging(this, allowChange);
    if (!allowChange) return false;
    ShowPage(Page);
    OnChange(this);
    return true;
}

void TPageControl::InsertPage(TTabSheet* Page) {
    FPages.push_back(Page);
    Page->FPageControl = this;
    // While either side is being read, a page does not become active merely by being first; Loaded
    // makes that choice when all pages are there.
    const bool reading = Loading() || Page->Loading();
    if (Page == FPendingActivePage) {
        SetPending(nullptr);
        ShowPage(Page);
    } else if (!FActivePage && !reading && Page->TabVisible()) {
        ShowPage(Page);
    } else {
        Page->SetVisible(Page == FActivePage);
    }
    // The new sheet gets its bounds from AlignControls, so the layout has to run again.
    Realign();
}

void TPageControl::RemovePage(TTabSheet* Page) {
    const auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end()) return;
    TTabSheet* next = nullptr;
    if (Page == FActivePage) {
        // The successor is looked up while Page is still in the list, because the search starts
        // from its position. Getting Page back means no other tab is visible, and then no page
        // becomes active.
        next = FindNextPage(Page, true, true);
        if (next == Page) next = nullptr;
    }
    FPages.erase(it);
    Page->FPageControl = nullptr;
    if (Page == FActivePage) {
        // Cleared before ShowPage so that the leaving sheet is not treated as the old page and
        // hidden: it may be in the middle of its destructor.
        FActivePage = nullptr;
        ShowPage(next);
    }
}

void TPageControl::MovePage(TTabSheet* Page, Longint Index) {
    // Removing first makes Index the final position: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D. Page must be in the list, since erasing the end iterator is undefined;
    // SetPageIndex ensures that and the range. The active page is held by pointer and is
    // unaffected.
    FPages.erase(std::find(FPages.begin(), FPages.end(), Page));
    FPages.insert(FPages.begin() + std::min<std::ptrdiff_t>(Index, static_cast<std::ptrdiff_t>(FPages.size())), Page);
}

void TPageControl::TabVisibleChanged(TTabSheet* Page) {
    if (!Page->TabVisible() && Page == FActivePage) {
        // The sheet's flag has already changed when this runs, so the search passes over the tab
        // just hidden.
        TTabSheet* next = FindNextPage(Page, true, true);
        ShowPage(next != Page ? next : nullptr);
    } else if (Page->TabVisible() && !FActivePage && !Loading()) {
        ShowPage(Page);
    }
}

void TPageControl::Loaded() {
    TWinControl::Loaded();
    if (FPendingActivePage) {
        // The pending sheet may never have become a page here; it is then dropped and the first
        // visible tab is taken below.
        if (FPendingActivePage->FPageControl == this) ShowPage(FPendingActivePage);
        SetPending(nullptr);
    }
    if (!FActivePage) ShowPage(FindNextPage(nullptr, true, true));
    // Sheets read from the form may have been inserted before the active page was known, so
    // visibility is set once more for the whole list.
    for (TTabSheet* page : FPages) page->SetVisible(page == FActivePage);
}

void TPageControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    // Pages go out in list order, which may differ from the order in Controls after a MovePage.
    // PageIndex itself is not stored, so this order is what restores the pages' positions on
    // reading.
    for (TTabSheet* page : FPages)
        if (page->Owner() == Root) Proc(page);
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c->Owner() == Root && !dynamic_cast<TTabSheet*>(c)) Proc(c);
    }
}

void TPageControl::AdjustClientRect(TRect& Rect) const {
    // A rectangle of (0, 0, 289, 193) becomes (4, 24, 285, 189).
    Rect = TRect{Rect.Left + PageInset, Rect.Top + PageInset + TabRowHeight, Rect.Right - PageInset,
                 Rect.Bottom - PageInset};
}

void TPageControl::AlignControls(TRect Rect) {
    // Hidden pages get the same rectangle as the active one, so switching pages needs no new
    // layout.
    for (TTabSheet* page : FPages) page->PlaceIn(Rect);
    TWinControl::AlignControls(Rect);
}

// ---- TTabSheet ----

IMPLEMENT_METACLASS(TTabSheet, TWinControl,
    .Property("Caption", &TTabSheet::Caption, &TTabSheet::SetCaption)
    .Property("Enabled", &TTabSheet::Enabled, &TTabSheet::SetEnabled, true)
    .Property("Font", &TTabSheet::Font, &TTabSheet::SetFont)
    .Stored(&TControl::IsFontStored)
    .Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex)
    .Stored(false)
    .Property("ParentFont", &TTabSheet::ParentFont, &TTabSheet::SetParentFont, true)
    .Property("ParentShowHint", &TTabSheet::ParentShowHint, &TTabSheet::SetParentShowHint, true)
    .Property("ShowHint", &TTabSheet::ShowHint, &TTabSheet::SetShowHint, false)
    .Stored(&TControl::IsShowHintStored)
    .Stored(&TControl::IsShowHintStored)
    .Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible, true)
    // The page control places its pages; a stored form keeps no bounds of theirs.
    .Stored("Left", false)
    .Stored("Top", false)
    .Stored("Width", false)
    .Stored("Height", false))

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    // A sheet starts hidden; the page control shows it when it becomes active.
    SetVisible(false);
    FControlStyle.Include(csSetCaption).Include(csAcceptsControls);
}

TTabSheet::~TTabSheet() {
    if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetParent(TWinControl* AParent) {
    auto* pageControl = dynamic_cast<TPageControl*>(AParent);
    if (AParent && !pageControl)
        throw EInvalidOperation("Tab sheet " + Describe(this) + " can only be placed on a page control, not on " +
                                Describe(AParent));
    // The type check comes before this call, so a refused parent leaves the sheet where it was.
    TWinControl::SetParent(AParent);
    // Setting the same page control again must not reinsert the sheet, which would list it twice.
    if (FPageControl == pageControl) return;
    // Leaving comes before joining, because InsertPage overwrites the back pointer and RemovePage
    // clears it.
    if (FPageControl) FPageControl->RemovePage(this);
    if (pageControl) pageControl->InsertPage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) { SetParent(Value); }

Longint TTabSheet::PageIndex() const {
    if (!FPageControl) return -1;
    const auto& pages = FPageControl->FPages;
    return static_cast<Longint>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(Longint Value) {
    if (!FPageControl) throw EInvalidOperation("Tab sheet " + Describe(this) + " is on no page control and has no PageIndex");
    if (Value < 0 || Value >= FPageControl->PageCount())
        throw ERangeError("Page index " + IntToStr(Value) + " is out of range for " + Describe(FPageControl) + " (" +
                          IntToStr(FPageControl->PageCount()) + " pages)");
    FPageControl->MovePage(this, Value);
}

// Counts the visible tabs ahead of this one. With A, a hidden B and C, sheet C has PageIndex 2 but
// TabIndex 1, and B has -1.
Longint TTabSheet::TabIndex() const {
    if (!FPageControl || !FTabVisible) return -1;
    Longint index = 0;
    for (const TTabSheet* page : FPageControl->FPages) {
        if (page == this) return index;
        if (page->FTabVisible) ++index;
    }
    return -1;
}

void TTabSheet::SetTabVisible(Boolean Value) {
    if (Value == FTabVisible) return;
    FTabVisible = Value;
    if (FPageControl) FPageControl->TabVisibleChanged(this);
}

// A stored form may name these classes without a field of the form to tell the reader.
static const bool ClassesRegistered = (RegisterClasses({&TPageControl::Class(), &TTabSheet::Class()}), true);
