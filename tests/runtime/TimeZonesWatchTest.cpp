/*
 * These tests check that a zone watch keeps its token trusted only while the watched path still
 * leads to the same folder, and that its thread ends when it should. The fixture builds a small
 * database under a temporary root, and each test changes the file system and then reads the token.
 * A change reaches the token through another thread, so its effects are polled for with Await,
 * while the results of a direct call to Watch or Stop are checked at once. Threads are counted
 * against a number taken at the start of the test, so a watch already running in the process does
 * not disturb the result.
 */
#include "QUNLYXTimeZones.h"
#include "QUNLYXZoneWatch.h"
#include "TimeZonesTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <unistd.h>

using QUNLYXZoneWatch::TZoneWatch;
using TimeZonesTestSupport::Await;
using TimeZonesTestSupport::WatchingThreads;
namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)  // GCC
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)  // clang
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef UNDER_ADDRESS_SANITIZER
#define UNDER_ADDRESS_SANITIZER 0
#endif

namespace {

// The stream is a temporary, so the file is flushed and closed before the function returns. A
// rename that follows moves the whole content.
void WriteFile(const fs::path& path, const String& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

// A database folder two levels below a folder of the test's own: <root>/share/zoneinfo.
class ZoneWatch : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        FRoot = fs::temp_directory_path() / ("qunlyx-tzwatch-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        Fresh();
    }
    void TearDown() override { fs::remove_all(FRoot); }

    // Removing the whole root first lets a loop call this again after a case has renamed, removed
    // or linked parts of the path.
    void Fresh() {
        fs::remove_all(FRoot);
        WriteFile(Folder() / "tzdata.zi", "# version 2025a\n");
    }
    fs::path Folder() const { return FRoot / "share/zoneinfo"; }

    fs::path FRoot;
};

TEST_F(ZoneWatch, CountsWhatHappensInTheFolderAndNotBesideIt) {
    const size_t threads = WatchingThreads();
    TZoneWatch watch;
    watch.Watch(Folder());
    // Checked without waiting: the thread must already run under its name when Watch returns.
    EXPECT_EQ(WatchingThreads(), threads + 1);
    const std::uint64_t quiet = watch.Token();
    ASSERT_TRUE(TZoneWatch::Trusted(quiet));
    // The same folder, spelt otherwise, is the same watch.
    watch.Watch(Folder().string() + "/");
    EXPECT_EQ(watch.Token(), quiet);

    // Beside the path: a sibling of a folder on it, an entry of a parent that is not on it. Had
    // either counted as the path changing, the token would be untrusted once the folder's own
    // event, which comes after them, is seen.
    WriteFile(FRoot / "share/locale/README", "not the database");
    WriteFile(FRoot / "zoneinfo", "not the database either");
    WriteFile(Folder() / "tzdata.zi.new", "# version 2025b\n");
    fs::rename(Folder() / "tzdata.zi.new", Folder() / "tzdata.zi");
    EXPECT_TRUE(Await([&] { return watch.Token() != quiet; }));
    EXPECT_TRUE(TZoneWatch::Trusted(watch.Token()));

    watch.Stop();
    EXPECT_FALSE(TZoneWatch::Trusted(watch.Token()));
    EXPECT_TRUE(Await([&] { return WatchingThreads() == threads; }));
}

TEST_F(ZoneWatch, StopsVouchingWhenThePathLeadsElsewhere) {
    const struct {
        const char* what;
        void (*change)(const fs::path& root);
    } cases[] = {
        {"the folder renamed", [](const fs::path& root) { fs::rename(root / "share/zoneinfo", root / "share/old"); }},
        {"the folder removed", [](const fs::path& root) { fs::remove_all(root / "share/zoneinfo"); }},
        {"a parent renamed", [](const fs::path& root) { fs::rename(root / "share", root / "old"); }},
        {"a parent replaced by a link to it",
         [](const fs::path& root) {
             fs::rename(root / "share", root / "old");
             // The link's target is relative to the folder that holds the link, so share/zoneinfo
             // still reaches the same files through old. Trust must be lost all the same.
             fs::create_directory_symlink("old", root / "share");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        TZoneWatch watch;
        watch.Watch(Folder());
        ASSERT_TRUE(TZoneWatch::Trusted(watch.Token()));
        c.change(FRoot);
        EXPECT_TRUE(Await([&] { return !TZoneWatch::Trusted(watch.Token()); }));
    }
}

TEST_F(ZoneWatch, DoesNotWatchWhatItCannotVouchFor) {
    fs::create_directory_symlink("share", FRoot / "link");
    const struct {
        const char* what;
        String path;
    } cases[] = {
        {"a relative path", fs::relative(Folder(), fs::current_path())},
        {"a path through a symbolic link", FRoot / "link/zoneinfo"},
        {"a folder that is not there", FRoot / "share/elsewhere"},
        {"a file", Folder() / "tzdata.zi"},
    };
    const size_t threads = WatchingThreads();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TZoneWatch watch;
        // Starting from a good watch shows that a refused path also withdraws the trust and ends
        // the thread that was there.
        watch.Watch(Folder());
        const std::uint64_t before = watch.Token();
        watch.Watch(c.path);
        EXPECT_FALSE(TZoneWatch::Trusted(watch.Token()));
        // Bit 0 is masked off, so the rest of the token must change too: going from 5 to 4 would
        // fail here, from 5 to 6 would pass.
        EXPECT_NE(watch.Token() & ~std::uint64_t{1}, before & ~std::uint64_t{1});
        // The watch is still in scope here, so it is the refused call, not the destructor, that
        // must end the thread.
        EXPECT_TRUE(Await([&] { return WatchingThreads() == threads; }));
    }
}

// The system's database for the span of a test, whatever TZDIR says.
class TSystemDatabase {
public:
    TSystemDatabase() {
        if (const char* dir = std::getenv("TZDIR")) FSaved = dir;
        ::unsetenv("TZDIR");
    }
    ~TSystemDatabase() {
        if (FSaved) ::setenv("TZDIR", FSaved->c_str(), 1);
    }
    TSystemDatabase(const TSystemDatabase&) = delete;
    TSystemDatabase& operator=(const TSystemDatabase&) = delete;

private:
    // Empty when TZDIR was not set, which differs from set to an empty text; the destructor then
    // leaves it unset.
    std::optional<String> FSaved;
};

// A second copy of the runtime, loaded and unloaded as a host does with a package: its watch's
// destructor runs when the library goes, and takes the thread with it.
TEST_F(ZoneWatch, TheThreadGoesWithTheLibrary) {
#if UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer takes the copy's globals for a violation of the one-definition rule";
#endif
    Dl_info runtime{};
    ASSERT_TRUE(::dladdr(reinterpret_cast<void*>(&QUNLYXTimeZones::GetTimeZoneArray), &runtime));
    const fs::path copy = FRoot / "libqunlyxrt-copy.so";
    // Loading the same file again would only add a reference to the library already loaded, and
    // dlclose would not unload it.
    fs::copy_file(runtime.dli_fname, copy);
    const TSystemDatabase system;

    const size_t threads = WatchingThreads();
    void* library = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library) << ::dlerror();
    using TGetArray = QUNLYXTimeZones::TQUNTimeZoneArray (*)();
    // The mangled name carries the namespace and the function's name but not its return type, so
    // TGetArray must be kept in step by hand.
    const auto getArray = reinterpret_cast<TGetArray>(::dlsym(library, "_ZN15QUNLYXTimeZones16GetTimeZoneArrayEv"));
    ASSERT_TRUE(getArray) << ::dlerror();
    // The returned array is a temporary that is destroyed in this statement, before the library
    // that made it is closed.
    EXPECT_FALSE(getArray().empty());
    EXPECT_EQ(WatchingThreads(), threads + 1);
    ASSERT_EQ(::dlclose(library), 0) << ::dlerror();
    EXPECT_TRUE(Await([&] { return WatchingThreads() == threads; }));
}

} // namespace
