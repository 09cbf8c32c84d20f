/*
 * Runs real Git merges and diffs on the example form, with qunlyx-ide set up as merge driver and
 * text converter. SetUp builds a repository with the form committed on main; Branch makes a branch
 * from there by running edit commands on the form and committing the result. A test then checks
 * out one branch, merges the other and looks at the form through Ide, at its raw text or at what
 * Git printed. Output holds the last Git call alone, so it has to be examined before the next one.
 */
#include "IdeFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace QunlyxIde;

namespace {

// A git repository of its own with the form merge and diff drivers set up as the README says,
// and the example form committed on main.
class GitMerge : public IdeTest {
protected:
    void SetUp() override {
        // Comes first because the repository is created inside Folder, which belongs to the base
        // fixture.
        IdeTest::SetUp();
        // Only this repository's configuration counts, not the machine's or the user's.
        setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
        Repo = Folder / "repo";
        std::filesystem::create_directories(Repo);
        const String ide = QUNLYX_IDE;
        // Git() passes its arguments through a shell, so each driver command is quoted to arrive
        // as one configuration value. Git fills in %O, %A and %B with the files of the base, ours
        // and theirs, and %P with the path, which is how messages can name Demo.dfm and not a
        // temporary file.
        for (const String& command :
             {String("init -q -b main"), String("config user.name Tester"), String("config user.email tester@example.org"),
              String("config commit.gpgsign false"), String("config merge.qunlyx-form.name 'QUNLYX form merge'"),
              "config merge.qunlyx-form.driver '" + ide + " merge-driver %O %A %B %P'",
              "config diff.qunlyx-form.textconv '" + ide + " convert --to-text'"})
            ASSERT_EQ(Git(command), 0) << command << "\n" << Output;
        // Ties the form files to the two drivers configured above; without it Git would merge them
        // as plain lines. It is written before "add -A", so it is part of the base commit and
        // holds on all branches.
        std::ofstream(Repo / ".gitattributes") << "*.dfm merge=qunlyx-form diff=qunlyx-form\n";
        std::filesystem::copy_file(String(QUNLYX_SOURCE_DIR) + "/examples/Demo.dfm", Repo / "Demo.dfm");
        ASSERT_EQ(Git("add -A"), 0) << Output;
        ASSERT_EQ(Git("commit -q -m base"), 0) << Output;
    }
    void TearDown() override {
        unsetenv("GIT_CONFIG_NOSYSTEM");
        unsetenv("GIT_CONFIG_GLOBAL");
        IdeTest::TearDown();
    }

    // Runs git in the repository; Output holds what it wrote, standard error included.
    int Git(const String& args) {
        // Kept outside the repository, or "status --porcelain" would list it as an untracked file.
        const auto log = Folder / "git.log";
        const String command = "git -C '" + Repo.string() + "' " + args + " >'" + log.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        Output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // std::system returns a wait status, from which the exit code may be taken only after a
        // normal exit. Otherwise -1 is returned, which no caller can mistake for success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    String Form() const { return (Repo / "Demo.dfm").string(); }
    String Text() const {
        std::ifstream in(Repo / "Demo.dfm", std::ios::binary);
        return String(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A branch off main with the changes the commands make, committed.
    void Branch(const String& name, const std::vector<std::vector<String>>& commands) {
        // Names main as the starting point, so the branch does not depend on what the test has
        // checked out.
        ASSERT_EQ(Git("checkout -q -b " + name + " main"), 0) << Output;
        // Taken by copy because the path of the form is inserted after the command word: {"set",
        // "Total", "Value", "7"} runs as set, form, Total, Value, 7.
        for (std::vector<String> command : commands) {
            command.insert(command.begin() + 1, Form());
            const TResult r = Ide(command);
            ASSERT_EQ(r.Code, 0) << command[0] << ": " << r.Err;
        }
        ASSERT_EQ(Git("commit -q -a -m " + name), 0) << Output;
    }
    // Uses EXPECT because ASSERT returns without a value and fits only void functions. The result
    // is the whole printed line, for example "Width = 200\n".
    String Value(const String& component, const String& property) {
        const TResult r = Ide({"get", Form(), component, property});
        EXPECT_EQ(r.Code, 0) << r.Err;
        return r.Out;
    }

    std::filesystem::path Repo;
    String Output;
};

TEST_F(GitMerge, ChangesToDifferentPartsOfAFormMergeCleanly) {
    // Both sides touch Total, but in different properties, so this also shows that a merge works
    // by property and not by component.
    Branch("ours", {{"set", "Total", "Value", "7"}, {"set", "Title", "Caption", "Ours"}, {"remove", "Stats"}});
    Branch("theirs", {{"set", "Total", "Width", "200"}, {"set", "Rate", "Value", "3"},
                      {"add", "TQUNCurrEdit", "--name", "Tax", "--at", "16,220"}});
    ASSERT_EQ(Git("checkout -q ours"), 0) << Output;
    EXPECT_EQ(Git("merge -q --no-edit theirs"), 0) << Output;
    EXPECT_EQ(Value("Total", "Value"), "Value = $7.00\n");
    EXPECT_EQ(Value("Total", "Width"), "Width = 200\n");
    EXPECT_EQ(Value("Title", "Caption"), "Caption = Ours\n");
    EXPECT_EQ(Value("Rate", "Value"), "Value = 3\n");
    EXPECT_EQ(Value("Tax", "Top"), "Top = 220\n");
    EXPECT_EQ(Ide({"get", Form(), "Stats", "Name"}).Code, 1);
    // What the merge wrote is canonical and sound.
    EXPECT_EQ(Ide({"format", "--check", Form()}).Code, 0);
    EXPECT_EQ(Ide({"check", Form()}).Code, 0);
    EXPECT_EQ(Git("status --porcelain"), 0);
    // "git status" succeeds with or without changes; the empty output is what proves that the
    // merge was committed and that the commands above wrote nothing.
    EXPECT_EQ(Output, "");
}

TEST_F(GitMerge, TheSamePropertyChangedOnBothSidesIsAConflictThatCannotBeLoaded) {
    Branch("ours", {{"set", "Total", "Value", "7"}, {"set", "Rate", "Value", "3"}});
    Branch("theirs", {{"set", "Total", "Value", "8"}});
    ASSERT_EQ(Git("checkout -q ours"), 0) << Output;
    EXPECT_NE(Git("merge -q --no-edit theirs"), 0);
    const String text = Text();
    // Currency is stored scaled by 10000 with the suffix c, so 7 and 8 appear as 70000c and
    // 80000c. The markers enclose the one property in dispute and leave the rest of Total alone.
    const size_t marker = text.find("<<<<<<< ours\n    Value = 70000c\n=======\n    Value = 80000c\n>>>>>>> theirs\n");
    ASSERT_NE(marker, String::npos) << text;
    const int line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(marker), '\n')) + 1;
    EXPECT_NE(Output.find("Demo.dfm, line " + std::to_string(line) +
                          ": conflict: Total.Value was changed to 70000c in ours and to 80000c in theirs"),
              String::npos)
        << Output;
    EXPECT_NE(text.find("    Value = 3.0\n"), String::npos) << "the change without a conflict is in\n" << text;
    // The markers are not valid form text, so a form with an open conflict is refused at that very
    // line and cannot be edited by mistake.
    const TResult open = Ide({"get", Form(), "Total", "Value"});
    EXPECT_EQ(open.Code, 1);
    EXPECT_NE(open.Err.find("line " + std::to_string(line)), String::npos) << open.Err;
}

TEST_F(GitMerge, ARenameIsReportedNotDuplicated) {
    Branch("ours", {{"set", "Total", "Name", "Sum"}});
    Branch("theirs", {{"set", "Total", "Value", "8"}});
    ASSERT_EQ(Git("checkout -q ours"), 0) << Output;
    EXPECT_NE(Git("merge -q --no-edit theirs"), 0);
    EXPECT_NE(Output.find("conflict: Total was renamed to Sum in ours and changed in theirs"), String::npos) << Output;
    EXPECT_EQ(Ide({"check", Form()}).Code, 1);

    // A rename on one side alone merges, without the old name coming back.
    ASSERT_EQ(Git("merge --abort"), 0) << Output;
    // Starts from main, where the component is still called Total. This branch does not touch it,
    // so the rename has nothing to collide with.
    Branch("elsewhere", {{"set", "Rate", "Value", "3"}});
    ASSERT_EQ(Git("checkout -q ours"), 0) << Output;
    EXPECT_EQ(Git("merge -q --no-edit elsewhere"), 0) << Output;
    EXPECT_EQ(Value("Sum", "Width"), "Width = 121\n");
    EXPECT_EQ(Ide({"get", Form(), "Total", "Name"}).Code, 1);
    EXPECT_EQ(Value("Rate", "Value"), "Value = 3\n");
}

TEST_F(GitMerge, ABinaryFormDiffsAsText) {
    // The name ends in .dfm, so the attributes from SetUp cover the binary file too.
    ASSERT_EQ(Ide({"convert", Form(), (Repo / "Binary.dfm").string()}).Code, 0);
    ASSERT_EQ(Git("add Binary.dfm"), 0) << Output;
    ASSERT_EQ(Git("commit -q -m binary"), 0) << Output;
    const auto text = Folder / "text.dfm";
    // The edit is made on a text copy outside the repository and converted back over the tracked
    // file, which leaves a binary change in the working tree.
    ASSERT_EQ(Ide({"convert", (Repo / "Binary.dfm").string(), text.string()}).Code, 0);
    ASSERT_EQ(Ide({"set", text.string(), "Total", "Width", "200"}).Code, 0);
    ASSERT_EQ(Ide({"convert", text.string(), (Repo / "Binary.dfm").string()}).Code, 0);
    // Returns 0 even when there are differences, so the change is looked for in the output.
    EXPECT_EQ(Git("diff Binary.dfm"), 0) << Output;
    EXPECT_NE(Output.find("\n-    Width = 121\n+    Width = 200\n"), String::npos) << Output;
}

} // namespace
