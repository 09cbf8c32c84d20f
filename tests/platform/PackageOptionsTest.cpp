/*
 * Checks the byte record that WritePackageOptions makes and ReadPackageOptions takes apart: a
 * version byte, two strings, a count and the named options, with a length byte before each string.
 * Round trips compare a whole TPackageOptions after writing and reading. The other tests feed one
 * bad value at a time to the writer or the reader and look for a fragment of the exception's
 * message, so wording and offsets count as behaviour here.
 */
#include "packages/PackageOptions.h"

#include <gtest/gtest.h>

namespace {

TPackageOptions Sample() {
    // ©, – and € lie outside ASCII but inside code page 1252, and the option without a value
    // checks that a zero length survives the round trip.
    return {"WinTypes=Windows;WinProcs=Windows;", "Café © 2024 – €", {{"Compiler", "GNU 12.2.0"}, {"Empty", ""}}};
}

TEST(PackageOptions, WritesShortStringsOfCodePage1252) {
    // The description is 9 bytes of UTF-8 but 6 characters, and its length byte counts the
    // converted characters: é goes from C3 A9 to E9, € from E2 82 AC to 80.
    const std::vector<Byte> bytes = WritePackageOptions({"A=B;", "Caf\xC3\xA9 \xE2\x82\xAC", {{"X", "1"}}});
    const std::vector<Byte> expected = {1,    4,   'A', '=', 'B', ';',              // version, aliases
                                        6,    'C', 'a', 'f', 0xE9, ' ', 0x80,       // é and € in code page 1252
                                        1,    1,   'X', 1,   '1'};                  // one further option
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(ReadPackageOptions(WritePackageOptions(Sample()), "options"), Sample());
    EXPECT_EQ(ReadPackageOptions(WritePackageOptions({}), "options"), TPackageOptions{});
}

TEST(PackageOptions, WhatCannotBeWrittenIsRefused) {
    const struct {
        const char* what;
        TPackageOptions options;
        const char* message;
    } cases[] = {
        {"256 characters", {String(256, 'x'), "", {}}, "The package option UnitAliases is longer than 255 characters"},
        {"not in code page 1252", {"", "Ω", {}}, "The package option Description 'Ω' is not text of code page 1252"},
        {"a zero", {"", String("a\0b", 3), {}}, "is not text of code page 1252 without zero characters"},
        {"invalid UTF-8", {"", "\xFF", {}}, "is not text of code page 1252"},
        {"a nameless option", {"", "", {{"", "1"}}}, "A package option needs a name"},
        {"too many options", {"", "", std::vector<std::pair<String, String>>(256, {"N", "V"})}, "more than 255 further build options"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            WritePackageOptions(c.options);
            ADD_FAILURE() << "written";
        } catch (const EWriteError& e) {
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
    }
    // 255 is the largest length one byte can hold, so this size must still pass, right beside the
    // 256 refused above.
    EXPECT_NO_THROW(WritePackageOptions({String(255, 'x'), "", {}}));
}

TEST(PackageOptions, AMalformedRecordNamesItsOffset) {
    const std::vector<Byte> good = WritePackageOptions({"A=B;", "D", {{"X", "1"}}});  // 1 4 A=B; 1 D 1 1 X 1 1
    // Copies good with one byte replaced. Good has 13 bytes and its option count at offset 8, so
    // raising that count to 2 sends the reader to offset 13, just past the end, for a second
    // option.
    const auto with = [&](size_t at, Byte b) {
        std::vector<Byte> bytes = good;
        bytes[at] = b;
        return bytes;
    };
    const struct {
        const char* what;
        std::vector<Byte> bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "at offset 0: truncated before the format version"},
        {"a later version", with(0, 2), "at offset 0: format version 2 is not 1"},
        {"aliases past the end", with(1, 200), "at offset 2: the unit alias list of 200 characters runs past the end of the record"},
        {"cut after the description", std::vector<Byte>(good.begin(), good.begin() + 8), "at offset 8: truncated before the count of further options"},
        {"one option too many", with(8, 2), "at offset 13: truncated before an option's name"},
        {"a zero in the text", with(3, 0), "at offset 2: the unit alias list is not text"},
        {"left over", [&] { auto b = good; b.push_back(0); return b; }(), "at offset 13: bytes left over after the last option"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ReadPackageOptions(c.bytes, "libx.so, PACKAGEOPTIONS");
            ADD_FAILURE() << "read";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message().rfind("libx.so, PACKAGEOPTIONS: malformed package options ", 0), 0u) << e.Message();
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
    }
}

} // namespace
