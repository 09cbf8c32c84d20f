// Single commands that change one form file at once, through a link and through its target:
// each reads what the one before wrote, so none of their changes is lost.
#include "IdeFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using ConcurrentChanges = IdeTest;

TEST_F(ConcurrentChanges, WritersThroughALinkAndItsTargetLoseNothing) {
    fs::create_directory(Folder / "real");
    const String target = (Folder / "real" / "F.dfm").string(), link = (Folder / "F.dfm").string();
    ASSERT_EQ(Ide({"new", target}).Code, 0);
    fs::create_symlink("real/F.dfm", link);
    constexpr int perWriter = 12;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            int failed = 0;
            for (int i = 0; i < perWriter; ++i) failed += Ide({"add", w == 0 ? link : target, "TQUNCurrEdit"}).Code != 0;
            ::_exit(failed ? 1 : 0);
        }
    }
    for (const pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const TResult r = Ide({"get", link, "QUNCurrEdit" + IntToStr(2 * perWriter), "Name"});
    EXPECT_EQ(r.Out, "Name = QUNCurrEdit" + IntToStr(2 * perWriter) + "\n") << r.Err;
    EXPECT_TRUE(fs::is_symlink(link));
    // The lock is gone with its last holder: the folders hold the form and the link only.
    size_t entries = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Folder)) entries += entry.path().extension() != ".reg";
    EXPECT_EQ(entries, 3u);  // real, real/F.dfm, F.dfm
}

} // namespace
