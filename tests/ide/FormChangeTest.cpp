// The names of the designer's undo steps and the components they touched, from the form's
// text before and after.
#include "FormChange.h"

#include <gtest/gtest.h>

using namespace QunlyxIde;

namespace {

const char* const Form =
    "object OrderForm: TOrderForm\n"
    "  Caption = 'Orders'\n"
    "  object Total: TEdit\n"
    "    Left = 8\n"
    "    Width = 121\n"
    "    Text = \n"
    "      'a long text that the writer breaks over lines' +\n"
    "      'and goes on here'\n"
    "  end\n"
    "  object Box: TPanel\n"
    "    Width = 150\n"
    "    object Inner: TButton\n"
    "      Width = 75\n"
    "    end\n"
    "  end\n"
    "end\n";

String With(const String& from, const String& to) {
    String text = Form;
    const size_t at = text.find(from);
    EXPECT_NE(at, String::npos) << from;
    return at == String::npos ? text : text.replace(at, from.size(), to);
}

TEST(FormChange, NamesTheStepAndItsComponents) {
    const struct {
        String after;
        String name;
        std::vector<String> components;
    } cases[] = {
        {With("    Left = 8\n", "    Left = 16\n"), "set Total.Left", {"Total"}},
        {With("'and goes on here'", "'and ends here'"), "set Total.Text", {"Total"}},
        {With("    Left = 8\n", "    Left = 8\n    Top = 3\n"), "set Total.Top", {"Total"}},
        {With("    Width = 121\n", "    Width = 75\n").replace(String(Form).find("    Width = 150"), 14, "    Width = 75"),
         "set Width of 2 components", {"Total", "Box"}},
        {With("      Width = 75\n", "      Width = 80\n      Caption = 'OK'\n"), "change Inner", {"Inner"}},
        {With("    object Inner: TButton\n      Width = 75\n    end\n", ""), "delete Inner", {"Inner"}},
        // What changes with a removal (another control's tab order) is part of it.
        {With("    object Inner: TButton\n      Width = 75\n    end\n", "").replace(String(Form).find("Left = 8"), 8, "Left = 9"),
         "delete Inner", {"Inner"}},
        {With("  end\nend\n", "  end\n  object Note: TLabel\n  end\n  object Pad: TPanel\n  end\nend\n"), "add 2 components",
         {"Note", "Pad"}},
        {With("  Caption = 'Orders'\n", "  Caption = 'Order'\n"), "set OrderForm.Caption", {"OrderForm"}},
        {Form, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        const TFormChange change = DescribeChange(Form, c.after);
        EXPECT_EQ(change.Name, c.name);
        EXPECT_EQ(change.Components, c.components);
    }
    // Undone, the same components come back.
    EXPECT_EQ(DescribeChange(With("    object Inner: TButton\n      Width = 75\n    end\n", ""), Form).Name, "add Inner");
}

TEST(FormChange, ObjectsInAnotherOrderAreAReorder) {
    const String swapped = With("  object Box: TPanel\n    Width = 150\n    object Inner: TButton\n      Width = 75\n    end\n  end\n", "")
                               .replace(String(Form).find("  object Total"), 0,
                                        "  object Box: TPanel\n    Width = 150\n    object Inner: TButton\n      Width = 75\n    end\n  end\n");
    EXPECT_EQ(DescribeChange(Form, swapped).Name, "reorder components");
    EXPECT_TRUE(DescribeChange(Form, swapped).Components.empty());
}

TEST(FormChange, StepNames) {
    EXPECT_EQ(StepName("move", {"Button1"}), "move Button1");
    EXPECT_EQ(StepName("move", {"A", "B", "C"}), "move 3 components");
}

} // namespace
