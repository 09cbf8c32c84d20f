#include "QUNLYXTimeZones.h"
#include "QUNLYXTimeZoneTable.h"

#include "rtl/Locale.h"
#include "QUNLYXTimeZoneFile.h"
#include "QUNLYXZoneWatch.h"
#include "packages/Packages.h"
#include "rtl/TypInfo.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/tznames.h>
#include <unicode/unistr.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>

namespace QUNLYXTimeZones {

namespace {

using QUNLYXTimeZoneFile::TZoneRule;
using QUNLYXZoneWatch::TZoneWatch;

// A TZif file is a few kilobytes; anything far larger is not one, and is not read into memory.
constexpr off_t MaxFileSize = 1 << 20;

// The variables the table's key is read from, found in one pass over the environment rather than
// one getenv each (each of which walks it whole): the key is read on every drop-down. Pointers
// into the environment, not Strings: they are compared with the table's and copied only when
// the table is read again.
struct TKeyVariables {
    static constexpr size_t LocaleCount = 3;
    const char* TZDir = nullptr;
    // What UserLocaleName reads for messages, in its order: LC_ALL, LC_MESSAGES, LANG.
    std::array<const char*, LocaleCount> Locale{};

    static TKeyVariables Now() {
        static constexpr std::string_view names[] = {"TZDIR=", "LC_ALL=", "LC_MESSAGES=", "LANG="};
        std::array<const char*, 1 + LocaleCount> found{};
        for (char** entry = environ; entry && *entry; ++entry) {
            const char* variable = *entry;
            if (variable[0] != 'T' && variable[0] != 'L') continue;
            for (size_t i = 0; i < found.size(); ++i) {
                if (found[i] || std::strncmp(variable, names[i].data(), names[i].size()) != 0) continue;
                found[i] = variable + names[i].size();
                break;
            }
        }
        return {found[0], {found[1], found[2], found[3]}};
    }

    const char* DatabaseDir() const { return TZDir && *TZDir ? TZDir : "/usr/share/zoneinfo"; }

    // Unset and empty are the same to UserLocaleName.
    static std::string_view Value(const char* variable) { return variable ? variable : ""; }
};

// Seconds since 1970: the table's day, and the moment its zones are judged at. The coarse clock
// is a few milliseconds behind at most and costs no more than reading memory.
Int64 SecondsNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return Int64(now.tv_sec);
}

// ---- Files ------------------------------------------------------------------------------------

// A file as it was when it was read. A package upgrade replaces files (new inode), an edit in
// place changes size or times; ctime moves with any of these and cannot be set back by a tool.
struct TFileStamp {
    bool Exists = false;
    Int64 Device = 0, Inode = 0, Size = 0, Modified = 0, Changed = 0;

    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

Int64 Nanoseconds(const timespec& t) { return Int64(t.tv_sec) * 1000000000 + t.tv_nsec; }

TFileStamp StampOf(const struct stat& st) {
    return {true, Int64(st.st_dev), Int64(st.st_ino), Int64(st.st_size), Nanoseconds(st.st_mtim),
            Nanoseconds(st.st_ctim)};
}

TFileStamp StampOf(const String& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? StampOf(st) : TFileStamp{};
}

class TFileHandle {
public:
    // Non-blocking, so that a FIFO where a zone file should be is refused instead of waited on.
    explicit TFileHandle(const String& path) : FFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~TFileHandle() {
        if (FFd >= 0) ::close(FFd);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    int Fd() const { return FFd; }

private:
    int FFd;
};

// The contents of a regular file of at most MaxFileSize bytes, or nullopt and what went wrong.
std::optional<String> ReadWholeFile(const String& path, String& error) {
    const TFileHandle file(path);
    struct stat st {};
    if (file.Fd() < 0 || ::fstat(file.Fd(), &st) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return std::nullopt;
    }
    if (st.st_size > MaxFileSize) {
        error = "too large for a time-zone file";
        return std::nullopt;
    }
    String data(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(file.Fd(), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    data.resize(done);
    return data;
}

// ---- The zone list ----------------------------------------------------------------------------

std::vector<String> Fields(const String& line, char separator) {
    std::vector<String> fields;
    size_t start = 0;
    for (size_t end; (end = line.find(separator, start)) != String::npos; start = end + 1)
        fields.push_back(line.substr(start, end - start));
    fields.push_back(line.substr(start));
    return fields;
}

// A zone identifier as the database names files: components of letters, digits, '_', '+' and
// '-', so that a name can never lead outside the database directory.
bool IsZoneKey(const String& key) {
    if (key.empty()) return false;
    for (const String& part : Fields(key, '/')) {
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '+' || c == '-'))
                return false;
    }
    return true;
}

struct TZoneList {
    String Path;
    std::vector<String> Keys;
};

// zone.tab names one zone for every country and region, which is the list a user picks a place
// from; zone1970.tab (the same columns, fewer zones) serves a database installed without it.
// Etc/UTC joins them: the one zone without a place that people choose on purpose.
TZoneList ReadZoneList(const String& dir) {
    const TFileStamp dirStamp = StampOf(dir);
    if (!dirStamp.Exists) throw EInOutError("Time-zone database " + QuotedStr(dir) + " not found");
    TZoneList list;
    list.Path = dir + "/zone.tab";
    if (!StampOf(list.Path).Exists && StampOf(dir + "/zone1970.tab").Exists) list.Path = dir + "/zone1970.tab";
    String error;
    const std::optional<String> text = ReadWholeFile(list.Path, error);
    if (!text)
        throw EInOutError("Time-zone database " + QuotedStr(dir) + ": cannot read " + QuotedStr(list.Path) + " (" +
                          error + ")");

    std::unordered_set<String> seen;
    size_t lineStart = 0;
    for (int lineNo = 1; lineStart < text->size(); ++lineNo) {
        const size_t lineEnd = std::min(text->find('\n', lineStart), text->size());
        const String line = text->substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (Trim(line).empty() || line.front() == '#') continue;
        // country codes, coordinates, zone, comment
        const std::vector<String> fields = Fields(line, '\t');
        const String key = fields.size() >= 3 ? fields[2] : String();
        if (!IsZoneKey(key))
            throw EInOutError(QuotedStr(list.Path) + ", line " + IntToStr(lineNo) +
                              ": expected country code, coordinates and zone name, found " + QuotedStr(line));
        if (seen.insert(key).second) list.Keys.push_back(key);
    }
    if (seen.insert("Etc/UTC").second && StampOf(dir + "/Etc/UTC").Exists) list.Keys.push_back("Etc/UTC");
    return list;
}

// ---- Names ------------------------------------------------------------------------------------

// Seconds to whole minutes, to the nearest: the class library counts offsets in minutes.
Longint Minutes(Longint seconds) { return seconds >= 0 ? (seconds + 30) / 60 : -((-seconds + 30) / 60); }

// "+05:45", "-03:30", "+00:00".
String OffsetText(Longint seconds) {
    const Longint minutes = Minutes(seconds);
    const Longint magnitude = minutes < 0 ? -minutes : minutes;
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', int(magnitude / 60), int(magnitude % 60));
    return text;
}

// The name of a zone ICU cannot name: its offset, in the form the display names use.
String OffsetName(Longint seconds) { return "UTC" + OffsetText(seconds); }

String ToUtf8(const icu::UnicodeString& s) {
    String out;
    if (!s.isBogus()) s.toUTF8String(out);
    return out;
}

// The long names ICU gives the zones, in one locale.
class TIcuNames {
public:
    TIcuNames(const String& locale, UDate now) : FNow(now) {
        UErrorCode status = U_ZERO_ERROR;
        FNames.reset(icu::TimeZoneNames::createInstance(icu::Locale(locale.c_str()), status));
        if (U_FAILURE(status) || !FNames)
            throw EInvalidOperation("No time-zone names for the locale " + QuotedStr(locale) + ": " +
                                    u_errorName(status));
    }

    // ICU's names describe the zone as ICU's own, older data has it; where that data gives the
    // zone another standard offset than the system's database (it moved since), a name such as
    // "Mountain Standard Time" would mislead, and the offset says more.
    bool Agrees(const icu::UnicodeString& id, const TZoneRule& rule) const {
        icu::UnicodeString canonical;
        UBool isSystem = false;
        UErrorCode status = U_ZERO_ERROR;
        icu::TimeZone::getCanonicalID(id, canonical, isSystem, status);
        if (U_FAILURE(status) || !isSystem) return false;
        const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
        int32_t raw = 0, saving = 0;
        zone->getOffset(FNow, false, raw, saving, status);
        return U_SUCCESS(status) && raw == rule.StandardOffset * 1000;
    }

    String LongName(const icu::UnicodeString& id, UTimeZoneNameType type) const {
        icu::UnicodeString name;
        FNames->getDisplayName(id, type, FNow, name);
        return ToUtf8(name);
    }

    String ExemplarCity(const icu::UnicodeString& id) const {
        icu::UnicodeString name;
        FNames->getExemplarLocationName(id, name);
        return ToUtf8(name);
    }

private:
    std::unique_ptr<icu::TimeZoneNames> FNames;
    UDate FNow;
};

String LastComponent(const String& key) {
    String city = key.substr(key.rfind('/') + 1);
    std::replace(city.begin(), city.end(), '_', ' ');
    return city;
}

// What tells two places of the same name apart: the components between area and city
// ("Indiana" of America/Indiana/Indianapolis), else the area ("Europe").
String Region(const String& key) {
    const size_t first = key.find('/'), last = key.rfind('/');
    if (first == String::npos) return {};
    String region = first == last ? key.substr(0, first) : key.substr(first + 1, last - first - 1);
    std::replace(region.begin(), region.end(), '_', ' ');
    std::replace(region.begin(), region.end(), '/', ' ');
    return region;
}

struct TZoneEntry {
    TQUNTimeZoneInfo Info;
    Longint StandardOffset = 0;
    String Place;  // "Sydney": what the display name shows after the offset
    String Region;
};

TZoneEntry NamedZone(const String& key, const TZoneRule& rule, const TIcuNames& icuNames) {
    const icu::UnicodeString id = icu::UnicodeString::fromUTF8(key);
    const bool agrees = icuNames.Agrees(id, rule);
    const auto name = [&](UTimeZoneNameType type, Longint offset) {
        String text = agrees ? icuNames.LongName(id, type) : String();
        return text.empty() ? OffsetName(offset) : text;
    };
    TZoneEntry entry;
    entry.StandardOffset = rule.StandardOffset;
    entry.Info.KeyName = key;
    entry.Info.StandardName = name(UTZNM_LONG_STANDARD, rule.StandardOffset);
    if (rule.ObservesDaylight) entry.Info.DaylightName = name(UTZNM_LONG_DAYLIGHT, rule.DaylightOffset);
    entry.Info.Bias = -Minutes(rule.StandardOffset);
    entry.Info.DaylightBias = rule.ObservesDaylight ? Minutes(rule.StandardOffset) - Minutes(rule.DaylightOffset) : 0;
    entry.Place = icuNames.ExemplarCity(id);
    // Etc/UTC and its kind have no place; their standard name is what a user knows them by.
    const bool placeless = key.find('/') == String::npos || key.rfind("Etc/", 0) == 0;
    if (entry.Place.empty()) entry.Place = placeless ? entry.Info.StandardName : LastComponent(key);
    entry.Region = Region(key);
    return entry;
}

// Zones of the same offset and place name first get their region added, and the few that
// still clash their key name, so that a display name picks out one zone.
void AssignDisplayNames(std::vector<TZoneEntry>& entries) {
    const auto display = [](const TZoneEntry& e, int level) {
        String text = "(UTC" + OffsetText(e.StandardOffset) + ") " + e.Place;
        if (level == 1 && !e.Region.empty()) text += ", " + e.Region;
        if (level >= 2) text += " (" + e.Info.KeyName + ")";
        return text;
    };
    std::vector<int> levels(entries.size(), 0);
    for (bool clash = true; clash;) {
        std::map<String, std::vector<size_t>> byName;
        for (size_t i = 0; i < entries.size(); ++i) byName[display(entries[i], levels[i])].push_back(i);
        clash = false;
        for (const auto& [text, members] : byName) {
            if (members.size() < 2) continue;
            for (size_t i : members) {
                if (levels[i] == 2) continue;
                ++levels[i];
                clash = true;
            }
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) entries[i].Info.DisplayName = display(entries[i], levels[i]);
}

// ---- The table and its cache ------------------------------------------------------------------

// What tells that the database changed: its version file (tzdata.zi, whose first line names the
// release, as Debian installs it; +VERSION, as the database's own installation writes it), or
// else its folder, whose times move whenever a file in it is added, removed or replaced. A
// release replaces the version file and the files beside it, so one stat sees it; the watch of
// the database's folder says when there is something for that stat to see.
String ReleaseMark(const String& dir) {
    for (const char* name : {"/tzdata.zi", "/+VERSION"})
        if (StampOf(dir + name).Exists) return dir + name;
    return dir;
}

// The distinct non-empty values of one field of the zones, each once, in the zones' order.
std::vector<String> Distinct(const TQUNTimeZoneArray& zones, String TQUNTimeZoneInfo::*field) {
    std::vector<String> names;
    std::unordered_set<String> added;
    for (const TQUNTimeZoneInfo& zone : zones) {
        const String& name = zone.*field;
        if (!name.empty() && added.insert(name).second) names.push_back(name);
    }
    return names;
}

// Sorted as TStringList sorts (TStringList::Sort: stable, by CompareStrings), from the order a
// list would have been given them in, so that the caller's sort finds them where it would put
// them: the same comparison from the same start gives the same order, ties included.
std::vector<String> InCollationOrder(std::vector<String> names) {
    std::stable_sort(names.begin(), names.end(),
                     [](const String& a, const String& b) { return TStringList::CompareStrings(a, b) < 0; });
    return names;
}

// What the routines hand out of one table, prepared once when it is read: the Object Inspector
// asks for a list on every drop-down, and a list filled from a ready run is a copy of strings.
struct TServed {
    TQUNTimeZoneArray Zones;
    std::vector<String> Keys, Standards, Daylights;  // in the collation's order
    std::vector<String> Displays;                    // in the table's order
};

struct TTable {
    String Dir, Locale;
    std::array<String, TKeyVariables::LocaleCount> LocaleVariables;  // what Locale was made of
    Int64 Day = 0;
    Int64 Collation = 0;  // the platform collation that ordered the zones of one offset and the lists
    String Mark;  // what ReleaseMark named when the table was read
    TFileStamp MarkStamp;
    std::shared_ptr<const TServed> Served;  // shared with calls that still add from it
    Int64 Version = 0;  // which table of the process this is, counted from 1
    bool Watched = false;  // the watch was pointed at this table's folder, and at no other since
    std::uint64_t Seen = 0;  // the watch's token when the stamp was last found unchanged

    // Whether the table still is what reading the database now would give: one stat, against
    // reading and naming every zone again, and not even that while the watch has seen nothing
    // since the last one. A version file that appears changes the folder, and one that goes
    // changes its stamp. The token is taken before the stat, so that an event during the stat
    // has the next call stat again.
    bool Serves(const TKeyVariables& variables, Int64 day, Int64 collation, const TZoneWatch& watch) {
        if (!Served || Dir != variables.DatabaseDir() || day != Day || collation != Collation) return false;
        if (!SameLocaleVariables(variables)) {
            // Other variables may still name the same locale ("de_DE.UTF-8", "de_DE@euro").
            if (UserLocaleName(TLocaleCategory::Messages) != Locale) return false;
            KeepLocaleVariables(variables);
        }
        const std::uint64_t token = watch.Token();
        if (Watched && TZoneWatch::Trusted(token) && token == Seen) return true;
        if (StampOf(Mark) != MarkStamp) return false;
        Seen = token;
        return true;
    }

    bool SameLocaleVariables(const TKeyVariables& variables) const {
        for (size_t i = 0; i < LocaleVariables.size(); ++i)
            if (TKeyVariables::Value(variables.Locale[i]) != LocaleVariables[i]) return false;
        return true;
    }
    void KeepLocaleVariables(const TKeyVariables& variables) {
        for (size_t i = 0; i < LocaleVariables.size(); ++i)
            LocaleVariables[i] = TKeyVariables::Value(variables.Locale[i]);
    }
};

TTable ReadTable(const String& dir, const String& locale, Int64 now, Int64 collation, TZoneWatch& watch) {
    TTable table;
    table.Dir = dir;
    table.Locale = locale;
    table.Day = now / 86400;
    table.Collation = collation;
    // Watched, then stamped, before anything is read, so that a release installed while it is
    // read is seen by the next call.
    watch.Watch(dir);
    table.Watched = true;
    table.Seen = watch.Token();
    table.Mark = ReleaseMark(dir);
    table.MarkStamp = StampOf(table.Mark);
    const TZoneList list = ReadZoneList(dir);

    const TIcuNames icuNames(locale, UDate(now) * 1000.0);
    std::vector<TZoneEntry> entries;
    for (const String& key : list.Keys) {
        const String path = dir + "/" + key;
        String error;
        const std::optional<String> data = ReadWholeFile(path, error);
        // A zone whose file is missing or malformed is left out; the others are still worth
        // offering, and the next release brings the zone back once its file is repaired.
        const std::optional<TZoneRule> rule = data ? QUNLYXTimeZoneFile::ReadTZif(*data, now) : std::nullopt;
        if (rule) entries.push_back(NamedZone(key, *rule, icuNames));
    }
    if (entries.empty())
        throw EInOutError("Time-zone database " + QuotedStr(dir) + " holds no readable zone of " +
                          QuotedStr(list.Path));

    AssignDisplayNames(entries);
    std::sort(entries.begin(), entries.end(), [](const TZoneEntry& a, const TZoneEntry& b) {
        if (a.StandardOffset != b.StandardOffset) return a.StandardOffset < b.StandardOffset;
        const int byName = TStringList::CompareStrings(a.Info.DisplayName, b.Info.DisplayName);
        return byName != 0 ? byName < 0 : a.Info.KeyName < b.Info.KeyName;
    });
    std::vector<TQUNTimeZoneInfo> zones;
    zones.reserve(entries.size());
    for (TZoneEntry& e : entries) zones.push_back(std::move(e.Info));
    auto served = std::make_shared<TServed>();
    served->Zones = TQUNTimeZoneArray(std::move(zones));
    served->Keys = InCollationOrder(Distinct(served->Zones, &TQUNTimeZoneInfo::KeyName));
    served->Standards = InCollationOrder(Distinct(served->Zones, &TQUNTimeZoneInfo::StandardName));
    served->Daylights = InCollationOrder(Distinct(served->Zones, &TQUNTimeZoneInfo::DaylightName));
    served->Displays = Distinct(served->Zones, &TQUNTimeZoneInfo::DisplayName);
    table.Served = std::move(served);
    return table;
}

// Whether the watch was made: a runtime unloaded before it read a table has nothing to stop.
std::atomic<bool> WatchMade{false};

// Declared before the cache, so that it outlives it; its destructor ends the thread when the
// library is unloaded or the process exits.
TZoneWatch& DatabaseWatch() {
    static TZoneWatch watch;
    static const bool made = (WatchMade.store(true, std::memory_order_release), true);  // once, after the watch
    (void)made;
    return watch;
}

struct TTableCache {
    std::mutex Lock;
    TTable Table;
    Int64 TablesRead = 0;
};

// One for the process, whatever asks: not a static of the template below, which would be one per
// caller.
TTableCache& TableCache() {
    static TTableCache cache;
    return cache;
}

// The zones as the database and the user's locale give them now, handed to use under the cache's
// lock. The Object Inspector asks on every drop-down; the table is read again only when its key
// or the database's release changed.
template <class TUse>
auto WithCurrentTable(TUse use) {
    TZoneWatch& watch = DatabaseWatch();
    TTableCache& tables = TableCache();
    const TKeyVariables variables = TKeyVariables::Now();
    const Int64 collation = StringCollationSerial();
    const Int64 now = SecondsNow();
    const std::lock_guard<std::mutex> guard(tables.Lock);
    TTable& table = tables.Table;
    if (!table.Serves(variables, now / 86400, collation, watch)) {
        // The watch leaves this table's folder for the new one: should reading that fail, the
        // table kept is checked by its stamp alone.
        table.Watched = false;
        table = ReadTable(variables.DatabaseDir(), UserLocaleName(TLocaleCategory::Messages), now, collation, watch);
        table.KeepLocaleVariables(variables);
        table.Version = ++tables.TablesRead;
    }
    return use(std::as_const(table));
}

std::shared_ptr<const TServed> CurrentServed() {
    return WithCurrentTable([](const TTable& table) { return table.Served; });
}

// What the table last read serves, without asking whether it is still current: the display
// names of an array it handed out are those it prepared, whatever was read since.
std::shared_ptr<const TServed> LastServed() {
    TTableCache& tables = TableCache();
    const std::lock_guard<std::mutex> guard(tables.Lock);
    return tables.Table.Served;
}

// Outside the cache's lock: a list may be any TStrings, whose Add may ask the runtime again.
void AddRun(const std::vector<String>& names, TStrings* strings) {
    if (!names.empty()) strings->AddStrings(names.data(), static_cast<int>(names.size()) - 1);
}

} // namespace

void GetTimeZoneStrings(TStrings* Strings) { AddRun(CurrentServed()->Keys, Strings); }

void GetTimeZoneStandardStrings(TStrings* Strings) { AddRun(CurrentServed()->Standards, Strings); }

void GetTimeZoneDaylightStrings(TStrings* Strings) { AddRun(CurrentServed()->Daylights, Strings); }

TQUNTimeZoneArray GetTimeZoneArray() { return CurrentServed()->Zones; }

Int64 GetTimeZoneTableVersion() {
    return WithCurrentTable([](const TTable& table) { return table.Version; });
}

// An array that shares its elements with the table's is the table as it was read (a caller's
// write would have copied it first), so its display names are the prepared run; any other array
// is read through.
void GetTimeZoneDisplayStrings(const TQUNTimeZoneArray& Zones, TStrings* Strings) {
    const std::shared_ptr<const TServed> served = LastServed();
    if (served && !Zones.empty() && served->Zones.SharesWith(Zones)) {
        AddRun(served->Displays, Strings);
        return;
    }
    for (const String& name : Distinct(Zones, &TQUNTimeZoneInfo::DisplayName)) Strings->Add(name);
}

namespace {
// The watch's thread goes with the unit, so that a host unloading the runtime leaves none behind;
// a table read after that starts it again.
void StopWatching() {
    if (WatchMade.load(std::memory_order_acquire)) DatabaseWatch().Stop();
}
TUnitInitialization Unit(nullptr, &StopWatching);
} // namespace

// Beside the package's entry points, which call them on every load and unload (see QUNLYXClassRefDefs.h).
[[gnu::hot]] void Initialization() { Unit.Enter(); }
[[gnu::hot]] void Finalization() { Unit.Leave(); }

} // namespace QUNLYXTimeZones

template <> const TTypeInfo* TypeInfo<QUNLYXTimeZones::TQUNTimeZoneInfo>() {
    static const TTypeInfo t = [] {
        TTypeInfo info;
        info.Kind = tkRecord;
        info.Name = "TQUNTimeZoneInfo";
        return info;
    }();
    return &t;
}

template <> const TTypeInfo* TypeInfo<QUNLYXTimeZones::TQUNTimeZoneArray>() {
    static const TTypeInfo t = DynArrayTypeInfo("TQUNTimeZoneArray", &TypeInfo<QUNLYXTimeZones::TQUNTimeZoneInfo>);
    return &t;
}
