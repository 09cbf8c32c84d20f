// ShowModal in real windows: nested dialogs, typing, failures out of a handler, placement and hints.
#include "QtFixture.h"
#include "platform/PlacedControl.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/StdCtrls.h"
#include "widgetset/WidgetSet.h"

#include <QAbstractButton>
#include <QScreen>
#include <QTimer>

namespace {


// One form serves as both outer and inner dialog: the name passed in selects its simulated user in
// Users, and the control names are what ClickOn and Child look up.
class TQtDialog : public TForm {
public:
    explicit TQtDialog(TComponent* AOwner, const char* name) : TForm(AOwner) {
        SetName(name);
        SetCaption(name);
        SetBorderStyle(bsDialog);
        SetPosition(poScreenCenter);
        SetClientWidth(300);
        SetClientHeight(120);
        Box = Add<TCheckBox>("Box", 8, 8);
        Box->SetCaption("&Box");
        // The bar parts the short hint from the long one. Only the part before it is expected as
        // the tooltip.
        Box->SetHint("Ticks the box|and says so at length");
        Edit = Add<TEdit>("Edit", 8, 32);
        More = Add<TButton>("More", 8, 88);
        More->OnClick = TNotifyEvent::Of<&TQtDialog::MoreClick>(this);
        Fail = Add<TButton>("Fail", 60, 60);
        Fail->OnClick = TNotifyEvent::Of<&TQtDialog::FailClick>(this);
        OK = Add<TBitBtn>("OK", 136, 88);
        OK->SetKind(bkOK);
        Cancel = Add<TBitBtn>("Cancel", 216, 88);
        Cancel->SetKind(bkCancel);
    }

    template <class T>
    T* Add(const char* name, Longint left, Longint top) {
        return PlaceControl<T>(this, name, left, top);
    }

    // The inner dialog lives on the stack and its ShowModal blocks in a nested loop, so the click
    // that led here returns only after it has closed. Its results are copied out before it is
    // destroyed.
    void MoreClick(TObject*) {
        TQtDialog inner(nullptr, "Inner");
        InnerResult = inner.ShowModal();
        InnerChecked = inner.Box->Checked();
    }
    void FailClick(TObject*) { throw EInvalidOperation("The handler failed"); }

    TCheckBox* Box;
    TEdit* Edit;
    TButton *More, *Fail;
    TBitBtn *OK, *Cancel;
    // The starting values differ from the mrOk and true the nesting test expects, so a More click
    // that never arrives cannot pass unnoticed.
    TModalResult InnerResult = mrNone;
    bool InnerChecked = false;
};

class QtModal : public ::testing::Test {
protected:
    // The hook outlives a test, and the functions in it may hold references to that test's locals,
    // so it must be cleared before the next form is shown.
    void TearDown() override { QtWidgetSet::SetFormShownHook({}); }

    // Each shown form's user, by the form's name.
    void Users(std::map<String, std::function<void(QWidget*)>> users) {
        // The map is moved into the hook because Users returns before any form is shown. A form
        // whose name has no entry gets no user, and nothing here would then end its modal loop.
        QtWidgetSet::SetFormShownHook([users = std::move(users)](TCustomForm& form, QWidget* window) {
            if (const auto at = users.find(form.Name()); at != users.end()) at->second(window);
        });
    }
};

// The outer user opens Inner and carries on only when that dialog is done. Typing "4x" and
// deleting one character leaves "4", and Escape ends the outer dialog with mrCancel while the edit
// keeps its text.
TEST_F(QtModal, ADialogOpenedFromAHandlerRunsItsOwnLoopInsideTheOuterOne) {
    TQtDialog dialog(nullptr, "Outer");
    Users({{"Outer",
            [](QWidget* w) {
                ClickOn(w, "More");  // returns once the inner dialog has ended
                // The click comes before the typing because the keys are sent to the window and
                // name no field themselves.
                ClickOn(w, "Edit");
                QTest::keyClicks(w, "4x");
                QTest::keyClick(w, Qt::Key_Backspace);
                QTest::keyClick(w, Qt::Key_Escape);
            }},
           {"Inner", [](QWidget* w) {
                QTest::keyClick(w, Qt::Key_B, Qt::AltModifier);  // the caption's accelerator, &Box
                QTest::keyClick(w, Qt::Key_Return);  // the default button, OK
            }}});
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(dialog.InnerResult, mrOk);
    EXPECT_TRUE(dialog.InnerChecked);
    EXPECT_EQ(dialog.Edit->Text(), "4");
    // The form object is still alive here, but its window must be gone and the form hidden.
    EXPECT_EQ(QtWidgetSet::FormWindow(dialog), nullptr);
    EXPECT_FALSE(dialog.Visible());
}

TEST_F(QtModal, ADialogBelongsToTheWindowTheUserWasWorkingIn) {
    QWidget designer;
    designer.show();
    // The dialog is created without an owner, so the active window is what decides its parent.
    // This has to be set before ShowModal.
    QApplication::setActiveWindow(&designer);
    TQtDialog dialog(nullptr, "Outer");
    QWidget* owner = nullptr;
    Users({{"Outer", [&](QWidget* w) {
                // The parent is noted while the dialog is open, since its window no longer exists
                // after ShowModal. Having a parent must not turn it into an embedded child, hence
                // the isWindow check.
                owner = w->parentWidget();
                EXPECT_TRUE(w->isWindow());
                ClickOn(w, "Cancel");
            }}});
    dialog.ShowModal();
    EXPECT_EQ(owner, &designer);
    EXPECT_TRUE(designer.findChildren<QWidget*>().empty());  // the dialog's window is gone
}

// The exception starts in a click handler inside the modal loop, yet must arrive at the ShowModal
// call with its type and message intact. The form must also be left neither modal nor visible, as
// after a normal end.
TEST_F(QtModal, WhatAHandlerRaisesEndsTheLoopAndReachesTheCaller) {
    TQtDialog dialog(nullptr, "Outer");
    Users({{"Outer", [](QWidget* w) { ClickOn(w, "Fail"); }}});
    try {
        dialog.ShowModal();
        ADD_FAILURE() << "ShowModal returned";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(String(e.Message()), "The handler failed");
    }
    EXPECT_EQ(QtWidgetSet::FormWindow(dialog), nullptr);
    EXPECT_FALSE(dialog.Modal());
    EXPECT_FALSE(dialog.Visible());
}

TEST_F(QtModal, TheWindowIsCentredSizedToItsClientAreaAndShowsHintsOnlyWithShowHint) {
    TQtDialog dialog(nullptr, "Outer");
    QPoint at;
    QSize size, minimum, maximum;
    QString withHint, withoutHint, caption;
    Users({{"Outer", [&](QWidget* w) {
                // Everything about the window is copied here and compared after the loop, when the
                // window itself can no longer be asked.
                at = w->pos();
                size = w->size();
                minimum = w->minimumSize();
                maximum = w->maximumSize();
                withoutHint = Child(w, "Box")->toolTip();
                // The tooltip is read before and after the switch on the same open window; Refresh
                // comes between so that the widgets take the new setting.
                dialog.SetShowHint(true);
                QtWidgetSet::Refresh(dialog);
                withHint = Child(w, "Box")->toolTip();
                caption = static_cast<QAbstractButton*>(Child(w, "Box"))->text();
                ClickOn(w, "Cancel");
            }}});
    dialog.ShowModal();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centring uses the form's whole Width and Height: on a screen 800 wide starting at 0, a Width
    // of 300 would give x = 250. The Qt window's own size is compared with the client area
    // instead, 300 by 120.
    EXPECT_EQ(at, QPoint(screen.x() + (screen.width() - dialog.Width()) / 2, screen.y() + (screen.height() - dialog.Height()) / 2));
    EXPECT_EQ(size, QSize(300, 120));
    EXPECT_EQ(minimum, size);  // a dialog frame does not resize
    EXPECT_EQ(maximum, size);
    EXPECT_EQ(withoutHint, QString());
    EXPECT_EQ(withHint, QString("Ticks the box"));
    EXPECT_EQ(caption, QString("&Box"));  // Qt's own accelerator mark
}

} // namespace

namespace {

// A zero timer fires only when events are processed, so the flag can turn true only through
// ProcessMessages.
TEST(QtWidgetSetQueue, ProcessMessagesHandlesWhatWaitsInQtsQueue) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    Application->ProcessMessages();
    EXPECT_TRUE(ran);
}

// The lookup goes to the widget set in force, which the environment in QtFixture.h installs before
// any test. The pointer casts give null for a wrong class, and the second check makes sure a plain
// button does not get the class meant for TBitBtn.
TEST(QtWidgetSetClasses, EachControlClassGetsTheWidgetSetClassOfItsKind) {
    const TWidgetSet& ws = *WidgetSet();
    EXPECT_NE(dynamic_cast<const TWSBitBtn*>(&ws.WSClassOf(ClassRef<TBitBtn>())), nullptr);
    EXPECT_EQ(dynamic_cast<const TWSBitBtn*>(&ws.WSClassOf(ClassRef<TButton>())), nullptr);
    EXPECT_NE(dynamic_cast<const TWSButton*>(&ws.WSClassOf(ClassRef<TButton>())), nullptr);
    EXPECT_NE(dynamic_cast<const TWSCustomCheckBox*>(&ws.WSClassOf(ClassRef<TCheckBox>())), nullptr);
    EXPECT_NE(dynamic_cast<const TWSCustomEdit*>(&ws.WSClassOf(ClassRef<TEdit>())), nullptr);
    EXPECT_NE(dynamic_cast<const TWSCustomLabel*>(&ws.WSClassOf(ClassRef<TLabel>())), nullptr);
    EXPECT_NE(dynamic_cast<const TWSCustomForm*>(&ws.WSClassOf(ClassRef<TForm>())), nullptr);
    EXPECT_NE(dynamic_cast<const TWSPageControl*>(&ws.WSClassOf(ClassRef<TPageControl>())), nullptr);
    EXPECT_NE(dynamic_cast<const TWSTabSheet*>(&ws.WSClassOf(ClassRef<TTabSheet>())), nullptr);
}

} // namespace
