#include "Json.h"

#include <gtest/gtest.h>

using namespace QunlyxIde;
using namespace std::string_literals;

namespace {

// The reader is what the tests of --json trust to tell JSON from what merely looks like it, so
// it must refuse each way a text can fail to be JSON.
TEST(JsonReader, TakesJsonAndRefusesWhatIsNot) {
    for (const char* json : {"{}", "[]", "null", " true ", "-0.5e+3", "\"\\u00e9\\ud83d\\ude00\\/\"",
                             "{\"a\": [1, {\"b\": null}], \"c\": \"x\"}", "\"\xc3\xa9\""}) {
        SCOPED_TRACE(json);
        EXPECT_NO_THROW(ParseJson(json));
    }
    const struct {
        String text;
        const char* why;
    } bad[] = {
        {"", "ends where a value belongs"},
        {"{} {}", "text after the value"},
        {"{\"a\": 1}\n{\"b\": 2}", "text after the value"},
        {"\"\xff\"", "not UTF-8"},
        {"\"\xc0\xaf\"", "not UTF-8"},
        {"\"\xed\xa0\x80\"", "not UTF-8"},
        {"\"a\0b\""s, "control character"},
        {"\"a\tb\"", "control character"},
        {"\"\\ud800\"", "lone high surrogate"},
        {"\"\\udc00\"", "lone low surrogate"},
        {"\"\\x41\"", "unknown escape"},
        {"\"open", "not closed"},
        {"01", "text after the value"},
        {"1.", "digit after the decimal point"},
        {"{\"a\" 1}", "expected ':'"},
        {"{a: 1}", "member name"},
        {"[1,]", "expected a value"},
        {"[1 2]", "expected ']'"},
        {"tru", "expected true"},
        {String(600, '['), "nested too deeply"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text.substr(0, 20));
        try {
            ParseJson(c.text);
            ADD_FAILURE() << "read as JSON";
        } catch (const EConvertError& e) {
            EXPECT_NE(e.Message().find(c.why), String::npos) << e.Message();
        }
    }
    const TJsonValue v = ParseJson("{\"a\": [1, 2.5, \"x\\n\"], \"b\": false}");
    ASSERT_EQ(v.Kind, TJsonValue::Object);
    ASSERT_NE(v.Find("a"), nullptr);
    EXPECT_EQ(v.Find("a")->Items.size(), 3u);
    EXPECT_EQ(v.Find("a")->Items[1].Num, 2.5);
    EXPECT_EQ(v.Find("a")->Items[2].Str, "x\n");
    EXPECT_EQ(v.Find("b")->Kind, TJsonValue::Boolean);
    EXPECT_EQ(v.Find("c"), nullptr);
}

// Whatever bytes the host is handed, it writes JSON: UTF-8 and escapes read back as they were,
// and each broken sequence becomes one replacement character.
TEST(JsonQuote, WritesJsonForAnyBytes) {
    const String replacement = "\xef\xbf\xbd";
    const struct {
        String bytes, readsBack;
    } cases[] = {
        {"plain", "plain"},
        {"quote \" backslash \\ slash /", "quote \" backslash \\ slash /"},
        {"nul \0 bell \a esc \x1b del \x7f"s, "nul \0 bell \a esc \x1b del \x7f"s},
        {"\r\n\t", "\r\n\t"},
        {"caf\xc3\xa9 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xf0\x9f\x98\x80"},
        {"\xff\xfe", replacement + replacement},
        {"a\xc3", "a" + replacement},
        {"\xe2\x82" "x", replacement + "x"},
        {"\xed\xa0\x80", replacement + replacement + replacement},
        {"\xc0\xaf", replacement + replacement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(JsonQuote(c.bytes));
        const TJsonValue v = ParseJson(JsonQuote(c.bytes));
        ASSERT_EQ(v.Kind, TJsonValue::Text);
        EXPECT_EQ(v.Str, c.readsBack);
        EXPECT_EQ(InvalidUtf8At(c.bytes).has_value(), c.bytes != c.readsBack);
    }
    EXPECT_EQ(InvalidUtf8At("ok \xc3\xa9 then \xff"), 11u);
}

} // namespace
