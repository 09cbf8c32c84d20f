/*
 * Works out a time zone's standard and daylight offsets, either from a POSIX TZ string or from the
 * bytes of a TZif file. ReadTZif checks the header and the data block before it picks a source: a
 * footer goes to ParsePosixTZ, while a version 1 file or an empty footer goes to
 * RuleFromTransitions. Both routes end in Normalised, so the order of the two offsets and the
 * daylight flag are settled in one place. Positions are plain indexes into a string_view, so each
 * size check has to come before the reads that rely on it. Errors travel up as text and leave
 * through Fail.
 */
#include "QUNLYXTimeZoneFile.h"

#include "rtl/SysUtils.h"

#include <cstdint>
#include <vector>

namespace QUNLYXTimeZoneFile {

namespace {

std::optional<TZoneRule> Fail(String* why, String reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}

// ---- POSIX TZ strings -------------------------------------------------------------------------

class TCursor {
public:
    // The cursor keeps a view, not a copy, so the text must outlive it.
    explicit TCursor(std::string_view text) : FText(text) {}
    bool AtEnd() const { return FPos == FText.size(); }
    // Gives '\0' at the end, which no character test here accepts, so reading loops stop there by
    // themselves. A real NUL in the text looks the same to Peek but not to AtEnd, so the parser
    // still rejects it as leftover text.
    char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }
    bool Skip(char c) {
        if (AtEnd() || FText[FPos] != c) return false;
        ++FPos;
        return true;
    }
    // Does no end check: call it only after Peek has shown a character that was accepted.
    char Next() { return FText[FPos++]; }
    size_t Pos() const { return FPos; }

private:
    std::string_view FText;
    size_t FPos = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// An abbreviation: three or more letters, or anything of letters, digits and signs in <...>.
bool ReadName(TCursor& c) {
    size_t length = 0;
    if (c.Skip('<')) {
        while (IsAlpha(c.Peek()) || IsDigit(c.Peek()) || c.Peek() == '+' || c.Peek() == '-') c.Next(), ++length;
        // The brackets are not counted: "<+03>" has length 3 and just passes.
        return c.Skip('>') && length >= 3;
    }
    while (IsAlpha(c.Peek())) c.Next(), ++length;
    return length >= 3;
}

// A number of at most `digits` digits; false when there is none.
bool ReadNumber(TCursor& c, int digits, int& value) {
    if (!IsDigit(c.Peek())) return false;
    value = 0;
    for (int i = 0; i < digits && IsDigit(c.Peek()); ++i) value = value * 10 + (c.Next() - '0');
    // A digit left over means the number was too long, so "1234" read with three digits fails
    // instead of giving 123 and leaving the 4 for the next reader.
    return !IsDigit(c.Peek());
}

// [+|-]hh[:mm[:ss]] in seconds; hours up to maxHours (24 for an offset, 167 for a rule's time,
// as RFC 8536 extends POSIX).
bool ReadDuration(TCursor& c, int maxHours, Longint& seconds) {
    Longint sign = 1;
    if (c.Skip('-')) sign = -1;
    else c.Skip('+');
    int hours = 0, minutes = 0, secs = 0;
    if (!ReadNumber(c, 3, hours) || hours > maxHours) return false;
    if (c.Skip(':')) {
        if (!ReadNumber(c, 2, minutes) || minutes > 59) return false;
        if (c.Skip(':') && (!ReadNumber(c, 2, secs) || secs > 59)) return false;
    }
    // The sign covers the whole duration, not the hours alone: "-1:30" is -(3600 + 1800) = -5400.
    // The result is stored only on success, so a caller's default survives a failure.
    seconds = sign * (hours * 3600 + minutes * 60 + secs);
    return true;
}

struct TRuleDate {
    enum { Julian, ZeroBased, MonthWeekDay } Kind = Julian;
    int Day = 0;  // Jn: 1..365; n: 0..365; Mm.w.d: the month
    // POSIX puts a change at 02:00 local time when the rule has no "/time" part.
    Longint Time = 2 * 3600;
};

bool ReadRuleDate(TCursor& c, TRuleDate& date) {
    int week = 0, weekday = 0;
    if (c.Skip('J')) {
        date.Kind = TRuleDate::Julian;
        if (!ReadNumber(c, 3, date.Day) || date.Day < 1 || date.Day > 365) return false;
    } else if (c.Skip('M')) {
        date.Kind = TRuleDate::MonthWeekDay;
        if (!ReadNumber(c, 2, date.Day) || date.Day < 1 || date.Day > 12) return false;
        // Week and weekday are checked but not kept, since the result says whether a zone changes
        // its clocks, not on which day. "M10.1.0" leaves just Day = 10.
        if (!c.Skip('.') || !ReadNumber(c, 1, week) || week < 1 || week > 5) return false;
        if (!c.Skip('.') || !ReadNumber(c, 1, weekday) || weekday > 6) return false;
    } else {
        date.Kind = TRuleDate::ZeroBased;
        if (!ReadNumber(c, 3, date.Day) || date.Day > 365) return false;
    }
    // Without a slash the date is complete and Time keeps its default; "M4.1.0/3" sets it to
    // 10800.
    return !c.Skip('/') || ReadDuration(c, 167, date.Time);
}

// RFC 8536 3.3.1: a saving from January 1 00:00 to December 31 24:00 plus the saving itself is
// in force all year.
bool AllYear(const TRuleDate& start, const TRuleDate& end, Longint saving) {
    const bool fromNewYear = (start.Kind == TRuleDate::Julian && start.Day == 1) ||
                             (start.Kind == TRuleDate::ZeroBased && start.Day == 0);
    // For "EST5EDT,0/0,J365/25" the saving is 3600 and the end time 25 * 3600 = 90000 = 86400 +
    // 3600, so daylight time never ends.
    return fromNewYear && start.Time == 0 && end.Kind == TRuleDate::Julian && end.Day == 365 &&
           end.Time == 24 * 3600 + saving;
}

// The lower offset is standard time (see the header); equal offsets are no saving at all.
TZoneRule Normalised(Longint first, Longint second, bool daylight) {
    TZoneRule rule;
    rule.StandardOffset = daylight && second < first ? second : first;
    rule.DaylightOffset = daylight && second < first ? first : second;
    rule.ObservesDaylight = daylight && rule.DaylightOffset != rule.StandardOffset;
    if (!rule.ObservesDaylight) rule.DaylightOffset = rule.StandardOffset;
    return rule;
}

// ---- TZif files -------------------------------------------------------------------------------

constexpr size_t HeaderSize = 44;
// RFC 8536 3.2: a UT offset outside this range is not a real one.
constexpr Int64 MinUtOffset = -89999, MaxUtOffset = 93599;

// The caller must have checked that four bytes exist at this position. The Byte casts matter where
// char is signed: a byte of 0x80 or more would otherwise be sign-extended over the higher bytes.
std::uint32_t Be32(std::string_view d, size_t at) {
    return std::uint32_t(Byte(d[at])) << 24 | std::uint32_t(Byte(d[at + 1])) << 16 |
           std::uint32_t(Byte(d[at + 2])) << 8 | std::uint32_t(Byte(d[at + 3]));
}
Int64 Be64(std::string_view d, size_t at) {
    // The bits are joined unsigned and then reinterpreted, so moments before 1970 come out
    // negative.
    return static_cast<Int64>(std::uint64_t(Be32(d, at)) << 32 | Be32(d, at + 4));
}

struct THeader {
    char Version = 0;
    std::uint32_t IsUtCnt = 0, IsStdCnt = 0, LeapCnt = 0, TimeCnt = 0, TypeCnt = 0, CharCnt = 0;

    // The data block that follows, for times of timeSize bytes; 64 bits cannot overflow from
    // six 32-bit counts.
    std::uint64_t BlockSize(std::uint64_t timeSize) const {
        // The terms follow the order of the arrays in the block; a leap-second record is a time
        // plus a four-byte correction. Two transitions, two types and eight name characters with
        // 4-byte times take 8 + 2 + 12 + 8 = 30 bytes.
        return TimeCnt * timeSize + TimeCnt + TypeCnt * 6ULL + CharCnt + LeapCnt * (timeSize + 4) + IsStdCnt + IsUtCnt;
    }
};

struct TLocalTimeType {
    Longint UtOffset = 0;
    bool IsDst = false;
};

struct TTransitions {
    std::vector<Int64> Times;
    std::vector<Byte> Types;
    std::vector<TLocalTimeType> LocalTypes;
};

// Each reader returns what is wrong with the data, or nullptr.
const char* ReadHeader(std::string_view data, size_t at, THeader& header) {
    // The subtraction is unsigned, so the position must not lie past the end of the data; ReadTZif
    // checks that before it asks for the second header.
    if (data.size() - at < HeaderSize) return "truncated header";
    if (data.substr(at, 4) != "TZif") return "not a TZif file";
    header.Version = data[at + 4];
    if (header.Version != '\0' && header.Version < '2') return "unknown TZif version";
    header.IsUtCnt = Be32(data, at + 20);
    header.IsStdCnt = Be32(data, at + 24);
    header.LeapCnt = Be32(data, at + 28);
    header.TimeCnt = Be32(data, at + 32);
    header.TypeCnt = Be32(data, at + 36);
    header.CharCnt = Be32(data, at + 40);
    // At least one type must exist, because RuleFromTransitions falls back on type 0 when no
    // transition has happened yet.
    if (header.TypeCnt == 0 || header.CharCnt == 0) return "no local time types";
    if (header.TypeCnt > 256) return "more local time types than an index can name";
    if ((header.IsUtCnt != 0 && header.IsUtCnt != header.TypeCnt) ||
        (header.IsStdCnt != 0 && header.IsStdCnt != header.TypeCnt))
        return "indicator counts do not match the local time types";
    return nullptr;
}

const char* ReadBlock(std::string_view data, size_t at, const THeader& header, size_t timeSize, TTransitions& out) {
    // Comes before the resizes, so the counts in a damaged header cannot ask for more entries than
    // the data has bytes for.
    if (data.size() - at < header.BlockSize(timeSize)) return "truncated data block";
    out.Times.resize(header.TimeCnt);
    out.Types.resize(header.TimeCnt);
    out.LocalTypes.resize(header.TypeCnt);
    for (std::uint32_t i = 0; i < header.TimeCnt; ++i, at += timeSize) {
        // A 4-byte time goes through a signed 32-bit type so that it keeps its sign when widened.
        out.Times[i] = timeSize == 8 ? Be64(data, at) : static_cast<std::int32_t>(Be32(data, at));
        // Equal times are refused too. RuleFromTransitions stops at the first time after now,
        // which is right only for ascending times.
        if (i > 0 && out.Times[i] <= out.Times[i - 1]) return "transition times out of order";
    }
    // The position carries on from the loop before, as the arrays lie back to back; this loop must
    // stay between the other two.
    for (std::uint32_t i = 0; i < header.TimeCnt; ++i, ++at) {
        out.Types[i] = Byte(data[at]);
        if (out.Types[i] >= header.TypeCnt) return "transition to an unknown local time type";
    }
    for (std::uint32_t i = 0; i < header.TypeCnt; ++i, at += 6) {
        const Int64 utOffset = static_cast<std::int32_t>(Be32(data, at));
        const Byte isDst = Byte(data[at + 4]);
        const Byte designation = Byte(data[at + 5]);
        if (utOffset < MinUtOffset || utOffset > MaxUtOffset) return "UT offset out of range";
        if (isDst > 1 || designation >= header.CharCnt) return "malformed local time type";
        out.LocalTypes[i] = {static_cast<Longint>(utOffset), isDst == 1};
    }
    return nullptr;
}

// The rule of a file without a footer, judged from its transitions around now: a zone observes
// daylight-saving time when it is in force now or a transition within the last year switched to
// it, and its standard offset is the nearest non-daylight type.
TZoneRule RuleFromTransitions(const TTransitions& t, Int64 now) {
    constexpr Int64 Year = 366 * 24 * 3600;
    size_t next = 0;  // the first transition after now
    while (next < t.Times.size() && t.Times[next] <= now) ++next;
    // A transition exactly at now has already happened. Before the first one, type 0 applies.
    const TLocalTimeType current = next == 0 ? t.LocalTypes[0] : t.LocalTypes[t.Types[next - 1]];

    std::optional<Longint> standard, daylight;
    if (current.IsDst) daylight = current.UtOffset;
    else standard = current.UtOffset;
    // Looks ahead first, so a coming offset wins over a past one. A daylight transition counts
    // here however far ahead it lies.
    for (size_t i = next; i < t.Times.size() && !(standard && daylight); ++i) {
        const TLocalTimeType& type = t.LocalTypes[t.Types[i]];
        std::optional<Longint>& slot = type.IsDst ? daylight : standard;
        if (!slot) slot = type.UtOffset;
    }
    // Walks back from the latest past transition. A standard offset may be of any age, but
    // daylight time last entered more than 366 days ago counts as given up.
    for (size_t i = next; i-- > 0 && !(standard && daylight);) {
        const TLocalTimeType& type = t.LocalTypes[t.Types[i]];
        if (!type.IsDst && !standard) standard = type.UtOffset;
        if (type.IsDst && !daylight && t.Times[i] >= now - Year) daylight = type.UtOffset;
    }
    // Only daylight types turned up, so the current offset is taken as standard time all year.
    if (!standard) return Normalised(current.UtOffset, current.UtOffset, false);
    return Normalised(*standard, daylight.value_or(*standard), daylight.has_value());
}

} // namespace

std::optional<TZoneRule> ParsePosixTZ(std::string_view tz, String* why) {
    const auto bad = [&](const char* what) {
        return Fail(why, String(what) + " in TZ string " + QuotedStr(String(tz)));
    };
    TCursor c(tz);
    // POSIX counts offsets west of UTC as positive, the reverse of TZoneRule, hence the minus
    // signs in the calls to Normalised. "AEST-10AEDT" gives -36000 here and 36000 in the rule.
    Longint standardWest = 0;
    if (!ReadName(c)) return bad("bad standard time name");
    if (!ReadDuration(c, 24, standardWest)) return bad("bad standard time offset");
    if (c.AtEnd()) return Normalised(-standardWest, -standardWest, false);

    if (!ReadName(c)) return bad("bad daylight time name");
    // A daylight name without an offset means one hour ahead of standard: -36000 becomes -39600,
    // which is 39600 east.
    Longint daylightWest = standardWest - 3600;
    if (c.Peek() != ',' && !c.AtEnd() && !ReadDuration(c, 24, daylightWest)) return bad("bad daylight time offset");
    // Without rules POSIX leaves the dates to the system; the zone still observes a saving.
    if (c.AtEnd()) return Normalised(-standardWest, -daylightWest, true);

    TRuleDate start, end;
    if (!c.Skip(',') || !ReadRuleDate(c, start)) return bad("bad start of daylight time");
    if (!c.Skip(',') || !ReadRuleDate(c, end)) return bad("bad end of daylight time");
    if (!c.AtEnd()) return bad("unexpected text");

    const Longint saving = standardWest - daylightWest;
    if (AllYear(start, end, saving)) return Normalised(-daylightWest, -daylightWest, false);
    return Normalised(-standardWest, -daylightWest, true);
}

std::optional<TZoneRule> ReadTZif(std::string_view data, Int64 now, String* why) {
    THeader header;
    if (const char* wrong = ReadHeader(data, 0, header)) return Fail(why, wrong);
    TTransitions transitions;
    if (header.Version == '\0') {
        if (const char* wrong = ReadBlock(data, HeaderSize, header, 4, transitions)) return Fail(why, wrong);
        return RuleFromTransitions(transitions, now);
    }

    // Version 2+: the 32-bit block is only for old readers; the 64-bit one and the footer follow.
    const std::uint64_t v1Size = header.BlockSize(4);
    if (data.size() - HeaderSize < v1Size) return Fail(why, "truncated data block");
    const size_t second = HeaderSize + static_cast<size_t>(v1Size);
    if (const char* wrong = ReadHeader(data, second, header)) return Fail(why, wrong);
    if (header.Version == '\0') return Fail(why, "second header of version 1");
    if (const char* wrong = ReadBlock(data, second + HeaderSize, header, 8, transitions)) return Fail(why, wrong);

    const size_t footer = second + HeaderSize + static_cast<size_t>(header.BlockSize(8));
    // ReadBlock has shown that the block fits, so the footer position is at most the size of the
    // data, and equal to it when nothing follows.
    if (footer >= data.size() || data[footer] != '\n') return Fail(why, "missing footer");
    const size_t close = data.find('\n', footer + 1);
    if (close == std::string_view::npos) return Fail(why, "unterminated footer");
    const std::string_view tz = data.substr(footer + 1, close - footer - 1);
    if (tz.empty()) return RuleFromTransitions(transitions, now);
    // A malformed footer fails the whole file; there is no falling back to the transitions.
    return ParsePosixTZ(tz, why);
}

} // namespace QUNLYXTimeZoneFile
