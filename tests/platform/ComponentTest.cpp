/*
 * Tests the base component's rules: ownership and destruction, naming, removal notices, the
 * designing state, and the errors raised by a mismatched Assign or a registration with no handler
 * installed. Owned components are allocated with new and freed by their owner, so a test deletes
 * one itself only to check what that removal does.
 */
#include "Fixtures.h"

#include <gtest/gtest.h>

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
