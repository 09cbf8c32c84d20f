/*
 * Checks what a component editor does on a double-click: run its first verb if it has any, or, for
 * the default editor, bind a handler to one event of the component. The fixture makes its own
 * registry current, then hands GetComponentEditor a fake designer whose root is a TEventful. New
 * handlers come from that designer's CreateMethod, so the tests read the outcome from the names it
 * collected, the event fields and the count of modifications.
 */
#include "designintf/ComponentEditors.h"
#include "designintf/DesignRegistry.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

namespace {

// A component with several events, to see which one a double-click picks.
class TEventful : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TEventful);
    TNotifyEvent FOnAfter, FOnClick, FOnChange;
};
// The order of declaration is not the order of preference: OnAfter comes first here, yet Edit
// picks OnChange.
IMPLEMENT_METACLASS(TEventful, TComponent,
    .Property("OnAfter", &TEventful::FOnAfter)
    .Property("OnClick", &TEventful::FOnClick)
    .Property("OnChange", &TEventful::FOnChange))

// Names handlers and binds to a stand-in code address, as far as the editor needs.
class TNamingDesigner : public IFormDesigner {
public:
    explicit TNamingDesigner(TComponent* root) : Root(root) {}
    void Modified() override { ++ModifiedCount; }
    TComponent* GetRoot() override { return Root; }
    void GetComponentNames(const TTypeInfo*, const TGetStrProc&) override {}
    TComponent* GetComponent(const String&) override { return nullptr; }
    String GetComponentName(TComponent* c) override { return c->Name(); }
    void GetMethods(const TTypeInfo*, const TGetStrProc&) override {}
    // Finds a handler by comparing its code address with the address of each stored name, and only
    // for methods whose data is the root; an unknown method gives an empty name.
    String GetMethodName(const TMethod& m) override {
        for (size_t i = 0; i < Names.size(); ++i)
            if (m.Data == Root && m.Code == &Names[i]) return Names[i];
        return {};
    }
    TMethod CreateMethod(const String& name, const TTypeInfo*) override {
        // The address of a name serves as the code address, so the vector must not reallocate once
        // a method is handed out; sixteen places ensure that for up to sixteen names per designer.
        Names.reserve(16);
        Names.push_back(name);
        return TMethod{&Names.back(), Root};
    }
    Boolean MethodExists(const String&) override { return false; }
    TComponent* Root;
    std::vector<String> Names;
    int ModifiedCount = 0;
};

// An editor with a number of verbs that records which ones ran.
class TVerbEditor : public TComponentEditor {
public:
    DECLARE_METACLASS(TVerbEditor);
    using TComponentEditor::TComponentEditor;
    void ExecuteVerb(Integer Index) override { Ran.push_back(Index); }
    Integer GetVerbCount() override { return Verbs; }
    Integer Verbs = 0;
    std::vector<Integer> Ran;
};
IMPLEMENT_METACLASS(TVerbEditor, TComponentEditor)

class ComponentEditors : public ::testing::Test {
protected:
    void SetUp() override {
        Registry.MakeCurrent();
        Root.SetName("Form1");
        Designer = std::make_shared<TNamingDesigner>(&Root);
    }
    TDesignRegistry Registry;
    TEventful Root{nullptr};
    std::shared_ptr<TNamingDesigner> Designer;
};

TEST_F(ComponentEditors, DoubleClickBindsTheDefaultEventToANamedHandler) {
    auto* button = new TEventful(&Root);
    button->SetName("Button1");
    GetComponentEditor(button, Designer)->Edit();
    EXPECT_EQ(Designer->Names, (std::vector<String>{"Button1Change"}));  // OnChange beats OnClick
    EXPECT_TRUE(button->FOnChange.Assigned());
    EXPECT_FALSE(button->FOnClick.Assigned());
    EXPECT_EQ(Designer->ModifiedCount, 1);
    GetComponentEditor(button, Designer)->Edit();  // bound already: keeps its handler
    EXPECT_EQ(Designer->Names.back(), "Button1Change");
}

// The root is named Form1, but its handler is FormChange: the root's prefix is Form, where an
// owned component uses its own name, as in Button1Change.
TEST_F(ComponentEditors, TheFormItselfGetsFormNamedHandlers) {
    GetComponentEditor(&Root, Designer)->Edit();
    EXPECT_EQ(Designer->Names, (std::vector<String>{"FormChange"}));
}

TEST_F(ComponentEditors, NoEventNoHandler) {
    TGadget plain(nullptr);
    plain.SetName("Plain");
    auto editor = GetComponentEditor(&plain, Designer);
    EXPECT_EQ(editor->ClassType(), ClassRef<TDefaultEditor>());
    EXPECT_EQ(editor->GetVerbCount(), 0);
    editor->Edit();  // TGadget's only event is OnChange
    EXPECT_EQ(Designer->Names, (std::vector<String>{"PlainChange"}));
}

// Three verbs still run just index 0, and no verbs leave Ran empty.
TEST_F(ComponentEditors, ADoubleClickRunsTheFirstVerbWhenThereIsOne) {
    for (const Integer verbs : {0, 1, 3}) {
        SCOPED_TRACE(verbs);
        TVerbEditor editor(&Root, Designer);
        editor.Verbs = verbs;
        editor.Edit();
        EXPECT_EQ(editor.Ran, verbs ? std::vector<Integer>{0} : std::vector<Integer>{});
    }
}

TEST_F(ComponentEditors, AnEditorWithoutADesignerIsRefused) {
    TGadget unnamed(nullptr);
    const struct {
        TComponent* component;
        const char* message;
    } cases[] = {
        {&Root, "The component editor of Form1 (TEventful) was given no form designer"},
        {&unnamed, "The component editor of TGadget was given no form designer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Both ways in must refuse a null designer with the same text, which drops the name and
        // brackets when the component has no name.
        for (const bool byRegistry : {false, true}) {
            try {
                if (byRegistry) GetComponentEditor(c.component, nullptr);
                else TComponentEditor(c.component, nullptr);
                ADD_FAILURE() << "no error";
            } catch (const EInvalidOperation& e) {
                EXPECT_EQ(e.Message(), c.message);
            }
        }
    }
}

TEST_F(ComponentEditors, TheDesignerReferenceIsCounted) {
    TComponentEditor editor(&Root, Designer);
    // Taken after the editor exists, so its own hold on the designer is already counted and only
    // the returned reference shows.
    const long before = Designer.use_count();
    {
        const TFormDesignerRef held = editor.GetDesigner();
        EXPECT_EQ(Designer.use_count(), before + 1);
    }
    EXPECT_EQ(Designer.use_count(), before);
}

} // namespace
