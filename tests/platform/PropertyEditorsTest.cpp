#include "designintf/DesignRegistry.h"
#include "Fixtures.h"
#include "designintf/PropertyEditors.h"
#include "rtl/FormatSettings.h"
#include "vcl/Graphics.h"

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
        // Hexadecimal as form files and StrToInt write it, a bit pattern of 64 bits.
        {"Count", "$10", "16"},          {"Count", " -$10 ", "-16"},             {"Count", "0x1F", "31"},
        {"Mask", "$FFFFFFFF", "4294967295"}, {"Big", "$FFFFFFFFFFFFFFFF", "-1"},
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
        {"Count", "$80000000", "'$80000000' is out of range for property Count (-2147483648 .. 2147483647)"},
        {"Count", "$1G", "'$1G' is not a valid integer value"},
        {"Count", "clRed", "'clRed' is not a valid integer value"},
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
        {"Count", 0x88}, {"Shade", 0x89}, {"Shades", 0xCA}, {"DoubleValue", 0x88}, {"Caption", 0x88}, {"Buddy", 0xA9}, {"Pen", 0x4A},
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

// A font stands for any object with a TColor property.
TEST_F(PropertyEditors, ColoursShowTheirNameOrHexAndReadNamesAndNumbers) {
    TFont font;
    const auto color = [&] { return Editor({&font}, "Color"); };
    EXPECT_EQ(color()->ClassName(), "TColorProperty");
    EXPECT_EQ(AttributeByte(color()->GetAttributes()), 0x89);  // value list, multi-select, revertable
    const struct {
        const char* typed;
        TColor value;
        const char* shown;
    } cases[] = {
        {"clRed", clRed, "clRed"},
        {" CLBTNFACE ", clBtnFace, "clBtnFace"},
        {"$0000FF", clRed, "clRed"},
        {"$00123456", TColor(0x123456), "$00123456"},
        {"0x00FF00", clLime, "clLime"},
        {"255", clRed, "clRed"},
        {"1193046", TColor(0x123456), "$00123456"},
        {"$8000000F", clBtnFace, "clBtnFace"},
        {"-2147483633", clBtnFace, "clBtnFace"},
        {"$FFFFFFFF", TColor(-1), "$FFFFFFFF"},
        {"clDefault", clDefault, "clDefault"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        color()->SetValue(c.typed);
        EXPECT_EQ(font.Color(), c.value);
        EXPECT_EQ(color()->GetValue(), c.shown);
    }

    font.SetColor(clInfoBk);
    const struct {
        const char* typed;
        const char* message;
    } errors[] = {
        {"clReed", "'clReed' is not a colour name or number"},
        {"", "'' is not a colour name or number"},
        {"$12G", "'$12G' is not a colour name or number"},
        {"$100000000", "'$100000000' is out of the range of a colour"},
    };
    for (const auto& c : errors) {
        SCOPED_TRACE(c.typed);
        try {
            color()->SetValue(c.typed);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(font.Color(), clInfoBk);
    }
}

// The Object Inspector, the form files and the colour routines share one table of names.
TEST_F(PropertyEditors, TheColourListIsTheNamesTheFormFilesWrite) {
    TFont font;
    const std::vector<String> names = Values(*Editor({&font}, "Color"));
    std::vector<String> streamed;
    for (const TIdentMapEntry& e : TypeInfo<TColor>()->Idents) streamed.push_back(e.Name);
    EXPECT_EQ(names, streamed);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "clBlack");
    for (const String& name : names) {
        SCOPED_TRACE(name);
        Editor({&font}, "Color")->SetValue(name);
        EXPECT_EQ(ColorToString(font.Color()), name);
        EXPECT_EQ(Editor({&font}, "Color")->GetValue(), name);
    }
    // Without a dialog, the row's button steps through the names.
    font.SetColor(clBlack);
    Editor({&font}, "Color")->Edit();
    EXPECT_EQ(font.Color(), clMaroon);
}

// An editor that records what the base class and the IDE's selection code call on it.
class TRecordingEditor : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    DECLARE_METACLASS(TRecordingEditor);

    TPropertyAttributes GetAttributes() override { return {paMultiSelect, paValueList}; }
    void GetValues(const TGetStrProc& Proc) override {
        for (const String& v : List) Proc(v);
    }
    String GetValue() override {
        if (ValueRaises) throw EPropertyError("cannot read it");
        return "shown";
    }
    void SetValue(const String& Value) override { SetCalls.push_back(Value); }
    void Initialize() override {
        ++InitializeCalls;
        for (Integer i = 0; i < PropCount(); ++i) EntriesAtInitialize.push_back(GetComponent(i));
    }

    std::vector<String> List;
    bool ValueRaises = false;
    std::vector<String> SetCalls;
    int InitializeCalls = 0;
    std::vector<TPersistent*> EntriesAtInitialize;
};
IMPLEMENT_METACLASS(TRecordingEditor, TPropertyEditor)

TEST_F(PropertyEditors, TheBaseEditorsDefaultAllEqualHoldsForOneSelectedComponentOnly) {
    // TClassProperty keeps the default: an object's rows are compared, not the object.
    const auto one = Editor({A}, "Pen");
    const auto two = Editor({A, B}, "Pen");
    EXPECT_TRUE(one->AllEqual());
    EXPECT_EQ(one->GetValue(), "(TPen)");
    EXPECT_FALSE(two->AllEqual());
    TRecordingEditor bare(Designer, 2);
    EXPECT_FALSE(bare.AllEqual());
    TRecordingEditor single(Designer, 1);
    EXPECT_TRUE(single.AllEqual());
}

TEST_F(PropertyEditors, TheDefaultEditSetsNothingWhenTheListIsEmpty) {
    TRecordingEditor editor(Designer, 1);
    editor.SetPropEntry(0, A, GetPropInfo(A, "Caption"));
    editor.Edit();
    EXPECT_TRUE(editor.SetCalls.empty());
    // The same editor with a list does set: the empty list is what stopped it.
    editor.List = {"one", "two"};
    editor.Edit();
    EXPECT_EQ(editor.SetCalls, (std::vector<String>{"one"}));
}

TEST_F(PropertyEditors, EntriesOutsideTheSelectionAreAListError) {
    const struct {
        Integer count;
        Integer index;
    } cases[] = {{2, -1}, {2, 2}, {1, 1}, {0, 0}, {-3, 0}, {-3, -1}};
    const TPropInfo* caption = GetPropInfo(A, "Caption");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", index " << c.index);
        TRecordingEditor editor(Designer, c.count);
        EXPECT_EQ(editor.PropCount(), c.count < 0 ? 0 : c.count);
        try {
            editor.SetPropEntry(c.index, A, caption);
            ADD_FAILURE() << "no error";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), "List index out of bounds (" + IntToStr(c.index) + ")");
        }
        EXPECT_THROW((void)editor.GetComponent(c.index), EListError);
    }
    TRecordingEditor two(Designer, 2);
    two.SetPropEntry(0, A, caption);
    two.SetPropEntry(1, B, caption);
    EXPECT_EQ(two.GetComponent(1), B);
}

TEST_F(PropertyEditors, ValueAvailableSaysWhetherGetValueReturns) {
    TRecordingEditor editor(Designer, 1);
    editor.SetPropEntry(0, A, GetPropInfo(A, "Caption"));
    EXPECT_TRUE(editor.ValueAvailable());
    editor.ValueRaises = true;
    EXPECT_FALSE(editor.ValueAvailable());
}

TEST_F(PropertyEditors, InitializeIsCalledOnceAfterEveryEntryIsSet) {
    TDesignRegistry registry;
    registry.MakeCurrent();
    registry.AddPropertyEditor(TypeInfo<String>(), nullptr, "Caption", ClassRef<TRecordingEditor>(), nullptr);
    for (const std::vector<TPersistent*>& selection : {std::vector<TPersistent*>{A}, std::vector<TPersistent*>{A, B}}) {
        SCOPED_TRACE(selection.size());
        const auto editor = Editor(selection, "Caption");
        auto* recording = dynamic_cast<TRecordingEditor*>(editor.get());
        ASSERT_NE(recording, nullptr);
        EXPECT_EQ(recording->InitializeCalls, 1);
        EXPECT_EQ(recording->EntriesAtInitialize, selection);
    }
}

} // namespace
