#include "QUNLYXTimeZoneFile.h"
#include "QUNLYXTimeZoneTable.h"
#include "QUNLYXTimeZones.h"
#include "TimeZonesTestSupport.h"

#include "rtl/TypInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace QUNLYXTimeZones;
using QUNLYXTimeZoneFile::ParsePosixTZ;
using QUNLYXTimeZoneFile::ReadTZif;
using QUNLYXTimeZoneFile::TZoneRule;
namespace fs = std::filesystem;
using TimeZonesTestSupport::Await;
using TimeZonesTestSupport::WatchingThreads;
using TimeZonesTestSupport::WatchingThreadsWait;

namespace {

// ---- Building TZif files ----------------------------------------------------------------------

struct TLocalType {
    Longint UtOffset;
    bool IsDst;
    String Abbreviation;
};

// What a file holds; Version '\0' is a version 1 file, whose 32-bit block is all there is.
struct TZifLayout {
    char Version = '2';
    std::vector<TLocalType> Types;
    std::vector<std::pair<Int64, Byte>> Transitions;  // time, index into Types
    String Footer;
};

void PutBe(String& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

String Block(const TZifLayout& layout, bool withTransitions, int timeSize) {
    String chars;
    std::vector<size_t> designations;
    for (const TLocalType& t : layout.Types) {
        designations.push_back(chars.size());
        chars += t.Abbreviation + '\0';
    }
    const size_t transitions = withTransitions ? layout.Transitions.size() : 0;
    String out = "TZif";
    out += layout.Version;
    out += String(15, '\0');
    for (size_t count : {size_t(0), size_t(0), size_t(0), transitions, layout.Types.size(), chars.size()})
        PutBe(out, count, 4);
    for (size_t i = 0; i < transitions; ++i) PutBe(out, std::uint64_t(layout.Transitions[i].first), timeSize);
    for (size_t i = 0; i < transitions; ++i) out += static_cast<char>(layout.Transitions[i].second);
    for (size_t i = 0; i < layout.Types.size(); ++i) {
        PutBe(out, std::uint32_t(layout.Types[i].UtOffset), 4);
        out += static_cast<char>(layout.Types[i].IsDst);
        out += static_cast<char>(designations[i]);
    }
    return out + chars;
}

String TZifBytes(const TZifLayout& layout) {
    if (layout.Version == '\0') return Block(layout, true, 4);
    return Block(layout, false, 4) + Block(layout, true, 8) + "\n" + layout.Footer + "\n";
}

// A zone as tzdata compiles it today: its two local time types and the footer that rules it.
String ZoneFile(const String& footer, Longint standard, std::optional<Longint> daylight = std::nullopt) {
    TZifLayout layout;
    layout.Types.push_back({standard, false, "STD"});
    if (daylight) layout.Types.push_back({*daylight, true, "DST"});
    layout.Footer = footer;
    return TZifBytes(layout);
}

constexpr Longint Hour = 3600;

// ---- The environment a test sets --------------------------------------------------------------

class TEnvironment {
public:
    void Set(const char* name, const char* value) {
        if (!FSaved.count(name)) {
            const char* old = std::getenv(name);
            FSaved[name] = old ? std::optional<String>(old) : std::nullopt;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    void Restore() {
        for (const auto& [name, value] : FSaved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        FSaved.clear();
    }
    ~TEnvironment() { Restore(); }

private:
    std::map<String, std::optional<String>> FSaved;
};

void WriteFile(const fs::path& path, const String& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

// Replaces a file as a package upgrade does: a new file renamed over the old one.
void ReplaceFile(const fs::path& path, const String& data) {
    WriteFile(path.string() + ".new", data);
    fs::rename(path.string() + ".new", path);
}

std::vector<String> Names(void (*routine)(TStrings*)) {
    TStringList list;
    routine(&list);
    std::vector<String> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
    return names;
}

// A database of a few zones, in English, in a directory of its own.
class FixtureDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        FDir = fs::temp_directory_path() / ("qunlyx-tz-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(FDir);
        FEnv.Set("TZDIR", FDir.c_str());
        FEnv.Set("LC_ALL", "en_US.UTF-8");
        ResetStringCollation();

        WriteFile(FDir / "zone.tab",
                  "# The fixture's zones; the comment lines and the blank one are not zones.\n"
                  "AU\t-3352+15113\tAustralia/Sydney\tNew South Wales (most areas)\n"
                  "AU\t-3749+14458\tAustralia/Melbourne\tVictoria\n"
                  "AU\t-2728+15302\tAustralia/Brisbane\tQueensland (most areas)\n"
                  "\n"
                  "IN\t+2232+08822\tAsia/Kolkata\n"
                  "NP\t+2743+08519\tAsia/Kathmandu\n"
                  "IE\t+5320-00615\tEurope/Dublin\n"
                  "US\t+394606-0860929\tAmerica/Indiana/Indianapolis\tEastern - IN (most areas)\n"
                  "XX\t+0000+00000\tFixture/Indianapolis\ta place ICU does not know, of the same name\n"
                  "JP\t+353916+1394441\tAsia/Tokyo\tgiven an offset that ICU's data does not have\n"
                  "XX\t+0000+00000\tFixture/Garbage\n"
                  "XX\t+0000+00000\tFixture/Truncated\n"
                  "XX\t+0000+00000\tFixture/Missing\n");
        const String sydney = ZoneFile("AEST-10AEDT,M10.1.0,M4.1.0/3", 10 * Hour, 11 * Hour);
        WriteFile(FDir / "Australia/Sydney", sydney);
        WriteFile(FDir / "Australia/Melbourne", sydney);
        WriteFile(FDir / "Australia/Brisbane", ZoneFile("AEST-10", 10 * Hour));
        WriteFile(FDir / "Asia/Kolkata", ZoneFile("IST-5:30", 19800));
        WriteFile(FDir / "Asia/Kathmandu", ZoneFile("<+0545>-5:45", 20700));
        // As tzdata writes Ireland: Irish Standard Time in summer, a negative saving in winter.
        WriteFile(FDir / "Europe/Dublin", ZoneFile("IST-1GMT0,M10.5.0,M3.5.0/1", 1 * Hour, 0));
        WriteFile(FDir / "America/Indiana/Indianapolis", ZoneFile("EST5EDT,M3.2.0,M11.1.0", -5 * Hour, -4 * Hour));
        WriteFile(FDir / "Fixture/Indianapolis", ZoneFile("EST5", -5 * Hour));
        WriteFile(FDir / "Asia/Tokyo", ZoneFile("<+08>-8", 8 * Hour));
        WriteFile(FDir / "Fixture/Garbage", "This is not a compiled time-zone file.\n");
        WriteFile(FDir / "Fixture/Truncated", sydney.substr(0, 60));
        WriteFile(FDir / "Etc/UTC", ZoneFile("UTC0", 0));
    }
    void TearDown() override {
        fs::remove_all(FDir);
        FEnv.Restore();
        ResetStringCollation();
    }

    fs::path FDir;
    TEnvironment FEnv;
};

// Key, standard and daylight names come in the collation's order, so that the editors' sort
// finds nothing to move; and in exactly the order that sorting them gives, from the table's
// order, in every collation.
TEST_F(FixtureDatabase, FillsEachListWithDistinctNamesInTheCollationsOrder) {
    EXPECT_EQ(Names(&GetTimeZoneStrings),
              (std::vector<String>{"America/Indiana/Indianapolis", "Asia/Kathmandu", "Asia/Kolkata", "Asia/Tokyo",
                                   "Australia/Brisbane", "Australia/Melbourne", "Australia/Sydney", "Etc/UTC",
                                   "Europe/Dublin", "Fixture/Indianapolis"}));
    EXPECT_EQ(Names(&GetTimeZoneStandardStrings),
              (std::vector<String>{"Australian Eastern Standard Time", "Coordinated Universal Time",
                                   "Eastern Standard Time", "Greenwich Mean Time", "India Standard Time", "Nepal Time",
                                   "UTC-05:00", "UTC+08:00"}));
    EXPECT_EQ(Names(&GetTimeZoneDaylightStrings),
              (std::vector<String>{"Australian Eastern Daylight Time", "Eastern Daylight Time",
                                   "Irish Standard Time"}));

    const struct {
        const char* kind;
        void (*routine)(TStrings*);
        String TQUNTimeZoneInfo::*field;
    } lists[] = {{"key names", &GetTimeZoneStrings, &TQUNTimeZoneInfo::KeyName},
                 {"standard names", &GetTimeZoneStandardStrings, &TQUNTimeZoneInfo::StandardName},
                 {"daylight names", &GetTimeZoneDaylightStrings, &TQUNTimeZoneInfo::DaylightName}};
    // Swedish puts the names that begin with Ö after Z.
    for (const char* locale : {"en_US.UTF-8", "sv_SE.UTF-8", "de_DE.UTF-8"}) {
        FEnv.Set("LC_ALL", locale);
        ResetStringCollation();
        for (const auto& list : lists) {
            SCOPED_TRACE(testing::Message() << locale << ", " << list.kind);
            TStringList sorted;
            std::set<String> seen;
            for (const TQUNTimeZoneInfo& zone : GetTimeZoneArray())
                if (!(zone.*list.field).empty() && seen.insert(zone.*list.field).second) sorted.Add(zone.*list.field);
            sorted.SetSorted(true);
            std::vector<String> expected;
            for (int i = 0; i < sorted.Count(); ++i) expected.push_back(sorted[i]);
            EXPECT_EQ(Names(list.routine), expected);
        }
    }
}

TEST_F(FixtureDatabase, TableRunsWestToEastThenByDisplayName) {
    const struct {
        const char* key;
        const char* display;
        const char* standard;
        const char* daylight;
        Longint bias, daylightBias;
    } expected[] = {
        {"Fixture/Indianapolis", "(UTC-05:00) Indianapolis, Fixture", "UTC-05:00", "", 300, 0},
        {"America/Indiana/Indianapolis", "(UTC-05:00) Indianapolis, Indiana", "Eastern Standard Time",
         "Eastern Daylight Time", 300, -60},
        {"Etc/UTC", "(UTC+00:00) Coordinated Universal Time", "Coordinated Universal Time", "", 0, 0},
        {"Europe/Dublin", "(UTC+00:00) Dublin", "Greenwich Mean Time", "Irish Standard Time", 0, -60},
        {"Asia/Kolkata", "(UTC+05:30) Kolkata", "India Standard Time", "", -330, 0},
        {"Asia/Kathmandu", "(UTC+05:45) Kathmandu", "Nepal Time", "", -345, 0},
        {"Asia/Tokyo", "(UTC+08:00) Tokyo", "UTC+08:00", "", -480, 0},
        {"Australia/Brisbane", "(UTC+10:00) Brisbane", "Australian Eastern Standard Time", "", -600, 0},
        {"Australia/Melbourne", "(UTC+10:00) Melbourne", "Australian Eastern Standard Time",
         "Australian Eastern Daylight Time", -600, -60},
        {"Australia/Sydney", "(UTC+10:00) Sydney", "Australian Eastern Standard Time",
         "Australian Eastern Daylight Time", -600, -60},
    };
    const TQUNTimeZoneArray zones = GetTimeZoneArray();
    ASSERT_EQ(zones.size(), std::size(expected));
    for (size_t i = 0; i < zones.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(zones[i].KeyName, expected[i].key);
        EXPECT_EQ(zones[i].DisplayName, expected[i].display);
        EXPECT_EQ(zones[i].StandardName, expected[i].standard);
        EXPECT_EQ(zones[i].DaylightName, expected[i].daylight);
        EXPECT_EQ(zones[i].Bias, expected[i].bias);
        EXPECT_EQ(zones[i].DaylightBias, expected[i].daylightBias);
    }

    TStringList display;
    GetTimeZoneDisplayStrings(zones, &display);
    ASSERT_EQ(display.Count(), static_cast<int>(zones.size()));
    for (int i = 0; i < display.Count(); ++i) EXPECT_EQ(display[i], zones[size_t(i)].DisplayName);
}

TEST_F(FixtureDatabase, AddsToTheListItIsGivenAndClearsNothing) {
    TStringList list;
    list.Add("Mars/Olympus_Mons");
    GetTimeZoneStrings(&list);
    ASSERT_EQ(list.Count(), 11);
    EXPECT_EQ(list[0], "Mars/Olympus_Mons");
    EXPECT_EQ(list[1], "America/Indiana/Indianapolis");

    // A table the caller made may repeat a display name; the list still gets it once.
    TQUNTimeZoneArray zones(3);
    zones[0].DisplayName = "(UTC+01:00) Here";
    zones[1].DisplayName = "(UTC-01:00) There";
    zones[2].DisplayName = "(UTC+01:00) Here";
    TStringList display;
    display.Add("kept");
    GetTimeZoneDisplayStrings(zones, &display);
    EXPECT_EQ(display.Text(), "kept\r\n(UTC+01:00) Here\r\n(UTC-01:00) There\r\n");
}

// The table is handed out shared: a caller that writes to its copy changes neither the runtime's
// table nor another caller's, and the display names of a written copy are the copy's own.
TEST_F(FixtureDatabase, AHandedOutTableIsSharedUntilWrittenTo) {
    const TQUNTimeZoneArray first = GetTimeZoneArray();
    TQUNTimeZoneArray mine = GetTimeZoneArray();
    EXPECT_TRUE(mine.SharesWith(first));
    mine[0].DisplayName = "(UTC-05:00) Mine";
    EXPECT_FALSE(mine.SharesWith(first));
    EXPECT_EQ(first[0].DisplayName, "(UTC-05:00) Indianapolis, Fixture");
    EXPECT_EQ(GetTimeZoneArray()[0].DisplayName, "(UTC-05:00) Indianapolis, Fixture");

    const auto displays = [](const TQUNTimeZoneArray& zones) {
        TStringList list;
        GetTimeZoneDisplayStrings(zones, &list);
        return list.Count() > 0 ? list[0] : String();
    };
    EXPECT_EQ(displays(first), "(UTC-05:00) Indianapolis, Fixture");
    EXPECT_EQ(displays(mine), "(UTC-05:00) Mine");
}

// A release replaces the zone files and the version file beside them; a database without a
// version file is seen to change by its folder, where the release replaces zone.tab.
TEST_F(FixtureDatabase, ReadsTheDatabaseAgainWhenANewReleaseOrTheLocaleChanges) {
    for (const bool versionFile : {true, false}) {
        SCOPED_TRACE(versionFile ? "with a version file" : "without a version file");
        const String sydney = ZoneFile("AEST-10AEDT,M10.1.0,M4.1.0/3", 10 * Hour, 11 * Hour);
        WriteFile(FDir / "Australia/Brisbane", ZoneFile("AEST-10", 10 * Hour));
        WriteFile(FDir / "Fixture/Garbage", "This is not a compiled time-zone file.\n");
        if (versionFile) WriteFile(FDir / "tzdata.zi", "# version 2025a\n");
        else fs::remove(FDir / "tzdata.zi");
        const auto brisbane = [] {
            for (const TQUNTimeZoneInfo& zone : GetTimeZoneArray())
                if (zone.KeyName == "Australia/Brisbane") return zone;
            return TQUNTimeZoneInfo{};
        };
        Await([&] { return brisbane().DaylightName.empty(); });
        EXPECT_EQ(brisbane().DaylightName, "");
        EXPECT_EQ(GetTimeZoneArray().size(), 10U);

        // Queensland takes up daylight saving with the next release, which repairs a file too.
        ReplaceFile(FDir / "Australia/Brisbane", sydney);
        ReplaceFile(FDir / "Fixture/Garbage", ZoneFile("<+04>-4", 4 * Hour));
        std::ifstream zoneTab(FDir / "zone.tab");
        const String zones{std::istreambuf_iterator<char>(zoneTab), std::istreambuf_iterator<char>()};
        if (versionFile) ReplaceFile(FDir / "tzdata.zi", "# version 2025b\n");
        else ReplaceFile(FDir / "zone.tab", zones);
        Await([&] { return !brisbane().DaylightName.empty(); });
        EXPECT_EQ(brisbane().DaylightName, "Australian Eastern Daylight Time");
        EXPECT_EQ(GetTimeZoneArray().size(), 11U);
    }

    FEnv.Set("LC_ALL", "de_DE.UTF-8");
    const TQUNTimeZoneArray german = GetTimeZoneArray();
    EXPECT_EQ(german.back().KeyName, "Australia/Sydney");
    EXPECT_EQ(german.back().StandardName, "Ostaustralische Normalzeit");
    EXPECT_EQ(german.back().DaylightName, "Ostaustralische Sommerzeit");
}

// The table is read again exactly when it must be: its version stays while it is served from
// memory and moves, for each thing that makes it read again, once.
TEST_F(FixtureDatabase, TableVersionMovesExactlyWhenTheTableIsReadAgain) {
    WriteFile(FDir / "tzdata.zi", "# version 2025a\n");
    Int64 version = GetTimeZoneTableVersion();
    const auto moved = [&version] {
        const Int64 now = GetTimeZoneTableVersion();
        const bool changed = now != version;
        version = now;
        return changed && GetTimeZoneTableVersion() == now;
    };
    EXPECT_EQ(GetTimeZoneArray().size(), 10U);
    EXPECT_FALSE(moved());

    ReplaceFile(FDir / "tzdata.zi", "# version 2025b\n");
    Await([&] { return GetTimeZoneTableVersion() != version; });
    EXPECT_TRUE(moved()) << "a new release";
    FEnv.Set("LC_ALL", "de_DE.UTF-8");
    EXPECT_TRUE(moved()) << "another language";
    FEnv.Set("LC_ALL", "de_DE@euro");
    EXPECT_FALSE(moved()) << "the same language, spelt otherwise";
    FEnv.Set("LANG", "fr_FR.UTF-8");
    EXPECT_FALSE(moved()) << "a variable that LC_ALL overrides";
    FEnv.Set("LC_ALL", nullptr);
    FEnv.Set("LC_MESSAGES", "en_US.UTF-8");
    EXPECT_TRUE(moved()) << "the language of messages";
    ResetStringCollation();
    EXPECT_TRUE(moved()) << "the collation taken again";
    const String copy = FDir.string() + "/";
    FEnv.Set("TZDIR", copy.c_str());
    EXPECT_TRUE(moved()) << "another TZDIR";
    EXPECT_FALSE(moved());
}

TQUNTimeZoneInfo ZoneOf(const String& key) {
    for (const TQUNTimeZoneInfo& zone : GetTimeZoneArray())
        if (zone.KeyName == key) return zone;
    return {};
}

// Folders beside the fixture's own, removed with the test.
class TScratch {
public:
    explicit TScratch(const fs::path& root) : FRoot(root) { fs::remove_all(FRoot); }
    ~TScratch() {
        std::error_code ignored;
        fs::remove_all(FRoot, ignored);
    }
    const fs::path& Root() const { return FRoot; }
    void CopyOf(const fs::path& from, const fs::path& to) const {
        fs::create_directories((FRoot / to).parent_path());
        fs::copy(from, FRoot / to, fs::copy_options::recursive);
    }

private:
    fs::path FRoot;
};

// The watch follows the database's folder and the folders on its path: a parent replaced by
// another (the new database in place, the old one moved away whole) is a new database.
TEST_F(FixtureDatabase, SeesAParentFolderReplaced) {
    const TScratch tree(FDir.string() + "-tree");
    tree.CopyOf(FDir, "share/zoneinfo");
    tree.CopyOf(FDir, "share.next/zoneinfo");
    WriteFile(tree.Root() / "share.next/zoneinfo/Australia/Brisbane",
              ZoneFile("AEST-10AEDT,M10.1.0,M4.1.0/3", 10 * Hour, 11 * Hour));
    FEnv.Set("TZDIR", (tree.Root() / "share/zoneinfo").c_str());
    EXPECT_EQ(ZoneOf("Australia/Brisbane").DaylightName, "");
    ASSERT_GE(WatchingThreads(), 1U);

    fs::rename(tree.Root() / "share", tree.Root() / "share.old");
    fs::rename(tree.Root() / "share.next", tree.Root() / "share");
    Await([] { return !ZoneOf("Australia/Brisbane").DaylightName.empty(); });
    EXPECT_EQ(ZoneOf("Australia/Brisbane").DaylightName, "Australian Eastern Daylight Time");

    // And what is watched now is the new folder, not the old one under its new name.
    ReplaceFile(tree.Root() / "share/zoneinfo/Australia/Brisbane", ZoneFile("AEST-10", 10 * Hour));
    std::ifstream zoneTab(tree.Root() / "share/zoneinfo/zone.tab");
    ReplaceFile(tree.Root() / "share/zoneinfo/zone.tab",
                String{std::istreambuf_iterator<char>(zoneTab), std::istreambuf_iterator<char>()});
    Await([] { return ZoneOf("Australia/Brisbane").DaylightName.empty(); });
    EXPECT_EQ(ZoneOf("Australia/Brisbane").DaylightName, "");
}

// Where the path goes through a symbolic link, what it leads to can change without an event on
// anything a watch could follow: such a database is not watched, and each call looks at it.
TEST_F(FixtureDatabase, ThroughASymbolicLinkEveryCallLooksAtTheDatabase) {
    const TScratch tree(FDir.string() + "-tree");
    tree.CopyOf(FDir, "a/zoneinfo");
    tree.CopyOf(FDir, "b/zoneinfo");
    WriteFile(tree.Root() / "b/zoneinfo/Australia/Brisbane", ZoneFile("AEST-10AEDT,M10.1.0,M4.1.0/3", 10 * Hour, 11 * Hour));
    fs::create_directory_symlink("a", tree.Root() / "current");
    FEnv.Set("TZDIR", (tree.Root() / "current/zoneinfo").c_str());
    EXPECT_EQ(ZoneOf("Australia/Brisbane").DaylightName, "");
    EXPECT_TRUE(Await([] { return WatchingThreads() == 0; }));

    // Pointed elsewhere as a release tool does it: a new link renamed over the old one.
    fs::create_directory_symlink("b", tree.Root() / "current.new");
    fs::rename(tree.Root() / "current.new", tree.Root() / "current");
    EXPECT_EQ(ZoneOf("Australia/Brisbane").DaylightName, "Australian Eastern Daylight Time");
}

// The package's finalisation ends the thread; a table read after it is still checked.
TEST_F(FixtureDatabase, TheWatchingThreadEndsWithTheUnit) {
    WriteFile(FDir / "tzdata.zi", "# version 2025a\n");
    QUNLYXTimeZones::Initialization();
    const Int64 version = GetTimeZoneTableVersion();
    EXPECT_EQ(WatchingThreads(), 1U);
    QUNLYXTimeZones::Finalization();
    EXPECT_TRUE(Await([] { return WatchingThreads() == 0; }));

    ReplaceFile(FDir / "tzdata.zi", "# version 2025b\n");
    EXPECT_NE(GetTimeZoneTableVersion(), version);
    EXPECT_EQ(WatchingThreads(), 1U);
}

// A forked child has none of its parent's threads: it looks at the database on every call, and
// at its exit neither waits for a thread it does not have nor stops its parent's.
TEST_F(FixtureDatabase, AForkedChildLooksAtTheDatabaseAndExitsWithoutWaiting) {
    WriteFile(FDir / "tzdata.zi", "# version 2025a\n");
    const Int64 version = GetTimeZoneTableVersion();
    ASSERT_EQ(WatchingThreads(), 1U);
    ASSERT_TRUE(Await(WatchingThreadsWait)) << "the watching thread never came to wait";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        ReplaceFile(FDir / "tzdata.zi", "# version 2025b\n");
        const bool seenAtOnce = GetTimeZoneTableVersion() != version;
        // exit, not _exit: the static destructors run, the watch's among them.
        std::exit(seenAtOnce ? 0 : 3);
    }
    int status = 0;
    // The child reads the table afresh and, in a sanitizer build, has its heap checked as it
    // exits, which a loaded machine can stretch to seconds: a child that hangs waits far longer.
    const bool ended = Await([&] { return ::waitpid(child, &status, WNOHANG) == child; }, std::chrono::seconds(60));
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the child did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's status " << status;

    EXPECT_EQ(WatchingThreads(), 1U);
    EXPECT_TRUE(Await([&] { return GetTimeZoneTableVersion() != version; })) << "the child's release";
}

TEST_F(FixtureDatabase, MissingOrUnreadableDatabaseNamesThePath) {
    const auto message = [] {
        try {
            GetTimeZoneArray();
        } catch (const EInOutError& e) {
            return e.Message();
        }
        return String("no exception");
    };
    const String dir = FDir.string();

    fs::remove(FDir / "zone.tab");
    EXPECT_EQ(message(), "Time-zone database '" + dir + "': cannot read '" + dir +
                             "/zone.tab' (No such file or directory)");

    // zone1970.tab stands in for zone.tab; a zone name that would leave the database is refused.
    WriteFile(FDir / "zone1970.tab", "AU\t-3352+15113\tAustralia/Sydney\nXX\t+0000+00000\t../../etc/passwd\n");
    EXPECT_EQ(message(), "'" + dir + "/zone1970.tab', line 2: expected country code, coordinates and zone name, " +
                             "found 'XX\t+0000+00000\t../../etc/passwd'");

    WriteFile(FDir / "zone1970.tab", "XX\t+0000+00000\tFixture/Garbage\n");
    fs::remove(FDir / "Etc/UTC");
    EXPECT_EQ(message(), "Time-zone database '" + dir + "' holds no readable zone of '" + dir + "/zone1970.tab'");

    FEnv.Set("TZDIR", (dir + "/nowhere").c_str());
    EXPECT_EQ(message(), "Time-zone database '" + dir + "/nowhere' not found");
}

// ---- The system's own database ----------------------------------------------------------------

void ExpectDistinct(const std::vector<String>& names, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(names.empty());
    std::set<String> seen;
    for (const String& name : names) {
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(seen.insert(name).second) << name;
    }
}

// The database of the machine, where TZDIR does not point elsewhere, in English.
class SystemDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        FEnv.Set("TZDIR", nullptr);
        FEnv.Set("LC_ALL", "en_US.UTF-8");
        ResetStringCollation();
    }
    void TearDown() override {
        FEnv.Restore();
        ResetStringCollation();
    }

    TEnvironment FEnv;
};

TEST_F(SystemDatabase, EveryListedZoneIsReadAndNamedOnce) {
    const TQUNTimeZoneArray zones = GetTimeZoneArray();
    ExpectDistinct(Names(&GetTimeZoneStrings), "key names");
    ExpectDistinct(Names(&GetTimeZoneStandardStrings), "standard names");
    ExpectDistinct(Names(&GetTimeZoneDaylightStrings), "daylight names");
    TStringList display;
    GetTimeZoneDisplayStrings(zones, &display);
    std::vector<String> displayNames;
    for (int i = 0; i < display.Count(); ++i) displayNames.push_back(display[i]);
    ExpectDistinct(displayNames, "display names");
    ASSERT_EQ(displayNames.size(), zones.size());

    // Every zone of zone.tab is a file this reader understands, and Etc/UTC joins them.
    std::ifstream tab("/usr/share/zoneinfo/zone.tab");
    std::set<String> listed{"Etc/UTC"};
    for (String line; std::getline(tab, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        String code, coordinates, key;
        fields >> code >> coordinates >> key;
        listed.insert(key);
    }
    std::set<String> keys;
    for (const TQUNTimeZoneInfo& zone : zones) keys.insert(zone.KeyName);
    EXPECT_EQ(keys, listed);

    std::map<String, TQUNTimeZoneInfo> byKey;
    for (size_t i = 0; i < zones.size(); ++i) {
        const TQUNTimeZoneInfo& zone = zones[i];
        SCOPED_TRACE(zone.KeyName);
        byKey[zone.KeyName] = zone;
        EXPECT_EQ(displayNames[i], zone.DisplayName);
        EXPECT_EQ(zone.DaylightName.empty(), zone.DaylightBias == 0);
        const Longint east = -zone.Bias;
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "(UTC%c%02d:%02d) ", east < 0 ? '-' : '+', std::abs(east) / 60,
                      std::abs(east) % 60);
        EXPECT_EQ(zone.DisplayName.rfind(prefix, 0), 0U) << zone.DisplayName;
        if (i == 0) continue;
        const TQUNTimeZoneInfo& before = zones[i - 1];
        EXPECT_GE(before.Bias, zone.Bias);
        if (before.Bias == zone.Bias) {
            EXPECT_LT(TStringList::CompareStrings(before.DisplayName, zone.DisplayName), 0);
        }
    }

    ASSERT_TRUE(byKey.count("Australia/Sydney"));
    EXPECT_EQ(byKey["Australia/Sydney"].DisplayName, "(UTC+10:00) Sydney");
    EXPECT_EQ(byKey["Australia/Sydney"].StandardName, "Australian Eastern Standard Time");
    EXPECT_EQ(byKey["Australia/Sydney"].DaylightName, "Australian Eastern Daylight Time");
    ASSERT_TRUE(byKey.count("Asia/Kolkata"));
    EXPECT_EQ(byKey["Asia/Kolkata"].Bias, -330);
    EXPECT_EQ(byKey["Asia/Kolkata"].DaylightName, "");
}

// ---- Reading the files ------------------------------------------------------------------------

TEST(PosixTZ, GivesStandardOffsetAndSaving) {
    const struct {
        const char* tz;
        TZoneRule rule;
    } cases[] = {
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", {10 * Hour, 11 * Hour, true}},
        {"IST-5:30", {19800, 19800, false}},
        {"<+0545>-5:45", {20700, 20700, false}},
        {"EST5EDT,M3.2.0,M11.1.0", {-5 * Hour, -4 * Hour, true}},
        {"<-0330>3:30<-0230>,M3.2.0,M11.1.0", {-12600, -9000, true}},
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", {37800, 11 * Hour, true}},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", {-2 * Hour, -1 * Hour, true}},
        {"<+00>0<+02>-2,M3.5.0/1,M10.5.0/3", {0, 2 * Hour, true}},
        // tzdata's negative saving, turned round: GMT is the standard time.
        {"IST-1GMT0,M10.5.0,M3.5.0/1", {0, 1 * Hour, true}},
        // A saving all year is standard time at that offset.
        {"EST5EDT,0/0,J365/25", {-4 * Hour, -4 * Hour, false}},
        {"<+13>-13<+14>,J1/0,J365/25", {14 * Hour, 14 * Hour, false}},
        {"XXX3YYY,J60/167,300/-167:59:59", {-3 * Hour, -2 * Hour, true}},
        {"ABC+3DEF", {-3 * Hour, -2 * Hour, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        String why;
        const std::optional<TZoneRule> rule = ParsePosixTZ(c.tz, &why);
        ASSERT_TRUE(rule) << why;
        EXPECT_EQ(rule->StandardOffset, c.rule.StandardOffset);
        EXPECT_EQ(rule->DaylightOffset, c.rule.DaylightOffset);
        EXPECT_EQ(rule->ObservesDaylight, c.rule.ObservesDaylight);
    }
}

TEST(PosixTZ, RefusesWhatIsNotOne) {
    const struct {
        const char* tz;
        const char* why;
    } cases[] = {
        {"", "bad standard time name"},
        {"AB-1", "bad standard time name"},
        {"<+05-5", "bad standard time name"},
        {"EST", "bad standard time offset"},
        {"EST25", "bad standard time offset"},
        {"EST5:60", "bad standard time offset"},
        {"EST5E", "bad daylight time name"},
        {"EST5EDT,M13.1.0,M4.1.0", "bad start of daylight time"},
        {"EST5EDT,M3.6.0,M4.1.0", "bad start of daylight time"},
        {"EST5EDT,J0,J365", "bad start of daylight time"},
        {"EST5EDT,M3.2.0/168,M11.1.0", "bad start of daylight time"},
        {"EST5EDT,M3.2.0", "bad end of daylight time"},
        {"EST5EDT,M3.2.0,366", "bad end of daylight time"},
        {"EST5EDT,M3.2.0,M11.1.0x", "unexpected text"},
        {"EST5EDT,M3.2.0,M11.1.0000", "bad end of daylight time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        String why;
        EXPECT_FALSE(ParsePosixTZ(c.tz, &why));
        EXPECT_EQ(why, String(c.why) + " in TZ string " + QuotedStr(c.tz));
    }
}

TEST(TZifFile, WithoutFooterJudgesTheTransitionsAroundNow) {
    constexpr Int64 Jan2020 = 1577836800, Year = 365 * 86400;
    TZifLayout seasons;  // a zone that changed its clocks each half year until the end of 2021
    seasons.Types = {{-5 * Hour, false, "EST"}, {-4 * Hour, true, "EDT"}, {-3 * Hour, false, "XST"}};
    for (int half = 0; half < 4; ++half)
        seasons.Transitions.push_back({Jan2020 + half * Year / 2 + Year / 4, Byte(half % 2 == 0 ? 1 : 0)});
    seasons.Transitions.push_back({Jan2020 + 2 * Year + Year / 4, 2});  // and then moved to -3, no saving

    const struct {
        const char* what;
        char version;
        Int64 now;
        TZoneRule rule;
    } cases[] = {
        {"before the first transition: type 0", '\0', Jan2020, {-5 * Hour, -4 * Hour, true}},
        {"in a summer", '\0', Jan2020 + Year / 2, {-5 * Hour, -4 * Hour, true}},
        {"in the winter after the last summer", '2', Jan2020 + 2 * Year, {-5 * Hour, -4 * Hour, true}},
        {"a year after the last saving", '2', Jan2020 + 3 * Year, {-3 * Hour, -3 * Hour, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seasons.Version = c.version;
        String why;
        const std::optional<TZoneRule> rule = ReadTZif(TZifBytes(seasons), c.now, &why);
        ASSERT_TRUE(rule) << why;
        EXPECT_EQ(*rule, c.rule);
    }
}

TEST(TZifFile, RefusesMalformedDataWithoutReadingPastIt) {
    TZifLayout layout;
    layout.Types = {{0, false, "LMT"}, {10 * Hour, false, "AEST"}, {11 * Hour, true, "AEDT"}};
    layout.Transitions = {{-2364113092, 1}, {-1672567140, 2}, {-1665392400, 1}};
    layout.Footer = "AEST-10AEDT,M10.1.0,M4.1.0/3";
    const String good = TZifBytes(layout);
    ASSERT_TRUE(ReadTZif(good, 0));

    // Every cut of the file is refused, not read beyond.
    for (size_t length = 0; length < good.size(); ++length) {
        String why;
        EXPECT_FALSE(ReadTZif(std::string_view(good.data(), length), 0, &why)) << length;
        EXPECT_FALSE(why.empty()) << length;
    }

    const auto patched = [&](size_t at, String bytes) { return String(good).replace(at, bytes.size(), bytes); };
    const size_t second = good.find("TZif", 4);
    const size_t typesAt = second + 44 + 3 * 8 + 3;
    const struct {
        const char* what;
        String data;
        const char* why;
    } cases[] = {
        {"other magic", patched(0, "TZiF"), "not a TZif file"},
        {"version 1 in name only", patched(4, "1"), "unknown TZif version"},
        {"huge transition count", patched(second + 32, "\xFF\xFF\xFF\xFF"), "truncated data block"},
        {"no types", patched(36, String(4, '\0')), "no local time types"},
        {"more types than one byte indexes", patched(second + 36, String("\0\0\x01\x01", 4)),
         "more local time types than an index can name"},
        {"odd indicator count", patched(20, String("\0\0\0\x02", 4)),
         "indicator counts do not match the local time types"},
        {"times out of order", patched(second + 44 + 8, String(8, '\0')), "transition times out of order"},
        {"unknown type", patched(second + 44 + 24, "\x03"), "transition to an unknown local time type"},
        {"offset of a day and more", patched(typesAt, String("\x7F\0\0\0", 4)), "UT offset out of range"},
        {"dst flag 2", patched(typesAt + 4, "\x02"), "malformed local time type"},
        {"designation past the abbreviations", patched(typesAt + 5, "\x7F"), "malformed local time type"},
        {"second header of version 1", patched(second + 4, String(1, '\0')), "second header of version 1"},
        {"no newline before the footer", patched(good.size() - layout.Footer.size() - 2, " "), "missing footer"},
        {"footer not a TZ string", patched(good.size() - 3, "!"),
         "unexpected text in TZ string 'AEST-10AEDT,M10.1.0,M4.1.0!3'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        String why;
        EXPECT_FALSE(ReadTZif(c.data, 0, &why));
        EXPECT_EQ(why, c.why);
    }

    // Whatever byte is damaged, the answer is a refusal with a reason or a rule of real offsets.
    for (size_t at = 0; at < good.size(); ++at) {
        for (char damage : {'\0', '\x7F', '\xFF'}) {
            String why;
            const std::optional<TZoneRule> rule = ReadTZif(patched(at, String(1, damage)), 0, &why);
            if (!rule) {
                EXPECT_FALSE(why.empty()) << at;
                continue;
            }
            EXPECT_LE(std::abs(rule->StandardOffset), 26 * Hour) << at;
            EXPECT_LE(std::abs(rule->DaylightOffset), 26 * Hour) << at;
        }
    }
}

TEST(TZifFile, SystemFilesCutShortAreRefused) {
    std::ifstream in("/usr/share/zoneinfo/Australia/Sydney", std::ios::binary);
    const String data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(data.size(), 44U);
    const std::optional<TZoneRule> rule = ReadTZif(data, 0);
    ASSERT_TRUE(rule);
    EXPECT_EQ(*rule, (TZoneRule{10 * Hour, 11 * Hour, true}));
    for (size_t length = 0; length < data.size(); ++length)
        EXPECT_FALSE(ReadTZif(std::string_view(data.data(), length), 0)) << length;
}

TEST(TimeZoneTypeInfo, DescribesTheRecordAndTheArray) {
    const TTypeInfo* record = TypeInfo<TQUNTimeZoneInfo>();
    EXPECT_EQ(record->Kind, tkRecord);
    EXPECT_EQ(record->Name, "TQUNTimeZoneInfo");
    const TTypeInfo* array = TypeInfo<TQUNTimeZoneArray>();
    EXPECT_EQ(array->Kind, tkDynArray);
    EXPECT_EQ(array->Name, "TQUNTimeZoneArray");
    ASSERT_TRUE(array->ElType);
    EXPECT_EQ(array->ElType(), record);
}

} // namespace
