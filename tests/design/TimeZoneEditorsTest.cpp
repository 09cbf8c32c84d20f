#include "DesignFixture.h"
#include "QUNLYXDesignTZ.h"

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

TEST_F(TimeZoneEditors, TypedNamesAreStoredAsTyped) {
    EditorFor<TTZKeyNameProperty>({Combo}, "KeyName")->SetValue("Mars/Olympus_Mons");
    EXPECT_EQ(Combo->FKeyName, "Mars/Olympus_Mons");
    EXPECT_EQ(EditorFor<TTZKeyNameProperty>({Combo}, "KeyName")->GetValue(), "Mars/Olympus_Mons");
}

} // namespace
