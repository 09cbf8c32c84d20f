// Forms and design settings the user may not write: refused before anything changes, with the
// file or the folder named, and nothing printed as if it had worked.
#include "IdeFixture.h"
#include "Session.h"

#include "platform/AsOtherUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace QunlyxIde;
namespace fs = std::filesystem;

namespace {

class Unwritable : public IdeTest {
protected:
    static String Bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static unsigned ModeOf(const fs::path& file) {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
        return st.st_mode & 07777;
    }
    static std::vector<String> Names(const fs::path& folder) {
        std::vector<String> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TResult Shell(const String& file, const String& script) { return ShellRun({file, "--keep-going"}, script, {"qunlyxdsgn"}); }
    // The step's result as text, so that it can come back from a child run as another user.
    static String Encoded(const TResult& r) { return std::to_string(r.Code) + '\n' + r.Out + '\x1f' + r.Err; }
    static TResult Decoded(const String& text) {
        const size_t line = text.find('\n'), unit = text.find('\x1f');
        if (line == String::npos || unit == String::npos || unit < line) return {-1, text, {}};
        return {std::stoi(text.substr(0, line)), text.substr(line + 1, unit - line - 1), text.substr(unit + 1)};
    }
    TResult As(bool nobody, const std::function<TResult()>& step) {
        return nobody ? Decoded(AsOtherUser::AsNobody([&] { return Encoded(step()); })) : step();
    }
};

// The single command, the shell and format alike refuse the file, and the form keeps its bytes
// and its mode: for root a file without write bits, for a user also a file others own and a
// folder they may not write in. The shell's form stays what the file holds.
TEST_F(Unwritable, AFormIsRefusedBeforeAnythingChanges) {
    if (!AsOtherUser::CanDrop()) GTEST_SKIP() << "needs root, to run cases as user 65534 beside root";
    const fs::path folder = Folder / "forms";
    const String form = (folder / "RO.dfm").string();
    const String readOnly = form + " is read-only";
    const String noFolder = "Cannot write in " + folder.string() + ": permission denied";
    const struct {
        const char* what;
        bool asNobody;
        unsigned mode, folderMode;
        String why;
    } cases[] = {
        {"root, a file without write bits", false, 0444, 0755, readOnly},
        {"a user, a file only its owner may write", true, 0644, 0777, readOnly},
        {"a user, a writable file in a folder they may not write in", true, 0666, 0755, noFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_EQ(Ide({"new", form}).Code, 0);
        ASSERT_EQ(Ide({"add", form, "TQUNCurrEdit"}).Code, 0);
        // CR LF line ends, so that format has something to change too.
        String text;
        for (char ch : Bytes(form)) text += ch == '\n' ? String("\r\n") : String(1, ch);
        std::ofstream(form, std::ios::binary | std::ios::trunc) << text;
        ::chmod(form.c_str(), c.mode);
        ::chmod(folder.c_str(), c.folderMode);
        const String unchanged = c.why + "; the form is unchanged on disk";

        TResult r = As(c.asNobody, [&] { return Ide({"set", form, "QUNCurrEdit1", "Left", "7"}); });
        EXPECT_EQ(r.Code, 1);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "qunlyx-ide: EInOutError: " + unchanged + "\n");

        r = As(c.asNobody, [&] { return Shell(form, "set QUNCurrEdit1 Left 7\nget QUNCurrEdit1 Left\nundo\n"); });
        EXPECT_EQ(r.Code, 1);
        EXPECT_EQ(r.Out, "Left = 0\n");
        EXPECT_EQ(r.Err, "qunlyx-ide: line 1: EInOutError: " + unchanged +
                             "\nqunlyx-ide: line 3: EInvalidOperation: Nothing to undo\n");

        r = As(c.asNobody, [&] { return Ide({"format", form}); });
        EXPECT_EQ(r.Code, 1);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "qunlyx-ide: EInOutError: " + c.why + "\n");

        EXPECT_EQ(Bytes(form), text);
        EXPECT_EQ(ModeOf(form), c.mode);
        EXPECT_EQ(Names(folder), std::vector<String>{"RO.dfm"});
        ::chmod(folder.c_str(), 0755);
    }
}

// A save that fails where the check before the command could not see it coming (the write
// runs out of room) takes the change back, so that the form in memory is the one on disk; an
// undo that cannot be saved leaves the form and its history as they were, and a folder put
// where the file was is refused before the command changes anything.
TEST_F(Unwritable, TheShellsFormStaysWhatTheFileHolds) {
    const fs::path form = Folder / "F.dfm";
    THost host(DefaultPackageDir());
    host.Packages().Load("qunlyxdsgn");
    std::ostringstream out;
    TSession session(host, out, false);
    session.Create(form.string());
    session.Execute({"add", "TQUNCurrEdit"});
    session.Execute({"set", "QUNCurrEdit1", "Left", "7"});
    const String saved = Bytes(form);
    out.str("");

    ::chmod(form.c_str(), 0444);
    try {
        session.Execute({"undo"});
        ADD_FAILURE() << "the undo was saved";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), form.string() + " is read-only; the form is unchanged on disk");
    }
    EXPECT_EQ(session.Document()->Text(), saved);
    EXPECT_EQ(session.History().UndoCount(), 2u);
    EXPECT_EQ(session.History().RedoCount(), 0u);
    ::chmod(form.c_str(), 0644);

    {
        // A file size limit makes the write fail as a full disk would, past every check.
        struct rlimit before {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto signalBefore = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = before;
        small.rlim_cur = 16;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        String message;
        try {
            session.Execute({"set", "QUNCurrEdit1", "Left", "9"});
        } catch (const EInOutError& e) {
            message = e.Message();
        }
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, signalBefore);
        EXPECT_TRUE(message.ends_with("; the form is unchanged on disk, and the change is taken back")) << message;
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(session.Document()->Text(), saved);
    EXPECT_EQ(Bytes(form), saved);
    EXPECT_EQ(session.History().UndoCount(), 2u);

    fs::remove(form);
    fs::create_directory(form);
    try {
        session.Execute({"set", "QUNCurrEdit1", "Left", "9"});
        ADD_FAILURE() << "the change was saved";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), form.string() + " is not a regular file: it is a folder; the form is unchanged on disk");
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(session.Document()->Text(), saved);
    EXPECT_EQ(session.History().UndoCount(), 2u);
    fs::remove(form);

    session.Execute({"undo"});
    EXPECT_EQ(out.str(), "Undone: set QUNCurrEdit1 Left 7\n");
    EXPECT_EQ(Bytes(form), session.Document()->Text());
    EXPECT_NE(Bytes(form), saved);
}

// The About/Config dialog's OK saves the design settings: a settings file the user may not
// write, or a folder they may not write in, fails the command and leaves the file as it was.
TEST_F(Unwritable, TheDesignSettingsAreRefusedBeforeTheyChange) {
    if (!AsOtherUser::CanDrop()) GTEST_SKIP() << "needs root, to run cases as user 65534 beside root";
    const fs::path folder = Folder / "settings";
    const fs::path store = folder / "HKEY_CURRENT_USER.reg";
    setenv("VCL40_REGISTRY", store.c_str(), 1);
    const struct {
        const char* what;
        bool asNobody;
        unsigned mode, folderMode;
        String why;
    } cases[] = {
        {"root, a file without write bits", false, 0444, 0755, store.string() + " is read-only"},
        {"a user, a file only its owner may write", true, 0644, 0777, store.string() + " is read-only"},
        {"a user, a writable file in a folder they may not write in", true, 0666, 0755,
         "Cannot write in " + folder.string() + ": permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const String text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vandrosk\\QUNLYX]\r\n\"ThousSep\"=dword:00000000\r\n\r\n";
        std::ofstream(store, std::ios::binary) << text;
        ::chmod(store.c_str(), c.mode);
        ::chmod(folder.c_str(), c.folderMode);
        const TResult r = As(c.asNobody, [&] {
            return Ide({"verb", "TQUNCurrEdit", "0", "--dialog", "click TabSheet2; check ThousandsCB; key Enter"});
        });
        EXPECT_EQ(r.Code, 1);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "qunlyx-ide: ERegistryException: " + c.why + "; the stored values are unchanged\n");
        EXPECT_EQ(Bytes(store), text);
        EXPECT_EQ(ModeOf(store), c.mode);
        const std::vector<String> names = Names(folder);
        EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const String& n) { return n.find(".tmp") != String::npos; }))
            << names.size();
        ::chmod(folder.c_str(), 0755);
    }
}

} // namespace
