#include "IdeFixture.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace QunlyxIde;

namespace {

class Undo : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        File = (Folder / "form.dfm").string();
        Host = std::make_unique<THost>(DefaultPackageDir());
        for (const String& package : DefaultDesignPackages()) Host->Packages().Load(package);
        Session = std::make_unique<TSession>(*Host, Out, false);
        Session->OpenOrCreate(File);
    }
    // The session was built on the host, so it has to go first, and both go before the base class
    // cleans up.
    void TearDown() override {
        Session.reset();
        Host.reset();
        IdeTest::TearDown();
    }
    String Saved() const {
        std::ifstream in(File, std::ios::binary);
        return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Empties Out first, so the result is the answer to this command alone. Exceptions pass
    // through to the test.
    String Do(const String& line) {
        Out.str("");
        Session->Execute(SplitCommandLine(line));
        return Out.str();
    }

    String File;
    std::ostringstream Out;
    std::unique_ptr<THost> Host;
    std::unique_ptr<TSession> Session;
};

TEST_F(Undo, UndoAndRedoRestoreTheFormByteForByte) {
    // states[0] is the form as created, and each of the five commands adds one state, six in all.
    std::vector<String> states = {Saved()};
    for (const char* line : {"add TQUNCurrEdit --name Price", "set Price Value 12", "add TQUNLYXEdit --name Box",
                             "set Price Font.Name Arial", "remove Box"}) {
        Do(line);
        states.push_back(Saved());
        // A command that changed nothing would leave no undo step and shift the pairing of steps
        // and states below.
        ASSERT_NE(states.back(), states[states.size() - 2]) << line;
    }
    for (size_t i = states.size() - 1; i > 0; --i) {
        Do("undo");
        EXPECT_EQ(Saved(), states[i - 1]) << "undo to state " << i - 1;
        EXPECT_EQ(Session->Document()->Text(), states[i - 1]);
    }
    EXPECT_THROW(Do("undo"), EInvalidOperation);
    for (size_t i = 1; i < states.size(); ++i) {
        const String said = Do("redo");
        EXPECT_EQ(Saved(), states[i]) << "redo to state " << i << ": " << said;
    }
    EXPECT_EQ(Do("undo"), "Undone: remove Box\n");
    // A new change drops what could have been redone.
    Do("set Price Value 3");
    EXPECT_THROW(Do("redo"), EInvalidOperation);
}

TEST_F(Undo, CoversTheSideEffectsOfSettersAndKeepsTheSelectionThatStillExists) {
    Do("add TQUNTZComboBox --name Zone");
    Do("add TQUNCurrEdit --name Price");
    Do("select Zone Price");
    const String before = Saved();
    Do("set Zone KeyName Europe/Berlin");
    const String after = Saved();
    // The time-zone setter sets the zone's other names too; undo takes all of them back.
    ASSERT_NE(after.find("KeyName = 'Europe/Berlin'"), String::npos) << after;
    Do("undo");
    EXPECT_EQ(Saved(), before);
    Do("redo");
    EXPECT_EQ(Saved(), after);
    EXPECT_EQ(Session->Selection(), (std::vector<String>{"Zone", "Price"}));
    Do("undo");
    // Price disappears with this step and drops out of the selection, so get without a component
    // name then reads Zone alone.
    Do("undo");  // the add of Price
    EXPECT_EQ(Session->Selection(), (std::vector<String>{"Zone"}));
    EXPECT_EQ(Do("get Name"), "Name = Zone\n");
}

TEST_F(Undo, TheHistoryIsBoundedSurvivesSavingAndIgnoresWhatChangedNothing) {
    EXPECT_EQ(Session->History().Limit(), 100u);
    // Of the five changes that follow, only the last three can be undone. That leads back from 4
    // to 1, not to the edit's first state.
    Do("undo-limit 3");
    Do("add TQUNCurrEdit --name Price");
    for (const char* value : {"1", "2", "3", "4"}) Do(String("set Price Value ") + value);
    Do("save");
    // Reading a property or a failing command leaves no step.
    Do("get Price Value");
    EXPECT_THROW(Do("set Price Value x"), Exception);
    EXPECT_EQ(Session->History().UndoCount(), 3u);
    Do("undo");
    Do("undo");
    Do("undo");
    EXPECT_NE(Saved().find("Value = 100"), String::npos) << Saved();
    EXPECT_THROW(Do("undo"), EInvalidOperation);
    EXPECT_THROW(Do("undo-limit 0"), ERangeError);
    // Another form starts another history.
    Do("redo");
    // Passes the words directly, so the path is not split at blanks.
    Session->Execute({"new", (Folder / "other.dfm").string()});
    EXPECT_EQ(Session->History().UndoCount(), 0u);
}

// A form of thousands of components: every step is kept as what it changed, and undo and redo
// give back each whole state byte for byte, what the setters did to other components included.
TEST_F(Undo, OnABigFormTakesBackTheSideEffectsOfSettersExactly) {
    constexpr int Edits = 3000;
    const String big = (Folder / "big.dfm").string();
    {
        std::ofstream out(big, std::ios::binary);
        out << "object Big: TForm\n  Caption = 'Big'\n";
        for (int k = 1; k <= Edits; ++k)
            out << "  object Edit" << k << ": TQUNCurrEdit\n    Left = " << k % 40 * 120 << "\n    Top = " << k / 40 * 24
                << "\n    TabOrder = " << k - 1 << "\n    Value = " << k * 25 << "\n  end\n";
        out << "  object Zone: TQUNTZComboBox\n    TabOrder = " << Edits << "\n  end\nend\n";
    }
    Do("open " + big);
    Do("save");  // in the writer's canonical form, as every state after it
    const auto saved = [&] {
        std::ifstream in(big, std::ios::binary);
        return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::vector<String> states = {saved()};
    // The zone's setter sets its other names; a tab order moves every sibling's.
    for (const char* line : {"set Zone KeyName Europe/Berlin", "set Edit1 TabOrder 2999", "set Edit1500 Value 7"}) {
        Do(line);
        states.push_back(saved());
        ASSERT_NE(states.back(), states[states.size() - 2]) << line;
    }
    ASSERT_NE(states[1].find("KeyName = 'Europe/Berlin'"), String::npos);
    for (size_t i = states.size() - 1; i > 0; --i) {
        // The tab order's step changed a line of every edit.
        if (i == 2) {
            EXPECT_EQ(Session->History().NextUndo()->Name, "set Edit1.TabOrder");
            EXPECT_EQ(Session->History().NextUndo()->Components.size(), size_t(Edits));
        }
        Do("undo");
        // Compared whole, shown by the line: the texts run to megabytes.
        EXPECT_TRUE(saved() == states[i - 1]) << "undo to state " << i - 1;
        EXPECT_TRUE(Session->Document()->Text() == states[i - 1]) << "undo to state " << i - 1;
    }
    for (size_t i = 1; i < states.size(); ++i) {
        Do("redo");
        EXPECT_TRUE(saved() == states[i]) << "redo to state " << i;
    }
    EXPECT_EQ(Session->History().NextUndo()->Name, "set Edit1500.Value");
    EXPECT_EQ(Session->History().NextUndo()->Components, std::vector<String>{"Edit1500"});
}

TEST_F(Undo, NamesEachStepAndTheComponentsItChanged) {
    struct TCase {
        const char* Line;
        const char* Name;
        std::vector<String> Components;
    } cases[] = {
        {"add TQUNCurrEdit --name Price", "add Price", {"Price"}},
        {"add TQUNLYXEdit --name Box", "add Box", {"Box"}},
        {"set Price Value 12", "set Price.Value", {"Price"}},
        {"set Font.Name Arial", "set Font.Name of 2 components", {"Price", "Box"}},
        {"remove Box", "remove Box", {"Box"}},
    };
    for (const TCase& c : cases) {
        if (String(c.Line).rfind("set Font", 0) == 0) Do("select Price Box");
        Do(c.Line);
        const TUndoStep* step = Session->History().NextUndo();
        ASSERT_TRUE(step) << c.Line;
        EXPECT_EQ(step->Name, c.Name);
        EXPECT_EQ(step->Components, c.Components) << c.Line;
        EXPECT_EQ(step->Command, c.Line);
    }
    // The shell says what it always said; the session has the name for a window.
    EXPECT_EQ(Do("undo"), "Undone: remove Box\n");
    EXPECT_EQ(Session->LastStepDetails().Name, "remove Box");
    EXPECT_EQ(Session->LastStepDetails().Components, std::vector<String>{"Box"});
    EXPECT_EQ(Session->History().NextRedo()->Name, "remove Box");
    EXPECT_EQ(Session->History().NextUndo()->Name, "set Font.Name of 2 components");

    // An edit the window made itself, which it hands to the session as it saves.
    const String before = Saved();
    TComponent* price = Session->Form().Find("Price");
    SetOrdProp(price, GetPropInfo(price, "Left"), 77);
    const String after = Session->Form().Text();
    Session->Form().Save();
    Session->RecordEdit(before, after);
    EXPECT_EQ(Session->History().NextUndo()->Name, "set Price.Left");
    EXPECT_EQ(Session->History().NextUndo()->Command, "an edit in the designer window");
    EXPECT_EQ(Session->History().RedoCount(), 0u);
    // The next command takes its state before from the window's edit, and undo goes back past both.
    Do("set Price Value 5");
    Do("undo");
    EXPECT_EQ(Saved(), after);
    Do("undo");
    EXPECT_EQ(Saved(), before);
}

} // namespace
