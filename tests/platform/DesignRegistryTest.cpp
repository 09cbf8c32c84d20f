#include "designintf/DesignRegistry.h"
#include "Fixtures.h"
#include "designintf/PropertyEditors.h"

#include <gtest/gtest.h>

namespace {

#define TEST_EDITOR(Name, Attributes)                                        \
    class Name : public TPropertyEditor {                                   \
    public:                                                                 \
        using TPropertyEditor::TPropertyEditor;                             \
        DECLARE_METACLASS(Name);                                            \
        TPropertyAttributes GetAttributes() override { return Attributes; } \
    };                                                                      \
    IMPLEMENT_METACLASS(Name, TPropertyEditor)
TEST_EDITOR(TEditorA, (TPropertyAttributes{paMultiSelect}))
TEST_EDITOR(TEditorB, (TPropertyAttributes{paMultiSelect}))
TEST_EDITOR(TSoloEditor, (TPropertyAttributes{paDialog}))
#undef TEST_EDITOR

struct TReg {
    const TTypeInfo* type;
    TClass componentClass;
    const char* name;
    TClass editor;
};

TClass Choose(const std::vector<TReg>& regs, bool reversed, TClass componentClass, const char* prop) {
    TDesignRegistry registry;
    std::vector<TReg> order = regs;
    if (reversed) std::reverse(order.begin(), order.end());
    for (const TReg& r : order) registry.AddPropertyEditor(r.type, r.componentClass, r.name, r.editor, nullptr);
    return registry.EditorClassFor(GetPropInfo(componentClass->ClassInfo(), prop), componentClass);
}

TEST(DesignRegistry, ChoosesThePropertyEditorByRankInEitherOrder) {
    const TClass a = ClassRef<TEditorA>(), b = ClassRef<TEditorB>();
    const TClass gadget = ClassRef<TGadget>(), super = ClassRef<TSuperGadget>();
    const struct {
        const char* what;
        std::vector<TReg> regs;
        TClass componentClass;
        const char* prop;
        TClass expected;
    } cases[] = {
        {"a name beats a more derived class",
         {{TypeInfo<Longint>(), gadget, "Count", a}, {TypeInfo<Longint>(), super, "", b}}, super, "Count", a},
        {"a class beats none", {{TypeInfo<Longint>(), nullptr, "", a}, {TypeInfo<Longint>(), gadget, "", b}}, super, "Count", b},
        {"a more derived class beats a less derived one",
         {{TypeInfo<Longint>(), super, "", a}, {TypeInfo<Longint>(), gadget, "", b}}, super, "Count", a},
        {"the exact type beats an ancestor class type",
         {{TypeInfo<TPen*>(), nullptr, "", a}, {TypeInfo<TPersistent*>(), nullptr, "", b}}, gadget, "Pen", a},
        {"a more derived ancestor class type beats a less derived one",
         {{TypeInfo<TPersistent*>(), nullptr, "", a}, {TypeInfo<TObject*>(), nullptr, "", b}}, gadget, "Pen", a},
        {"a class beats the exact type",
         {{TypeInfo<TPen*>(), nullptr, "", a}, {TypeInfo<TPersistent*>(), gadget, "", b}}, gadget, "Pen", b},
        {"names compare ignoring case", {{TypeInfo<Longint>(), nullptr, "COUNT", a}}, gadget, "Count", a},
        {"another name does not match", {{TypeInfo<Longint>(), nullptr, "Tag", a}}, gadget, "Count",
         ClassRef<TIntegerProperty>()},
        {"a descendant's registration does not reach the ancestor", {{TypeInfo<Longint>(), super, "", a}}, gadget,
         "Count", ClassRef<TIntegerProperty>()},
        {"another type does not match", {{TypeInfo<Double>(), nullptr, "", a}}, gadget, "ExtendedValue",
         ClassRef<TFloatProperty>()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Choose(c.regs, false, c.componentClass, c.prop), c.expected);
        EXPECT_EQ(Choose(c.regs, true, c.componentClass, c.prop), c.expected);
    }
}

TEST(DesignRegistry, AmongEqualsTheLaterRegistrationWins) {
    const std::vector<TReg> regs{{TypeInfo<Longint>(), nullptr, "", ClassRef<TEditorA>()},
                                 {TypeInfo<Longint>(), nullptr, "", ClassRef<TEditorB>()}};
    EXPECT_EQ(Choose(regs, false, ClassRef<TGadget>(), "Count"), ClassRef<TEditorB>());
    EXPECT_EQ(Choose(regs, true, ClassRef<TGadget>(), "Count"), ClassRef<TEditorA>());
}

TEST(DesignRegistry, DefaultEditorsByTypeKind) {
    const struct {
        const char* prop;
        TClass editor;
    } cases[] = {
        {"Count", ClassRef<TIntegerProperty>()},   {"Active", ClassRef<TEnumProperty>()},
        {"Shade", ClassRef<TEnumProperty>()},      {"Shades", ClassRef<TSetProperty>()},
        {"DoubleValue", ClassRef<TFloatProperty>()}, {"Price", ClassRef<TFloatProperty>()},
        {"Caption", ClassRef<TStringProperty>()},  {"Buddy", ClassRef<TComponentProperty>()},
        {"Pen", ClassRef<TClassProperty>()},       {"OnChange", ClassRef<TMethodProperty>()},
        {"Big", ClassRef<TInt64Property>()},
    };
    TDesignRegistry registry;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prop);
        EXPECT_EQ(registry.EditorClassFor(GetPropInfo(ClassRef<TGadget>()->ClassInfo(), c.prop), ClassRef<TGadget>()), c.editor);
    }
}

TEST(DesignRegistry, ComponentEditorOfTheMostDerivedAncestor) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "in order");
        TDesignRegistry registry;
        std::vector<std::pair<TClass, TClass>> regs{{ClassRef<TComponent>(), ClassRef<TEditorA>()},
                                                    {ClassRef<TGadget>(), ClassRef<TEditorB>()}};
        if (reversed) std::reverse(regs.begin(), regs.end());
        for (auto [c, e] : regs) registry.AddComponentEditor(c, e, nullptr);
        EXPECT_EQ(registry.ComponentEditorClassFor(ClassRef<TSuperGadget>()), ClassRef<TEditorB>());
        EXPECT_EQ(registry.ComponentEditorClassFor(ClassRef<TComponent>()), ClassRef<TEditorA>());
        EXPECT_EQ(registry.ComponentEditorClassFor(ClassRef<TPersistent>()), nullptr);
    }
}

TEST(DesignRegistry, InstalledRegistryReceivesRegistrationsTaggedWithTheirOwner) {
    TDesignRegistry registry;
    const int first = 0, second = 0;
    const TComponentClass classes[] = {ClassRef<TGadget>(), ClassRef<TSuperGadget>()};
    {
        const auto installed = registry.Install(&first);
        RegisterComponents("Tools", classes, 1);
        RegisterPropertyEditor(TypeInfo<Longint>(), nullptr, "", ClassRef<TEditorA>());
        {
            const auto nested = registry.Install(&second);
            RegisterComponentEditor(ClassRef<TGadget>(), ClassRef<TEditorB>());
        }
        RegisterPropertyEditor(TypeInfo<Double>(), nullptr, "", ClassRef<TEditorB>());
    }
    EXPECT_EQ(RegisterComponentsProc, nullptr);  // the hooks go with the installation
    EXPECT_THROW(RegisterPropertyEditor(TypeInfo<Longint>(), nullptr, "", ClassRef<TEditorA>()), EComponentError);
    ASSERT_EQ(registry.Palette().size(), 1u);
    EXPECT_EQ(registry.Palette()[0].Classes, (std::vector<TClass>{ClassRef<TGadget>(), ClassRef<TSuperGadget>()}));
    EXPECT_EQ(registry.PropertyEditors().size(), 2u);
    EXPECT_EQ(registry.ComponentEditors().at(0).Owner, &second);
    registry.RemoveOwnedBy(&first);
    EXPECT_TRUE(registry.Palette().empty());
    EXPECT_TRUE(registry.PropertyEditors().empty());
    EXPECT_EQ(registry.ComponentEditors().size(), 1u);
}

const TComponentClass OneGadget[] = {ClassRef<TGadget>()};

// Whether each registration procedure reaches a registry (true) or finds none listening (false).
std::vector<bool> ProceduresListened() {
    std::vector<bool> listened;
    const auto attempt = [&listened](auto registration) {
        try {
            registration();
            listened.push_back(true);
        } catch (const EComponentError&) {
            listened.push_back(false);
        }
    };
    attempt([] { RegisterComponents("Tools", OneGadget, 0); });
    attempt([] { RegisterPropertyEditor(TypeInfo<Longint>(), nullptr, "", ClassRef<TEditorA>()); });
    attempt([] { RegisterComponentEditor(ClassRef<TGadget>(), ClassRef<TEditorB>()); });
    return listened;
}

// Whether each registration procedure variable is set, in the order of ProceduresListened.
std::vector<bool> ProceduresSet() {
    return {RegisterComponentsProc != nullptr, RegisterPropertyEditorProc != nullptr, RegisterComponentEditorProc != nullptr};
}

TEST(DesignRegistry, DestroyingTheCurrentRegistryLeavesNoneCurrentAndNoneListening) {
    const std::vector<bool> none{false, false, false};
    {
        auto registry = std::make_unique<TDesignRegistry>();
        registry->MakeCurrent();
        const auto installed = registry->Install(nullptr);  // as the IDE has it while a package loads
        ASSERT_EQ(ProceduresSet(), (std::vector<bool>{true, true, true}));
        registry.reset();
        EXPECT_EQ(TDesignRegistry::Current(), nullptr);
        EXPECT_EQ(ProceduresSet(), none);
        EXPECT_EQ(ProceduresListened(), none);
    }
    EXPECT_EQ(ProceduresSet(), none);  // its installation's end brings nothing back
    // Current without ever being installed: the procedures were never set and stay unset.
    auto registry = std::make_unique<TDesignRegistry>();
    registry->MakeCurrent();
    registry.reset();
    EXPECT_EQ(TDesignRegistry::Current(), nullptr);
    EXPECT_EQ(ProceduresSet(), none);
}

TEST(DesignRegistry, AnInstallationAboveADestroyedRegistryEndsWithNoneListening) {
    auto below = std::make_unique<TDesignRegistry>();
    TDesignRegistry above;
    const auto outer = below->Install(nullptr);
    {
        const auto inner = above.Install(nullptr);
        below.reset();
        EXPECT_EQ(ProceduresListened(), (std::vector<bool>{true, true, true}));
    }
    EXPECT_EQ(ProceduresSet(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(ProceduresListened(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(above.PaletteRegistrations().size(), 1u);
}

TEST(DesignRegistry, DestroyingAnotherRegistryLeavesTheCurrentOneAlone) {
    TDesignRegistry ide;
    ide.MakeCurrent();
    const auto installed = ide.Install(&ide);
    std::make_unique<TDesignRegistry>().reset();  // never installed
    {
        auto package = std::make_unique<TDesignRegistry>();
        { const auto during = package->Install(package.get()); }
        package.reset();
    }
    {
        auto package = std::make_unique<TDesignRegistry>();
        const auto during = package->Install(package.get());
        package.reset();  // before its installation ends
    }
    EXPECT_EQ(TDesignRegistry::Current(), &ide);
    EXPECT_EQ(ProceduresListened(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(ide.PaletteRegistrations().size(), 1u);
    EXPECT_EQ(ide.PropertyEditors().size(), 1u);
    EXPECT_EQ(ide.ComponentEditors().size(), 1u);
}

TEST(DesignRegistry, RefusesWhatIsNotAComponentOrAnEditor) {
    TDesignRegistry registry;
    const TComponentClass notComponents[] = {ClassRef<TPen>()};
    EXPECT_THROW(registry.AddComponents("Page", notComponents, 0, nullptr), EComponentError);
    EXPECT_THROW(registry.AddPropertyEditor(TypeInfo<Longint>(), nullptr, "", ClassRef<TGadget>(), nullptr), EComponentError);
}

std::vector<String> RowNames(const std::vector<TPersistent*>& selection) {
    std::vector<String> names;
    GetComponentProperties(selection, nullptr, [&](std::unique_ptr<TPropertyEditor> e) { names.push_back(e->GetName()); });
    return names;
}

TEST(DesignRegistry, AnEmptySelectionHasNoRows) {
    TDesignRegistry registry;
    registry.MakeCurrent();
    registry.AddPropertyEditor(TypeInfo<String>(), nullptr, "", ClassRef<TEditorA>(), nullptr);
    EXPECT_TRUE(RowNames({}).empty());
}

TEST(DesignRegistry, SelectionKeepsCommonMultiSelectRowsOfOneEditorClass) {
    TDesignRegistry registry;
    registry.MakeCurrent();
    registry.AddPropertyEditor(TypeInfo<String>(), nullptr, "Caption", ClassRef<TSoloEditor>(), nullptr);
    registry.AddPropertyEditor(TypeInfo<Longint>(), ClassRef<TSuperGadget>(), "Count", ClassRef<TEditorA>(), nullptr);
    TGadget gadget(nullptr), other(nullptr);
    TSuperGadget super(nullptr);
    const auto has = [](const std::vector<String>& v, const char* n) { return std::find(v.begin(), v.end(), n) != v.end(); };

    const std::vector<String> alone = RowNames({&gadget});
    EXPECT_TRUE(has(alone, "Caption"));  // one component: every row stays
    const std::vector<String> same = RowNames({&gadget, &other});
    EXPECT_FALSE(has(same, "Caption"));  // no multi-select
    EXPECT_TRUE(has(same, "Count"));
    const std::vector<String> mixed = RowNames({&gadget, &super});
    EXPECT_FALSE(has(mixed, "Count"));   // the two classes resolve to different editors
    EXPECT_FALSE(has(mixed, "Extra"));   // not common to both
    EXPECT_TRUE(has(mixed, "Shade"));
}

} // namespace
