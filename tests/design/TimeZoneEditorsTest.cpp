#include "DesignFixture.h"
#include "QUNLYXDesignTZ.h"
#include "rtl/StringList.h"

#include <cstdlib>

using namespace QUNLYXDesignTZ;
using namespace QUNLYXCombos;

namespace {

class TimeZoneEditors : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        auto& s = FakeRuntime::State();
        s.KeyNames = {"Europe/Berlin", "america/Chicago", "Australia/Sydney", "Asia/Kolkata"};
        s.StandardNames = {"Central European Standard Time", "Australian Eastern Standard Time", "India Standard Time"};
        s.DaylightNames = {"Central European Summer Time", "Australian Eastern Daylight Time"};
        s.Zones = {{"Asia/Kolkata", "(UTC+05:30) Kolkata", "", "", -330, 0},
                   {"Europe/Berlin", "(UTC+01:00) Berlin", "", "", -60, -60},
                   {"America/Chicago", "(UTC-06:00) Chicago", "", "", 360, -60}};
        Combo = Make<TQUNTZComboBox>();
    }

    template <class E>
    std::vector<String> Values(const char* prop) {
        std::vector<String> v;
        EditorFor<E>({Combo}, prop)->GetValues([&v](const String& s) { v.push_back(s); });
        return v;
    }

    TQUNTZComboBox* Combo = nullptr;
};

TEST_F(TimeZoneEditors, AllFourOfferAValueListWithoutSorting) {
    for (const auto& attributes :
         {EditorFor<TTZKeyNameProperty>({Combo}, "KeyName")->GetAttributes(),
          EditorFor<TTZDisplayNameProperty>({Combo}, "DisplayName")->GetAttributes(),
          EditorFor<TTZStandardNameProperty>({Combo}, "StandardName")->GetAttributes(),
          EditorFor<TTZDaylightNameProperty>({Combo}, "DaylightName")->GetAttributes()})
        EXPECT_EQ(AttributeByte(attributes), 0x19);
}

TEST_F(TimeZoneEditors, KeyStandardAndDaylightNamesComeSortedIgnoringCase) {
    EXPECT_EQ(Values<TTZKeyNameProperty>("KeyName"),
              (std::vector<String>{"america/Chicago", "Asia/Kolkata", "Australia/Sydney", "Europe/Berlin"}));
    EXPECT_EQ(Values<TTZStandardNameProperty>("StandardName"),
              (std::vector<String>{"Australian Eastern Standard Time", "Central European Standard Time",
                                   "India Standard Time"}));
    EXPECT_EQ(Values<TTZDaylightNameProperty>("DaylightName"),
              (std::vector<String>{"Australian Eastern Daylight Time", "Central European Summer Time"}));
}

TEST_F(TimeZoneEditors, DisplayNamesKeepTheRuntimesOrder) {
    EXPECT_EQ(Values<TTZDisplayNameProperty>("DisplayName"),
              (std::vector<String>{"(UTC+05:30) Kolkata", "(UTC+01:00) Berlin", "(UTC-06:00) Chicago"}));
    EXPECT_EQ(FakeRuntime::State().ArraysHandedOut, 1);
}

TEST_F(TimeZoneEditors, NoNamesNoCalls) {
    FakeRuntime::Reset();
    EXPECT_TRUE(Values<TTZKeyNameProperty>("KeyName").empty());
    EXPECT_TRUE(Values<TTZDisplayNameProperty>("DisplayName").empty());
}

// A failure halfway hands out nothing more; the sanitizer run checks that the list, the text
// and the table are released on the way out.
TEST_F(TimeZoneEditors, ACallbackFailureStopsTheList) {
    std::vector<String> seen;
    const auto failOnSecond = [&seen](const String& s) {
        seen.push_back(s);
        if (seen.size() == 2) throw EAbort("developer closed the list");
    };
    EXPECT_THROW(EditorFor<TTZKeyNameProperty>({Combo}, "KeyName")->GetValues(failOnSecond), EAbort);
    EXPECT_EQ(seen.size(), 2u);
    seen.clear();
    EXPECT_THROW(EditorFor<TTZDisplayNameProperty>({Combo}, "DisplayName")->GetValues(failOnSecond), EAbort);
    EXPECT_EQ(seen.size(), 2u);
    FakeRuntime::State().TimeZoneRoutineRaises = true;
    EXPECT_THROW(EditorFor<TTZStandardNameProperty>({Combo}, "StandardName")->GetValues(failOnSecond), EInOutError);
}

// The Object Inspector asks on every drop-down: while the runtime serves the same table, the list
// built the first time is handed out again without asking the runtime for the names.
TEST_F(TimeZoneEditors, ListsAreBuiltOncePerTableTheRuntimeServes) {
    auto& s = FakeRuntime::State();
    s.TimeZoneVersion = 1;
    const std::vector<String> keys{"america/Chicago", "Asia/Kolkata", "Australia/Sydney", "Europe/Berlin"};
    const std::vector<String> displays{"(UTC+05:30) Kolkata", "(UTC+01:00) Berlin", "(UTC-06:00) Chicago"};
    EXPECT_EQ(Values<TTZKeyNameProperty>("KeyName"), keys);
    EXPECT_EQ(Values<TTZDisplayNameProperty>("DisplayName"), displays);
    EXPECT_EQ(s.TimeZoneListsFilled, 2);

    s.KeyNames.push_back("Africa/Abidjan");
    s.Zones.push_back({"Africa/Abidjan", "(UTC+00:00) Abidjan", "", "", 0, 0});
    EXPECT_EQ(Values<TTZKeyNameProperty>("KeyName"), keys);
    EXPECT_EQ(Values<TTZDisplayNameProperty>("DisplayName"), displays);
    EXPECT_EQ(s.TimeZoneListsFilled, 2);
    EXPECT_EQ(s.ArraysHandedOut, 1);

    s.TimeZoneVersion = 2;
    EXPECT_EQ(Values<TTZKeyNameProperty>("KeyName"),
              (std::vector<String>{"Africa/Abidjan", "america/Chicago", "Asia/Kolkata", "Australia/Sydney",
                                   "Europe/Berlin"}));
    EXPECT_EQ(Values<TTZDisplayNameProperty>("DisplayName").back(), "(UTC+00:00) Abidjan");
    EXPECT_EQ(Values<TTZStandardNameProperty>("StandardName").size(), 3u);
    EXPECT_EQ(s.TimeZoneListsFilled, 5);
}

// A runtime loaded again numbers its tables from the start again: what the unit kept goes when
// the unit is finalised.
TEST_F(TimeZoneEditors, FinalisingTheUnitDropsTheKeptLists) {
    auto& s = FakeRuntime::State();
    s.TimeZoneVersion = 1;
    Initialization();
    EXPECT_EQ(Values<TTZDaylightNameProperty>("DaylightName").size(), 2u);
    Finalization();
    s.DaylightNames = {"Eastern Daylight Time"};
    Initialization();
    EXPECT_EQ(Values<TTZDaylightNameProperty>("DaylightName"), (std::vector<String>{"Eastern Daylight Time"}));
    Finalization();
}

// The same table in another collation is another order: a kept sorted list is sorted again.
TEST_F(TimeZoneEditors, SortedListsFollowTheCollation) {
    auto& s = FakeRuntime::State();
    s.TimeZoneVersion = 1;
    s.StandardNames = {"Zulu Time", "Östlich Time", "Apia Time"};
    EXPECT_EQ(Values<TTZStandardNameProperty>("StandardName"),
              (std::vector<String>{"Apia Time", "Östlich Time", "Zulu Time"}));
    setenv("LC_ALL", "sv_SE.UTF-8", 1);
    ResetStringCollation();
    EXPECT_EQ(Values<TTZStandardNameProperty>("StandardName"),
              (std::vector<String>{"Apia Time", "Zulu Time", "Östlich Time"}));
}

// A callback that opens another drop-down after the table changed replaces the kept list while
// the first call still hands it out: that call finishes its own list (the sanitizer run sees
// any use of a freed one).
TEST_F(TimeZoneEditors, AListBeingHandedOutOutlivesItsReplacement) {
    auto& s = FakeRuntime::State();
    s.TimeZoneVersion = 1;
    std::vector<String> outer, inner;
    const auto openAgain = [&](const String& name) {
        outer.push_back(name);
        if (outer.size() != 1) return;
        s.KeyNames = {"Pacific/Auckland"};
        s.TimeZoneVersion = 2;
        EditorFor<TTZKeyNameProperty>({Combo}, "KeyName")->GetValues([&](const String& n) { inner.push_back(n); });
    };
    EditorFor<TTZKeyNameProperty>({Combo}, "KeyName")->GetValues(openAgain);
    EXPECT_EQ(outer, (std::vector<String>{"america/Chicago", "Asia/Kolkata", "Australia/Sydney", "Europe/Berlin"}));
    EXPECT_EQ(inner, (std::vector<String>{"Pacific/Auckland"}));
}

// A runtime failure while the list is built leaves nothing kept: the next call asks again.
TEST_F(TimeZoneEditors, AFailedListIsNotKept) {
    auto& s = FakeRuntime::State();
    s.TimeZoneVersion = 1;
    s.TimeZoneRoutineRaises = true;
    EXPECT_THROW(Values<TTZDaylightNameProperty>("DaylightName"), EInOutError);
    EXPECT_THROW(Values<TTZDisplayNameProperty>("DisplayName"), EInOutError);
    s.TimeZoneRoutineRaises = false;
    EXPECT_EQ(Values<TTZDaylightNameProperty>("DaylightName").size(), 2u);
    EXPECT_EQ(Values<TTZDisplayNameProperty>("DisplayName").size(), 3u);
}

TEST_F(TimeZoneEditors, TypedNamesAreStoredAsTyped) {
    EditorFor<TTZKeyNameProperty>({Combo}, "KeyName")->SetValue("Mars/Olympus_Mons");
    EXPECT_EQ(Combo->FKeyName, "Mars/Olympus_Mons");
    EXPECT_EQ(EditorFor<TTZKeyNameProperty>({Combo}, "KeyName")->GetValue(), "Mars/Olympus_Mons");
}

} // namespace
