// The designer's gestures, headless: what a window forwards to the core, in form coordinates.
#include "DesignerCore.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QunlyxIde;

namespace {

const char* const OrderForm =
    "object OrderForm: TOrderForm\n"
    "  ClientHeight = 300\n"
    "  ClientWidth = 400\n"
    "  object UnitPrice: TEdit\n"
    "    Left = 16\n"
    "    Top = 32\n"
    "    Width = 121\n"
    "    Height = 21\n"
    "  end\n"
    "  object Note: TLabel\n"
    "    Left = 16\n"
    "    Top = 100\n"
    "    Width = 60\n"
    "    Height = 13\n"
    "  end\n"
    "  object Box: TPanel\n"
    "    Left = 200\n"
    "    Top = 40\n"
    "    Width = 150\n"
    "    Height = 120\n"
    "    object Inner: TButton\n"
    "      Left = 10\n"
    "      Top = 10\n"
    "      Width = 75\n"
    "      Height = 25\n"
    "    end\n"
    "  end\n"
    "end\n";

TRect Bounds(TComponent* c) { return static_cast<TControl*>(c)->BoundsRect(); }

class DesignerCore : public ::testing::Test {
protected:
    void SetUp() override {
        Document = TFormDocument::Read("order.dfm", OrderForm, {});
        Core = std::make_unique<TDesignerCore>(*Document);
        Core->OnChanged = [this](const TFormSnapshot& before) { Steps.push_back(before); };
    }
    TComponent* Find(const char* name) const { return Document->Find(name); }
    // The component as the form stood before the only step the gesture left.
    TRect BoundsBefore(const char* name) const {
        EXPECT_EQ(Steps.size(), 1u);
        if (Steps.empty()) return {};
        const auto before = TFormDocument::Read("order.dfm", Steps.back().Text, {});
        return Bounds(before->Find(name));
    }
    void Drag(TPoint from, TPoint to, TShiftState shift = {}) {
        Core->Press(from, shift);
        // Through a point on the way: a drag is many moves and still one step.
        Core->Move({(from.X + to.X) / 2, (from.Y + to.Y) / 2});
        Core->Move(to);
        Core->Release();
    }

    std::unique_ptr<TFormDocument> Document;
    std::unique_ptr<TDesignerCore> Core;
    std::vector<TFormSnapshot> Steps;
};

TEST_F(DesignerCore, TheHitTestFindsTheInnermostControlAndTheContainerADropGoesInto) {
    const struct { TPoint at; const char* component; const char* container; } cases[] = {
        {{220, 60}, "Inner", "Box"},        // a button inside a panel
        {{300, 140}, "Box", "Box"},         // the panel's bare area
        {{20, 40}, "UnitPrice", "OrderForm"}, // an edit takes no controls
        {{5, 5}, "OrderForm", "OrderForm"},
        {{350, 100}, "OrderForm", "OrderForm"}, // just right of the panel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.X) + "," + std::to_string(c.at.Y));
        EXPECT_EQ(Core->ComponentAt(c.at)->Name(), c.component);
        EXPECT_EQ(Core->ContainerAt(c.at)->Name(), c.container);
    }
    // The designer shows a hidden control, so a click finds it.
    static_cast<TControl*>(Find("Note"))->SetVisible(false);
    EXPECT_EQ(Core->ComponentAt({20, 105})->Name(), "Note");
}

TEST_F(DesignerCore, TheSouthEastHandleResizesTheControlInOneStep) {
    Core->SetGrid({.Snap = false});
    Core->Select(std::vector<String>{"UnitPrice"});
    EXPECT_EQ(Core->HandleAt({137, 53}), THandle::SouthEast);
    Core->Press({137, 53});
    Core->Move({150, 60});
    Core->Move({177, 77});
    Core->Release();
    EXPECT_EQ(Bounds(Find("UnitPrice")), (TRect{16, 32, 177, 77}));
    EXPECT_EQ(static_cast<TControl*>(Find("UnitPrice"))->Width(), 161);
    EXPECT_EQ(BoundsBefore("UnitPrice"), (TRect{16, 32, 137, 53}));
    EXPECT_EQ(Core->Selection(), (std::vector<TComponent*>{Find("UnitPrice")}));
}

TEST_F(DesignerCore, EachHandleMovesItsOwnEdges) {
    // UnitPrice is 16,32 to 137,53; its handles sit on its outermost pixels and its middle.
    const struct { THandle handle; TPoint at; TRect after; } cases[] = {
        {THandle::NorthWest, {16, 32}, {26, 37, 137, 53}},  {THandle::North, {76, 32}, {16, 37, 137, 53}},
        {THandle::NorthEast, {136, 32}, {16, 37, 147, 53}}, {THandle::East, {136, 42}, {16, 32, 147, 53}},
        {THandle::SouthEast, {136, 52}, {16, 32, 147, 58}}, {THandle::South, {76, 52}, {16, 32, 137, 58}},
        {THandle::SouthWest, {16, 52}, {26, 32, 137, 58}},  {THandle::West, {16, 42}, {26, 32, 137, 53}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.handle));
        static_cast<TControl*>(Find("UnitPrice"))->SetBounds(16, 32, 121, 21);
        Steps.clear();
        Core->Select(std::vector<String>{"UnitPrice"});
        ASSERT_EQ(Core->HandleAt(c.at), c.handle);
        Drag(c.at, {c.at.X + 10, c.at.Y + 5});
        EXPECT_EQ(Bounds(Find("UnitPrice")), c.after);
        EXPECT_EQ(Steps.size(), 1u);
    }
    // An edge dragged past the opposite one stops short of it.
    static_cast<TControl*>(Find("UnitPrice"))->SetBounds(16, 32, 121, 21);
    Drag({136, 52}, {0, 0});
    EXPECT_EQ(Bounds(Find("UnitPrice")), (TRect{16, 32, 17, 33}));
}

TEST_F(DesignerCore, HandlesOfSeveralSelectedMarkThemButDoNotSizeThem) {
    Core->Select(std::vector<String>{"UnitPrice", "Note"});
    EXPECT_EQ(Core->Handles().size(), 16u);
    EXPECT_EQ(Core->HandleAt({136, 52}), THandle::None);
    Core->Select(std::vector<String>{"OrderForm"});
    EXPECT_TRUE(Core->Handles().empty());
}

TEST_F(DesignerCore, ARubberBandAcrossAContainersEdgeSelectsTheContainerNotWhatItHolds) {
    Core->Press({150, 20});
    Core->Move({230, 70});  // over the panel's left edge and the corner of the button in it
    EXPECT_EQ(Core->RubberBand(), (TRect{150, 20, 231, 71}));
    Core->Release();
    EXPECT_EQ(Core->Selection(), (std::vector<TComponent*>{Find("Box")}));
    EXPECT_EQ(Core->RubberBand(), (TRect{}));
    EXPECT_TRUE(Steps.empty());
    // A band the other way round, over the edit and the label.
    Drag({140, 120}, {10, 50});
    EXPECT_EQ(Core->Selection(), (std::vector<TComponent*>{Find("UnitPrice"), Find("Note")}));
    // A click on the bare form selects the form.
    Core->Press({5, 5});
    Core->Release();
    EXPECT_EQ(Core->Selection(), (std::vector<TComponent*>{Document->Root()}));
}

TEST_F(DesignerCore, ADropFromThePaletteGoesIntoThePanelUnderIt) {
    Core->SetDropClass(&TButton::Class());
    Core->Hover({250, 130});
    EXPECT_EQ(Core->DropOutline(), Core->RectOf(Find("Box")));
    Core->Hover({20, 40});  // over an edit: the drop would go on the form
    EXPECT_EQ(Core->DropOutline(), Core->RectOf(Document->Root()));
    Core->Press({250, 130});
    Core->Release();
    ASSERT_EQ(Core->Selection().size(), 1u);
    auto* added = dynamic_cast<TButton*>(Core->Selection()[0]);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Parent(), Find("Box"));
    EXPECT_EQ(added->Left(), 50);
    EXPECT_EQ(added->Top(), 90);
    ASSERT_EQ(Steps.size(), 1u);
    const auto before = TFormDocument::Read("order.dfm", Steps[0].Text, {});
    EXPECT_EQ(before->Root()->FindComponent(added->Name()), nullptr);
    // The choice is spent: the next press selects.
    EXPECT_EQ(Core->DropClass(), nullptr);
    EXPECT_EQ(Core->DropOutline(), (TRect{}));
}

TEST_F(DesignerCore, ADragMovesTheSelectionInOneStepAndAClickMovesNothing) {
    Drag({20, 105}, {60, 125});
    EXPECT_EQ(Bounds(Find("Note")), (TRect{56, 120, 116, 133}));
    EXPECT_EQ(BoundsBefore("Note"), (TRect{16, 100, 76, 113}));
    Steps.clear();
    Core->Select(std::vector<String>{"UnitPrice", "Inner"});
    Drag({20, 40}, {25, 30});
    EXPECT_EQ(Bounds(Find("UnitPrice")), (TRect{21, 22, 142, 43}));
    EXPECT_EQ(Bounds(Find("Inner")), (TRect{15, 0, 90, 25}));  // in its panel's coordinates
    EXPECT_EQ(Steps.size(), 1u);
    // A click on one of several picks it and changes nothing.
    Steps.clear();
    Core->Press({20, 40});
    Core->Move({21, 40});  // less than the drag threshold
    Core->Release();
    EXPECT_EQ(Core->Selection(), (std::vector<TComponent*>{Find("UnitPrice")}));
    EXPECT_EQ(Bounds(Find("UnitPrice")), (TRect{21, 22, 142, 43}));
    EXPECT_TRUE(Steps.empty());
}

TEST_F(DesignerCore, AMoveOnTheGridLandsOnIt) {
    Core->SetGrid({.Snap = true, .Size = 8});
    Drag({20, 105}, {31, 103});  // Note would land at 27,98
    EXPECT_EQ(Bounds(Find("Note")), (TRect{24, 96, 84, 109}));
}

TEST_F(DesignerCore, ShiftOrCtrlAddsToTheSelectionOrTakesAway) {
    TShiftState shift;
    shift.Include(ssShift);
    Core->Select(std::vector<String>{"UnitPrice"});
    Core->Press({20, 105}, shift);
    Core->Release();
    EXPECT_EQ(Core->Selection(), (std::vector<TComponent*>{Find("UnitPrice"), Find("Note")}));
    Core->Press({20, 40}, shift);
    Core->Release();
    EXPECT_EQ(Core->Selection(), (std::vector<TComponent*>{Find("Note")}));
    EXPECT_TRUE(Steps.empty());
}

TEST_F(DesignerCore, TheKeyboardNudgesAndSizesTheSelectionAStepAtATime) {
    TShiftState ctrl, shift;
    ctrl.Include(ssCtrl);
    shift.Include(ssShift);
    Core->Select(std::vector<String>{"UnitPrice"});
    EXPECT_FALSE(Core->Nudge(VK_RIGHT, {}));  // a bare arrow is not the designer's
    EXPECT_TRUE(Core->Nudge(VK_RIGHT, ctrl));
    EXPECT_EQ(BoundsBefore("UnitPrice"), (TRect{16, 32, 137, 53}));
    EXPECT_TRUE(Core->Nudge(VK_DOWN, shift));
    EXPECT_TRUE(Core->Nudge(VK_LEFT, shift));
    EXPECT_EQ(Bounds(Find("UnitPrice")), (TRect{17, 32, 137, 54}));
    EXPECT_EQ(Steps.size(), 3u);
    // The form itself is not nudged.
    Core->Select(std::vector<String>{"OrderForm"});
    EXPECT_FALSE(Core->Nudge(VK_RIGHT, ctrl));
    EXPECT_EQ(Steps.size(), 3u);
}

TEST_F(DesignerCore, TheSelectionForgetsWhatTheFormLost) {
    int changes = 0;
    Core->OnSelectionChanged = [&] { ++changes; };
    Core->Select(std::vector<String>{"Note", "Inner"});
    EXPECT_EQ(changes, 1);
    Core->Select(std::vector<String>{"Note", "Inner"});
    EXPECT_EQ(changes, 1);  // the same selection is no change
    EXPECT_THROW(Core->Select(std::vector<String>{"Missing"}), EComponentError);
    Document->Remove("Box");
    Core->Prune();
    EXPECT_EQ(Core->Selection(), (std::vector<TComponent*>{Find("Note")}));
    EXPECT_EQ(changes, 2);
}

} // namespace

namespace {

// The selection the session keeps and the designer shows is one: a change on either side is
// heard, a rename keeps a component selected, a freed one leaves, a form read again selects
// the components of the same names.
TEST_F(DesignerCore, TheSharedSelectionFollowsRenamesFreesAndAFormReadAgain) {
    TDesignSelection shared;
    TDesignerCore core(*Document, &shared);
    int heard = 0;
    core.OnSelectionChanged = [&] { ++heard; };
    EXPECT_EQ(core.Selection(), (std::vector<TComponent*>{Document->Root()})) << "nothing selected shows the form";
    shared.Set({Find("Note"), Find("Inner")});
    EXPECT_EQ(core.Selection(), (std::vector<TComponent*>{Find("Note"), Find("Inner")}));
    EXPECT_EQ(heard, 1);
    Find("Note")->SetName("Memo");
    EXPECT_EQ(shared.Names(), (std::vector<String>{"Memo", "Inner"}));
    Document->Remove("Box");  // Inner goes with its panel
    EXPECT_EQ(shared.Names(), std::vector<String>{"Memo"});
    core.Prune();
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(core.Selection(), std::vector<TComponent*>{Find("Memo")});
    core.Select(std::vector<String>{"UnitPrice"});
    EXPECT_EQ(shared.Names(), std::vector<String>{"UnitPrice"});
    EXPECT_EQ(heard, 3);

    const auto again = TFormDocument::Read("order.dfm", Document->Text(), {});
    TDesignSelection other;
    other.Rebind(*again->Root(), {"UnitPrice", "Gone", "OrderForm"});
    EXPECT_EQ(other.Components(), (std::vector<TComponent*>{again->Find("UnitPrice"), again->Root()}));
    // The session reads a form again before the window follows: the core of the form that went
    // hears nothing of the selection that moved to the new one.
    auto going = TFormDocument::Read("order.dfm", Document->Text(), {});
    TDesignerCore stale(*going, &other);
    int staleHeard = 0;
    stale.OnSelectionChanged = [&] { ++staleHeard; };
    going.reset();
    other.Rebind(*again->Root(), {"Memo"});
    EXPECT_EQ(staleHeard, 0);
    EXPECT_EQ(other.Components(), std::vector<TComponent*>{again->Find("Memo")});
}

} // namespace

namespace {

TShiftState Keys(std::initializer_list<TShiftStateItem> items) {
    TShiftState s;
    for (TShiftStateItem i : items) s.Include(i);
    return s;
}

TEST_F(DesignerCore, TheFormIsSizedByItsRightAndBottomEdgesAndCornerInOneStepAndEscapePutsItBack) {
    const struct { TPoint at; THandle edge; Longint width, height; } cases[] = {
        {{398, 150}, THandle::East, 430, 300},
        {{200, 297}, THandle::South, 400, 320},
        {{399, 299}, THandle::SouthEast, 430, 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.edge));
        Document->Root()->SetClientWidth(400);
        Document->Root()->SetClientHeight(300);
        Steps.clear();
        EXPECT_EQ(Core->FormEdgeAt(c.at), c.edge);
        EXPECT_EQ(Core->SizerAt(c.at), c.edge);
        Drag(c.at, {c.at.X + 30, c.at.Y + 20});
        EXPECT_EQ(Document->Root()->ClientWidth(), c.width);
        EXPECT_EQ(Document->Root()->ClientHeight(), c.height);
        EXPECT_EQ(Steps.size(), 1u);
    }
    EXPECT_EQ(Core->FormEdgeAt({200, 150}), THandle::None);
    // Never smaller than a few pixels; Escape during the drag puts the size back, with no step.
    Steps.clear();
    Core->Press({429, 319});
    Core->Move({-500, -500});
    EXPECT_EQ(Document->Root()->ClientWidth(), 16);
    EXPECT_EQ(Core->Changing(), std::vector<TControl*>{Document->Root()});
    EXPECT_TRUE(Core->Key(VK_ESCAPE, {}));
    Core->Release();
    EXPECT_EQ(Document->Root()->ClientWidth(), 430);
    EXPECT_EQ(Document->Root()->ClientHeight(), 320);
    EXPECT_TRUE(Steps.empty());
    EXPECT_FALSE(Core->Key(VK_ESCAPE, {})) << "nothing under way: Escape is not the core's";
}

TEST_F(DesignerCore, ADraggedRectangleDropsAControlWithThoseBoundsOnTheGridAndAClickAtTheDefaultSize) {
    Core->SetGrid({.Snap = true, .Size = 8});
    Core->SetDropClass(&TButton::Class());
    Core->Press({19, 150});
    Core->Move({60, 170});
    EXPECT_EQ(Core->RubberBand(), (TRect{16, 152, 64, 168})) << "the rectangle shows on the grid";
    Core->Move({101, 187});
    Core->Release();
    auto* placed = dynamic_cast<TButton*>(Core->Selection().at(0));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->BoundsRect(), (TRect{16, 152, 104, 184}));
    EXPECT_EQ(Steps.size(), 1u);
    // Inside a panel, the rectangle is the panel's client coordinates.
    Core->SetDropClass(&TButton::Class());
    Core->Press({210, 60});
    Core->Move({260, 90});
    Core->Release();
    auto* inner = dynamic_cast<TButton*>(Core->Selection().at(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Parent(), Find("Box"));
    EXPECT_EQ(inner->BoundsRect(), (TRect{8, 24, 64, 48}));
    // A click drops the class's own size where it was clicked.
    Core->SetDropClass(&TButton::Class());
    Core->Press({17, 250});
    Core->Release();
    const auto* clicked = static_cast<TControl*>(Core->Selection().at(0));
    EXPECT_EQ(clicked->Left(), 16);
    EXPECT_EQ(clicked->Top(), 248);
    EXPECT_EQ(clicked->Width(), TButton(nullptr).Width()) << "the size a new button has";
    EXPECT_EQ(Steps.size(), 3u);
    // Dropped in the middle, on the grid.
    auto* centred = static_cast<TControl*>(Core->DropAtCentre(&TButton::Class()));
    EXPECT_EQ(centred->Left(), std::lround((400 - centred->Width()) / 2 / 8.0) * 8);
    EXPECT_EQ(centred->Top(), std::lround((300 - centred->Height()) / 2 / 8.0) * 8);
    EXPECT_EQ(Core->Selection(), std::vector<TComponent*>{centred});
    EXPECT_EQ(Steps.size(), 4u);
}

TEST_F(DesignerCore, AMovingControlsEdgesAndCentreGoOntoTheSameLinesOfANeighbourAndShowAGuide) {
    Core->SetGrid({.Snap = true, .Size = 8, .Guides = true});
    // Note (16,100 60x13) dragged so that its left edge comes 3 pixels right of UnitPrice's:
    // onto it, while its top goes onto the grid.
    Core->Press({20, 105});
    Core->Move({23, 135});
    EXPECT_EQ(Bounds(Find("Note")), (TRect{16, 128, 76, 141}));
    ASSERT_EQ(Core->Guides().size(), 1u);
    EXPECT_EQ(Core->Guides()[0], (TGuide{true, 16, 32, 141})) << "from UnitPrice's top to Note's bottom";
    // A centre goes onto a centre (UnitPrice's middle is 76)...
    Core->Move({48, 135});  // Note's middle at 74
    EXPECT_EQ(Bounds(Find("Note")).Left, 46);
    ASSERT_EQ(Core->Guides().size(), 1u);
    EXPECT_EQ(Core->Guides()[0].Position, 76);
    // ... never onto an edge: a middle 2 pixels from UnitPrice's left edge stays on the grid.
    Core->Move({-8, 135});
    EXPECT_EQ(Bounds(Find("Note")).Left, -16);
    EXPECT_TRUE(Core->Guides().empty());
    Core->Move({48, 135});
    Core->Release();
    EXPECT_TRUE(Core->Guides().empty()) << "the guides go with the drag";
    EXPECT_EQ(Steps.size(), 1u);
    // A dragged edge aligns with the same edge: UnitPrice's right edge near Note's (106).
    Core->Select(std::vector<String>{"UnitPrice"});
    Core->Press({136, 42});
    Core->Move({107, 42});
    EXPECT_EQ(Bounds(Find("UnitPrice")).Right, 106);
    ASSERT_EQ(Core->Guides().size(), 1u);
    EXPECT_EQ(Core->Guides()[0], (TGuide{true, 106, 32, 141}));
    Core->Release();
    // Without guides the grid alone decides.
    Core->SetGrid({.Snap = true, .Size = 8, .Guides = false});
    Core->Select(std::vector<String>{"Note"});
    Drag({50, 132}, {53, 172});
    EXPECT_EQ(Bounds(Find("Note")), (TRect{48, 168, 108, 181}));
    EXPECT_TRUE(Core->Guides().empty());
}

TEST_F(DesignerCore, KeysSelectTheNeighbourStepThroughTheComponentsAndMoveByAGridStep) {
    // Plain arrows: the nearest control that way among the selected one's neighbours.
    Core->Select(std::vector<String>{"UnitPrice"});
    const struct { Word key; const char* from; const char* to; } arrows[] = {
        {VK_DOWN, "UnitPrice", "Note"}, {VK_UP, "Note", "UnitPrice"}, {VK_RIGHT, "UnitPrice", "Box"},
        {VK_LEFT, "Box", "Note"},  // Note's middle is nearer Box's row than UnitPrice's
        {VK_LEFT, "Note", "Note"}, // nothing further left
        {VK_RIGHT, "Inner", "Inner"}, // alone in its panel
    };
    for (const auto& a : arrows) {
        SCOPED_TRACE(std::string(a.from) + " " + std::to_string(a.key));
        Core->Select(std::vector<String>{a.from});
        EXPECT_TRUE(Core->Key(a.key, {}));
        EXPECT_EQ(Core->Selection(), std::vector<TComponent*>{Find(a.to)});
    }
    // From the form, the control nearest its top left corner.
    Core->Select(std::vector<String>{"OrderForm"});
    Core->Key(VK_RIGHT, {});
    EXPECT_EQ(Core->Selection(), std::vector<TComponent*>{Find("UnitPrice")});
    // Tab and Shift+Tab in creation order, round.
    std::vector<String> tabbed;
    Core->Select(std::vector<String>{"OrderForm"});
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Core->Key(VK_TAB, {}));
        tabbed.push_back(Core->Selection().at(0)->Name());
    }
    EXPECT_EQ(tabbed, (std::vector<String>{"UnitPrice", "Note", "Box", "Inner", "UnitPrice"}));
    Core->Key(VK_TAB, Keys({ssShift}));
    EXPECT_EQ(Core->Selection().at(0)->Name(), "Inner");
    EXPECT_TRUE(Steps.empty()) << "choosing moves nothing";
    // Ctrl+Shift+arrow moves by a grid step, Ctrl+arrow by a pixel, Shift+arrow sizes.
    Core->SetGrid({.Snap = false, .Size = 10});
    Core->Select(std::vector<String>{"UnitPrice"});
    Core->Key(VK_RIGHT, Keys({ssCtrl, ssShift}));
    Core->Key(VK_DOWN, Keys({ssCtrl, ssShift}));
    Core->Key(VK_LEFT, Keys({ssCtrl}));
    Core->Key(VK_RIGHT, Keys({ssShift}));
    EXPECT_EQ(Bounds(Find("UnitPrice")), (TRect{25, 42, 147, 63}));
    EXPECT_EQ(Steps.size(), 4u) << "each key one step";
}

TEST_F(DesignerCore, EscapeDuringADragPutsTheControlBackWithoutAStep) {
    Core->Press({20, 105});
    Core->Move({80, 140});
    EXPECT_EQ(Core->Changing(), std::vector<TControl*>{static_cast<TControl*>(Find("Note"))});
    EXPECT_TRUE(Core->Key(VK_ESCAPE, {}));
    EXPECT_FALSE(Core->Dragging());
    Core->Release();
    EXPECT_EQ(Bounds(Find("Note")), (TRect{16, 100, 76, 113}));
    EXPECT_TRUE(Steps.empty());
}

} // namespace
