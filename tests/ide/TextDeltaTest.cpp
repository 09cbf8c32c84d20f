#include "TextDelta.h"
#include "UndoHistory.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace QunlyxIde;

namespace {

String Lines(int count, const String& prefix = "line ") {
    String text;
    for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + "\n";
    return text;
}

String Replaced(String text, const String& what, const String& with) {
    const size_t at = text.find(what);
    if (at == String::npos) throw std::logic_error("no " + what);
    return text.replace(at, what.size(), with);
}

TEST(TextDelta, TurnsEachTextIntoTheOtherAndBack) {
    const String many = Lines(3000);
    struct TCase {
        const char* What;
        String From, To;
    } cases[] = {
        {"equal", "a\nb\n", "a\nb\n"},
        {"from nothing", "", "a\nb\n"},
        {"to nothing", "a\nb\n", ""},
        {"no line feed at the end", "a\nb", "a\nc"},
        {"a line feed added at the end", "a\nb", "a\nb\n"},
        {"a line at the start", "b\nc\n", "a\nb\nc\n"},
        {"a line at the end", "a\nb\n", "a\nb\nc\n"},
        {"repeated lines", "end\nend\nx\nend\n", "end\nx\nend\nend\nend\n"},
        {"three places far apart", many,
         Replaced(Replaced(Replaced(many, "line 10\n", "ten\n"), "line 1500\n", ""), "line 2990\n",
                  "line 2990\nnew\nnewer\n")},
        {"more edits than kept apart", Lines(1500, "a "), Lines(1500, "b ")},
        {"blank lines and carriage returns", "a\r\n\r\n\nb\r\n", "a\r\n\nb\r\n\r\n"},
        {"the shared end starting inside a line", "ab\ncd\n", "xb\ncd\n"},
        {"the shared start ending inside a line", "ab\ncd", "ab\ncx"},
        {"a line split in two", "x\nabc\ny\n", "x\nab\nc\ny\n"},
        {"one text the start of the other", "a\nb", "a\nb\nc\n"},
    };
    for (const TCase& c : cases) {
        const TTextDelta delta = TTextDelta::Between(c.From, c.To);
        EXPECT_EQ(delta.ApplyTo(c.From), c.To) << c.What;
        EXPECT_EQ(delta.Inverse().ApplyTo(c.To), c.From) << c.What;
        EXPECT_EQ(delta.Empty(), c.From == c.To) << c.What;
    }
}

TEST(TextDelta, KeepsOnlyTheLinesThatChangedAndRefusesAnotherText) {
    const String from = Lines(20000);
    const String to = Replaced(Replaced(from, "line 7\n", "seven\n"), "line 19000\n", "line 19000\nadded\n");
    const TTextDelta delta = TTextDelta::Between(from, to);
    ASSERT_EQ(delta.Runs().size(), 2u);
    EXPECT_EQ(delta.Runs()[0].Removed, "line 7\n");
    EXPECT_EQ(delta.Runs()[0].Inserted, "seven\n");
    EXPECT_EQ(delta.Runs()[1].FromLine, 19001u);
    EXPECT_EQ(delta.Runs()[1].Inserted, "added\n");
    EXPECT_LT(delta.Size(), 40u);
    EXPECT_THROW(delta.ApplyTo(to), EInvalidOperation);
    EXPECT_THROW(delta.ApplyTo(Replaced(from, "line 7\n", "line 8\n")), EInvalidOperation);
}

// A form's text: the root, a panel holding an edit, and a label.
const char* const Form = "object Form1: TForm1\n"
                         "  Caption = 'Form1'\n"
                         "  object Panel1: TPanel\n"
                         "    Left = 8\n"
                         "    object Edit1: TEdit\n"
                         "      Left = 1\n"
                         "      Lines.Strings = (\n"
                         "        'one')\n"
                         "    end\n"
                         "    Top = 4\n"
                         "  end\n"
                         "  object Label1: TLabel\n"
                         "    Left = 2\n"
                         "  end\n"
                         "end\n";

// The texts are compared a block at a time from either end, and their line feeds counted eight
// bytes at a time: a change at each place about a block's or a word's edge is found there.
TEST(TextDelta, FindsAOneByteChangeWhereverItIs) {
    String from;
    for (int i = 0; from.size() < 1200; ++i) from += String(static_cast<size_t>(i % 13), 'a' + static_cast<char>(i % 26)) + "\n";
    for (const size_t at : {0, 1, 7, 8, 9, 255, 256, 257, 511, 512, 513, 700, 943, 944, 945}) {
        SCOPED_TRACE(at);
        for (const size_t end : {at, from.size() - 1 - at}) {
            String to = from;
            to[end] = to[end] == '\n' ? 'x' : '\n';
            const TTextDelta delta = TTextDelta::Between(from, to);
            ASSERT_FALSE(delta.Empty());
            EXPECT_EQ(delta.ApplyTo(from), to);
            EXPECT_EQ(delta.Inverse().ApplyTo(to), from);
            const size_t lineStart = end == 0 ? 0 : from.rfind('\n', end - 1) + 1;
            EXPECT_EQ(delta.Runs()[0].FromOffset, lineStart);
            EXPECT_EQ(delta.Runs()[0].FromLine, static_cast<size_t>(std::count(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n')));
        }
    }
}

TEST(TextDelta, NamesTheComponentsWhoseLinesChange) {
    struct TCase {
        const char* What;
        String To;
        std::vector<String> Changed, Added, Removed;
    } cases[] = {
        {"the form's own property", Replaced(Form, "'Form1'", "'Main'"), {"Form1"}, {}, {}},
        {"a nested component's value, on a line of its own", Replaced(Form, "'one'", "'two'"), {"Edit1"}, {}, {}},
        {"two components far apart", Replaced(Replaced(Form, "Left = 8", "Left = 9"), "Left = 2", "Left = 3"),
         {"Panel1", "Label1"}, {}, {}},
        {"a component added", Replaced(Form, "  object Label1", "  object Button1: TButton\n  end\n  object Label1"),
         {"Button1"}, {"Button1"}, {}},
        {"a component with what it holds removed",
         Replaced(Form, String(Form).substr(String(Form).find("  object Panel1"), String(Form).find("  object Label1") -
                                                                                       String(Form).find("  object Panel1")),
                  ""),
         {"Panel1", "Edit1"}, {}, {"Panel1", "Edit1"}},
    };
    for (const TCase& c : cases) {
        const TTextDelta delta = TTextDelta::Between(Form, c.To);
        EXPECT_EQ(ChangedComponents(Form, c.To, delta), c.Changed) << c.What;
        EXPECT_EQ(AddedComponents(delta), c.Added) << c.What;
        EXPECT_EQ(AddedComponents(delta.Inverse()), c.Removed) << c.What;
    }
}

// The history keeps one whole text and what each step changed; where the form changed past it,
// undo still gives the recorded form and redo the one undo left.
TEST(UndoHistoryTexts, GiveBackEachStateExactlyAndGrowWithTheChanges) {
    const String start = Lines(10000);
    TUndoHistory history;
    std::vector<String> states = {start};
    for (int i = 0; i < 100; ++i) {
        const String next = Replaced(states.back(), "line " + std::to_string(5000 + i) + "\n", "set " + std::to_string(i) + "\n");
        history.Record(states.back(), next, {"step " + std::to_string(i), {}, "set"});
        states.push_back(next);
    }
    EXPECT_LT(history.StepsSize(), 100u * 40u);
    ASSERT_EQ(history.NextUndo()->Name, "step 99");
    for (size_t i = states.size() - 1; i > 90; --i) {
        const auto undone = history.Undo(states[i]);
        ASSERT_TRUE(undone);
        EXPECT_EQ(undone->Text, states[i - 1]);
        EXPECT_EQ(undone->Step.Name, "step " + std::to_string(i - 1));
    }
    EXPECT_EQ(history.NextRedo()->Name, "step 90");
    EXPECT_EQ(history.Redo(states[90])->Text, states[91]);
    // The form changed past the history (an edit nothing recorded): both ways still hold.
    const String elsewhere = Replaced(states[91], "line 1\n", "changed past\n");
    EXPECT_EQ(history.Undo(elsewhere)->Text, states[90]);
    EXPECT_EQ(history.Redo(states[90])->Text, elsewhere);
    EXPECT_EQ(history.Redo(elsewhere)->Text, states[92]);
    EXPECT_EQ(history.Undo(states[92])->Text, elsewhere);
    // A new step drops what could be redone; the oldest go past the limit.
    history.Record(elsewhere, start, {"back to the start", {}, "set"});
    EXPECT_EQ(history.RedoCount(), 0u);
    history.SetLimit(2);
    EXPECT_EQ(history.Undo(start)->Text, elsewhere);
    EXPECT_EQ(history.Undo(elsewhere)->Text, states[90]);
    EXPECT_FALSE(history.Undo(states[90]));
}

} // namespace
