#include "Json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

using namespace QunlyxIde;
using namespace std::string_literals;
using nlohmann::json;

namespace {

const String Replacement = "\xef\xbf\xbd";

// The tests of --json read the host's answers with nlohmann's parser and trust it to tell JSON
// from what merely looks like it: each slip a hand-made writer can make must fail them.
TEST(JsonAnswers, TheTestsParserRefusesWhatIsNotJson) {
    const String bad[] = {
        "", "{} {}", "{\"a\": 1}\n{\"b\": 2}",                // no value, or more than one
        "\"\xff\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"",        // bytes that are not UTF-8
        "\"\xf4\x90\x80\x80\"",                                // past U+10FFFF
        "\"a\0b\""s, "\"a\tb\"", "\"a\nb\"",                   // raw control characters
        "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"",    // lone surrogates
        "01", "-01", "1.", "+1", "NaN",                        // numbers JSON does not have
        "\"\\x41\"", "\"open", "'a'", "{\"a\" 1}", "{a: 1}", "[1,]", "[1 2]", "tru", "/* c */ 1",
    };
    for (const String& text : bad) {
        SCOPED_TRACE(text);
        json v;
        EXPECT_THROW(v = json::parse(text), json::parse_error);
    }
}

// Whatever bytes the host is handed, it writes JSON: UTF-8 and escapes read back as they were,
// and each broken sequence becomes one replacement character.
TEST(JsonQuote, WritesJsonForAnyBytes) {
    const struct {
        String bytes, readsBack;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"quote \" backslash \\ slash /", "quote \" backslash \\ slash /"},
        {"nul \0 bell \a esc \x1b del \x7f"s, "nul \0 bell \a esc \x1b del \x7f"s},
        {"\r\n\t\b\f\x1f", "\r\n\t\b\f\x1f"},
        {"caf\xc3\xa9 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xf0\x9f\x98\x80"},
        {"\xff\xfe", Replacement + Replacement},
        {"a\xc3", "a" + Replacement},
        {"\xe2\x82" "x", Replacement + "x"},
        // A surrogate encoded in UTF-8, as CESU-8 and Java write it, is no character.
        {"\xed\xa0\x80", Replacement + Replacement + Replacement},
        {"\xed\xa0\xbd\xed\xb8\x80", Replacement + Replacement + Replacement + Replacement + Replacement + Replacement},
        // Overlong forms and code points past U+10FFFF.
        {"\xc0\xaf", Replacement + Replacement},
        {"\xe0\x80\xaf", Replacement + Replacement + Replacement},
        {"\xf4\x90\x80\x80", Replacement + Replacement + Replacement + Replacement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(JsonQuote(c.bytes));
        const String quoted = JsonQuote(c.bytes);
        // One answer is one line: no break of the text may reach the output raw.
        EXPECT_EQ(quoted.find_first_of("\n\r"), String::npos);
        json v;
        ASSERT_NO_THROW(v = json::parse(quoted));
        ASSERT_TRUE(v.is_string());
        EXPECT_EQ(v.get<String>(), c.readsBack);
        EXPECT_EQ(InvalidUtf8At(c.bytes).has_value(), c.bytes != c.readsBack);
    }
    EXPECT_EQ(InvalidUtf8At("ok \xc3\xa9 then \xff"), 11u);
}

// A whole answer, nested, with hostile names and values and the widest numbers, is one JSON
// value on one line that reads back to what was written, in the host's layout or compact; the
// layout adds blanks after separators only, never inside a string that holds a comma or colon.
TEST(JsonText, WritesOneValueThatReadsBack) {
    constexpr Int64 Least = std::numeric_limits<Int64>::min(), Most = std::numeric_limits<Int64>::max();
    const TJson value = {
        {"name\xff", "a\x01z\n"},
        {"numbers", {0, -7, 10, Least, Most}},
        {"yes", true},
        {"no", false},
        {"none", nullptr},
        {"empty", TJson::object()},
        {"tricky", "\\\",:\\"},
        {"nested", TJson::array({TJson::array(), TJson::object({{"k", "v"}}), ""})},
    };
    const json expected = {
        {"name" + Replacement, "a\x01z\n"},
        {"numbers", {0, -7, 10, Least, Most}},
        {"yes", true},
        {"no", false},
        {"none", nullptr},
        {"empty", json::object()},
        {"tricky", "\\\",:\\"},
        {"nested", json::array({json::array(), json::object({{"k", "v"}}), ""})},
    };
    for (const bool compact : {false, true}) {
        const String text = JsonText(value, compact);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find('\n'), String::npos);
        json v;
        ASSERT_NO_THROW(v = json::parse(text));
        EXPECT_EQ(v, expected);
        EXPECT_EQ(v["numbers"][3].get<Int64>(), Least);
        EXPECT_EQ(v["numbers"][4].get<Int64>(), Most);
        // Members keep the order they were added in.
        EXPECT_LT(text.find("numbers"), text.find("yes"));
        EXPECT_LT(text.find("yes"), text.find("no"));
        EXPECT_NE(text.find(compact ? "\"tricky\":\"\\\\\\\",:\\\\\"" : "\"tricky\": \"\\\\\\\",:\\\\\""), String::npos);
    }
    EXPECT_EQ(JsonText({{"a", 1}, {"b", {1, 2}}}), "{\"a\": 1, \"b\": [1, 2]}");
    EXPECT_EQ(JsonText({{"a", 1}, {"b", {1, 2}}}, true), "{\"a\":1,\"b\":[1,2]}");
}

// An error is one object on one line, break included, whatever its message holds.
TEST(JsonError, IsOneObjectOnOneLine) {
    for (const int line : {0, 3}) {
        SCOPED_TRACE(line);
        const String text = JsonError(EConvertError("'\xff' is not\na number"), line);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
        json v;
        ASSERT_NO_THROW(v = json::parse(text)) << text;
        json expected = {{"error", "'" + Replacement + "' is not\na number"}, {"class", "EConvertError"}};
        if (line > 0) expected["line"] = line;
        EXPECT_EQ(v, expected) << text;
    }
}

} // namespace
