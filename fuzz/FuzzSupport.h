// FuzzSupport: what the fuzz targets share: a finding ends the run with a message, and a scratch
// folder of the process's own for targets whose code under test reads files.
#pragma once

#include "rtl/SysUtils.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>

namespace Fuzz {

// An oracle's finding: libFuzzer saves the input that led here when the process aborts.
[[noreturn]] inline void Fail(const String& What) {
    std::fprintf(stderr, "FINDING: %s\n", What.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool Holds, const String& What) {
    if (!Holds) Fail(What);
}

// Bytes as a C++ string literal's body, so a finding's message shows what to paste into a test.
String Quoted(std::span<const Byte> Bytes);
inline String Quoted(const String& Text) { return Quoted({reinterpret_cast<const Byte*>(Text.data()), Text.size()}); }

// A folder of this process's own under $TMPDIR (/dev/shm when there is one, as the targets
// write there on every input), removed when the process exits.
const std::filesystem::path& ScratchFolder();

// Replaces the file with the bytes.
void WriteFile(const std::filesystem::path& File, std::span<const Byte> Bytes);

} // namespace Fuzz
