#include "rtl/Streams.h"

#include "platform/AsOtherUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

String ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps the permission bits with setuid, setgid and sticky, and drops the file type bits, so that
// the result compares with a plain 0644.
unsigned ModeOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st.st_mode & 07777;
}

// Saving replaces what the name stands for: the file behind a link, with the mode it had.
TEST(Streams, SaveToFileReplacesTheTargetOfALinkAndKeepsItsMode) {
    String folder = (fs::temp_directory_path() / "vcl40-streams-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const fs::path dir = folder;
    const mode_t umaskBefore = ::umask(022);
    const struct {
        const char* what;
        const char* link;  // empty: the name is the file itself
        unsigned mode;     // of the file before; 0: there was none
        unsigned expected;
    } cases[] = {
        {"a new file", "", 0, 0644},
        {"a private file", "", 0600, 0600},
        {"a file only its group may write", "", 0464, 0464},
        {"a relative link", "sub/target.txt", 0600, 0600},
        {"a link to a link", "second", 0640, 0640},
        {"a link to a file not made yet", "sub/target.txt", 0, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "sub");
        fs::remove(dir / "out.txt");
        fs::remove(dir / "second");
        fs::create_directory(dir / "sub");
        const bool linked = *c.link != '\0';
        const fs::path target = linked ? dir / "sub/target.txt" : dir / "out.txt";
        if (c.mode) {
            std::ofstream(target) << "old";
            fs::permissions(target, static_cast<fs::perms>(c.mode));
        }
        if (linked) {
            if (String(c.link) == "second") fs::create_symlink("sub/target.txt", dir / "second");
            fs::create_symlink(c.link, dir / "out.txt");
        }
        TMemoryStream(std::vector<Byte>{'n', 'e', 'w'}).SaveToFile((dir / "out.txt").string());
        EXPECT_EQ(ReadText(target), "new");
        EXPECT_EQ(ModeOf(target), c.expected);
        EXPECT_EQ(fs::is_symlink(dir / "out.txt"), linked);
        if (linked) {
            EXPECT_EQ(fs::read_symlink(dir / "out.txt").string(), c.link);
        }
        // No temporary is left beside the file.
        std::vector<String> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            names.push_back(entry.path().lexically_relative(dir).string());
        std::sort(names.begin(), names.end());
        std::vector<String> expected = {"out.txt", "sub"};
        if (String(c.link) == "second") expected.push_back("second");
        if (linked) expected.push_back("sub/target.txt");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }
    ::umask(umaskBefore);
    fs::remove_all(dir);
}

// A file the user may not write, or a folder they may not make a file in, is refused before
// anything is written: the file keeps its bytes and its mode, and no temporary is left. A file
// without write bits is refused to root as well; the rest is what a user without root rights
// meets, so those cases run as user 65534.
TEST(Streams, ReplaceFileRefusesWhatTheUserMayNotWrite) {
    if (!AsOtherUser::CanDrop()) GTEST_SKIP() << "needs root, to run cases as user 65534 beside root";
    String folder = (fs::temp_directory_path() / "vcl40-streams-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    ::chmod(folder.c_str(), 0755);
    const fs::path dir = fs::path(folder) / "case";
    const String file = (dir / "out.txt").string(), link = (dir / "link.txt").string();
    const String readOnly = file + " is read-only", noFolder = "Cannot write in " + dir.string() + ": permission denied";
    const struct {
        const char* what;
        unsigned mode;  // of the file; 0: there is none
        unsigned folderMode;
        bool asNobody, nobodyOwnsFile, throughLink;
        String message;  // empty: replaced
    } cases[] = {
        {"root, no write bit", 0444, 0755, false, false, false, readOnly},
        {"root, no write bit, through a link", 0555, 0755, false, false, true, link + " is read-only"},
        {"root, write bits for others only", 0446, 0755, false, false, false, ""},
        {"a user, a file they may write", 0664, 0777, true, true, false, ""},
        {"a user, their own file without a write bit", 0444, 0777, true, true, false, readOnly},
        {"a user, a file with write bits for its owner only", 0644, 0777, true, false, false, readOnly},
        {"a user, a writable file in a folder they may not write in", 0666, 0755, true, false, false, noFolder},
        {"a user, a new file in a folder they may not write in", 0, 0755, true, false, false, noFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directory(dir);
        if (c.mode) {
            std::ofstream(file) << "old";
            ::chmod(file.c_str(), c.mode);
            if (c.nobodyOwnsFile) {
                ASSERT_EQ(::chown(file.c_str(), AsOtherUser::Nobody, AsOtherUser::Nobody), 0);
            }
        }
        if (c.throughLink) fs::create_symlink("out.txt", link);
        ::chmod(dir.c_str(), c.folderMode);
        const auto replace = [&]() -> String {
            try {
                const String bytes = "new";
                ReplaceFile(c.throughLink ? link : file, std::span(reinterpret_cast<const Byte*>(bytes.data()), bytes.size()));
                return {};
            } catch (const EInOutError& e) {
                return e.Message();
            }
        };
        EXPECT_EQ(c.asNobody ? AsOtherUser::AsNobody(replace) : replace(), c.message);
        if (c.mode) {
            EXPECT_EQ(ReadText(file), c.message.empty() ? "new" : "old");
            EXPECT_EQ(ModeOf(file), c.mode);
        } else {
            EXPECT_FALSE(fs::exists(file));
        }
        std::vector<String> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::vector<String> expected;
        if (c.throughLink) expected.push_back("link.txt");
        if (c.mode) expected.push_back("out.txt");
        EXPECT_EQ(names, expected);
    }
    fs::remove_all(folder);
}

// What a test makes under a name that is no regular file: a folder, a FIFO, or a device node
// (the null, zero and full devices' numbers) made in the test's own folder, never /dev itself.
enum TNode { nFolder, nFifo, nNull, nZero, nFull };

void MakeNode(const fs::path& name, TNode node) {
    switch (node) {
        case nFolder: fs::create_directory(name); return;
        case nFifo: ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0) << name; return;
        case nNull: ASSERT_EQ(::mknod(name.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0) << name; return;
        case nZero: ASSERT_EQ(::mknod(name.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0) << name; return;
        case nFull: ASSERT_EQ(::mknod(name.c_str(), S_IFCHR | 0666, ::makedev(1, 7)), 0) << name; return;
    }
}

class StreamsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        String folder = (fs::temp_directory_path() / "vcl40-streams-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        Dir = folder;
    }
    void TearDown() override { fs::remove_all(Dir); }

    // One of the names that is no regular file, made afresh for each case.
    struct TSpecialName {
        const char* what;
        TNode node;
        bool throughLink;
        const char* kind;
    };
    // Makes the case's node (and the link to it), and gives the name a caller uses and the
    // refusal it must meet.
    std::pair<fs::path, String> Place(const TSpecialName& c) {
        const fs::path node = Node(), name = c.throughLink ? Dir / "link" : node;
        fs::remove_all(node);
        fs::remove(Dir / "link");
        MakeNode(node, c.node);
        if (c.throughLink) fs::create_symlink("node", name);
        return {name, name.string() + " is not a regular file: it is " + c.kind};
    }
    fs::path Node() const { return Dir / "node"; }

    fs::path Dir;
};

// A folder, a FIFO or an endless device is refused before a byte is read, at once (a FIFO with
// no writer would otherwise wait for ever, the zero device fill memory), through a link too.
TEST_F(StreamsFolder, OnlyARegularFileIsRead) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make device nodes";
    const TSpecialName cases[] = {
        {"a folder", nFolder, false, "a folder"},
        {"a FIFO", nFifo, false, "a FIFO"},
        {"the zero device", nZero, false, "a character device"},
        {"a link to the null device", nNull, true, "a character device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [name, expected] = Place(c);
        try {
            TMemoryStream stream;
            stream.LoadFromFile(name.string());
            ADD_FAILURE() << "read " << stream.Bytes().size() << " bytes";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), expected);
        }
        try {
            TReadFile::OpenIfExists(name.string());
            ADD_FAILURE() << "opened";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), expected);
        }
    }
    EXPECT_FALSE(TReadFile::OpenIfExists((Dir / "missing").string()));
}

// A file larger than the bound is refused with its size, without reading it; one the kernel gives
// no size for is read to its end, and refused once it passes the bound.
TEST_F(StreamsFolder, AReadIsBounded) {
    const fs::path large = Dir / "large.dfm";
    std::ofstream(large).close();
    fs::resize_file(large, (uintmax_t(256) << 20) + 1);  // sparse: no disk is filled
    try {
        ReadFileBytes(large.string());
        ADD_FAILURE() << "read";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "File " + large.string() + " is too large to read: 268435457 bytes, more than 256 MiB");
    }
    fs::resize_file(large, 5);
    EXPECT_EQ(ReadFileBytes(large.string()), std::vector<Byte>(5, 0));
    EXPECT_EQ(ReadFileBytes(large.string(), 5).size(), 5u);
    EXPECT_THROW(ReadFileBytes(large.string(), 4), EInOutError);

    const String status = "/proc/self/status";  // stat gives it size 0
    EXPECT_GT(ReadFileBytes(status).size(), 100u);
    try {
        ReadFileBytes(status, 100);
        ADD_FAILURE() << "read";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "File " + status + " is too large to read: more than 100 bytes");
    }
}

// Only a regular file is replaced: a folder, a FIFO or a device under the name, or at the end of
// a link, is refused before anything is written, and stays what it was with nothing beside it.
TEST_F(StreamsFolder, OnlyARegularFileIsReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make device nodes";
    const TSpecialName cases[] = {
        {"a folder", nFolder, false, "a folder"},
        {"a FIFO", nFifo, false, "a FIFO"},
        {"the full device", nFull, false, "a character device"},
        {"a link to the null device", nNull, true, "a character device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [name, expected] = Place(c);
        const fs::path node = Node();
        const std::vector<Byte> bytes{'n', 'e', 'w'};
        for (const bool checkOnly : {true, false}) {
            try {
                if (checkOnly) CheckReplaceable(name.string());
                else ReplaceFile(name.string(), bytes);
                ADD_FAILURE() << "replaced";
            } catch (const EInOutError& e) {
                EXPECT_EQ(e.Message(), expected);
            }
        }
        struct stat st {};
        ASSERT_EQ(::lstat(node.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
        EXPECT_EQ(fs::is_symlink(name), c.throughLink);
        size_t entries = 0;
        for (const auto& entry : fs::directory_iterator(Dir)) entries += entry.path() != node && entry.path() != name;
        EXPECT_EQ(entries, 0u);
    }
}

// Root rewriting another user's file leaves it theirs, with its mode, set-group-id bit included.
TEST_F(StreamsFolder, AReplacedFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to own a file as another user";
    const fs::path file = Dir / "theirs.dfm";
    std::ofstream(file) << "old";
    ASSERT_EQ(::chown(file.c_str(), 1234, 1234), 0);
    ASSERT_EQ(::chmod(file.c_str(), 02640), 0);
    ReplaceFile(file.string(), std::vector<Byte>{'n', 'e', 'w'});
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 1234u);
    EXPECT_EQ(st.st_mode & 07777, 02640u);
    EXPECT_EQ(ReadText(file), "new");
}

} // namespace
