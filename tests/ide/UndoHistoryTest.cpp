/*
 * Checks undo and redo on a live session, one command at a time, by comparing the form file on
 * disk before and after. The fixture keeps one host and one session for a whole test, because the
 * history lives in the session and ends when another form is started. No explicit save is needed
 * for the comparisons, since each change reaches the file at once.
 */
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

} // namespace
