// QUNLYXTimeZoneFile (qunlyxrt): what a zone of the system's time-zone database does now, read
// from its compiled TZif file (RFC 8536 and its version 4 successor, RFC 9636).
//
// A zone's rule is its standard offset and whether it observes daylight-saving time, with the
// offset it has then. A version 2+ file ends in a POSIX TZ string ("AEST-10AEDT,M10.1.0,M4.1.0/3")
// that states the rule for the time after the file's last transition, which is the rule the zone
// follows from now on; only a file without one (version 1, or an empty footer) is judged from
// its transitions around the given moment.
//
// Offsets are counted as ICU and the class library count standard time: the lower of a zone's two
// offsets is its standard time. tzdata writes Europe/Dublin the other way round (Irish Standard
// Time in summer as "standard", GMT in winter as a negative saving); the reader turns such a rule
// round. A rule whose saving lasts the whole year is standard time at that offset.
//
// The readers never look outside the text they are given, whatever it holds: data that is not a
// well-formed rule or file gives no rule and the reason, for the caller to skip or report.
#pragma once

#include "rtl/System.h"

#include <optional>
#include <string_view>

namespace QUNLYXTimeZoneFile {

struct TZoneRule {
    Longint StandardOffset = 0;  // seconds east of UTC
    Longint DaylightOffset = 0;  // seconds east of UTC while daylight-saving time is in force
    bool ObservesDaylight = false;

    friend bool operator==(const TZoneRule&, const TZoneRule&) = default;
};

// The rule a POSIX TZ string states, or nullopt with the reason in *why (when given).
std::optional<TZoneRule> ParsePosixTZ(std::string_view tz, String* why = nullptr);

// The rule of a TZif file's contents; now (seconds since 1970, UTC) matters only to a file
// without a footer. nullopt with the reason in *why when the data is not a TZif file it can read.
std::optional<TZoneRule> ReadTZif(std::string_view data, Int64 now, String* why = nullptr);

} // namespace QUNLYXTimeZoneFile
