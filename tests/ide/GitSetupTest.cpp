#include "IdeFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The host itself (git-setup writes the command of the program that runs it) in a repository of
// the test's own, with only that repository's configuration counting.
class GitSetup : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
        Repo = Folder / "repo";
        fs::create_directories(Repo / "forms");
        ASSERT_EQ(Shell("git init -q -b main"), 0) << Output;
    }
    void TearDown() override {
        unsetenv("GIT_CONFIG_NOSYSTEM");
        unsetenv("GIT_CONFIG_GLOBAL");
        IdeTest::TearDown();
    }

    // Runs the command in the repository with PATH as given (the caller's when empty); Output
    // holds what it wrote, standard error included.
    int Shell(const String& command, const String& path = "") {
        const fs::path log = Folder / "shell.log";
        const String prefix = path.empty() ? "" : "export PATH='" + path + "' && ";
        const String line = "cd '" + Repo.string() + "' && " + prefix + "{ " + command + "; } >'" + log.string() + "' 2>&1";
        const int status = std::system(line.c_str());
        std::ifstream in(log);
        Output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    String Config(const String& key) {
        Shell("git config --local --get " + key);
        while (!Output.empty() && Output.back() == '\n') Output.pop_back();
        return Output;
    }
    String Attributes() const {
        std::ifstream in(Repo / ".gitattributes", std::ios::binary);
        return String(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The last word of the inspector's row of that name in Output.
    String ValueOfRow(const String& name) const {
        std::istringstream in(Output);
        for (String line; std::getline(in, line);)
            if (line.rfind(name + " ", 0) == 0) return line.substr(line.find_last_of(' ') + 1);
        return "(no row " + name + ")";
    }
    static String BinDir() { return fs::path(QUNLYX_IDE).parent_path().string(); }
    static String SystemPath() { return std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"; }

    fs::path Repo;
    String Output;
};

// The drivers call the host by name when PATH leads to it, by its full path when it does not;
// each line set is printed, and the attributes go to the top of the repository from a folder in it.
TEST_F(GitSetup, WritesTheAttributesAndTheDriversForTheHostThatRanIt) {
    const String ide = QUNLYX_IDE;
    const struct {
        const char* what;
        String path, host;
    } cases[] = {
        {"off PATH", SystemPath(), ide},
        {"on PATH", BinDir() + ":" + SystemPath(), "qunlyx-ide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shell("rm -f .gitattributes && git config --local --remove-section merge.qunlyx-form; "
              "git config --local --remove-section diff.qunlyx-form; true");
        ASSERT_EQ(Shell("cd forms && " + ide + " git-setup", c.path), 0) << Output;
        EXPECT_EQ(Output, "Added to " + Repo.string() + "/.gitattributes: *.dfm merge=qunlyx-form diff=qunlyx-form\n"
                          "Set merge.qunlyx-form.name to QUNLYX form merge\n"
                          "Set merge.qunlyx-form.driver to " + c.host + " merge-driver %O %A %B %P\n"
                          "Set diff.qunlyx-form.textconv to " + c.host + " convert --to-text\n");
        EXPECT_EQ(Attributes(), "*.dfm merge=qunlyx-form diff=qunlyx-form\n");
        EXPECT_EQ(Config("merge.qunlyx-form.driver"), c.host + " merge-driver %O %A %B %P");
        EXPECT_EQ(Config("diff.qunlyx-form.textconv"), c.host + " convert --to-text");
    }
}

// A second run changes nothing; a file with lines of its own keeps them, one without a final
// line end gets one before the line; a driver set otherwise is replaced and what it was is said.
TEST_F(GitSetup, ChangesOnlyWhatDiffersAndSaysWhatItWas) {
    std::ofstream(Repo / ".gitattributes", std::ios::binary) << "*.png binary";
    ASSERT_EQ(Shell("git config --local merge.qunlyx-form.driver 'old-ide merge-driver %O %A %B'"), 0) << Output;
    const String setup = String(QUNLYX_IDE) + " git-setup";
    ASSERT_EQ(Shell(setup), 0) << Output;
    EXPECT_NE(Output.find("Set merge.qunlyx-form.driver to " + String(QUNLYX_IDE) +
                          " merge-driver %O %A %B %P (was old-ide merge-driver %O %A %B)\n"),
              String::npos)
        << Output;
    EXPECT_EQ(Attributes(), "*.png binary\n*.dfm merge=qunlyx-form diff=qunlyx-form\n");
    ASSERT_EQ(Shell(setup), 0) << Output;
    EXPECT_EQ(Output, "Unchanged, it holds the line already: " + Repo.string() +
                          "/.gitattributes: *.dfm merge=qunlyx-form diff=qunlyx-form\n"
                          "Unchanged: merge.qunlyx-form.name is QUNLYX form merge\n"
                          "Unchanged: merge.qunlyx-form.driver is " + String(QUNLYX_IDE) + " merge-driver %O %A %B %P\n"
                          "Unchanged: diff.qunlyx-form.textconv is " + String(QUNLYX_IDE) + " convert --to-text\n");
    EXPECT_EQ(Attributes(), "*.png binary\n*.dfm merge=qunlyx-form diff=qunlyx-form\n");
}

// With the host on PATH, the lines git-setup wrote merge two branches' changes to neighbouring
// lines of one component, which git's own line merge cannot.
TEST_F(GitSetup, TheDriversItSetsMergeFormsWithTheHostOnPath) {
    const String path = BinDir() + ":" + SystemPath();
    const String demo = "'" + String(QUNLYX_SOURCE_DIR) + "/examples/Demo.dfm'";
    for (const String& command :
         {String("git config user.name Tester && git config user.email tester@example.org && git config commit.gpgsign false"),
          String("qunlyx-ide git-setup"), "cp " + demo + " Demo.dfm && qunlyx-ide format Demo.dfm",
          String("git add -A && git commit -q -m base"),
          String("git checkout -q -b ours && qunlyx-ide set Demo.dfm Title Left 20 && git commit -qam ours"),
          String("git checkout -q -b theirs main && qunlyx-ide set Demo.dfm Title Top 12 && git commit -qam theirs"),
          String("git checkout -q ours && git merge -q --no-edit theirs")})
        ASSERT_EQ(Shell(command, path), 0) << command << "\n" << Output;
    ASSERT_EQ(Shell("qunlyx-ide inspect Demo.dfm Title --filter Left && qunlyx-ide inspect Demo.dfm Title --filter Top", path), 0)
        << Output;
    EXPECT_EQ(ValueOfRow("Left"), "20") << Output;
    EXPECT_EQ(ValueOfRow("Top"), "12") << Output;
}

TEST_F(GitSetup, AFolderOutsideARepositoryIsAnErrorAndWritesNothing) {
    const fs::path outside = Folder / "outside";
    fs::create_directories(outside);
    EXPECT_EQ(Shell(String(QUNLYX_IDE) + " git-setup '" + outside.string() + "'"), 1);
    EXPECT_NE(Output.find("qunlyx-ide: EInOutError: " + outside.string() + " is not in a git repository: fatal: not a git repository"),
              String::npos)
        << Output;
    EXPECT_FALSE(fs::exists(outside / ".gitattributes"));
}

} // namespace
