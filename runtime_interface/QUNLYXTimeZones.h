// QUNLYXTimeZones (qunlyxrt): the time zones the suite knows, from the system's time-zone
// database, with the long names ICU gives them.
//
// The zones are those of the database's zone.tab (zone1970.tab where there is none): one zone for
// each country and region, the list a user picks a place from, plus Etc/UTC. Backward names and
// the other Etc/ zones are left out: they name no place, or one that is listed under its own
// name already. The database is $TZDIR when set, else /usr/share/zoneinfo.
//
// Key names are the database's zone identifiers ("Australia/Sydney"). A zone's standard offset
// and whether it observes daylight-saving time come from its file in the database (never from
// ICU, whose zone data is older): the lower of its two offsets is its standard time. Its long
// names are ICU's in the user's language (LC_MESSAGES): "Australian Eastern Standard Time";
// where ICU knows no name for the zone, or knows it at another standard offset than the
// database (the zone moved since ICU's data), the name is the offset, "UTC+05:45".
//
// Display names are "(UTC+10:00) Sydney": the standard offset and ICU's city for the zone (else
// the last part of the key, underscores as spaces; for Etc/UTC its standard name). Zones that
// would share one get their region added, "(UTC-05:00) Indianapolis, Indiana", and any that
// still clash their key name. The table runs west to east by standard offset, then by display
// name in the platform's collation.
//
// Each routine that fills a list adds to it and adds no name twice; a zone without
// daylight-saving time adds no daylight name. Key, standard-time and daylight-saving-time names
// are added in the platform collation's ascending order (TStringList::CompareStrings; names it
// holds equal keep the table's order), exactly as sorting them would leave them, so a sorted
// list finds nothing to move; display names in the order of the array given.
//
// The table is read again whenever TZDIR, the language, the date or the platform collation
// (ResetStringCollation) has changed, or the database has: its version file (tzdata.zi or
// +VERSION), or the folder itself where it has none, is no longer the file it was, as when a new
// release is installed. It is served from memory otherwise, with its lists prepared when it was
// read: a zone file edited alone, with the version file left as it was, is seen with the next
// release. A background thread watches the database's folder (inotify), so that the version file
// is looked at only after something happened there; a change is therefore seen a few
// microseconds after it was made, as soon as that thread has taken the kernel's event. Where the
// folder cannot be watched (no inotify, a relative path or one through a symbolic link), every
// call looks at the version file, and sees a change at once. A missing or unreadable database,
// or a malformed zone list, is an EInOutError naming the path; a zone whose file is missing or
// malformed is left out.
#pragma once

#include "rtl/DynArray.h"
#include "rtl/StringList.h"

namespace QUNLYXTimeZones {

struct TQUNTimeZoneInfo {
    String KeyName;
    String DisplayName;
    String StandardName;
    String DaylightName;   // empty for a zone without daylight-saving time
    Longint Bias = 0;      // minutes to add to local standard time to get UTC, as the class library counts
    Longint DaylightBias = 0;  // minutes added to Bias while daylight-saving time is in force: -60, or 0 without
};

// A dynamic array: a copy shares the elements until one of them is written (DynArray.h).
using TQUNTimeZoneArray = TDynArray<TQUNTimeZoneInfo>;

void GetTimeZoneStrings(TStrings* Strings);
void GetTimeZoneStandardStrings(TStrings* Strings);
void GetTimeZoneDaylightStrings(TStrings* Strings);
// The table of every zone, west to east as above; the caller owns it. It is the table the runtime
// keeps, shared: handing it out costs a count, and the caller's first write copies it.
TQUNTimeZoneArray GetTimeZoneArray();
void GetTimeZoneDisplayStrings(const TQUNTimeZoneArray& Zones, TStrings* Strings);

// The unit's entries, which the package runs: the finalisation ends the watching thread.
void Initialization();
void Finalization();

} // namespace QUNLYXTimeZones

template <> const TTypeInfo* TypeInfo<QUNLYXTimeZones::TQUNTimeZoneInfo>();
template <> const TTypeInfo* TypeInfo<QUNLYXTimeZones::TQUNTimeZoneArray>();
