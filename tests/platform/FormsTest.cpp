#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "rtl/Filer.h"
#include "vcl/Forms.h"
#include "rtl/ObjectText.h"
#include "vcl/StdCtrls.h"
#include "widgetset/headless/HeadlessWidgetSet.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The rectangle holds left, top, right and bottom, not a width and a height: {0, 41, 426, 224} is
// 426 wide and 183 high. The control's name goes into the trace because several controls are
// checked in a row.
void ExpectBounds(const TControl* c, TRect expected) {
    SCOPED_TRACE(c->Name());
    EXPECT_EQ(c->BoundsRect(), expected) << "got " << c->Left() << "," << c->Top() << " " << c->Width() << "x"
                                         << c->Height();
}

// Owner and parent are separate on purpose. A tab sheet can be owned by the form and still sit
// inside the page control, and the returned pointer must not be deleted by the test unless it
// means to take the control out early.
template <class T>
T* Add(TComponent* owner, TWinControl* parent, const char* name) {
    auto* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    return c;
}

TEST(Forms, AlignedPanelsShareTheClientAreaOfADialog) {
    TForm form(nullptr);
    form.SetBorderStyle(bsDialog);
    form.SetClientWidth(426);
    form.SetClientHeight(261);
    // The frame comes on top of the client area: 3 pixels round, a 19-pixel caption.
    EXPECT_EQ(form.Width(), 432);
    // 261 for the client area, 3 above and 3 below, and 19 for the caption.
    EXPECT_EQ(form.Height(), 286);

    auto* top = Add<TPanel>(&form, &form, "Panel1");
    top->SetHeight(41);
    top->SetAlign(alTop);
    auto* pages = Add<TPageControl>(&form, &form, "PC");
    pages->SetAlign(alClient);
    auto* about = Add<TTabSheet>(&form, pages, "AboutTS");
    // The bottom panel comes after the page control, yet the alClient control still gets what both
    // panels leave: 261 - 41 - 37 = 183 pixels, from 41 to 224. Alignment must therefore serve the
    // edges before the remaining area, whatever the order of insertion.
    auto* bottom = Add<TPanel>(&form, &form, "Panel2");
    bottom->SetHeight(37);
    bottom->SetAlign(alBottom);
    ExpectBounds(top, {0, 0, 426, 41});
    ExpectBounds(pages, {0, 41, 426, 224});
    ExpectBounds(bottom, {0, 224, 426, 261});
    // Relative to the page control, which is 426 by 183: 4 pixels are left free at the left, right
    // and bottom, and 24 at the top where the tabs are.
    ExpectBounds(about, {4, 24, 422, 179});

    // Another frame keeps the client area and so the layout.
    form.SetBorderStyle(bsSizeable);
    EXPECT_EQ(form.ClientWidth(), 426);
    // The client width is the fixed quantity and the outer width follows from it: this frame takes
    // 4 pixels on each side, so 426 + 8.
    EXPECT_EQ(form.Width(), 434);
    ExpectBounds(pages, {0, 41, 426, 224});
}

TEST(Forms, PageControlShowsOnlyItsActivePage) {
    TComponent owner(nullptr);
    auto* pages = new TPageControl(&owner);
    pages->SetName("PC");
    // Set before any page exists, so the bold style found on the second page below can have come
    // from the parent alone.
    pages->Font()->SetStyle({fsBold});
    auto* first = Add<TTabSheet>(&owner, pages, "First");
    auto* second = Add<TTabSheet>(&owner, pages, "Second");
    auto* third = Add<TTabSheet>(&owner, pages, "Third");
    // The first page in becomes the active one; the tabs take the control's font.
    EXPECT_EQ(pages->ActivePage(), first);
    EXPECT_TRUE(first->Visible());
    EXPECT_FALSE(second->Visible());
    EXPECT_TRUE(second->Font()->Style().Contains(fsBold));

    pages->SetActivePage(third);
    EXPECT_FALSE(first->Visible());
    EXPECT_TRUE(third->Visible());
    EXPECT_EQ(pages->ActivePageIndex(), 2);

    // A hidden tab keeps its page in the list but drops out of the tab count. Second still lies
    // between the others, and so Third moves from tab 2 to tab 1 while Second itself reports -1.
    second->SetTabVisible(false);
    EXPECT_EQ(third->TabIndex(), 1);
    EXPECT_EQ(second->TabIndex(), -1);
    // The order is now Third, First, Second, with the tab of Second still hidden.
    third->SetPageIndex(0);
    EXPECT_EQ(pages->Pages(0), third);
    EXPECT_EQ(first->PageIndex(), 1);

    // Hiding the active page's tab, or freeing the page, shows the next visible one.
    third->SetTabVisible(false);
    // First is the next page with a visible tab.
    EXPECT_EQ(pages->ActivePage(), first);
    third->SetTabVisible(true);
    // Deleting a page directly is allowed although an owner exists: the page leaves both the owner
    // and the page control. Third is then the one page left with a visible tab, so it has to
    // become active.
    delete first;
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->ActivePage(), third);
    EXPECT_TRUE(third->Visible());

    // The refusals from here on must leave the page control as it is. Two pages remain, so index 2
    // is one past the end; reading it is an EListError, activating it an ERangeError. A page of
    // another control cannot be activated, and a tab sheet takes no panel as its parent.
    TPageControl other(nullptr);
    auto* stranger = new TTabSheet(&other);
    stranger->SetPageControl(&other);
    EXPECT_THROW(pages->SetActivePage(stranger), EInvalidOperation);
    EXPECT_THROW(pages->Pages(2), EListError);
    EXPECT_THROW(pages->SetActivePageIndex(2), ERangeError);
    TPanel panel(nullptr);
    EXPECT_THROW(second->SetParent(&panel), EInvalidOperation);
    EXPECT_EQ(second->PageControl(), pages);
}

// Receives both events of a page control. Allow is the answer handed back through the reference
// parameter of OnChanging, and Changes counts the calls of OnChange.
class TPageWatcher : public TObject {
public:
    void Changing(TObject*, Boolean& AllowChange) { AllowChange = Allow; }
    void Change(TObject*) { ++Changes; }
    bool Allow = true;
    int Changes = 0;
};

TEST(Forms, PickingATabAsksOnChangingAndTellsOnChange) {
    TComponent owner(nullptr);
    auto* pages = new TPageControl(&owner);
    auto* first = Add<TTabSheet>(&owner, pages, "First");
    auto* second = Add<TTabSheet>(&owner, pages, "Second");
    TPageWatcher watcher;
    pages->OnChanging = TTabChangingEvent::Of<&TPageWatcher::Changing>(&watcher);
    pages->OnChange = TNotifyEvent::Of<&TPageWatcher::Change>(&watcher);
    watcher.Allow = false;
    // SelectPage stands for the user's click and reports whether the page changed. With the
    // handler refusing, First must stay active and OnChange must stay silent, which the single
    // count at the end confirms.
    EXPECT_FALSE(pages->SelectPage(second));
    EXPECT_EQ(pages->ActivePage(), first);
    watcher.Allow = true;
    EXPECT_TRUE(pages->SelectPage(second));
    pages->SetActivePage(first);  // code is no user: no events
    EXPECT_EQ(watcher.Changes, 1);
}

TEST(Forms, BitBtnKindsGiveTheStandardButtons) {
    // Help and Close carry mrNone, so pressing them gives a dialog no result directly. Yes acts as
    // the default button just like OK, and No as the cancel button just like Cancel.
    const struct {
        TBitBtnKind kind;
        const char* caption;
        TModalResult result;
        bool isDefault, isCancel;
    } cases[] = {
        {bkOK, "OK", mrOk, true, false},         {bkCancel, "Cancel", mrCancel, false, true},
        {bkYes, "&Yes", mrYes, true, false},     {bkNo, "&No", mrNo, false, true},
        {bkAbort, "Abort", mrAbort, false, false}, {bkRetry, "&Retry", mrRetry, false, false},
        {bkIgnore, "&Ignore", mrIgnore, false, false}, {bkAll, "&All", mrAll, false, false},
        {bkHelp, "&Help", mrNone, false, false}, {bkClose, "&Close", mrNone, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        TBitBtn button(nullptr);
        button.SetKind(c.kind);
        EXPECT_EQ(button.Kind(), c.kind);
        EXPECT_EQ(button.Caption(), c.caption);
        EXPECT_EQ(button.ModalResult(), c.result);
        EXPECT_EQ(button.Default(), c.isDefault);
        EXPECT_EQ(button.Cancel(), c.isCancel);
    }
    // Code that breaks the kind's promise makes a custom button.
    TBitBtn button(nullptr);
    button.SetKind(bkOK);
    // Kind is not merely remembered: bkOK implies mrOk, and once the result is mrYes the button no
    // longer answers to that kind.
    button.SetModalResult(mrYes);
    EXPECT_EQ(button.Kind(), bkCustom);
    EXPECT_THROW(button.SetNumGlyphs(5), ERangeError);

    // A close button closes its form, which ends a dialog with mrCancel.
    TForm form(nullptr);
    Add<TBitBtn>(&form, &form, "Close")->SetKind(bkClose);
    // The script finds the button by its component name, not by its caption "&Close". It has to be
    // in place before ShowModal, which does not return until the form is closed.
    HeadlessWidgetSet().SetScript("click Close");
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

// A form class with the fields and handler its stored layout names.
class TTextDialog : public TForm {
public:
    DECLARE_METACLASS(TTextDialog);
    using TForm::TForm;

    // The pointers start as null and are filled by the reader, which matches the names in the
    // stored text with the names registered below. The controls belong to the form, so the class
    // deletes none of them.
    TPageControl* Pages = nullptr;
    TTabSheet* General = nullptr;
    TTabSheet* Options = nullptr;
    TCheckBox* Box = nullptr;
    TBitBtn* OK = nullptr;
    int BoxClicks = 0;
    // Reached through the line "OnClick = BoxClick" in the stored text; the reader looks the name
    // up among the registered methods.
    void BoxClick(TObject*) { ++BoxClicks; }
};

IMPLEMENT_METACLASS(TTextDialog, TForm,
    .Field("Pages", &TTextDialog::Pages)
    .Field("General", &TTextDialog::General)
    .Field("Options", &TTextDialog::Options)
    .Field("Box", &TTextDialog::Box)
    .Field("OK", &TTextDialog::OK)
    .Method<&TTextDialog::BoxClick>("BoxClick"))

// As the class library writes it: nothing that follows from a parent, a kind or the page control.
const char* const DialogText =
    "object TextDialog: TTextDialog\n"
    "  Left = 0\n"
    "  Top = 0\n"
    "  BorderStyle = bsDialog\n"
    "  Caption = 'Text'\n"
    "  ClientHeight = 150\n"
    "  ClientWidth = 250\n"
    "  Color = clBtnFace\n"
    "  Font.Charset = DEFAULT_CHARSET\n"
    "  Font.Color = clWindowText\n"
    "  Font.Height = -11\n"
    "  Font.Name = 'MS Sans Serif'\n"
    "  Font.Style = []\n"
    "  OldCreateOrder = False\n"
    "  PixelsPerInch = 96\n"
    "  TextHeight = 13\n"
    "  object Pages: TPageControl\n"
    "    Left = 0\n"
    "    Top = 0\n"
    "    Width = 250\n"
    "    Height = 150\n"
    "    ActivePage = Options\n"
    "    Align = alClient\n"
    "    Font.Charset = DEFAULT_CHARSET\n"
    "    Font.Color = clWindowText\n"
    "    Font.Height = -11\n"
    "    Font.Name = 'MS Sans Serif'\n"
    "    Font.Style = [fsBold]\n"
    "    ParentFont = False\n"
    "    TabOrder = 0\n"
    "    object General: TTabSheet\n"
    "      Caption = 'General'\n"
    "    end\n"
    "    object Options: TTabSheet\n"
    "      Caption = 'Options'\n"
    "      object Box: TCheckBox\n"
    "        Left = 8\n"
    "        Top = 8\n"
    "        Width = 200\n"
    "        Height = 17\n"
    "        OnClick = BoxClick\n"
    "        TabOrder = 0\n"
    "        Caption = 'Option'\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  object OK: TBitBtn\n"
    "    Left = 170\n"
    "    Top = 120\n"
    "    Width = 75\n"
    "    Height = 25\n"
    "    TabOrder = 1\n"
    "    Kind = bkOK\n"
    "  end\n"
    "end\n";

// Turns a stored layout into the binary form that ReadRootComponent takes. The conversion leaves
// the stream at its end, so without the rewind the reader would find nothing.
std::unique_ptr<TMemoryStream> Binary(const String& text) {
    TMemoryStream in(std::vector<Byte>(text.begin(), text.end()));
    auto out = std::make_unique<TMemoryStream>();
    ObjectTextToBinary(in, *out);
    out->SetPosition(0);
    return out;
}

// The way back from a component to text. The intermediate stream is rewound between writing and
// reading; the result is taken from the bytes as a whole, so its position does not matter.
String Text(TComponent* root) {
    TMemoryStream binary, out;
    WriteRootComponent(binary, root);
    binary.SetPosition(0);
    ObjectBinaryToText(binary, out);
    return String(out.Bytes().begin(), out.Bytes().end());
}

TEST(Forms, StoredFormReadsIntoAWorkingDialogAndWritesBackTheSame) {
    TTextDialog form(nullptr);
    ReadRootComponent(*Binary(DialogText), &form);

    EXPECT_EQ(form.ClientWidth(), 250);
    // The stored text gives a client width of 250, and the dialog frame adds 3 pixels on each
    // side.
    EXPECT_EQ(form.Width(), 256);
    // Stops the test here if a field was not filled, as the lines below follow these pointers.
    ASSERT_TRUE(form.Pages && form.General && form.Options && form.Box && form.OK);
    // The text names the active page before the page itself appears in it, so the reader has to
    // settle this reference after the children exist.
    EXPECT_EQ(form.Pages->ActivePage(), form.Options);
    EXPECT_FALSE(form.General->Visible());
    // No font is stored for Box. The bold style comes down from Pages through the tab sheet.
    EXPECT_TRUE(form.Box->Font()->Style().Contains(fsBold));
    // Neither the caption nor the default flag is in the text; both follow from Kind = bkOK.
    EXPECT_EQ(form.OK->Caption(), "OK");
    EXPECT_TRUE(form.OK->Default());
    ExpectBounds(form.Pages, {0, 0, 250, 150});

    // Clicking Box runs the handler once, and Enter presses the default button, which ends the
    // dialog with mrOk.
    HeadlessWidgetSet().SetScript("click Box; key Enter");
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.BoxClicks, 1);
    // What the user left behind is not what was read.
    form.Box->SetChecked(false);
    form.SetActiveControl(nullptr);

    // The comparison is exact, so it also covers the order of the properties and that derived
    // values, such as the caption of OK, are not written.
    EXPECT_EQ(Text(&form), DialogText);
}

// A form class of the test program, which carries no stored forms.
class TUnstoredForm : public TForm {
public:
    using TForm::TForm;
    DECLARE_METACLASS(TUnstoredForm);
};
IMPLEMENT_METACLASS(TUnstoredForm, TForm)

TEST(Forms, FormClassWithoutAStoredFormIsNotBuilt) {
    // The form is given to Application while it is being built. After the failure the count must
    // be the old one, or a half-built form would stay there until the program ends.
    const int before = Application->ComponentCount();
    try {
        CreateComponent(ClassRef<TUnstoredForm>(), Application);
        ADD_FAILURE() << "no error";
    } catch (const EResNotFound& e) {
        // The resource is looked up under the class name in capitals, and the message has to
        // contain it.
        EXPECT_NE(e.Message().find("TUNSTOREDFORM"), String::npos) << e.Message();
    }
    EXPECT_EQ(Application->ComponentCount(), before);  // the sanitizer build tells a leak

    // The class library's own form is an empty form built in code.
    const std::unique_ptr<TComponent> plain(CreateComponent(ClassRef<TForm>(), Application));
    // Application owns the form, but the unique_ptr deletes it first, and deletion takes it off
    // the owner's list.
    EXPECT_EQ(plain->Owner(), Application);
}

} // namespace

namespace {

// Kept outside the form because it is read after the form is gone. The handler adds one for each
// call, and the test sets it back to 0 at its start.
int DestroyedForms = 0;

// A form whose OnDestroy handler is a method of its own class.
class TGoodbyeForm : public TForm {
public:
    using TForm::TForm;
    DECLARE_METACLASS(TGoodbyeForm);
    void FormDestroy(TObject*) {
        // In C++ an object turns into its base class step by step as the destructors run, and
        // virtual calls follow. Were OnDestroy fired from the destructor of TForm, ClassType would
        // no longer name TGoodbyeForm here.
        EXPECT_EQ(ClassType(), &Class());  // still whole
        ++DestroyedForms;
    }
};
IMPLEMENT_METACLASS(TGoodbyeForm, TForm, .Method<&TGoodbyeForm::FormDestroy>("FormDestroy"))

TEST(FormDestruction, OnDestroyRunsWhileTheFormIsWhole) {
    DestroyedForms = 0;
    {
        // TOwned is used so that leaving the block frees the form in the way that runs OnDestroy
        // before destruction starts.
        TOwned<TGoodbyeForm> form(new TGoodbyeForm(nullptr));
        form->OnDestroy = TNotifyEvent::Of<&TGoodbyeForm::FormDestroy>(form.get());
    }
    EXPECT_EQ(DestroyedForms, 1);
    {
        TComponent owner(nullptr);
        auto* form = new TGoodbyeForm(&owner);
        form->OnDestroy = TNotifyEvent::Of<&TGoodbyeForm::FormDestroy>(form);
    }
    EXPECT_EQ(DestroyedForms, 2);  // the owner frees what it owns the same way
    {
        TOwned<TGoodbyeForm> designed(new TGoodbyeForm(nullptr));
        designed->OnDestroy = TNotifyEvent::Of<&TGoodbyeForm::FormDestroy>(designed.get());
        // Set after the handler is assigned, so the unchanged count of 2 comes from the design
        // state and not from a missing handler.
        designed->SetDesigning(true);
    }
    EXPECT_EQ(DestroyedForms, 2);  // a form being designed runs none of its handlers
}

} // namespace
