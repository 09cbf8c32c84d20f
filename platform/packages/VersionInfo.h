// VersionInfo: the version information resource (RT_VERSION, id 1), read and written.
//
// The resource is a tree of blocks, each its length, its value's length, its type (text or
// binary), a UTF-16LE key, then its value and its children, each at a DWORD: VS_VERSION_INFO
// holds the fixed part (the file and product versions, flags, OS and type) and the children
// StringFileInfo, with one string table keyed by language and code page, and VarFileInfo, with
// the translation entry. Every length is checked against the block that holds it; what does not
// hold is an EReadError that names where the bytes came from and the offset.
#pragma once

#include "rtl/System.h"

#include <array>
#include <span>
#include <utility>
#include <vector>

// The fixed part, one string table and its translation entry.
struct TVersionInfo {
    std::array<Word, 4> FileVersion{};  // 1.5.0.0 is {1, 5, 0, 0}
    std::array<Word, 4> ProductVersion{};
    Cardinal FileFlagsMask = 0;
    Cardinal FileFlags = 0;
    Cardinal FileOS = 4;  // 32-bit Windows
    Cardinal FileType = 1;
    Cardinal FileSubtype = 0;
    Word Language = 0;
    Word CodePage = 1252;
    // Name and value, in the order written; an empty value is written as one zero character.
    std::vector<std::pair<String, String>> Strings;

    friend bool operator==(const TVersionInfo&, const TVersionInfo&) = default;
};

// The resource's bytes; a block larger than the format's 65535 bytes, or text that is not valid
// UTF-8 without zero characters, is an EWriteError.
std::vector<Byte> WriteVersionInfo(const TVersionInfo& Info);
// Reads what WriteVersionInfo writes; of several string tables, the first. Where names the
// bytes in messages.
TVersionInfo ReadVersionInfo(std::span<const Byte> Bytes, const String& Where);
