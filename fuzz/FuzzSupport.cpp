/*
 * Turns raw bytes into text that can be pasted as a literal, and gives a fuzz target a scratch
 * folder made on first use and deleted when static objects are destroyed. A failed folder or file
 * operation ends in Fail, as a finding does.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

namespace Fuzz {

String Quoted(std::span<const Byte> Bytes) {
    String out;
    for (Byte b : Bytes) {
        if (b == '"' || b == '\\') {
            out += '\\';
            out += char(b);
        } else if (b >= 0x20 && b < 0x7F) {
            out += char(b);
        } else {
            char code[8];
            // The empty pair of quotes ends the literal after the escape: bytes 01 61 give
            // \x01""a, where the a cannot be read as another hex digit.
            std::snprintf(code, sizeof code, "\\x%02x\"\"", b);
            out += code;
        }
    }
    return '"' + out + '"';
}

namespace {

std::filesystem::path MakeScratchFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    String pattern = (base / "qunlyx-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Fail("cannot make a scratch folder under " + base.string());
    return pattern;
}

struct TScratch {
    std::filesystem::path Folder = MakeScratchFolder();
    ~TScratch() {
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }
};

} // namespace

const std::filesystem::path& ScratchFolder() {
    static const TScratch scratch;
    return scratch.Folder;
}

void WriteFile(const std::filesystem::path& File, std::span<const Byte> Bytes) {
    std::ofstream out(File, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    // Closing flushes the buffer, so the test below also sees a write that fails only then.
    out.close();
    if (!out) Fail("cannot write " + File.string());
}

} // namespace Fuzz
