// StrToInt and StrToInt64: whole numbers as the class library reads them, decimal or with the
// '$' and "0x" prefixes of hexadecimal that form files and users write.
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(IntegerText, ReadsDecimalAndHexadecimalAsTheClassLibraryDoes) {
    // nullopt: an error; hexadecimal is the type's bit pattern, a magnitude after a minus.
    const struct {
        const char* text;
        std::optional<Longint> int32;
        std::optional<Int64> int64;
    } cases[] = {
        {"0", 0, 0},
        {"+7", 7, 7},
        {"-12", -12, -12},
        {"$FF", 255, 255},
        {"$ff", 255, 255},
        {"-$10", -16, -16},
        {"+$10", 16, 16},
        {"0x1F", 31, 31},
        {"0X1f", 31, 31},
        {"-0x1F", -31, -31},
        {"$7FFFFFFF", INT32_MAX, INT32_MAX},
        {"$80000000", INT32_MIN, 0x80000000LL},
        {"$FFFFFFFF", -1, 0xFFFFFFFFLL},
        {"-$80000000", INT32_MIN, INT32_MIN},
        {"-$80000001", std::nullopt, -0x80000001LL},
        {"$100000000", std::nullopt, 0x100000000LL},
        {"2147483647", INT32_MAX, INT32_MAX},
        {"-2147483648", INT32_MIN, INT32_MIN},
        {"2147483648", std::nullopt, 2147483648LL},
        {"$FFFFFFFFFFFFFFFF", std::nullopt, -1},
        {"$8000000000000000", std::nullopt, INT64_MIN},
        {"-$8000000000000000", std::nullopt, INT64_MIN},
        {"-$8000000000000001", std::nullopt, std::nullopt},
        {"$10000000000000000", std::nullopt, std::nullopt},
        {"9223372036854775807", std::nullopt, INT64_MAX},
        {"-9223372036854775808", std::nullopt, INT64_MIN},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"$", std::nullopt, std::nullopt},
        {"0x", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"--5", std::nullopt, std::nullopt},
        {"$-5", std::nullopt, std::nullopt},
        {"$+5", std::nullopt, std::nullopt},
        {"0x-5", std::nullopt, std::nullopt},
        {"$$5", std::nullopt, std::nullopt},
        {"12x", std::nullopt, std::nullopt},
        {"$1G", std::nullopt, std::nullopt},
        {"1F", std::nullopt, std::nullopt},
        {" 5", std::nullopt, std::nullopt},
        {"5 ", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QuotedStr(c.text));
        Longint narrow = 12345;
        EXPECT_EQ(TryStrToInt(c.text, narrow), c.int32.has_value());
        if (c.int32) {
            EXPECT_EQ(narrow, *c.int32);
            EXPECT_EQ(StrToInt(c.text), *c.int32);
        } else {
            EXPECT_EQ(narrow, 12345) << "a refused text leaves the value as it was";
            EXPECT_THROW(StrToInt(c.text), EConvertError);
        }
        Int64 wide = 12345;
        EXPECT_EQ(TryStrToInt64(c.text, wide), c.int64.has_value());
        if (c.int64) {
            EXPECT_EQ(wide, *c.int64);
            EXPECT_EQ(StrToInt64(c.text), *c.int64);
        } else {
            EXPECT_EQ(wide, 12345);
            EXPECT_THROW(StrToInt64(c.text), EConvertError);
        }
    }
}

TEST(IntegerText, AnErrorQuotesTheTextAndSaysWhetherItWasANumber) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"12x", "'12x' is not a valid integer value"},
        {"$", "'$' is not a valid integer value"},
        {"clReed", "'clReed' is not a valid integer value"},
        {"2147483648", "'2147483648' is out of the range of an integer"},
        {"$100000000", "'$100000000' is out of the range of an integer"},
        {"-$80000001", "'-$80000001' is out of the range of an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            StrToInt(c.text);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

} // namespace
