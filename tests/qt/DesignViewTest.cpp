// A form in design mode: the view reports the mouse to the designer and acts on nothing itself,
// and follows the model when the designer refreshes it.
#include "QtFixture.h"
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

#include "qt/QtGraphics.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

#include <memory>

namespace {


class DesignView : public ::testing::Test {
protected:
    void SetUp() override {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetName("Designed");
        Form->SetBorderStyle(bsSingle);
        Form->SetClientWidth(300);
        Form->SetClientHeight(200);
        Ok = Make<TButton>("Ok", Form.get(), 10, 160, 75, 25);
        Ok->SetModalResult(mrOk);
        Pages = Make<TPageControl>("Pages", Form.get(), 10, 10, 280, 140);
        First = Make<TTabSheet>("First", Pages, 0, 0, 0, 0);
        Second = Make<TTabSheet>("Second", Pages, 0, 0, 0, 0);
        First->SetCaption("First");
        Second->SetCaption("Second");
        Box = Make<TCheckBox>("Box", First, 8, 8, 120, 17);
        View.reset(QtWidgetSet::CreateDesignView(*Form, nullptr, Callbacks()));
        View->show();
    }

    template <class T>
    T* Make(const char* name, TWinControl* parent, Longint l, Longint t, Longint w, Longint h) {
        auto* c = new T(Form.get());
        c->SetName(name);
        c->SetParent(parent);
        if (w > 0) c->SetBounds(l, t, w, h);
        return c;
    }

    QtWidgetSet::TDesignViewCallbacks Callbacks() {
        QtWidgetSet::TDesignViewCallbacks cb;
        cb.OnMouseDown = [this](TControl& c, TPoint p, TShiftState s) {
            Hits.push_back(c.Name());
            Points.push_back(p);
            Shifts.push_back(s);
        };
        cb.OnKeyDown = [this](Word key, TShiftState) { Keys.push_back(key); };
        return cb;
    }

    // The view goes before the form it shows.
    void TearDown() override {
        View.reset();
        Form.reset();
    }

    std::unique_ptr<TForm> Form;
    TButton* Ok = nullptr;
    TPageControl* Pages = nullptr;
    TTabSheet *First = nullptr, *Second = nullptr;
    TCheckBox* Box = nullptr;
    std::unique_ptr<QWidget> View;
    std::vector<String> Hits;
    std::vector<TPoint> Points;
    std::vector<TShiftState> Shifts;
    std::vector<Word> Keys;
};

TEST_F(DesignView, AClickIsReportedWithTheControlHitAndActsOnNothing) {
    const struct { QPoint at; const char* hit; } cases[] = {
        {QPoint(20, 170), "Ok"},        // a button that would end a modal dialog
        {QPoint(30, 50), "Box"},        // a check box that would toggle, on the first page
        {QPoint(200, 100), "First"},    // the page's bare area
        {QPoint(295, 195), "Designed"}, // the form's own client area
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hit);
        Hits.clear();
        Points.clear();
        Shifts.clear();
        QTest::mouseClick(View.get(), Qt::LeftButton, Qt::ShiftModifier, c.at);
        ASSERT_EQ(Hits.size(), 1u);
        EXPECT_EQ(Hits[0], c.hit);
        EXPECT_EQ(Points[0], (TPoint{c.at.x(), c.at.y()}));
        EXPECT_TRUE(Shifts[0].Contains(ssLeft) && Shifts[0].Contains(ssShift));
    }
    EXPECT_EQ(Form->ModalResult(), mrNone);
    EXPECT_FALSE(Box->Checked());
}

TEST_F(DesignView, AClickOnATabPointsAtItsPage) {
    // The tabs as a page control's widget lays them out: along its top, two pixels in.
    QTabBar tabs;
    tabs.setDrawBase(false);
    tabs.setExpanding(false);
    tabs.setFont(QtGraphics::ToQFont(*Pages->Font()));
    tabs.addTab("First");
    tabs.addTab("Second");
    tabs.setGeometry(2, 0, Pages->Width() - 4, 24);
    const QPoint onSecond = QPoint(Pages->Left() + 2, Pages->Top()) + tabs.tabRect(1).center();
    QTest::mouseClick(View.get(), Qt::LeftButton, Qt::NoModifier, onSecond);
    ASSERT_EQ(Hits.size(), 1u);
    EXPECT_EQ(Hits[0], "Second");
    EXPECT_EQ(Pages->ActivePage(), First);  // the designer decides; the view changed nothing
}

TEST_F(DesignView, RefreshFollowsControlsAddedMovedAndFreed) {
    const auto shown = [&](const char* name) { return QtWidgetSet::ShownRect(View.get(), name); };
    auto* label = Make<TLabel>("Note", Form.get(), 100, 165, 80, 13);
    EXPECT_EQ(shown("Note"), std::nullopt);
    QtWidgetSet::Refresh(*Form);
    EXPECT_EQ(shown("Note"), QRect(100, 165, 80, 13));
    label->SetLeft(120);
    Ok->SetVisible(false);  // a designer still shows it
    QtWidgetSet::Refresh(*Form);
    EXPECT_EQ(shown("Note"), QRect(120, 165, 80, 13));
    EXPECT_NE(shown("Ok"), std::nullopt);
    // A control inside a page is shown where its page puts it.
    EXPECT_EQ(shown("Box"), QRect(Pages->Left() + First->Left() + 8, Pages->Top() + First->Top() + 8, 120, 17));
    // Refreshing only what moved moves what it holds with it.
    Pages->SetLeft(20);
    QtWidgetSet::Refresh(*Form, {Pages});
    EXPECT_EQ(shown("Box"), QRect(20 + First->Left() + 8, Pages->Top() + First->Top() + 8, 120, 17));
    EXPECT_EQ(shown("Note"), QRect(120, 165, 80, 13));
    delete Box;
    QtWidgetSet::Refresh(*Form);
    EXPECT_EQ(shown("Box"), std::nullopt);
    Pages->SetActivePage(Second);
    QtWidgetSet::Refresh(*Form);
    EXPECT_EQ(shown("First"), std::nullopt);
    EXPECT_NE(shown("Second"), std::nullopt);
}

// The canvas paints each control as its widget draws it: the same pixels as a widget of its
// class with the same state, where the control sits.
TEST_F(DesignView, ACanvasPaintsAControlAsItsWidgetDoes) {
    const QImage canvas = View->grab().toImage();
    QPushButton button(QtGraphics::MnemonicText(Ok->Caption(), true));
    button.setFont(QtGraphics::ToQFont(*Ok->Font()));
    button.resize(Ok->Width(), Ok->Height());
    const QImage alone = button.grab().toImage();
    int differing = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if (alone.pixelColor(x, y) != canvas.pixelColor(Ok->Left() + x, Ok->Top() + y)) ++differing;
    EXPECT_LT(differing, alone.width() * alone.height() / 50) << "the button as its widget draws it";
    // Nothing of a control is painted outside its parent: the check box stays inside its page.
    Box->SetLeft(Pages->Width() + 40);
    QtWidgetSet::Refresh(*Form);
    const QImage moved = View->grab().toImage();
    const QColor ground = moved.pixelColor(295, 5);
    for (int x = Pages->Left() + Pages->Width() + 2; x < Form->ClientWidth(); ++x)
        EXPECT_EQ(moved.pixelColor(x, 60), ground) << x;
}

TEST_F(DesignView, KeysGoToTheDesignerAndThePictureHasTheFormsSize) {
    View->setFocus();
    QTest::keyClick(View.get(), Qt::Key_Delete);
    QTest::keyClick(View.get(), Qt::Key_Left);
    EXPECT_EQ(Keys, (std::vector<Word>{VK_DELETE, VK_LEFT}));
    const auto path = std::filesystem::temp_directory_path() / ("qunlyx-design-view-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(QtWidgetSet::SaveScreenshot(View.get(), path.string()));
    const QImage image(QString::fromStdString(path.string()));
    std::filesystem::remove(path);
    EXPECT_EQ(image.width(), Form->Width());
    EXPECT_EQ(image.height(), Form->Height());
}

TEST_F(DesignView, WhatACallbackRaisesGoesToOnError) {
    QtWidgetSet::TDesignViewCallbacks cb;
    cb.OnMouseDown = [](TControl& c, TPoint, TShiftState) { throw EInvalidOperation("Cannot select " + c.Name()); };
    std::vector<String> errors;
    cb.OnError = [&](const String& message) { errors.push_back(message); };
    std::unique_ptr<QWidget> view(QtWidgetSet::CreateDesignView(*Form, nullptr, cb));
    view->show();
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 170));
    EXPECT_EQ(errors, (std::vector<String>{"Cannot select Ok"}));
}

TEST_F(DesignView, AViewWhoseFormWasFreedShowsNothingAndReportsNothing) {
    Form.reset();
    EXPECT_EQ(QtWidgetSet::ShownRect(View.get(), "Ok"), std::nullopt);
    QTest::mouseClick(View.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 170));
    EXPECT_TRUE(Hits.empty());
    const auto path = std::filesystem::temp_directory_path() / ("qunlyx-freed-view-" + std::to_string(getpid()) + ".png");
    EXPECT_TRUE(QtWidgetSet::SaveScreenshot(View.get(), path.string()));
    std::filesystem::remove(path);
}

} // namespace

namespace {

// Tens of thousands of sibling controls, which Qt cannot keep as sibling widgets (its painting
// recurses once per sibling and runs out of stack): the design view paints them on one canvas,
// scrolled as the designer's form area scrolls it, and still reports the control under a click.
TEST(BigDesignView, FiftyThousandSiblingsPaintScrollAndHit) {
    constexpr int Count = 50000, Columns = 40;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName("Big");
    form->SetClientWidth(Columns * 120 + 8);
    form->SetClientHeight((Count / Columns) * 24 + 8);
    // Unowned, so that freeing them is the parent's plain loop, not a notice to every sibling.
    std::vector<TEdit*> edits;
    for (int k = 0; k < Count; ++k) {
        auto* edit = new TEdit(nullptr);
        edit->SetParent(form.get());
        edit->SetBounds(8 + (k % Columns) * 120, 8 + (k / Columns) * 24, 113, 21);
        edits.push_back(edit);
    }
    edits.back()->SetText("the last one");
    edits.back()->SetName("Last");
    std::vector<TControl*> hits;
    QtWidgetSet::TDesignViewCallbacks callbacks;
    callbacks.OnMouseDown = [&](TControl& c, TPoint, TShiftState) { hits.push_back(&c); };
    QScrollArea area;
    area.resize(800, 600);
    area.setWidget(QtWidgetSet::CreateDesignView(*form, nullptr, callbacks));
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QWidget* view = area.widget();
    const QColor ground = view->grab(QRect(2, 2, 1, 1)).toImage().pixelColor(0, 0);
    // The bottom right corner, scrolled to: the last edit is drawn there, with its text.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum());
    QTest::qWait(10);
    const TRect last = edits.back()->BoundsRect();
    const QImage corner = area.viewport()->grab().toImage();
    const QPoint inside = view->mapTo(area.viewport(), QPoint(last.Left + 60, last.Top + 10));
    ASSERT_TRUE(corner.rect().contains(inside));
    EXPECT_NE(corner.pixelColor(inside), ground) << "the last edit is painted";
    int ink = 0;
    for (int x = last.Left + 2; x < last.Left + 80; ++x)
        if (corner.pixelColor(view->mapTo(area.viewport(), QPoint(x, last.Top + 10))).lightness() < 100) ++ink;
    EXPECT_GT(ink, 3) << "its text is painted";
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(last.Left + 5, last.Top + 5));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], edits.back());
    // One control moved is brought in line alone.
    edits.back()->SetLeft(last.Left - 4);
    QtWidgetSet::Refresh(*form, {edits.back()});
    EXPECT_EQ(QtWidgetSet::ShownRect(view, "Last"), QRect(last.Left - 4, last.Top, 113, 21));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(last.Left - 2, last.Top + 5));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1], edits.back());
    area.takeWidget();
    delete view;
    form.reset();
}

} // namespace
