// Align, Size and the orders of the designer's context menu, headless.
#include "DesignAlign.h"
#include "DesignOrder.h"
#include "DesignerCore.h"
#include "db/DB.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

using namespace QunlyxIde;

namespace {

using TRects = std::vector<TRect>;

TRect R(Longint left, Longint top, Longint width, Longint height) { return {left, top, left + width, top + height}; }

TEST(DesignAlign, AlignsByTheFirstRectangle) {
    const TRects rects = {R(10, 10, 100, 20), R(40, 50, 60, 30), R(5, 90, 21, 11)};
    const struct {
        TLineUp how;
        TRects expected;
    } cases[] = {
        {TLineUp::Lefts, {R(10, 10, 100, 20), R(10, 50, 60, 30), R(10, 90, 21, 11)}},
        {TLineUp::Centres, {R(10, 10, 100, 20), R(30, 50, 60, 30), R(49, 90, 21, 11)}},
        {TLineUp::Rights, {R(10, 10, 100, 20), R(50, 50, 60, 30), R(89, 90, 21, 11)}},
        {TLineUp::Tops, {R(10, 10, 100, 20), R(40, 10, 60, 30), R(5, 10, 21, 11)}},
        {TLineUp::Middles, {R(10, 10, 100, 20), R(40, 5, 60, 30), R(5, 14, 21, 11)}},
        {TLineUp::Bottoms, {R(10, 10, 100, 20), R(40, 0, 60, 30), R(5, 19, 21, 11)}},
    };
    for (const auto& c : cases) EXPECT_EQ(Aligned(rects, c.how), c.expected) << static_cast<int>(c.how);
    EXPECT_EQ(Aligned({R(3, 4, 5, 6)}, TLineUp::Rights), TRects{R(3, 4, 5, 6)});
}

// The outer two stay; the gaps between neighbours along the row come out equal, whatever the
// order the rectangles were selected in.
TEST(DesignAlign, SpacesEquallyBetweenTheOuterTwo) {
    const TRects across = Aligned({R(200, 5, 40, 10), R(0, 0, 20, 10), R(30, 9, 50, 10), R(50, 7, 10, 10)},
                                  TLineUp::SpaceAcross);
    EXPECT_EQ(across, (TRects{R(200, 5, 40, 10), R(0, 0, 20, 10), R(60, 9, 50, 10), R(150, 7, 10, 10)}));
    const TRects down = Aligned({R(0, 0, 10, 10), R(0, 100, 10, 10), R(0, 12, 10, 30)}, TLineUp::SpaceDown);
    EXPECT_EQ(down, (TRects{R(0, 0, 10, 10), R(0, 100, 10, 10), R(0, 40, 10, 30)}));
    // Gaps that do not divide evenly: the last one still ends where it did.
    const TRects uneven = Aligned({R(0, 0, 10, 10), R(1, 0, 10, 10), R(2, 0, 10, 10), R(31, 0, 10, 10)},
                                  TLineUp::SpaceAcross);
    EXPECT_EQ(uneven, (TRects{R(0, 0, 10, 10), R(11, 0, 10, 10), R(21, 0, 10, 10), R(31, 0, 10, 10)}));
    EXPECT_EQ(Aligned({R(0, 0, 5, 5), R(90, 0, 5, 5)}, TLineUp::SpaceAcross), (TRects{R(0, 0, 5, 5), R(90, 0, 5, 5)}));
}

TEST(DesignAlign, SizesToTheSmallestLargestOrExact) {
    const TRects rects = {R(1, 2, 30, 40), R(5, 6, 70, 8)};
    using K = TSizeRule;
    EXPECT_EQ(Sized(rects, {K::Smallest}, {K::Unchanged}), (TRects{R(1, 2, 30, 40), R(5, 6, 30, 8)}));
    EXPECT_EQ(Sized(rects, {K::Largest}, {K::Largest}), (TRects{R(1, 2, 70, 40), R(5, 6, 70, 40)}));
    EXPECT_EQ(Sized(rects, {K::Unchanged}, {K::Smallest}), (TRects{R(1, 2, 30, 8), R(5, 6, 70, 8)}));
    EXPECT_EQ(Sized(rects, {K::Exact, 12}, {K::Exact, 0}), (TRects{R(1, 2, 12, 0), R(5, 6, 12, 0)}));
    EXPECT_THROW(Sized(rects, {K::Exact, -1}, {}), ERangeError);
}

const char* const Form =
    "object OrderForm: TOrderForm\n"
    "  ClientHeight = 300\n"
    "  ClientWidth = 400\n"
    "  object Note: TLabel\n"
    "    Left = 16\n    Top = 100\n    Width = 60\n    Height = 13\n"
    "  end\n"
    "  object First: TEdit\n"
    "    Left = 16\n    Top = 32\n    Width = 121\n    Height = 21\n    TabOrder = 0\n"
    "  end\n"
    "  object Box: TPanel\n"
    "    Left = 200\n    Top = 40\n    Width = 150\n    Height = 120\n    TabOrder = 1\n"
    "    object Inner: TButton\n"
    "      Left = 10\n      Top = 10\n      Width = 75\n      Height = 25\n      TabOrder = 0\n"
    "    end\n"
    "  end\n"
    "  object Second: TEdit\n"
    "    Left = 16\n    Top = 60\n    Width = 121\n    Height = 21\n    TabOrder = 2\n"
    "  end\n"
    "  object Orders: TDataSource\n"
    "  end\n"
    "  object Lines: TDataSource\n"
    "  end\n"
    "end\n";

const std::vector<TClass> Classes = {&TDataSource::Class()};

std::vector<String> Names(const auto& components) {
    std::vector<String> names;
    for (const auto* c : components) names.push_back(c->Name());
    return names;
}

// Controls in different containers line up where they are shown.
TEST(DesignAlign, AppliesShownRectanglesToControlsInAnyContainer) {
    const auto document = TFormDocument::Read("order.dfm", Form, Classes);
    TDesignerCore core(*document);
    std::vector<TControl*> controls;
    TRects before;
    for (const char* n : {"First", "Inner"}) {
        controls.push_back(static_cast<TControl*>(document->Find(n)));
        before.push_back(core.RectOf(controls.back()));
    }
    ApplyRects(controls, before, Aligned(before, TLineUp::Lefts));
    EXPECT_EQ(core.RectOf(controls[1]).Left, 16);
    EXPECT_EQ(controls[1]->BoundsRect(), R(16 - core.RectOf(document->Find("Box")).Left, 10, 75, 25));
}

std::unique_ptr<TFormDocument> Reread(const String& text) { return TFormDocument::Read("order.dfm", text, Classes); }

TEST(DesignOrder, BringsToFrontAndSendsToBackAmongTheContainersControls) {
    const auto document = TFormDocument::Read("order.dfm", Form, Classes);
    const auto front = Reread(BroughtToFront(*document, {document->Find("First"), document->Find("Orders")}));
    const auto order = [](const TWinControl* parent) {
        std::vector<String> names;
        for (int i = 0; i < parent->ControlCount(); ++i) names.push_back(parent->Controls(i)->Name());
        return names;
    };
    EXPECT_EQ(order(front->Root()), (std::vector<String>{"Note", "Box", "Second", "First"}));
    const auto back = Reread(SentToBack(*front, {front->Find("Second"), front->Find("First")}));
    EXPECT_EQ(order(back->Root()), (std::vector<String>{"Second", "First", "Note", "Box"}));
    EXPECT_EQ(Names(CreationOrder(*back)), (std::vector<String>{"Orders", "Lines"})) << "not controls: left as they were";
}

TEST(DesignOrder, ReordersCreationOfTheNonVisualComponents) {
    const auto document = TFormDocument::Read("order.dfm", Form, Classes);
    EXPECT_EQ(Names(CreationOrder(*document)), (std::vector<String>{"Orders", "Lines"}));
    const auto reordered = Reread(InCreationOrder(*document, {"lines", "Orders"}));
    EXPECT_EQ(Names(CreationOrder(*reordered)), (std::vector<String>{"Lines", "Orders"}));
    EXPECT_LT(reordered->Text().find("object Lines"), reordered->Text().find("object Orders"));
    for (const std::vector<String>& wrong : {std::vector<String>{"Orders"}, {"Orders", "Lines", "Note"}, {"Orders", "Orders"}})
        EXPECT_THROW(InCreationOrder(*document, wrong), EComponentError) << wrong.size();
}

TEST(DesignOrder, SetsTheTabOrderOfAContainersControls) {
    const auto document = TFormDocument::Read("order.dfm", Form, Classes);
    std::vector<TWinControl*> tabs = TabOrder(document->Root());
    EXPECT_EQ(Names(tabs), (std::vector<String>{"First", "Box", "Second"}));
    std::reverse(tabs.begin(), tabs.end());
    SetTabOrder(tabs);
    EXPECT_EQ(Names(TabOrder(document->Root())), (std::vector<String>{"Second", "Box", "First"}));
    EXPECT_EQ(static_cast<TWinControl*>(document->Find("First"))->TabOrder(), 2);
    EXPECT_EQ(Names(TabOrder(static_cast<TWinControl*>(document->Find("Box")))), (std::vector<String>{"Inner"}));
}

} // namespace
