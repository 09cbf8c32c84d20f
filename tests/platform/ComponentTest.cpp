#include "Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Remembers the components it heard were removed.
class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TWatcher);
    std::vector<TComponent*> Removed;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        // The component is being destroyed, so the pointer is kept for comparing, not for use.
        if (Operation == opRemove) Removed.push_back(AComponent);
    }
};
IMPLEMENT_METACLASS(TWatcher, TComponent)

TEST(Component, OwnerDestroysWhatItOwns) {
    auto owner = std::make_unique<TGadget>(nullptr);
    auto* a = new TGadget(owner.get());
    auto* b = new TGadget(a);
    a->SetName("A");
    b->SetName("B");
    // Lookup ignores case: "a" finds the component named A.
    EXPECT_EQ(owner->FindComponent("a"), a);
    EXPECT_EQ(a->Components(0), b);
    delete b;  // a child that goes first leaves its owner consistent
    EXPECT_EQ(a->ComponentCount(), 0);
    owner.reset();  // and the owner frees the rest (ASan reports any slip)
}

TEST(Component, NamesAreIdentifiersUniqueAmongSiblings) {
    TGadget owner(nullptr);
    auto* a = new TGadget(&owner);
    auto* b = new TGadget(&owner);
    a->SetName("Edit1");
    EXPECT_THROW(b->SetName("EDIT1"), EComponentError);
    EXPECT_THROW(b->SetName("1Edit"), EComponentError);
    EXPECT_THROW(b->SetName("Edit 2"), EComponentError);
    // The three refused names left the old one, still empty, untouched.
    EXPECT_EQ(b->Name(), "");
    b->SetName("Edit2");
    a->SetName("edit1");  // its own name in another case is no clash
    EXPECT_EQ(a->Name(), "edit1");
    EXPECT_THROW(owner.Components(2), EListError);
}

TEST(Component, FreeNotificationTellsOfDestruction) {
    TGadget owner(nullptr);
    auto* watcher = new TWatcher(&owner);
    auto* watched = new TGadget(nullptr);
    // The two have no owner in common, so the watcher hears of this deletion only because it
    // asked.
    watched->FreeNotification(watcher);
    delete watched;
    ASSERT_EQ(watcher->Removed.size(), 1u);
    EXPECT_EQ(watcher->Removed[0], watched);
    // Siblings hear of a sibling's removal through their owner.
    auto* sibling = new TGadget(&owner);
    delete sibling;
    EXPECT_EQ(watcher->Removed.size(), 2u);
}

// Names as the owner finds them: any case finds a component, names differing only in case are
// one name, a renamed component is found by its new name only, a component without a name by none.
TEST(Component, FindComponentFollowsNamesInAnyCase) {
    TGadget owner(nullptr);
    auto* a = new TGadget(&owner);
    auto* b = new TGadget(&owner);
    auto* unnamed = new TGadget(&owner);
    a->SetName("Edit1");
    b->SetName("Edit2");
    EXPECT_EQ(owner.FindComponent("EDIT1"), a);
    EXPECT_EQ(owner.FindComponent("edit2"), b);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    EXPECT_THROW(b->SetName("eDiT1"), EComponentError);
    EXPECT_EQ(owner.FindComponent("Edit2"), b);  // a refused name changes nothing
    a->SetName("Total");
    EXPECT_EQ(owner.FindComponent("Edit1"), nullptr);
    EXPECT_EQ(owner.FindComponent("TOTAL"), a);
    b->SetName("EDIT1");  // free again
    EXPECT_EQ(owner.FindComponent("edit1"), b);
    EXPECT_EQ(owner.FindComponent("Edit2"), nullptr);
    b->SetName("");
    EXPECT_EQ(owner.FindComponent("Edit1"), nullptr);
    unnamed->SetName("Edit1");
    EXPECT_EQ(owner.FindComponent("EDIT1"), unnamed);
    // A component whose name its new owner has already, in another case, is refused and stays.
    TGadget other(nullptr);
    auto* clash = new TGadget(&other);
    clash->SetName("total");
    EXPECT_THROW(owner.InsertComponent(clash), EComponentError);
    EXPECT_EQ(clash->Owner(), &other);
    EXPECT_EQ(other.FindComponent("TOTAL"), clash);
    EXPECT_EQ(owner.FindComponent("Total"), a);
}

// Components(i) keeps the order the components came in while any of them leave, from the front,
// the back or the middle, and come back (at the end), however many there are.
TEST(Component, ComponentsKeepTheirOrderAsTheyLeaveAndComeBack) {
    TGadget owner(nullptr), elsewhere(nullptr);
    std::vector<TGadget*> expected;
    for (int i = 0; i < 100; ++i) {
        expected.push_back(new TGadget(&owner));
        expected.back()->SetName("G" + IntToStr(i));
    }
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(owner.ComponentCount(), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(owner.Components(static_cast<int>(i)), expected[i]) << "at " << i;
            EXPECT_EQ(owner.FindComponent(expected[i]->Name()), expected[i]);
        }
    };
    const auto move = [&](size_t at) {
        elsewhere.InsertComponent(expected[at]);
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
    };
    move(0);                    // G0
    move(expected.size() - 1);  // G99
    move(40);                   // G41
    check("one from each end and the middle");
    for (size_t i = 1; i < 40; ++i) move(i);  // every other one of many: holes to close
    check("many from the middle");
    EXPECT_EQ(owner.FindComponent("G4"), nullptr);
    EXPECT_EQ(elsewhere.FindComponent("g4")->Owner(), &elsewhere);
    TComponent* back = elsewhere.FindComponent("G41");
    owner.InsertComponent(back);
    expected.push_back(static_cast<TGadget*>(back));
    check("one come back");
    while (expected.size() > 3) {
        delete expected.front();
        expected.erase(expected.begin());
    }
    check("destroyed from the front");
    EXPECT_THROW(owner.Components(3), EListError);
}

// A component hears of a sibling's end through their owner if its class overrides Notification,
// however the components were made; free notifications reach a watcher of many components; a
// sibling that heard of a component leaving for another owner has dropped its link to it, so
// the component's end later is no news to it.
TEST(Component, NotificationsReachWhoeverListensWhileAFormIsDestroyed) {
    auto owner = std::make_unique<TGadget>(nullptr);
    auto* sibling = static_cast<TWatcher*>(CreateComponent(ClassRef<TWatcher>(), owner.get()));
    TWatcher outside(nullptr);
    std::vector<TComponent*> made;
    for (int i = 0; i < 50; ++i) {
        made.push_back(CreateComponent(ClassRef<TGadget>(), owner.get()));
        made.back()->FreeNotification(&outside);
    }
    delete made[10];
    ASSERT_EQ(sibling->Removed.size(), 1u);
    EXPECT_EQ(sibling->Removed[0], made[10]);
    ASSERT_EQ(outside.Removed.size(), 1u);
    EXPECT_EQ(outside.Removed[0], made[10]);
    made.erase(made.begin() + 10);
    TGadget other(nullptr);
    auto* linked = static_cast<TGadget*>(CreateComponent(ClassRef<TGadget>(), owner.get()));
    auto* leaving = static_cast<TGadget*>(CreateComponent(ClassRef<TGadget>(), owner.get()));
    leaving->FreeNotification(linked);
    leaving->FreeNotification(sibling);
    other.InsertComponent(leaving);
    delete leaving;
    EXPECT_EQ(std::count(sibling->Removed.begin(), sibling->Removed.end(), leaving), 1);
    const size_t before = outside.Removed.size();
    owner.reset();
    EXPECT_EQ(outside.Removed.size(), before + made.size());
    for (TComponent* c : made) EXPECT_EQ(std::count(outside.Removed.begin(), outside.Removed.end(), c), 1);
}

TEST(Component, DesigningReachesOwnedComponents) {
    TGadget owner(nullptr);
    auto* child = new TGadget(&owner);
    owner.SetDesigning(true);
    // The child was created before the flag was set, so setting it must reach components already
    // owned.
    EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
}

TEST(Persistent, AssignOfUnrelatedClassesNamesBoth) {
    TPen pen;
    TGadget gadget(nullptr);
    try {
        pen.Assign(&gadget);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TGadget to a TPen");
        EXPECT_EQ(e.ClassName(), "EConvertError");
    }
}

TEST(Components, RegisteringWithoutAnIdeIsAnError) {
    const TComponentClass classes[] = {ClassRef<TGadget>()};
    // With a handler installed the call need not fail, so the test stops here unless the pointer
    // is null.
    ASSERT_EQ(RegisterComponentsProc, nullptr);
    EXPECT_THROW(RegisterComponents("Page", classes, 0), EComponentError);
}

} // namespace
