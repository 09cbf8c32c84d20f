// SameText: names compared as the class library compares identifiers, ASCII letters alike in
// either case and every other byte as it stands.
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(SameText, IgnoresTheCaseOfAsciiLettersOnly) {
    const struct {
        String a, b;
        bool same;
    } cases[] = {
        {"Caption", "CAPTION", true},
        {"qunlyxdsgn", "QunlyxDsgn", true},
        {"", "", true},
        {"Caption", "Captions", false},
        {"Captions", "Caption", false},
        {"Text1", "Text2", false},
        {"a_1", "A_1", true},
        {"[", "{", false},  // 0x5B and 0x7B: 0x20 apart, but not letters
        {"@", "`", false},
        {"\xC3\xA4", "\xC3\x84", false},  // ä and Ä: not ASCII, compared as they stand
        {"\xC3\xA4", "\xC3\xA4", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        EXPECT_EQ(SameText(c.a, c.b), c.same);
        EXPECT_EQ(SameText(c.b, c.a), c.same);
    }
}

} // namespace
