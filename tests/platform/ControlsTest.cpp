#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// A panel without bevels stands in for a form: its client area is all of it.
TPanel* NewContainer(TComponent* owner, Longint width, Longint height) {
    auto* p = new TPanel(owner);
    p->SetBevelOuter(bvNone);
    p->SetBounds(0, 0, width, height);
    return p;
}

struct TClickCounter : TObject {
    int Clicks = 0;
    void Clicked(TObject*) { ++Clicks; }
};

void ExpectBounds(const TControl* c, TRect expected) {
    SCOPED_TRACE(c->Name());
    EXPECT_EQ(c->BoundsRect(), expected) << "got " << c->Left() << "," << c->Top() << " " << c->Width() << "x"
                                         << c->Height();
}

TEST(Controls, DestroyingParentOrOwnerFirstLeavesTheOtherConsistent) {
    // Owner first: the owner also parents the panel, whose child it owns too.
    {
        auto* form = NewContainer(nullptr, 200, 200);
        auto* panel = new TPanel(form);
        auto* check = new TCheckBox(form);
        panel->SetParent(form);
        check->SetParent(panel);
        delete form;  // the sanitizer build tells a double delete or a dangling list
    }
    // Parent first: the child leaves its owner's component list as it goes.
    TComponent owner(nullptr);
    auto* panel = new TPanel(&owner);
    auto* label = new TLabel(&owner);
    label->SetParent(panel);
    ASSERT_EQ(owner.ComponentCount(), 2);
    delete panel;
    EXPECT_EQ(owner.ComponentCount(), 0);

    // Child first: the parent forgets it.
    auto* parent = new TPanel(&owner);
    auto* edit = new TEdit(&owner);
    edit->SetParent(parent);
    delete edit;
    EXPECT_EQ(parent->ControlCount(), 0);
    EXPECT_TRUE(parent->TabList().empty());
}

TEST(Controls, ParentCannotBeItselfOrADescendant) {
    TComponent owner(nullptr);
    auto* outer = new TPanel(&owner);
    auto* inner = new TPanel(&owner);
    inner->SetParent(outer);
    EXPECT_THROW(outer->SetParent(outer), EInvalidOperation);
    EXPECT_THROW(outer->SetParent(inner), EInvalidOperation);
    EXPECT_EQ(outer->Parent(), nullptr);
    // Moving a child to another parent takes it out of the first.
    auto* other = new TPanel(&owner);
    inner->SetParent(other);
    EXPECT_EQ(outer->ControlCount(), 0);
    EXPECT_EQ(other->Controls(0), inner);
    EXPECT_THROW(other->Controls(1), EListError);
}

TEST(Controls, AlignLaysOutTopBottomLeftRightThenClient) {
    TComponent owner(nullptr);
    TPanel* form = NewContainer(&owner, 426, 261);
    const struct {
        const char* name;
        TAlign align;
        Longint width, height;
        TRect expected;
    } cases[] = {
        {"Client", alClient, 10, 10, {50, 41, 396, 224}},
        {"Top", alTop, 10, 41, {0, 0, 426, 41}},
        {"Bottom", alBottom, 10, 37, {0, 224, 426, 261}},
        {"Left", alLeft, 50, 10, {0, 41, 50, 224}},
        {"Right", alRight, 30, 10, {396, 41, 426, 224}},
    };
    for (const auto& c : cases) {
        auto* child = new TPanel(&owner);
        child->SetName(c.name);
        child->SetBounds(0, 0, c.width, c.height);
        child->SetParent(form);
        child->SetAlign(c.align);
    }
    for (const auto& c : cases) ExpectBounds(static_cast<TControl*>(owner.FindComponent(c.name)), c.expected);

    // Resizing the parent runs the layout again; hiding a child gives its room to the others.
    form->SetBounds(0, 0, 500, 300);
    ExpectBounds(static_cast<TControl*>(owner.FindComponent("Client")), {50, 41, 470, 263});
    static_cast<TControl*>(owner.FindComponent("Top"))->SetVisible(false);
    ExpectBounds(static_cast<TControl*>(owner.FindComponent("Client")), {50, 0, 470, 263});
}

TEST(Controls, PanelBevelsAndBorderNarrowTheClientArea) {
    TComponent owner(nullptr);
    auto* panel = new TPanel(&owner);  // raised outer bevel of width 1
    panel->SetBounds(0, 0, 426, 41);
    auto* label = new TLabel(&owner);
    label->SetParent(panel);
    label->SetAlign(alClient);
    ExpectBounds(label, {1, 1, 425, 40});
    panel->SetBevelInner(bvLowered);
    panel->SetBorderWidth(2);
    ExpectBounds(label, {4, 4, 422, 37});
    EXPECT_THROW(panel->SetBevelWidth(0), ERangeError);
    EXPECT_THROW(panel->SetWidth(-1), ERangeError);
}

TEST(Controls, LayoutIsHeldWhileLoadingAndRunsInLoaded) {
    TComponent owner(nullptr);
    TPanel* form = NewContainer(&owner, 300, 200);
    form->SetLoading(true);
    auto* top = new TPanel(&owner);
    top->SetParent(form);
    top->SetAlign(alTop);
    ExpectBounds(top, {0, 0, 185, 41});
    form->Loaded();
    ExpectBounds(top, {0, 0, 300, 41});
}

TEST(Controls, ParentFontColorAndShowHintFollowUntilSetOwn) {
    TComponent owner(nullptr);
    TPanel* form = NewContainer(&owner, 300, 200);
    auto* page = new TPanel(&owner);
    auto* box = new TCheckBox(&owner);
    page->SetParent(form);
    box->SetParent(page);
    ASSERT_TRUE(page->ParentFont());
    ASSERT_TRUE(box->ParentFont() && box->ParentColor() && box->ParentShowHint());

    // A change at the top reaches the grandchild through the page.
    form->Font()->SetName("Arial");
    form->Font()->SetStyle({fsBold});
    form->SetColor(clInfoBk);
    form->SetShowHint(true);
    EXPECT_EQ(box->Font()->Name(), "Arial");
    EXPECT_EQ(box->Font()->Style(), TFontStyles{fsBold});
    EXPECT_TRUE(box->ParentFont());
    EXPECT_EQ(box->Color(), clBtnFace) << "the page's own colour stands between";
    EXPECT_TRUE(box->ShowHint());

    page->SetParentColor(true);
    EXPECT_EQ(box->Color(), clInfoBk);

    // Its own settings end the following.
    box->Font()->SetHeight(-16);
    box->SetColor(clWindow);
    box->SetShowHint(false);
    EXPECT_FALSE(box->ParentFont());
    EXPECT_FALSE(box->ParentColor());
    EXPECT_FALSE(box->ParentShowHint());
    form->Font()->SetName("Courier New");
    form->SetColor(clWhite);
    form->SetShowHint(true);
    EXPECT_EQ(box->Font()->Name(), "Arial");
    EXPECT_EQ(box->Font()->Height(), -16);
    EXPECT_EQ(box->Color(), clWindow);
    EXPECT_FALSE(box->ShowHint());
    EXPECT_EQ(page->Font()->Name(), "Courier New");

    // Switching it back on takes the parent's at once; a new parent is followed as it is set.
    box->SetParentFont(true);
    EXPECT_EQ(box->Font()->Name(), "Courier New");
    auto* label = new TLabel(&owner);
    label->SetParent(form);
    EXPECT_EQ(label->Color(), clWhite);
    EXPECT_EQ(label->Font()->Name(), "Courier New");
}

TEST(Controls, TabOrderMovesAControlAndRenumbersTheOthers) {
    TComponent owner(nullptr);
    TPanel* form = NewContainer(&owner, 300, 200);
    TEdit* edits[3];
    for (auto*& e : edits) {
        e = new TEdit(&owner);
        e->SetParent(form);
    }
    auto* label = new TLabel(&owner);  // not a win control: no tab order
    label->SetParent(form);
    EXPECT_EQ(edits[2]->TabOrder(), 2);
    edits[2]->SetTabOrder(0);
    EXPECT_EQ(edits[2]->TabOrder(), 0);
    EXPECT_EQ(edits[0]->TabOrder(), 1);
    EXPECT_EQ(edits[1]->TabOrder(), 2);
    edits[2]->SetTabOrder(99);  // past the end: last
    EXPECT_EQ(edits[2]->TabOrder(), 2);
    EXPECT_EQ(edits[0]->TabOrder(), 0);
    EXPECT_THROW(edits[0]->SetTabOrder(-1), ERangeError);
    delete edits[0];
    EXPECT_EQ(edits[1]->TabOrder(), 0);
    EXPECT_EQ(edits[2]->TabOrder(), 1);
}

// The position a control was last found at goes stale when it changes parents or a sibling goes.
TEST(Controls, TabOrderFollowsAControlIntoAnotherParentAndPastRemovedSiblings) {
    TComponent owner(nullptr);
    TPanel* first = NewContainer(&owner, 300, 200);
    TPanel* second = NewContainer(&owner, 300, 200);
    TEdit* edits[5];
    for (int i = 0; i < 5; ++i) {
        edits[i] = new TEdit(&owner);
        edits[i]->SetParent(i < 3 ? first : second);
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(edits[i]->TabOrder(), i < 3 ? i : i - 3) << "edit " << i;
    edits[0]->SetParent(second);
    EXPECT_EQ(edits[0]->TabOrder(), 2);
    EXPECT_EQ(edits[1]->TabOrder(), 0);
    EXPECT_EQ(edits[2]->TabOrder(), 1);
    edits[0]->SetTabOrder(0);
    EXPECT_EQ(edits[3]->TabOrder(), 1);
    EXPECT_EQ(edits[4]->TabOrder(), 2);
    delete edits[3];
    EXPECT_EQ(edits[4]->TabOrder(), 1);
    EXPECT_EQ(edits[0]->TabOrder(), 0);
    edits[4]->SetParent(nullptr);
    EXPECT_EQ(edits[4]->TabOrder(), -1);
    edits[4]->SetParent(first);
    EXPECT_EQ(edits[4]->TabOrder(), 2);
}

TEST(Controls, TabOrderReadFromAFormDoesNotDependOnCreationOrder) {
    TComponent owner(nullptr);
    TPanel* form = NewContainer(&owner, 300, 200);
    form->SetLoading(true);
    const Longint stored[] = {2, 1, 0};
    TEdit* edits[3];
    for (int i = 0; i < 3; ++i) {
        edits[i] = new TEdit(&owner);
        edits[i]->SetLoading(true);
        edits[i]->SetParent(form);
        edits[i]->SetTabOrder(stored[i]);
    }
    form->Loaded();
    for (auto* e : edits) e->Loaded();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(edits[i]->TabOrder(), stored[i]) << "edit " << i;
}

TEST(Controls, CheckBoxFiresOnClickOnlyWhenItsStateChanges) {
    TComponent owner(nullptr);
    auto* box = new TCheckBox(&owner);
    TClickCounter counter;
    box->OnClick = TNotifyEvent::Of<&TClickCounter::Clicked>(&counter);

    box->SetChecked(false);
    EXPECT_EQ(counter.Clicks, 0) << "no change, no click";
    box->SetChecked(true);
    box->SetChecked(true);
    EXPECT_EQ(counter.Clicks, 1);
    box->Click();  // the user's click toggles, and that fires once
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(counter.Clicks, 2);

    box->SetAllowGrayed(true);
    const TCheckBoxState cycle[] = {cbGrayed, cbChecked, cbUnchecked};
    for (TCheckBoxState expected : cycle) {
        box->Click();
        EXPECT_EQ(box->State(), expected);
    }
    EXPECT_EQ(counter.Clicks, 5);

    box->SetLoading(true);
    box->SetChecked(true);
    EXPECT_EQ(counter.Clicks, 5) << "reading a stored form is no click";
    EXPECT_THROW(box->SetAlignment(taCenter), EInvalidOperation);
}

TEST(Controls, CaptionFollowsTheNameUntilGivenOne) {
    TComponent owner(nullptr);
    auto* panel = new TPanel(&owner);
    panel->SetName("Panel1");
    EXPECT_EQ(panel->Caption(), "Panel1");
    panel->SetName("Header");
    EXPECT_EQ(panel->Caption(), "Header");
    panel->SetCaption("");
    panel->SetName("Panel2");
    EXPECT_EQ(panel->Caption(), "");
}

TEST(Controls, ComboBoxItemIndexAndTextAgree) {
    TComponent owner(nullptr);
    auto* combo = new TComboBox(&owner);
    combo->Items()->Add("Red");
    combo->Items()->Add("Green");
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "Green");
    combo->SetText("Red");
    EXPECT_EQ(combo->ItemIndex(), 0);
    combo->Items()->Insert(0, "Blue");
    EXPECT_EQ(combo->ItemIndex(), 1) << "the index follows the text when the items move";
    combo->SetText("Yellow");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_THROW(combo->SetItemIndex(3), ERangeError);
    combo->SetStyle(csDropDownList);
    EXPECT_THROW(combo->SetText("Yellow"), EInvalidOperation);
    combo->SetText("Green");
    EXPECT_EQ(combo->ItemIndex(), 2);

    // A form stores ItemIndex before the items it points into.
    auto* stored = new TComboBox(&owner);
    stored->SetLoading(true);
    stored->SetItemIndex(1);
    stored->Items()->Add("One");
    stored->Items()->Add("Two");
    stored->Loaded();
    EXPECT_EQ(stored->Text(), "Two");
}

TEST(Controls, EditFiresOnChangeAndAppliesCharCase) {
    TComponent owner(nullptr);
    auto* edit = new TEdit(&owner);
    TClickCounter counter;
    edit->OnChange = TNotifyEvent::Of<&TClickCounter::Clicked>(&counter);
    edit->SetText("straße");
    edit->SetText("straße");
    EXPECT_EQ(counter.Clicks, 1);
    edit->SetCharCase(ecUpperCase);
    EXPECT_EQ(edit->Text(), "STRASSE");
    EXPECT_EQ(counter.Clicks, 2);
    EXPECT_THROW(edit->SetMaxLength(-1), ERangeError);
}

TEST(Controls, SpeedButtonsInAGroupAreDownOneAtATime) {
    TComponent owner(nullptr);
    TPanel* bar = NewContainer(&owner, 100, 30);
    TSpeedButton* b[3];
    for (auto*& button : b) {
        button = new TSpeedButton(&owner);
        button->SetParent(bar);
        button->SetGroupIndex(1);
    }
    b[0]->SetDown(true);
    b[1]->Click();
    EXPECT_FALSE(b[0]->Down());
    EXPECT_TRUE(b[1]->Down());
    b[1]->Click();
    EXPECT_TRUE(b[1]->Down()) << "without AllowAllUp one stays down";
    b[2]->SetAllowAllUp(true);
    EXPECT_TRUE(b[0]->AllowAllUp()) << "the group shares AllowAllUp";
    b[1]->Click();
    EXPECT_FALSE(b[1]->Down());
    auto* loose = new TSpeedButton(&owner);
    loose->SetDown(true);
    EXPECT_FALSE(loose->Down()) << "GroupIndex 0 never stays down";
}

TEST(Graphics, ColoursAndCharsetsWriteTheirNames) {
    const TTypeInfo* color = TypeInfo<TColor>();
    EXPECT_EQ(color->Name, "TColor");
    EXPECT_EQ(color->Kind, tkInteger);
    const struct {
        TColor value;
        const char* text;
    } cases[] = {{clBtnFace, "clBtnFace"}, {clInfoBk, "clInfoBk"}, {clWhite, "clWhite"},
                 {clNone, "clNone"},       {TColor(0x123456), "$00123456"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorToString(c.value), c.text);
        EXPECT_EQ(StringToColor(c.text), c.value);
    }
    EXPECT_EQ(static_cast<std::uint32_t>(clBtnFace), 0x8000000Fu);
    EXPECT_EQ(StringToColor("-2147483633"), clBtnFace);
    EXPECT_THROW(StringToColor("clBrown"), EConvertError);

    bool found = false;
    for (const auto& e : TypeInfo<TFontCharset>()->Idents) found |= e.Name == "ANSI_CHARSET" && e.Value == 0;
    EXPECT_TRUE(found);
}

TEST(Graphics, FontSizeFollowsHeightAtNinetySixPixelsPerInch) {
    TFont font;
    EXPECT_EQ(font.Name(), "MS Sans Serif");
    EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);
    const struct {
        Longint height, size;
    } cases[] = {{-11, 8}, {-13, 10}, {-16, 12}, {-12, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        font.SetHeight(c.height);
        EXPECT_EQ(font.Size(), c.size);
    }
    font.SetSize(12);
    EXPECT_EQ(font.Height(), -16);

    TClickCounter counter;
    TFont other;
    other.OnChange = TNotifyEvent::Of<&TClickCounter::Clicked>(&counter);
    other.Assign(&font);
    EXPECT_EQ(counter.Clicks, 1) << "Assign is one change";
    EXPECT_TRUE(other.SameAs(font));
    EXPECT_THROW(other.SetName(""), EInvalidOperation);
}

} // namespace
