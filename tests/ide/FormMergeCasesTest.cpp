/*
 * Merges three versions of a small form in memory, a base and two changed copies, and checks the
 * outcome of MergeForms. Form, Panel and Label build the texts from nested pieces, so a case shows
 * just what differs between the sides. Clean merges are compared with the canonical form of the
 * expected text; conflicts are checked by their message, by their line and by the markers in the
 * content. No file is written: "f.dfm" is a name for the messages.
 */
#include "FormMerge.h"
#include "FormatCommand.h"
#include "IdeFixture.h"

#include <gtest/gtest.h>

using namespace QunlyxIde;

namespace {

using MergeCases = IdeTest;

std::vector<Byte> Bytes(const String& s) { return {s.begin(), s.end()}; }

// The body goes in as it is, so it must bring its own indentation and end each line with a
// newline. The opening lines are the same for all forms, which keeps them out of the differences
// between the sides.
String Form(const String& body) {
    return "object Form1: TForm1\n  Left = 0\n  Top = 0\n  ClientHeight = 240\n  ClientWidth = 320\n" + body + "end\n";
}

// The body stands before the panel's "end". A label placed there needs an indent of four spaces,
// as in Label("A", "a", "    ").
String Panel(const String& name, const String& body = "") {
    return "  object " + name + ": TPanel\n    Left = 0\n    Top = 0\n    Width = 100\n    Height = 50\n" + body + "  end\n";
}

String Label(const String& name, const String& caption, const String& indent = "  ") {
    return indent + "object " + name + ": TLabel\n" + indent + "  Left = 0\n" + indent + "  Top = 0\n" + indent +
           "  Width = 10\n" + indent + "  Height = 10\n" + indent + "  Caption = '" + caption + "'\n" + indent + "end\n";
}

TEST_F(MergeCases, CleanMergesOfTheTree) {
    THost host(DefaultPackageDir());
    // In the last case ours puts B between A and C while theirs puts D after C, and the result is
    // A, B, C, D. In the move, the label is followed by its name: it ends up inside P with the
    // caption b from the other side.
    const struct { const char* what; String base, ours, theirs, merged; } cases[] = {
        {"the same change on both sides", Form(Label("A", "a")), Form(Label("A", "b")), Form(Label("A", "b")),
         Form(Label("A", "b"))},
        {"a move into a panel on one side, a change on the other", Form(Panel("P") + Label("A", "a")),
         Form(Panel("P", Label("A", "a", "    "))), Form(Panel("P") + Label("A", "b")),
         Form(Panel("P", Label("A", "b", "    ")))},
        {"theirs reorders, ours changes", Form(Label("A", "a") + Label("B", "b")), Form(Label("A", "x") + Label("B", "b")),
         Form(Label("B", "b") + Label("A", "a")), Form(Label("B", "b") + Label("A", "x"))},
        {"additions on both sides keep their places", Form(Label("A", "a") + Label("C", "c")),
         Form(Label("A", "a") + Label("B", "b") + Label("C", "c")), Form(Label("A", "a") + Label("C", "c") + Label("D", "d")),
         Form(Label("A", "a") + Label("B", "b") + Label("C", "c") + Label("D", "d"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TFormMerge m = MergeForms(Bytes(c.base), Bytes(c.ours), Bytes(c.theirs), host.PaletteClasses(), "f.dfm");
        // The message is built only when the expectation fails, that is when there is a first
        // conflict to show.
        EXPECT_TRUE(m.Conflicts.empty()) << m.Conflicts.front().Message;
        // The expected text passes through CanonicalForm, so the pieces above need not follow the
        // writer's layout to the letter.
        const std::vector<Byte> expected = CanonicalForm("f.dfm", Bytes(c.merged), host.PaletteClasses());
        EXPECT_EQ(String(m.Content.begin(), m.Content.end()), String(expected.begin(), expected.end()));
    }
}

TEST_F(MergeCases, ConflictsOfTheTreeAreMarkedAndListed) {
    THost host(DefaultPackageDir());
    const struct { const char* what; String base, ours, theirs, message; } cases[] = {
        {"two components added under one name", Form(""), Form(Label("A", "a")), Form(Panel("A")),
         "two components named A were added, a TLabel in ours and a TPanel in theirs"},
        {"a panel removed on one side that the other filled", Form(Panel("P")), Form(""),
         Form(Panel("P", Label("A", "a", "    "))), "P was removed in ours but still holds components on the other side"},
        {"a property removed on one side and changed on the other", Form(Label("A", "a")),
         Form("  object A: TLabel\n    Left = 0\n    Top = 0\n    Width = 10\n    Height = 10\n  end\n"), Form(Label("A", "b")),
         "A.Caption was reset to its default in ours and to 'b' in theirs"},
        {"a component renamed both ways", Form(Label("A", "a")), Form(Label("B", "a")), Form(Label("C", "a")),
         "A was renamed to B in ours and to C in theirs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TFormMerge m = MergeForms(Bytes(c.base), Bytes(c.ours), Bytes(c.theirs), host.PaletteClasses(), "f.dfm");
        // Must stop the test here, since the lines below read the first conflict.
        ASSERT_EQ(m.Conflicts.size(), 1u);
        EXPECT_EQ(m.Conflicts[0].Message, c.message);
        const String text(m.Content.begin(), m.Content.end());
        std::vector<String> lines;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        // Line counts from 1 and the vector from 0. Without this check a Line of 0 would turn into
        // a huge index in the cast below.
        ASSERT_GE(m.Conflicts[0].Line, 1);
        EXPECT_EQ(lines[static_cast<size_t>(m.Conflicts[0].Line - 1)].rfind("<<<<<<< ours", 0), 0u) << text;
        EXPECT_NE(text.find("\n>>>>>>> theirs"), String::npos) << text;
    }
    // What does not read is an error naming the side, and nothing is merged.
    try {
        MergeForms(Bytes(Form("")), Bytes("object Form1: TForm1\n  Left = \nend\n"), Bytes(Form("")), host.PaletteClasses(), "f.dfm");
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(String(e.Message()).rfind("f.dfm (ours), line 3", 0), 0u) << e.Message();
    }
}

} // namespace
