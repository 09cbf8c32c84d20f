// The form tools never write a form that does not read back to the components they hold, and
// never lose a component of the file they were given.
#include "FormReadBack.h"
#include "IdeFixture.h"
#include "rtl/ObjectText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace QunlyxIde;

namespace {

std::vector<Byte> Bytes(const String& s) { return std::vector<Byte>(s.begin(), s.end()); }

String Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const std::filesystem::path& file, const String& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The message CheckReadsBack or CheckSameComponents raises, or "" when they pass.
template <class F>
String Refusal(F check) {
    try {
        check();
        return {};
    } catch (const EReadBackError& e) {
        return e.Message();
    }
}

const char* const Base =
    "object Form1: TForm1\n"
    "  Caption = 'Main'\n"
    "  object Panel1: TPanel\n"
    "    Width = 100\n"
    "    object Title: TLabel\n"
    "    end\n"
    "  end\n"
    "  object Total: TQUNCurrEdit\n"
    "  end\n"
    "end\n";

TEST(FormReadBack, AnOutputMustReadBackToTheSameTreeAsItsValuesNotItsTags) {
    const std::vector<Byte> meant = ObjectTextToBinary(Bytes(Base));
    const auto with = [](const String& from, const String& to) {
        String s = Base;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // The same width in a wider tag than the writer gives it.
    std::vector<Byte> wider = meant;
    const std::vector<Byte> width = {5, 'W', 'i', 'd', 't', 'h', vaInt8, 100};
    const auto at = std::search(wider.begin(), wider.end(), width.begin(), width.end()) - wider.begin() + 6;
    wider[static_cast<size_t>(at)] = vaInt32;
    wider.insert(wider.begin() + at + 2, {0, 0, 0});
    const struct {
        const char* what;
        std::vector<Byte> output;
        const char* refusal;  // "" when it reads back
    } cases[] = {
        {"the same text", Bytes(Base), ""},
        {"the same binary form", meant, ""},
        {"a wider integer tag", wider, ""},
        {"another value", Bytes(with("Width = 100", "Width = 101")), "Panel1 (TPanel) Width = 100 reads back as 101"},
        {"a property gone", Bytes(with("  Caption = 'Main'\n", "")), "the property Caption of Form1 (TForm1) is missing"},
        {"a component gone", Bytes(with("  object Total: TQUNCurrEdit\n  end\n", "")), "Total (TQUNCurrEdit) in Form1 (TForm1) is missing"},
        {"another class", Bytes(with("Title: TLabel", "Title: TEdit")), "Title (TLabel) reads back as Title (TEdit)"},
        {"another order",
         Bytes("object Form1: TForm1\n  Caption = 'Main'\n  object Total: TQUNCurrEdit\n  end\n  object Panel1: TPanel\n"
               "    Width = 100\n    object Title: TLabel\n    end\n  end\nend\n"),
         "Panel1 (TPanel) reads back as Total (TQUNCurrEdit)"},
        {"bytes after the root", [&] { auto b = meant; b.push_back(0); return b; }(), "1 byte after the end of the form"},
        {"text that does not parse", Bytes(with("end\n", "")), "expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const String message = Refusal([&] { CheckReadsBack("out.dfm", c.output, meant); });
        if (*c.refusal == 0) {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_EQ(message.rfind("out.dfm: what would be written does not read back to the same components: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.refusal), String::npos) << message;
            EXPECT_NE(message.find("; nothing was written"), String::npos) << message;
        }
    }
}

// The canonical form may reorder and move components, drop defaults, but keeps every one.
TEST(FormReadBack, TheCanonicalFormKeepsEveryComponentWhereverItPutsIt) {
    const String moved =  // Total first, and the label on the form rather than in the panel
        "object Form1: TForm1\n  object Total: TQUNCurrEdit\n  end\n  object Panel1: TPanel\n  end\n"
        "  object Title: TLabel\n  end\nend\n";
    const struct {
        const char* what;
        String output;
        const char* refusal;
    } cases[] = {
        {"moved and reordered, properties dropped", moved, ""},
        {"one lost", "object Form1: TForm1\n  object Panel1: TPanel\n    object Title: TLabel\n    end\n  end\nend\n",
         "Total (TQUNCURREDIT) would be lost"},
        {"one added", String(Base).insert(String(Base).size() - 4, "  object Extra: TLabel\n  end\n"),
         "Extra (TLABEL) would be added"},
        {"another root", String(Base).replace(0, 20, "object Form2: TForm1"), "Form1 (TFORM1) would be lost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const String message = Refusal([&] { CheckSameComponents("out.dfm", Bytes(c.output), Bytes(Base)); });
        if (*c.refusal == 0) EXPECT_EQ(message, "");
        else EXPECT_NE(message.find(c.refusal), String::npos) << message;
    }
}

class FormTools : public IdeTest {};

// A Null among a string list's items used to end the list, and with it the combo box's
// properties and the form: the tools then wrote, or merged, a form without Total and said they
// had succeeded. The same for a binary form holding bytes after its root, as those tools wrote.
TEST_F(FormTools, AFormThatWouldLoseComponentsIsRefusedByEveryToolAndNoFileChanges) {
    const String nullInList =
        "object Form1: TForm1\n"
        "  object Office: TComboBox\n"
        "    Items.Strings = (\n"
        "      'a'\n"
        "      Null)\n"
        "  end\n"
        "  object Total: TQUNCurrEdit\n"
        "  end\n"
        "end\n";
    const std::vector<Byte> form = ObjectTextToBinary(Bytes("object Form1: TForm1\n  object Office: TComboBox\n  end\nend\n"));
    const std::vector<Byte> total = ObjectTextToBinary(Bytes("object Total: TQUNCurrEdit\nend\n"));
    String trailing(form.begin(), form.end());
    trailing.append(total.begin() + 4, total.end());
    const String after = IntToStr(static_cast<Int64>(total.size() - 4)) + " bytes after the end of the form";
    const struct {
        const char* what;
        String content;
        String where;  // after the file name
        String message;
    } forms[] = {
        {"a Null in a list", nullInList, ", line 5",
         "Null cannot be an element of a list: the binary form would read it as the list's end"},
        {"bytes after the root", trailing, "", after},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.what);
        const auto file = Folder / "Form.dfm", copy = Folder / "Copy.dfm", out = Folder / "Out.dfm";
        Write(file, f.content);
        Write(copy, f.content);
        const TResult check = Ide({"check", file.string()});
        EXPECT_EQ(check.Code, 1);
        EXPECT_NE(check.Out.find(file.string() + f.where + ": " + f.message), String::npos) << check.Out;
        for (const std::vector<String>& command :
             {std::vector<String>{"format", file.string()}, {"convert", file.string(), out.string()},
              {"merge-driver", copy.string(), file.string(), copy.string()}}) {
            SCOPED_TRACE(command[0]);
            const TResult r = Ide(command);
            EXPECT_EQ(r.Code, 1);
            EXPECT_NE(r.Err.find(f.message), String::npos) << r.Err;
            EXPECT_NE(r.Err.find(file.string()), String::npos) << r.Err;
            EXPECT_EQ(r.Out.find("Formatted"), String::npos) << r.Out;
            EXPECT_EQ(r.Out.find("Merged"), String::npos) << r.Out;
            EXPECT_EQ(Read(file), f.content);
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }
}

} // namespace
