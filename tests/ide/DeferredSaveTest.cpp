// A session that defers saving, as the designer window's: its changes stay in memory until it
// saves, it knows whether the form has changes its file lacks, and a read-only file is no reason
// to refuse a change that may be saved under another name.
#include "IdeFixture.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace QunlyxIde;

namespace {

using DeferredSave = IdeTest;

String Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(DeferredSave, ChangesStayInMemoryUntilSavedAndUndoKnowsTheFilesState) {
    const auto form = Folder / "F.dfm";
    THost host(DefaultPackageDir());
    host.Packages().Load("qunlyxdsgn");
    std::ostringstream out;
    TSession session(host, out, false);
    session.Create(form.string());
    const String created = Bytes(form);
    session.SetDeferredSave(true);
    EXPECT_FALSE(session.Unsaved());
    session.Execute({"add", "TQUNCurrEdit"});
    session.Execute({"set", "QUNCurrEdit1", "Left", "7"});
    EXPECT_EQ(Bytes(form), created);
    EXPECT_TRUE(session.Unsaved());
    // Back to what the file holds is no change; an undo writes nothing.
    session.Execute({"undo"});
    session.Execute({"undo"});
    EXPECT_FALSE(session.Unsaved());
    EXPECT_EQ(Bytes(form), created);
    session.Execute({"redo"});
    EXPECT_TRUE(session.Unsaved());
    // The shell's save and the window's alike.
    session.Execute({"save"});
    EXPECT_EQ(Bytes(form), session.Document()->Text());
    EXPECT_FALSE(session.Unsaved());
    session.Execute({"redo"});
    EXPECT_TRUE(session.Unsaved());

    // A read-only file takes changes; saving it fails and keeps them, Save As writes them.
    ::chmod(form.c_str(), 0444);
    session.Execute({"set", "QUNCurrEdit1", "Left", "9"});
    const String saved = Bytes(form);
    EXPECT_THROW(session.Save(), EInOutError);
    EXPECT_TRUE(session.Unsaved());
    EXPECT_EQ(Bytes(form), saved);
    const auto copy = Folder / "G.dfm";
    session.Save(copy.string());
    EXPECT_FALSE(session.Unsaved());
    EXPECT_NE(Bytes(copy).find("Left = 9\n"), String::npos) << Bytes(copy);
    EXPECT_EQ(Bytes(form), saved);
    ::chmod(form.c_str(), 0644);

    // Saving after every change again: the next change is written.
    session.SetDeferredSave(false);
    session.Execute({"set", "QUNCurrEdit1", "Left", "11"});
    EXPECT_NE(Bytes(copy).find("Left = 11\n"), String::npos) << Bytes(copy);
    EXPECT_FALSE(session.Unsaved());
}

} // namespace
