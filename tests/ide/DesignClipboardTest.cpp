// Cut, copy and paste as the form file's text: what goes on the clipboard, and what a paste
// makes of it, headless.
#include "DesignClipboard.h"
#include "db/DB.h"
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

using namespace QunlyxIde;

namespace {

const char* const OrderForm =
    "object OrderForm: TOrderForm\n"
    "  ClientHeight = 300\n"
    "  ClientWidth = 400\n"
    "  object Note: TLabel\n"
    "    Left = 16\n"
    "    Top = 100\n"
    "    Width = 60\n"
    "    Height = 13\n"
    "    Caption = 'Price'\n"
    "    FocusControl = UnitPrice\n"
    "  end\n"
    "  object UnitPrice: TEdit\n"
    "    Left = 16\n"
    "    Top = 32\n"
    "    Width = 121\n"
    "    Height = 21\n"
    "    TabOrder = 0\n"
    "  end\n"
    "  object Box: TPanel\n"
    "    Left = 200\n"
    "    Top = 40\n"
    "    Width = 150\n"
    "    Height = 120\n"
    "    TabOrder = 1\n"
    "    object Inner: TButton\n"
    "      Left = 10\n"
    "      Top = 10\n"
    "      Width = 75\n"
    "      Height = 25\n"
    "      Caption = 'OK'\n"
    "      TabOrder = 0\n"
    "    end\n"
    "  end\n"
    "  object Orders: TDataSource\n"
    "  end\n"
    "end\n";

const std::vector<TClass> Classes = {&TDataSource::Class()};

class DesignClipboard : public ::testing::Test {
protected:
    void SetUp() override { Document = TFormDocument::Read("order.dfm", OrderForm, Classes); }
    std::vector<TComponent*> Find(std::initializer_list<const char*> names) const {
        std::vector<TComponent*> found;
        for (const char* n : names) found.push_back(Document->Find(n));
        return found;
    }
    // The form a paste makes, read as the window takes it.
    std::unique_ptr<TFormDocument> Pasted(const String& text, const char* into, std::vector<String>* names = nullptr) {
        const TPasted pasted = PasteComponents(*Document, text, Document->Find(into), Classes);
        if (names) *names = pasted.Names;
        return TFormDocument::Read("order.dfm", pasted.FormText, Classes);
    }
    std::unique_ptr<TFormDocument> Document;
};

// The clipboard holds the objects exactly as the form file has them, each once.
TEST_F(DesignClipboard, CopiesTheObjectsAsTheFormFileWritesThem) {
    const String file = Document->Text();
    const String panel = ComponentsText(*Document, Find({"Inner", "Box"}));
    EXPECT_EQ(panel.rfind("object Box: TPanel\n", 0), 0u) << panel;
    EXPECT_EQ(std::count(panel.begin(), panel.end(), '\n'), 15) << panel;
    // The panel's lines, one level less indented, are the file's own.
    size_t line = 0;
    while (line < panel.size()) {
        const size_t end = panel.find('\n', line);
        EXPECT_NE(file.find("  " + panel.substr(line, end - line) + "\n"), String::npos) << panel.substr(line, end - line);
        line = end + 1;
    }
    const String two = ComponentsText(*Document, Find({"Orders", "Note"}));
    EXPECT_LT(two.find("object Note: TLabel"), two.find("object Orders: TDataSource")) << "creation order";
    EXPECT_EQ(ComponentsText(*Document, {Document->Root()}), "");
}

TEST_F(DesignClipboard, PasteRenamesTakenNamesAndKeepsProperties) {
    std::vector<String> names;
    const auto form = Pasted(ComponentsText(*Document, Find({"Box", "Note", "Orders"})), "OrderForm", &names);
    EXPECT_EQ(names, (std::vector<String>{"Label1", "Panel1", "DataSource1"})) << "the outermost, in creation order";
    auto* panel = static_cast<TControl*>(form->Find("Panel1"));
    EXPECT_EQ(panel->BoundsRect(), (TRect{200, 40, 350, 160}));
    auto* button = dynamic_cast<TButton*>(form->Find("Button1"));
    ASSERT_NE(button, nullptr) << "the panel's button comes with it, renamed";
    EXPECT_EQ(button->Parent(), panel);
    EXPECT_EQ(button->Caption(), "OK");
    // The label's reference stays with the edit, which was not pasted.
    EXPECT_EQ(static_cast<TLabel*>(form->Find("Label1"))->FocusControl(), form->Find("UnitPrice"));
    EXPECT_EQ(form->Components().size(), Document->Components().size() + 4);
    // A free name stays the pasted component's, though an earlier one would have taken it.
    Pasted("object Note: TLabel\nend\nobject Label1: TLabel\n  Caption = 'mine'\nend\n", "OrderForm", &names);
    EXPECT_EQ(names, (std::vector<String>{"Label2", "Label1"}));
}

// A reference between pasted components follows the renamed one; names free on the form stay.
TEST_F(DesignClipboard, PastedReferencesFollowTheirRenamedComponent) {
    const String text = ComponentsText(*Document, Find({"Note", "UnitPrice"}));
    const auto form = Pasted(text, "Box");
    auto* label = static_cast<TLabel*>(form->Find("Label1"));
    EXPECT_EQ(label->FocusControl(), form->Find("Edit1"));
    EXPECT_EQ(label->Parent(), form->Find("Box")) << "into the container given";
    EXPECT_EQ(static_cast<TLabel*>(form->Find("Note"))->FocusControl(), form->Find("UnitPrice"));
    // Pasted twice: each paste takes the next free name.
    Document = TFormDocument::Read("order.dfm", form->Text(), Classes);
    const auto again = Pasted(text, "OrderForm");
    EXPECT_EQ(static_cast<TLabel*>(again->Find("Label2"))->FocusControl(), again->Find("Edit2"));
}

// Text cut out of a form file, indented as it stands there, or the whole file.
TEST_F(DesignClipboard, PastesTextFromAFormFile) {
    const String fragment =
        "    object Total: TEdit\n"
        "      Left = 8\n"
        "      Top = 200\n"
        "      Width = 90\n"
        "      Height = 21\n"
        "      Text = 'zero'\n"
        "    end\n"
        "    object Orders: TDataSource\n"
        "    end\n";
    std::vector<String> names;
    const auto form = Pasted(fragment, "OrderForm", &names);
    EXPECT_EQ(names, (std::vector<String>{"Total", "DataSource1"}));
    EXPECT_EQ(static_cast<TEdit*>(form->Find("Total"))->Text(), "zero");
    const auto whole = Pasted(String("object Form1: TForm1\n  Caption = 'x'\n") + fragment + "end\n", "OrderForm", &names);
    EXPECT_EQ(names, (std::vector<String>{"Total", "DataSource1"}));
}

TEST_F(DesignClipboard, RefusesWhatIsNoComponentsNamingIt) {
    const struct {
        const char* text;
        const char* into;
        const char* message;
    } cases[] = {
        {"Hello, world", "OrderForm", "holds no components"},
        {"object A: TButton\n  Left = 'x\nend\n", "OrderForm", "The pasted text, line 2"},
        {"object A: TButton\nend\nobject B: TWidget\nend\n", "OrderForm", "The pasted text, line 3: B (TWidget) is of a class no loaded package offers"},
        {"object A: TButton\n  object F: TForm\n  end\nend\n", "OrderForm", "F (TForm) is a form"},
        {"object A: TButton\n  Wobble = 1\nend\n", "OrderForm", "cannot be placed"},
        {"object A: TButton\nend\n", "UnitPrice", "UnitPrice (TEdit) cannot hold other controls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            PasteComponents(*Document, c.text, Document->Find(c.into), Classes);
            ADD_FAILURE() << "pasted";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
        EXPECT_EQ(Document->Text(), Document->SavedText());
    }
}

TEST_F(DesignClipboard, PastesIntoTheSelectedContainer) {
    const struct {
        std::vector<const char*> selected;
        const char* target;
    } cases[] = {
        {{"Box"}, "Box"}, {{"Inner"}, "Box"}, {{"UnitPrice", "Box"}, "OrderForm"}, {{"Orders"}, "OrderForm"}, {{"OrderForm"}, "OrderForm"},
    };
    for (const auto& c : cases) {
        std::vector<TComponent*> selection;
        for (const char* n : c.selected) selection.push_back(Document->Find(n));
        EXPECT_EQ(PasteTarget(*Document, selection)->Name(), c.target) << c.selected.front();
    }
}

} // namespace
