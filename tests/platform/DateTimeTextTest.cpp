// Dates and times as the user's locale writes them, read back, and the editors that show them.
#include "rtl/DateTimeText.h"

#include "designintf/PropertyEditors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// The time locale of one test, the user's own put back afterwards.
class DateTimeText : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("LC_ALL")) FSaved = v;
    }
    void TearDown() override {
        if (FSaved) setenv("LC_ALL", FSaved->c_str(), 1);
        else unsetenv("LC_ALL");
    }
    static void In(const char* locale) { setenv("LC_ALL", locale, 1); }

private:
    std::optional<String> FSaved;
};

// 2026-12-01 06:00, 2027-12-31 13:45:30, and 1899-12-29 06:00 before the first day.
constexpr Double Morning = 46357.25, LastDay = 46752 + (13 * 3600 + 45 * 60 + 30) / 86400.0, Before = -1.25;

TEST_F(DateTimeText, WritesWhatTheLocaleWritesWithTheYearInFullAndReadsItBack) {
    const struct {
        const char* locale;
        Double value;
        const char* dateTime;
        const char* date;
        const char* time;
    } cases[] = {
        {"de_DE.UTF-8", Morning, "01.12.2026 06:00:00", "01.12.2026", "06:00:00"},
        {"de_DE.UTF-8", LastDay, "31.12.2027 13:45:30", "31.12.2027", "13:45:30"},
        {"en_US.UTF-8", LastDay, "12/31/2027 1:45:30 PM", "12/31/2027", "1:45:30 PM"},
        {"en_US.UTF-8", Before, "12/29/1899 6:00:00 AM", "12/29/1899", "6:00:00 AM"},
        {"en_GB.UTF-8", Morning, "01/12/2026 06:00:00", "01/12/2026", "06:00:00"},
        {"C", Morning, "12/1/2026 6:00:00 AM", "12/1/2026", "6:00:00 AM"},
        // Midnight is a date alone.
        {"de_DE.UTF-8", 46357, "01.12.2026", "01.12.2026", "00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.locale) + " " + std::to_string(c.value));
        In(c.locale);
        EXPECT_EQ(DateTimeToStr(c.value), c.dateTime);
        EXPECT_EQ(DateToStr(c.value), c.date);
        EXPECT_EQ(TimeToStr(c.value), c.time);
        EXPECT_NEAR(StrToDateTime(c.dateTime), c.value, 1e-9);
        EXPECT_EQ(StrToDate(c.date), std::trunc(c.value));
        EXPECT_NEAR(StrToTime(c.time), std::fabs(c.value - std::trunc(c.value)), 1e-9);
    }
}

TEST_F(DateTimeText, ReadsWhatAUserTypesAndRefusesWhatIsNoDate) {
    In("de_DE.UTF-8");
    EXPECT_NEAR(StrToDateTime(" 1.12.26 6:00 "), Morning, 1e-9) << "no seconds, a short year";
    EXPECT_EQ(StrToDate("31.12.2027"), 46752);
    In("en_US.UTF-8");
    EXPECT_NEAR(StrToTime("1:45:30\u202FPM"), LastDay - 46752, 1e-9) << "ICU's own space";
    EXPECT_NEAR(StrToTime("6:00 AM"), 0.25, 1e-9);
    const struct {
        const char* locale;
        const char* text;
        const char* message;
    } refused[] = {
        {"de_DE.UTF-8", "31.13.2027", "'31.13.2027' is not a valid date and time (write it as 31.12.2027 13:45:00)"},
        {"de_DE.UTF-8", "46357,25", "'46357,25' is not a valid date and time"},
        {"en_US.UTF-8", "12/31/2027 x", "'12/31/2027 x' is not a valid date and time (write it as 12/31/2027 1:45:00 PM)"},
        {"en_US.UTF-8", "", "'' is not a valid date and time"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        In(c.locale);
        try {
            StrToDateTime(c.text);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message().rfind(c.message, 0), 0u) << e.Message();
        }
    }
}

TEST_F(DateTimeText, EachTypeHasItsOwnTypeInformationAndEditor) {
    EXPECT_EQ(TypeInfo<TDateTime>()->Name, "TDateTime");
    EXPECT_EQ(TypeInfo<TDate>()->Kind, tkFloat);
    EXPECT_NE(TypeInfo<TTime>(), TypeInfo<Double>());
    EXPECT_EQ(DefaultEditorClass(TypeInfo<TDateTime>()), &TDateTimeProperty::Class());
    EXPECT_EQ(DefaultEditorClass(TypeInfo<TDate>()), &TDateProperty::Class());
    EXPECT_EQ(DefaultEditorClass(TypeInfo<TTime>()), &TTimeProperty::Class());
    EXPECT_EQ(DefaultEditorClass(TypeInfo<Double>()), &TFloatProperty::Class());
}

} // namespace
