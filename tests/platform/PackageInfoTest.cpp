/*
 * Checks the binary package information: how it is written, read back and refused when damaged.
 * One sample package is written to bytes, compared with a layout spelled out by hand and read back
 * into the same fields. The tests for damage start from those same bytes and cut or change them,
 * so their offsets depend on the sample's exact names and order. The rest covers which names may
 * be written and how a flags value is turned into words.
 */
#include "packages/PackageInfo.h"

#include <gtest/gtest.h>

namespace {

// The flags add up to 0x4C000002. Written out, the sample takes 33 bytes: the count of required
// packages is at offset 4, "rt" at 9, the count of units at 19 and the name "U" at 31. Changing a
// name here moves the offsets used below.
const TPackageInfo Sample{pfPackageModule | pfVersion4Produced | pfDesignOnly, {"rt", "vcl40"}, {{"Pkg", ufMainUnit | ufPackageUnit}, {"U", 0}}};

TEST(PackageInfo, WritesTheClassLibrarysLayout) {
    const std::vector<Byte> expected = {
        0x02, 0x00, 0x00, 0x4C,                                                         // flags
        2, 0, 0, 0, PackageNameHash("rt"), 'r', 't', 0, PackageNameHash("vcl40"), 'v', 'c', 'l', '4', '0', 0,
        2, 0, 0, 0, 0x03, PackageNameHash("Pkg"), 'P', 'k', 'g', 0, 0x00, PackageNameHash("U"), 'U', 0,
    };
    EXPECT_EQ(WritePackageInfo(Sample), expected);
    const TPackageInfo read = ReadPackageInfo(expected, "sample");
    EXPECT_EQ(read.Flags, Sample.Flags);
    EXPECT_EQ(read.Requires, Sample.Requires);
    ASSERT_EQ(read.Contains.size(), 2u);
    EXPECT_EQ(read.Contains[0].Name, "Pkg");
    EXPECT_EQ(read.Contains[0].Flags, 3);
    // The hash is the documented one, of the upper-cased name, so case does not change it.
    EXPECT_EQ(PackageNameHash("U"), 'U');
    // The hash so far is doubled and combined with the next upper-case letter by exclusive or:
    // 0x52 doubled is 0xA4, and with 0x54 that gives 0xF0.
    EXPECT_EQ(PackageNameHash("rt"), static_cast<Byte>(('R' << 1) ^ 'T'));
    EXPECT_EQ(PackageNameHash("vcl40"), PackageNameHash("VCL40"));
}

TEST(PackageInfo, EveryTruncationIsAnError) {
    const std::vector<Byte> whole = WritePackageInfo(Sample);
    // Includes cuts between two entries, such as size 29 right after the unit Pkg. These fail too,
    // because the count has already promised a second unit.
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_THROW(ReadPackageInfo(std::span(whole).first(size), "cut"), EReadError);
    }
}

TEST(PackageInfo, MalformedBytesNameTheirOffset) {
    // Takes the bytes by value, so each case damages a copy and the others still start from the
    // intact ones.
    const auto with = [](std::vector<Byte> bytes, size_t at, Byte value) {
        bytes[at] = value;
        return bytes;
    };
    const std::vector<Byte> whole = WritePackageInfo(Sample);
    std::vector<Byte> longer = whole;
    longer.push_back(0);
    const struct {
        const char* what;
        std::vector<Byte> bytes;
        // A count is checked against the space its entries need and not just against the bytes
        // left: 20 packages are refused although 25 bytes remain. A bad name is reported where it
        // starts, so the '/' at offset 10 gives offset 9.
        String message;
    } cases[] = {
        {"short flags", {1, 2}, "at offset 0: truncated: 4 bytes needed for the flags, 2 left"},
        {"count past the end", with(whole, 4, 20), "at offset 4: the count of required packages, 20, runs past the end (25 bytes are left)"},
        {"unit count past the end", with(whole, 19, 9), "at offset 19: the count of contained units, 9, runs past the end"},
        {"empty name", with(whole, 9, 0), "at offset 9: required package name '' is not a plain name"},
        {"path as a name", with(whole, 10, '/'), "at offset 9: required package name 'r/' is not a plain name"},
        {"no NUL", with(whole, whole.size() - 1, 'X'), "at offset 31: the name of a unit has no terminating NUL"},
        {"bytes after the units", longer, "at offset 33: 1 bytes follow the last contained unit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ReadPackageInfo(c.bytes, "pkg");
            ADD_FAILURE() << "read";
        } catch (const EReadError& e) {
            // rfind with position 0 can match at the very start alone, so this checks that the
            // message begins with the name given to the reader.
            EXPECT_EQ(e.Message().rfind("pkg: malformed package information ", 0), 0u) << e.Message();
            EXPECT_NE(e.Message().find(c.message), String::npos) << e.Message();
        }
    }
}

TEST(PackageInfo, OnlyPlainNamesAreWritten) {
    for (const char* name : {"", "a/b", "..", "qunlyx rt", "naïve"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsPlainName(name));
        // The writer refuses the same kind of name that the reader rejects, so it cannot produce
        // information that would fail to load.
        EXPECT_THROW(WritePackageInfo(TPackageInfo{pfPackageModule, {name}, {}}), EWriteError);
    }
    EXPECT_TRUE(IsPlainName("qunlyx_rt40"));
}

TEST(PackageInfo, FlagNames) {
    // Names follow the bits from low to high, with the producer last. The producer is the two-bit
    // number at 0x0C000000, so 0x84000014 gives producer-1, and it is listed even when it is 0. A
    // set bit without a name appears by its number, as 0x10 does with bit-4.
    const struct {
        Cardinal flags;
        std::vector<String> names;
    } cases[] = {
        {0x4C000003, {"never-build", "design-only", "package-module", "producer-3"}},
        {0x40000000, {"package-module", "producer-0"}},
        {0x84000014, {"run-only", "bit-4", "library-module", "producer-1"}},
        {0x00000008, {"ignore-duplicates", "producer-0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(PackageFlagNames(c.flags), c.names);
    }
}

} // namespace
