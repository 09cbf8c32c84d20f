// QUNLYXTimeZones (qunlyxrt): the time zones the suite knows, from the system's time-zone
// database, with the long names ICU gives them.
//
// Key names are the database's zone identifiers ("Australia/Sydney"). Each routine that fills a
// list adds to it and adds no name twice; a zone without daylight-saving time adds no daylight
// name. The display names ("(UTC+10:00) Sydney") come in the runtime's own order: by standard
// offset from UTC, then by name.
#pragma once

#include "StringList.h"

#include <vector>

namespace QUNLYXTimeZones {

struct TQUNTimeZoneInfo {
    String KeyName;
    String DisplayName;
    String StandardName;
    String DaylightName;   // empty for a zone without daylight-saving time
    Longint Bias = 0;      // minutes to add to local standard time to get UTC, as the class library counts
    Longint DaylightBias = 0;  // minutes added to Bias while daylight-saving time is in force
};

using TQUNTimeZoneArray = std::vector<TQUNTimeZoneInfo>;

void GetTimeZoneStrings(TStrings* Strings);
void GetTimeZoneStandardStrings(TStrings* Strings);
void GetTimeZoneDaylightStrings(TStrings* Strings);
// The table of every zone, in the order of the display names; the caller owns it.
TQUNTimeZoneArray GetTimeZoneArray();
void GetTimeZoneDisplayStrings(const TQUNTimeZoneArray& Zones, TStrings* Strings);

} // namespace QUNLYXTimeZones

template <> const TTypeInfo* TypeInfo<QUNLYXTimeZones::TQUNTimeZoneInfo>();
template <> const TTypeInfo* TypeInfo<QUNLYXTimeZones::TQUNTimeZoneArray>();
