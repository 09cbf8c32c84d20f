#include "designintf/DesignRegistry.h"
#include "Fixtures.h"
#include "designintf/PropertyEditors.h"
#include "rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// A designer over one root, enough for component references.
class TTestDesigner : public IFormDesigner {
public:
    explicit TTestDesigner(TComponent* root) : Root(root) {}
    void Modified() override { ++ModifiedCount; }
    TComponent* GetRoot() override { return Root; }
    void GetComponentNames(const TTypeInfo* info, const TGetStrProc& proc) override {
        for (int i = 0; i < Root->ComponentCount(); ++i)
            if (Root->Components(i)->InheritsFrom(info->ClassType)) proc(Root->Components(i)->Name());
    }
    TComponent* GetComponent(const String& name) override { return Root->FindComponent(name); }
    String GetComponentName(TComponent* c) override { return c->Name(); }
    void GetMethods(const TTypeInfo*, const TGetStrProc&) override {}
    String GetMethodName(const TMethod&) override { return {}; }
    TMethod CreateMethod(const String& name, const TTypeInfo*) override { throw EPropertyError("no method " + name); }
    Boolean MethodExists(const String&) override { return false; }
    TComponent* Root;
    int ModifiedCount = 0;
};

// The float editors read and show the user's decimal separator; these tests type en_US text.
class PropertyEditors : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("LC_ALL")) FSavedLocale = v;
        setenv("LC_ALL", "en_US.UTF-8", 1);
        // The settings are read once and kept, so an earlier test's locale would stay in them.
        ResetFormatSettings();
        Root.SetName("Form1");
        A = new TGadget(&Root);
        A->SetName("GadgetA");
        B = new TGadget(&Root);
        B->SetName("GadgetB");
        Designer = std::make_shared<TTestDesigner>(&Root);
    }
    void TearDown() override {
        if (FSavedLocale) setenv("LC_ALL", FSavedLocale->c_str(), 1);
        else unsetenv("LC_ALL");
        ResetFormatSettings();
    }

    std::unique_ptr<TPropertyEditor> Editor(std::vector<TPersistent*> selection, const String& name) {
        std::unique_ptr<TPropertyEditor> found;
        GetComponentProperties(selection, Designer, [&](std::unique_ptr<TPropertyEditor> e) {
            if (SameText(e->GetName(), name)) found = std::move(e);
        });
        if (!found) throw EPropertyError("no row " + name);
        return found;
    }

    static std::vector<String> Values(TPropertyEditor& e) {
        std::vector<String> v;
        e.GetValues([&v](const String& s) { v.push_back(s); });
        return v;
    }

    TGadget Root{nullptr};
    TGadget* A = nullptr;
    TGadget* B = nullptr;
    std::shared_ptr<TTestDesigner> Designer;

private:
    std::optional<String> FSavedLocale;
};

TEST_F(PropertyEditors, TextRoundTripsThroughEachDefaultEditor) {
    const struct {
        const char* prop;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"Count", " -12 ", "-12"},       {"Mask", "4294967295", "4294967295"}, {"Big", "-9223372036854775808", "-9223372036854775808"},
        {"Active", "true", "True"},      {"Shade", "SHDARK", "shDark"},         {"DoubleValue", "0.1", "0.1"},
        {"SingleValue", "0.1", "0.1"},   {"ExtendedValue", "1E-4000", "1E-4000"}, {"Price", "-0.0001", "-0.0001"},
        {"Caption", "Größe", "Größe"},   {"Buddy", "GadgetB", "GadgetB"},       {"Buddy", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prop + String(" <- ") + c.typed);
        Editor({A}, c.prop)->SetValue(c.typed);
        EXPECT_EQ(Editor({A}, c.prop)->GetValue(), c.shown);
    }
    EXPECT_GT(Designer->ModifiedCount, 0);
}

TEST_F(PropertyEditors, BadTextIsRefusedAndChangesNothing) {
    A->FCount = 5;
    A->FShade = shLight;
    // The message quotes the text, and names the property where the text alone does not say what was wanted.
    const struct {
        const char* prop;
        const char* typed;
        const char* message;
    } cases[] = {
        {"Count", "12x", "'12x'"},
        {"Count", "2147483648", "'2147483648' is out of range for property Count (-2147483648 .. 2147483647)"},
        {"Mask", "-1", "'-1' is out of range for property Mask (0 .. 4294967295)"},
        {"Shade", "shPurple", "'shPurple' is not a valid value for property Shade"},
        {"Active", "yes", "'yes' is not a valid value for property Active"},
        {"DoubleValue", "abc", "'abc'"},
        {"SingleValue", "1e39", "1e39"},
        {"Price", "1e300", "1e300"},
        {"Buddy", "NoSuchComponent", "'NoSuchComponent' is not a valid value for property Buddy"},
        {"Buddy", "Form1", "'Form1' is not a valid value for property Buddy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prop + String(" <- ") + c.typed);
        try {
            Editor({A}, c.prop)->SetValue(c.typed);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
    }
    EXPECT_EQ(A->FCount, 5);
    EXPECT_EQ(A->FShade, shLight);
    EXPECT_EQ(A->FBuddy, nullptr);
    EXPECT_EQ(A->FDouble, 0);
}

TEST_F(PropertyEditors, ValueListsAndAttributes) {
    EXPECT_EQ(Values(*Editor({A}, "Shade")), (std::vector<String>{"shLight", "shMedium", "shDark"}));
    EXPECT_EQ(Values(*Editor({A}, "Active")), (std::vector<String>{"False", "True"}));
    EXPECT_EQ(Values(*Editor({A}, "Buddy")), (std::vector<String>{"GadgetA", "GadgetB"}));
    const struct {
        const char* prop;
        Byte attributes;
    } cases[] = {
        {"Count", 0x88}, {"Shade", 0xA9}, {"Shades", 0xCA}, {"DoubleValue", 0x88}, {"Caption", 0x88}, {"Buddy", 0xA9}, {"Pen", 0x4A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prop);
        EXPECT_EQ(AttributeByte(Editor({A}, c.prop)->GetAttributes()), c.attributes);
    }
}

TEST_F(PropertyEditors, TheDefaultEditStepsToTheNextValueOfTheList) {
    const struct {
        const char* prop;
        const char* before;
        const char* after;
    } cases[] = {
        {"Shade", "shLight", "shMedium"}, {"Shade", "shDark", "shLight"}, {"Active", "True", "False"},
        {"Buddy", "", "GadgetA"},  // not in the list: the first
        {"Buddy", "GadgetB", "GadgetA"},
        {"Count", "7", "7"},  // no list: nothing happens
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.prop) + " " + c.before);
        const auto editor = Editor({A}, c.prop);
        editor->SetValue(c.before);
        const int modified = Designer->ModifiedCount;
        editor->Edit();
        EXPECT_EQ(editor->GetValue(), c.after);
        EXPECT_EQ(Designer->ModifiedCount, modified + (SameText(c.before, c.after) ? 0 : 1));
    }
}

TEST_F(PropertyEditors, SetsAndObjectsOpenIntoSubProperties) {
    A->FShades = {shDark};
    std::vector<std::unique_ptr<TPropertyEditor>> elements;
    Editor({A}, "Shades")->GetProperties([&](std::unique_ptr<TPropertyEditor> e) { elements.push_back(std::move(e)); });
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[2]->GetName(), "shDark");
    EXPECT_EQ(elements[2]->GetValue(), "True");
    elements[0]->SetValue("True");
    EXPECT_EQ(Editor({A}, "Shades")->GetValue(), "[shLight,shDark]");

    std::vector<String> penRows;
    auto pen = Editor({A, B}, "Pen");
    EXPECT_EQ(pen->GetValue(), "(TPen)");
    pen->GetProperties([&](std::unique_ptr<TPropertyEditor> e) {
        penRows.push_back(e->GetName());
        if (e->GetName() == "Width") e->SetValue("3");
    });
    EXPECT_EQ(penRows, (std::vector<String>{"Width", "Style"}));
    EXPECT_EQ(A->FPen->FWidth, 3);
    EXPECT_EQ(B->FPen->FWidth, 3);
}

TEST_F(PropertyEditors, AllEqualComparesEverySelectedValue) {
    A->FDouble = B->FDouble = 2.5;
    A->FCaption = "x";
    B->FCaption = "y";
    EXPECT_TRUE(Editor({A, B}, "DoubleValue")->AllEqual());
    EXPECT_FALSE(Editor({A, B}, "Caption")->AllEqual());
    Editor({A, B}, "Caption")->SetValue("same");
    EXPECT_EQ(B->FCaption, "same");
    EXPECT_TRUE(Editor({A, B}, "Caption")->AllEqual());
    A->FMask = 0x80000000u;
    B->FMask = 0;
    EXPECT_FALSE(Editor({A, B}, "Mask")->AllEqual());
}

TEST_F(PropertyEditors, ComponentReferenceTextIsTheName) {
    Editor({A}, "Buddy")->SetValue("GadgetB");
    EXPECT_EQ(Editor({A}, "Buddy")->GetValue(), "GadgetB");
    EXPECT_EQ(PropertyText(A, GetPropInfo(A, "Buddy")), "GadgetB");
}

} // namespace
