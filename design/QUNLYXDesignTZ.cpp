#include "QUNLYXDesignTZ.h"

#include "packages/Packages.h"
#include "QUNLYXTimeZones.h"
#include "rtl/StringList.h"

#include <memory>
#include <mutex>
#include <vector>

using namespace QUNLYXTimeZones;

namespace QUNLYXDesignTZ {

IMPLEMENT_METACLASS(TTZKeyNameProperty, TStringProperty)

IMPLEMENT_METACLASS(TTZDisplayNameProperty, TStringProperty)

IMPLEMENT_METACLASS(TTZStandardNameProperty, TStringProperty)

IMPLEMENT_METACLASS(TTZDaylightNameProperty, TStringProperty)

namespace {

const TPropertyAttributes NameListAttributes{paValueList, paMultiSelect, paAutoUpdate};

using TNames = std::vector<String>;

// One editor's list as it was last built, and what it was built from. The Object Inspector asks
// for the list on every drop-down and the runtime's table rarely changes, so a list is built
// (asked of the runtime, sorted) once per table and collation, and a drop-down costs one check
// of the database and the callbacks.
struct TKeptNames {
    Int64 Version = 0;
    Int64 Collation = 0;
    std::shared_ptr<const TNames> Names;  // null until built
};

std::mutex KeptLock;
TKeptNames KeptKeys, KeptDisplays, KeptStandards, KeptDaylights;

// The list an editor hands out now: the kept one while the runtime serves the same table and the
// platform the same collation, else a new one. The version is asked before the list is built, so
// that a table read again in between is built again by the next call rather than missed. A
// build that raises keeps nothing.
std::shared_ptr<const TNames> CurrentNames(TKeptNames& kept, TNames (*build)()) {
    const Int64 version = GetTimeZoneTableVersion();
    const Int64 collation = StringCollationSerial();
    const std::lock_guard<std::mutex> guard(KeptLock);
    if (!kept.Names || kept.Version != version || kept.Collation != collation)
        kept = {version, collation, std::make_shared<const TNames>(build())};
    return kept.Names;
}

TNames NamesOf(const TStringList& list) {
    TNames names;
    const int count = list.Count();
    names.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) names.push_back(list.Strings(i));
    return names;
}

// The names the runtime adds to a fresh list, sorted.
template <void (*Fill)(TStrings*)>
TNames SortedNames() {
    const auto list = std::make_unique<TStringList>();
    Fill(list.get());
    list->SetSorted(true);
    return NamesOf(*list);
}

// Display names keep the runtime's order. The table outlives the list: it goes last.
TNames DisplayNames() {
    TQUNTimeZoneArray zones;
    const auto list = std::make_unique<TStringList>();
    zones = GetTimeZoneArray();
    GetTimeZoneDisplayStrings(zones, list.get());
    return NamesOf(*list);
}

// Each name to the designer in turn. The list is held for the whole loop: a callback that opens
// another drop-down may replace the kept one.
void HandOut(TKeptNames& kept, TNames (*build)(), const TGetStrProc& Proc) {
    const std::shared_ptr<const TNames> names = CurrentNames(kept, build);
    for (const String& name : *names) Proc(name);
}

void ReleaseKeptNames() {
    const std::lock_guard<std::mutex> guard(KeptLock);
    for (TKeptNames* kept : {&KeptKeys, &KeptDisplays, &KeptStandards, &KeptDaylights}) *kept = {};
}

} // namespace

TPropertyAttributes TTZKeyNameProperty::GetAttributes() { return NameListAttributes; }
void TTZKeyNameProperty::GetValues(const TGetStrProc& Proc) {
    HandOut(KeptKeys, &SortedNames<&GetTimeZoneStrings>, Proc);
}

TPropertyAttributes TTZStandardNameProperty::GetAttributes() { return NameListAttributes; }
void TTZStandardNameProperty::GetValues(const TGetStrProc& Proc) {
    HandOut(KeptStandards, &SortedNames<&GetTimeZoneStandardStrings>, Proc);
}

TPropertyAttributes TTZDaylightNameProperty::GetAttributes() { return NameListAttributes; }
void TTZDaylightNameProperty::GetValues(const TGetStrProc& Proc) {
    HandOut(KeptDaylights, &SortedNames<&GetTimeZoneDaylightStrings>, Proc);
}

TPropertyAttributes TTZDisplayNameProperty::GetAttributes() { return NameListAttributes; }
void TTZDisplayNameProperty::GetValues(const TGetStrProc& Proc) { HandOut(KeptDisplays, &DisplayNames, Proc); }

namespace {
// The kept lists go with the unit: a runtime loaded again counts its tables from the start again.
TUnitInitialization Unit(nullptr, &ReleaseKeptNames);
}

void Initialization() { Unit.Enter(); }
void Finalization() { Unit.Leave(); }

} // namespace QUNLYXDesignTZ
