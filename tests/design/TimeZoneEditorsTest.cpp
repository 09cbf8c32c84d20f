#include "DesignFixture.h"
#include "QUNLYXDesignTZ.h"
#include "rtl/StringList.h"

#include <cstdlib>
#include <functional>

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
    int calls = 0;
    const auto count = [&calls](const String&) { ++calls; };
    EditorFor<TTZKeyNameProperty>({Combo}, "KeyName")->GetValues(count);
    EditorFor<TTZDisplayNameProperty>({Combo}, "DisplayName")->GetValues(count);
    EditorFor<TTZStandardNameProperty>({Combo}, "StandardName")->GetValues(count);
    EditorFor<TTZDaylightNameProperty>({Combo}, "DaylightName")->GetValues(count);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(FakeRuntime::State().TimeZoneListsFilled, 4) << "each editor still asked the runtime";
}

// Each editor asks the runtime for its names on every call: whatever the runtime says now is
// what the drop-down shows, even when it changed while another drop-down was being handed out.
// That one finishes the list it was given.
TEST_F(TimeZoneEditors, EveryCallShowsTheRuntimesNamesOfThatMoment) {
    auto& s = FakeRuntime::State();
    const std::vector<String> keys{"america/Chicago", "Asia/Kolkata", "Australia/Sydney", "Europe/Berlin"};
    EXPECT_EQ(Values<TTZKeyNameProperty>("KeyName"), keys);
    s.KeyNames.push_back("Africa/Abidjan");
    EXPECT_EQ(Values<TTZKeyNameProperty>("KeyName").front(), "Africa/Abidjan");
    s.Zones.push_back({"Africa/Abidjan", "(UTC+00:00) Abidjan", "", "", 0, 0});
    EXPECT_EQ(Values<TTZDisplayNameProperty>("DisplayName").back(), "(UTC+00:00) Abidjan");
    s.StandardNames = {"Greenwich Mean Time"};
    EXPECT_EQ(Values<TTZStandardNameProperty>("StandardName"), (std::vector<String>{"Greenwich Mean Time"}));
    s.DaylightNames.clear();
    EXPECT_TRUE(Values<TTZDaylightNameProperty>("DaylightName").empty());
    EXPECT_EQ(s.TimeZoneListsFilled, 5);
    EXPECT_EQ(s.ArraysHandedOut, 1);

    s.KeyNames = keys;
    std::vector<String> outer, inner;
    const auto openAgain = [&](const String& name) {
        outer.push_back(name);
        if (outer.size() != 1) return;
        s.KeyNames = {"Pacific/Auckland"};
        EditorFor<TTZKeyNameProperty>({Combo}, "KeyName")->GetValues([&](const String& n) { inner.push_back(n); });
    };
    EditorFor<TTZKeyNameProperty>({Combo}, "KeyName")->GetValues(openAgain);
    EXPECT_EQ(outer, keys);
    EXPECT_EQ(inner, (std::vector<String>{"Pacific/Auckland"}));
}

// The display editor holds the runtime's table for the call and no longer: while names are
// handed out someone holds it besides the runtime, afterwards only the runtime does.
TEST_F(TimeZoneEditors, TheTableIsHeldForTheCallOnly) {
    auto& s = FakeRuntime::State();
    std::vector<long> holders;
    EditorFor<TTZDisplayNameProperty>({Combo}, "DisplayName")->GetValues([&](const String&) {
        holders.push_back(s.Zones.RefCount());
    });
    EXPECT_EQ(holders, (std::vector<long>{2, 2, 2}));
    EXPECT_EQ(s.Zones.RefCount(), 1);
}

// A failure halfway, from the callback or from the runtime while it fills the list, hands out
// nothing more and leaves the table to the runtime alone; the sanitizer run checks that the
// list and the text are released on the way out as well.
TEST_F(TimeZoneEditors, AFailureStopsTheListAndReleasesWhatTheCallHeld) {
    auto& s = FakeRuntime::State();
    std::vector<String> seen;
    const TGetStrProc failOnSecond = [&seen](const String& name) {
        seen.push_back(name);
        if (seen.size() == 2) throw EAbort("developer closed the list");
    };
    const struct {
        const char* prop;
        std::function<void()> call;
    } editors[] = {
        {"KeyName", [&] { EditorFor<TTZKeyNameProperty>({Combo}, "KeyName")->GetValues(failOnSecond); }},
        {"DisplayName", [&] { EditorFor<TTZDisplayNameProperty>({Combo}, "DisplayName")->GetValues(failOnSecond); }},
        {"StandardName", [&] { EditorFor<TTZStandardNameProperty>({Combo}, "StandardName")->GetValues(failOnSecond); }},
        {"DaylightName", [&] { EditorFor<TTZDaylightNameProperty>({Combo}, "DaylightName")->GetValues(failOnSecond); }},
    };
    for (const auto& editor : editors) {
        SCOPED_TRACE(editor.prop);
        s.TimeZoneRoutineRaises = false;
        seen.clear();
        EXPECT_THROW(editor.call(), EAbort);
        EXPECT_EQ(seen.size(), 2u);
        EXPECT_EQ(s.Zones.RefCount(), 1);

        s.TimeZoneRoutineRaises = true;
        seen.clear();
        EXPECT_THROW(editor.call(), EInOutError);
        EXPECT_TRUE(seen.empty()) << "nothing is handed out of a list the runtime did not finish";
        EXPECT_EQ(s.Zones.RefCount(), 1);
    }
}

// The sort is the platform's collation of the moment: another collation is another order.
TEST_F(TimeZoneEditors, SortedListsFollowTheCollation) {
    auto& s = FakeRuntime::State();
    s.StandardNames = {"Zulu Time", "Östlich Time", "Apia Time"};
    EXPECT_EQ(Values<TTZStandardNameProperty>("StandardName"),
              (std::vector<String>{"Apia Time", "Östlich Time", "Zulu Time"}));
    setenv("LC_ALL", "sv_SE.UTF-8", 1);
    ResetStringCollation();
    EXPECT_EQ(Values<TTZStandardNameProperty>("StandardName"),
              (std::vector<String>{"Apia Time", "Zulu Time", "Östlich Time"}));
}

TEST_F(TimeZoneEditors, TypedNamesAreStoredAsTyped) {
    EditorFor<TTZKeyNameProperty>({Combo}, "KeyName")->SetValue("Mars/Olympus_Mons");
    EXPECT_EQ(Combo->FKeyName, "Mars/Olympus_Mons");
    EXPECT_EQ(EditorFor<TTZKeyNameProperty>({Combo}, "KeyName")->GetValue(), "Mars/Olympus_Mons");
}

} // namespace
