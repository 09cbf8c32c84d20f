// Names that stand for no regular file (a folder, a FIFO, a device node) given to the form tools,
// the shell and the resources command: refused with a message that says what the name is, at
// once, and left as they are. The nodes are made in the test's own folder, never in /dev.
#include "IdeFixture.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace QunlyxIde;
namespace fs = std::filesystem;

namespace {

class SpecialFiles : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        ASSERT_EQ(Ide({"new", Form()}).Code, 0);
        ASSERT_EQ(Ide({"add", Form(), "TQUNCurrEdit"}).Code, 0);
        Saved = Bytes(Form());
    }
    String Form() const { return (Folder / "S.dfm").string(); }
    static String Bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    TResult Shell(const String& file, const String& script) { return ShellRun({file, "--keep-going"}, script, {"qunlyxdsgn"}); }
    // A folder, a FIFO, or a character device of the null, zero or full device's numbers.
    static void MakeNode(const fs::path& name, mode_t type, dev_t device = 0) {
        if (type == S_IFDIR) fs::create_directory(name);
        else ASSERT_EQ(::mknod(name.c_str(), type | 0666, device), 0) << name;
    }
    static mode_t TypeOf(const fs::path& name) {
        struct stat st {};
        EXPECT_EQ(::lstat(name.c_str(), &st), 0) << name;
        return st.st_mode & S_IFMT;
    }
    String Saved;
};

// Every command that reads a form says what the name is, with exit code 1: before, a folder
// ended the host with an uncaught stream failure, a FIFO hung and the zero device filled memory.
TEST_F(SpecialFiles, AFormThatIsNoRegularFileIsRefusedByEveryCommand) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make device nodes";
    const struct {
        const char* what;
        mode_t type;
        dev_t device;
        const char* kind;
    } nodes[] = {
        {"a folder", S_IFDIR, 0, "a folder"},
        {"a FIFO", S_IFIFO, 0, "a FIFO"},
        {"the zero device", S_IFCHR, ::makedev(1, 5), "a character device"},
    };
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.what);
        const String node = (Folder / "dd.dfm").string();
        fs::remove_all(node);
        MakeNode(node, n.type, n.device);
        const String why = node + " is not a regular file: it is " + n.kind;
        const std::vector<std::vector<String>> commands = {
            {"check", node},
            {"format", node},
            {"format", node, "--check"},
            {"convert", node, (Folder / "out.dfm").string()},
            {"convert", "--to-text", node},
            {"get", node, "Form1", "Caption"},
            {"set", node, "Form1", "Caption", "x"},
            {"merge-driver", node, Form(), Form()},
            {"merge-driver", Form(), node, Form()},
            {"resources", node},
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(args[0] + " " + args[1]);
            const TResult r = Ide(args);
            EXPECT_EQ(r.Code, 1);
            EXPECT_NE((r.Out + r.Err).find(why), String::npos) << r.Out << r.Err;
        }
        try {
            Shell(node, "");
            ADD_FAILURE() << "the shell opened it";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), why);  // the command line prints it as every error, exit code 1
        }
        const TResult r = Shell(Form(), "open " + node + "\nget QUNCurrEdit1 Left\n");
        EXPECT_EQ(r.Code, 1);
        EXPECT_EQ(r.Out, "Left = 0\n");  // the form open before stays open
        EXPECT_EQ(r.Err, "qunlyx-ide: line 1: EInOutError: " + why + "\n");
        EXPECT_EQ(TypeOf(node), n.type);
        EXPECT_FALSE(fs::exists(Folder / "out.dfm"));
        EXPECT_EQ(Bytes(Form()), Saved);
    }
}

// A save replaces only a regular file: the full device, a FIFO, a folder, or a device at the end
// of a link is refused before anything is written, and stays what it was. Before, each of these
// reported success and left a regular file in its place.
TEST_F(SpecialFiles, ASaveReplacesOnlyARegularFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make device nodes";
    const fs::path full = Folder / "full", fifo = Folder / "fifo", folder = Folder / "folder", link = Folder / "link";
    MakeNode(full, S_IFCHR, ::makedev(1, 7));
    MakeNode(fifo, S_IFIFO);
    MakeNode(folder, S_IFDIR);
    MakeNode(Folder / "null", S_IFCHR, ::makedev(1, 3));
    fs::create_symlink("null", link);
    const auto why = [](const fs::path& name, const char* kind) {
        return name.string() + " is not a regular file: it is " + kind;
    };
    const String device = "a character device";
    const String unchanged = "; the form is unchanged on disk";

    TResult r = Shell(Form(), "save " + full.string() + "\nsave " + link.string() + "\nnew " + fifo.string() +
                                  " --replace\nsave " + folder.string() + "\nget QUNCurrEdit1 Left\n");
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "Left = 0\n");
    EXPECT_EQ(r.Err, "qunlyx-ide: line 1: EInOutError: " + why(full, device.c_str()) + unchanged +
                         "\nqunlyx-ide: line 2: EInOutError: " + why(link, device.c_str()) + unchanged +
                         "\nqunlyx-ide: line 3: EInOutError: " + why(fifo, "a FIFO") + unchanged +
                         "\nqunlyx-ide: line 4: EInOutError: " + why(folder, "a folder") + unchanged + "\n");

    const struct {
        std::vector<String> args;
        String message;
    } commands[] = {
        {{"convert", Form(), full.string()}, why(full, device.c_str())},
        {{"convert", Form(), link.string()}, why(link, device.c_str())},
        {{"new", full.string(), "--replace"}, why(full, device.c_str()) + unchanged},
        {{"resources", "qunlyxdsgn", "--res", full.string()}, why(full, device.c_str())},
        {{"resources", "qunlyxdsgn", "--extract", "RCDATA/TDESABOUTFORM", fifo.string()}, why(fifo, "a FIFO")},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        r = Ide(c.args);
        EXPECT_EQ(r.Code, 1);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "qunlyx-ide: EInOutError: " + c.message + "\n");
    }
    EXPECT_EQ(TypeOf(full), S_IFCHR);
    EXPECT_EQ(TypeOf(Folder / "null"), S_IFCHR);
    EXPECT_EQ(TypeOf(link), S_IFLNK);
    EXPECT_EQ(TypeOf(fifo), S_IFIFO);
    EXPECT_EQ(TypeOf(folder), S_IFDIR);
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(Bytes(Form()), Saved);
}

} // namespace
