// The form surface under the mouse and the keys, delivered as real events: the grab handles
// and the form's own corner size, a dragged rectangle drops, the grid and the guides place, and
// the keys choose and move as in a classic form designer. Every gesture is one undo step.
#include "GuiFixture.h"

#include "DesignerCore.h"
#include "gui/RealInput.h"

#include <QAction>

using namespace QunlyxIde;

namespace {

class Surface : public DesignerTest {
protected:
    TControl& Control(const char* name) { return *dynamic_cast<TControl*>(Document().Find(name)); }
    TRect Bounds(const char* name) { return Control(name).BoundsRect(); }
    void Place(const char* name, Longint l, Longint t, Longint w, Longint h) {
        Control(name).SetBounds(l, t, w, h);
        Window->SyncFromSession(false);
    }
    void Key(const char* name) {
        View()->setFocus(Qt::OtherFocusReason);
        RealInput::Key(*View(), name);
    }
    // The mouse held down and moved, not released: the picture of the form mid-drag.
    QImage Dragging(QPoint from, QPoint to) {
        QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(View(), from + (to - from) * i / 4);
        return Window->Surface()->grab().toImage();
    }
};

TEST_F(Surface, EachGrabHandleSizesItsOwnEdgesOntoTheGrid) {
    Window->Execute({"add", "TQUNCurrEdit", "--at", "16,16"});
    // 16,16 to 136,40; the handles on its outermost pixels and its middle.
    const struct { QPoint at; TRect after; } cases[] = {
        {{16, 16}, {32, 24, 136, 40}},  {{75, 16}, {16, 24, 136, 40}}, {{135, 16}, {16, 24, 152, 40}},
        {{135, 27}, {16, 16, 152, 40}}, {{135, 39}, {16, 16, 152, 48}}, {{75, 39}, {16, 16, 136, 48}},
        {{16, 39}, {32, 16, 136, 48}},  {{16, 27}, {32, 16, 136, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x()) + "," + std::to_string(c.at.y()));
        Place("QUNCurrEdit1", 16, 16, 120, 24);
        ClickForm({60, 28});
        ASSERT_EQ(SelectedNames(), std::vector<String>{"QUNCurrEdit1"});
        // A few pixels off the grid: the edge lands on it.
        DragForm(c.at, c.at + QPoint(15, 9));
        EXPECT_EQ(Bounds("QUNCurrEdit1"), c.after);
        EXPECT_EQ(FileText(), Document().Text());
    }
    // The last drag is one step: undo gives back the size the edit had before it.
    Window->findChild<QAction*>("Undo")->trigger();
    EXPECT_EQ(Bounds("QUNCurrEdit1"), (TRect{16, 16, 136, 40}));
}

TEST_F(Surface, TheFormsCornerAndEdgesSizeItsClientAreaInOneStep) {
    DragForm({358, 238}, {398, 278});
    EXPECT_EQ(Document().Root()->ClientWidth(), 400);
    EXPECT_EQ(Document().Root()->ClientHeight(), 280);
    EXPECT_EQ(Window->Surface()->size(), QSize(400, 280)) << "the surface follows";
    EXPECT_NE(FileText().find("ClientWidth = 400"), String::npos) << FileText();
    DragForm({399, 100}, {379, 100});
    EXPECT_EQ(Document().Root()->ClientWidth(), 380);
    EXPECT_EQ(Document().Root()->ClientHeight(), 280);
    Window->findChild<QAction*>("Undo")->trigger();
    EXPECT_EQ(Document().Root()->ClientWidth(), 400);
    Window->findChild<QAction*>("Undo")->trigger();
    EXPECT_EQ(Document().Root()->ClientWidth(), 360);
    EXPECT_EQ(Document().Root()->ClientHeight(), 240);
}

TEST_F(Surface, ADraggedRectangleOrADoubleClickOnThePaletteDropsAndEscapeGivesUpTheChoice) {
    ClickPalette("TQUNCurrEdit");
    DragForm({41, 39}, {199, 73});
    EXPECT_EQ(Bounds("QUNCurrEdit1"), (TRect{40, 40, 200, 72}));
    EXPECT_EQ(Window->Palette()->Chosen(), nullptr);
    EXPECT_EQ(SelectedNames(), std::vector<String>{"QUNCurrEdit1"});
    // A double click on the palette drops one in the middle of the form.
    QAbstractButton* button = Window->Palette()->ButtonOf("TQUNCurrEdit");
    QTest::mouseDClick(button, Qt::LeftButton);
    const TControl& centred = Control("QUNCurrEdit2");
    EXPECT_LE(std::abs(centred.Left() + centred.Width() / 2 - 180), 4);
    EXPECT_LE(std::abs(centred.Top() + centred.Height() / 2 - 120), 4);
    EXPECT_EQ(centred.Left() % 8, 0);
    EXPECT_EQ(Window->Palette()->Chosen(), nullptr);
    // Escape on the form gives up a chosen class: the next click selects.
    ClickPalette("TQUNCurrEdit");
    ASSERT_NE(Window->Palette()->Chosen(), nullptr);
    Key("Escape");
    EXPECT_EQ(Window->Palette()->Chosen(), nullptr);
    ClickForm({300, 200});
    EXPECT_EQ(Document().Root()->FindComponent("QUNCurrEdit3"), nullptr);
}

TEST_F(Surface, AMovingControlAlignsWithItsNeighbourAndTheGuideShowsWhileTheMouseIsDown) {
    Window->Execute({"add", "TQUNCurrEdit", "--at", "16,16"});
    Window->Execute({"add", "TQUNCurrEdit", "--at", "64,96"});
    ClickForm({70, 100});
    const auto guideAt = [](const QImage& image, int x, int y) { return image.pixelColor(x, y) == TFormSurface::GuideColour; };
    // The second edit's left edge 3 pixels right of the first's: it goes onto it, and a line
    // from the one to the other shows where it aligned.
    const QImage mid = Dragging({70, 100}, {25, 140});
    EXPECT_EQ(Control("QUNCurrEdit2").Left(), 16);
    EXPECT_EQ(Control("QUNCurrEdit2").Top(), 136) << "on the grid";
    EXPECT_TRUE(guideAt(mid, 16, 80)) << "the guide between the two";
    EXPECT_FALSE(guideAt(mid, 40, 80));
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, {25, 140});
    EXPECT_FALSE(guideAt(Window->Surface()->grab().toImage(), 16, 80)) << "gone with the drag";
    EXPECT_EQ(Bounds("QUNCurrEdit2").Left, 16);
    // Escape while dragging puts it back.
    Dragging({20, 140}, {200, 200});
    Key("Escape");
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, {200, 200});
    EXPECT_EQ(Bounds("QUNCurrEdit2").Left, 16);
    EXPECT_EQ(Bounds("QUNCurrEdit2").Top, 136);
}

TEST_F(Surface, KeysChooseTheNextComponentAndMoveOrSizeTheSelection) {
    Window->Execute({"add", "TQUNCurrEdit", "--at", "16,16"});
    Window->Execute({"add", "TQUNCurrEdit", "--at", "16,96"});
    Window->Execute({"add", "TQUNCurrEdit", "--at", "200,16"});
    ClickForm({5, 200});
    const String unmoved = FileText();
    const struct { const char* key; const char* selected; } choosing[] = {
        {"Tab", "QUNCurrEdit1"}, {"Tab", "QUNCurrEdit2"}, {"Shift+Tab", "QUNCurrEdit1"},
        {"Down", "QUNCurrEdit2"}, {"Up", "QUNCurrEdit1"}, {"Right", "QUNCurrEdit3"}, {"Shift+Tab", "QUNCurrEdit2"},
    };
    for (const auto& c : choosing) {
        SCOPED_TRACE(c.key);
        Key(c.key);
        EXPECT_EQ(SelectedNames(), std::vector<String>{c.selected});
    }
    EXPECT_EQ(FileText(), unmoved) << "choosing changes nothing";
    const int width = Control("QUNCurrEdit2").Width();
    Key("Ctrl+Shift+Right");
    EXPECT_EQ(Bounds("QUNCurrEdit2").Left, 24) << "a grid step";
    Key("Ctrl+Left");
    EXPECT_EQ(Bounds("QUNCurrEdit2").Left, 23) << "a pixel";
    Key("Shift+Right");
    EXPECT_EQ(Control("QUNCurrEdit2").Width(), width + 1);
    Key("Ctrl+Shift+Down");
    EXPECT_EQ(Bounds("QUNCurrEdit2").Top, 104);
    EXPECT_EQ(FileText(), Document().Text());
    // Four keys, four steps.
    for (int i = 0; i < 4; ++i) Window->findChild<QAction*>("Undo")->trigger();
    EXPECT_EQ(FileText(), unmoved);
}

// The grid is the host's design setting: on, 8 pixels, unless the user stored otherwise.
TEST_F(Surface, TheGridIsTheUsersDesignSetting) {
    EXPECT_TRUE(DesignGrid().Snap);
    EXPECT_EQ(DesignGrid().Size, 8);
    EXPECT_TRUE(DesignGrid().Guides);
    SetDesignGrid({.Snap = true, .Size = 10, .Guides = false});
    EXPECT_THROW(SetDesignGrid({.Snap = true, .Size = 0}), EInvalidOperation);
    EXPECT_EQ(DesignGrid().Size, 10);
    EXPECT_FALSE(DesignGrid().Guides);
    // A form shown again takes the setting.
    Window->Session().OpenOrCreate(FormFile);
    Window->SyncFromSession(false);
    Window->Execute({"add", "TQUNCurrEdit", "--at", "16,16"});
    ClickForm({20, 20});
    DragForm({20, 20}, {33, 20});
    EXPECT_EQ(Bounds("QUNCurrEdit1").Left, 30);
}

} // namespace
