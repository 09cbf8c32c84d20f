/*
 * Saves a memory stream over plain files, links and links to links, and checks what is left on
 * disk. The cases run one after another in a scratch directory: the loop clears the last case,
 * builds the file and links, saves through the name out.txt, then reads back content, mode, links
 * and the list of names. The process umask is fixed for the whole run, since the mode of a new
 * file depends on it.
 */
#include "rtl/Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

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
    // mkdtemp overwrites the six X in place, so the template has to be a writable string and is
    // read as the path only afterwards.
    String folder = (fs::temp_directory_path() / "vcl40-streams-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const fs::path dir = folder;
    // With 022 a file created as 0666 ends up 0644, the mode expected where no file was there
    // before.
    const mode_t umaskBefore = ::umask(022);
    const struct {
        const char* what;
        const char* link;  // empty: the name is the file itself
        unsigned mode;     // of the file before; 0: there was none
        unsigned expected;
    } cases[] = {
        {"a new file", "", 0, 0644},
        {"a private file", "", 0600, 0600},
        {"a read-only file", "", 0440, 0440},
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
            // The temporary stream is closed at the end of this statement, so the text is on disk
            // before a mode such as 0440 takes away write permission.
            std::ofstream(target) << "old";
            fs::permissions(target, static_cast<fs::perms>(c.mode));
        }
        if (linked) {
            // Here out.txt leads to second and second to sub/target.txt; relative links resolve
            // from the folder they lie in.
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

} // namespace
