// PackageOptions: the record of a package's build options, its PACKAGEOPTIONS raw-data resource.
//
// The build writes it (tools/qunlyx-rc, from a package's .options file and what the build itself
// knows) and the IDE reads it. The record, little-endian, each string a ShortString (a length
// byte, then that many characters of code page 1252, no terminating zero):
//
//   Byte         format version, 1
//   ShortString  the unit alias list, "OldUnit=NewUnit;" pairs as the compiler takes them
//   ShortString  the package description
//   Byte         the count of the further options
//   per option:  ShortString name, ShortString value (the compiler that built the package,
//                the build configuration, and whatever the .options file adds)
//
// Readers take the fields they know and need not understand the further options; a record of a
// later format version is refused rather than misread.
#pragma once

#include "rtl/SysUtils.h"

#include <span>
#include <utility>
#include <vector>

struct TPackageOptions {
    String UnitAliases;
    String Description;
    std::vector<std::pair<String, String>> Options;

    friend bool operator==(const TPackageOptions&, const TPackageOptions&) = default;
};

inline constexpr Byte PackageOptionsVersion = 1;

// The record's bytes; an EWriteError naming the field when a string is longer than 255
// characters, holds a zero or a character that code page 1252 has not, or there are more than
// 255 further options.
std::vector<Byte> WritePackageOptions(const TPackageOptions& Options);
// Reads what WritePackageOptions writes; an EReadError naming Where and the offset when the
// record is truncated, has bytes left over or is of another format version.
TPackageOptions ReadPackageOptions(std::span<const Byte> Bytes, const String& Where);
