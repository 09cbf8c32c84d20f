#include "QUNLYXDesignTZ.h"

#include "packages/Packages.h"
#include "QUNLYXTimeZones.h"

using namespace QUNLYXTimeZones;

namespace QUNLYXDesignTZ {

IMPLEMENT_METACLASS(TTZKeyNameProperty, TStringProperty)

IMPLEMENT_METACLASS(TTZDisplayNameProperty, TStringProperty)

IMPLEMENT_METACLASS(TTZStandardNameProperty, TStringProperty)

IMPLEMENT_METACLASS(TTZDaylightNameProperty, TStringProperty)

namespace {

const TPropertyAttributes NameListAttributes{paValueList, paMultiSelect, paAutoUpdate};

// The names the runtime adds to a fresh list, sorted, each handed to the designer in turn.
// Locals go in reverse: the list first, then the text.
void HandOutSorted(void (*fill)(TStrings*), const TGetStrProc& Proc) {
    String name;
    const auto list = std::make_unique<TStringList>();
    fill(list.get());
    list->SetSorted(true);
    const int count = list->Count();
    for (int i = 0; i < count; ++i) {
        name = list->Strings(i);
        Proc(name);
    }
}

} // namespace

TPropertyAttributes TTZKeyNameProperty::GetAttributes() { return NameListAttributes; }
void TTZKeyNameProperty::GetValues(const TGetStrProc& Proc) { HandOutSorted(&GetTimeZoneStrings, Proc); }

TPropertyAttributes TTZStandardNameProperty::GetAttributes() { return NameListAttributes; }
void TTZStandardNameProperty::GetValues(const TGetStrProc& Proc) { HandOutSorted(&GetTimeZoneStandardStrings, Proc); }

TPropertyAttributes TTZDaylightNameProperty::GetAttributes() { return NameListAttributes; }
void TTZDaylightNameProperty::GetValues(const TGetStrProc& Proc) { HandOutSorted(&GetTimeZoneDaylightStrings, Proc); }

TPropertyAttributes TTZDisplayNameProperty::GetAttributes() { return NameListAttributes; }

// Display names keep the runtime's order. The table outlives the list and the text: it goes last.
void TTZDisplayNameProperty::GetValues(const TGetStrProc& Proc) {
    TQUNTimeZoneArray zones;
    String name;
    const auto list = std::make_unique<TStringList>();
    zones = GetTimeZoneArray();
    GetTimeZoneDisplayStrings(zones, list.get());
    const int count = list->Count();
    for (int i = 0; i < count; ++i) {
        name = list->Strings(i);
        Proc(name);
    }
}

namespace {
TUnitInitialization Unit(nullptr, nullptr);
}

void Initialization() { Unit.Enter(); }
void Finalization() { Unit.Leave(); }

} // namespace QUNLYXDesignTZ
