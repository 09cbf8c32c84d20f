#include "QUNLYXDesignTZ.h"

#include "packages/Packages.h"
#include "QUNLYXTimeZones.h"

using namespace QUNLYXTimeZones;

namespace QUNLYXDesignTZ {

const TMetaClass& TTZKeyNameProperty::Class() {
    static const auto meta = MetaClass<TTZKeyNameProperty, TStringProperty>("TTZKeyNameProperty");
    return meta;
}
TClass TTZKeyNameProperty::ClassType() const { return &Class(); }

const TMetaClass& TTZDisplayNameProperty::Class() {
    static const auto meta = MetaClass<TTZDisplayNameProperty, TStringProperty>("TTZDisplayNameProperty");
    return meta;
}
TClass TTZDisplayNameProperty::ClassType() const { return &Class(); }

const TMetaClass& TTZStandardNameProperty::Class() {
    static const auto meta = MetaClass<TTZStandardNameProperty, TStringProperty>("TTZStandardNameProperty");
    return meta;
}
TClass TTZStandardNameProperty::ClassType() const { return &Class(); }

const TMetaClass& TTZDaylightNameProperty::Class() {
    static const auto meta = MetaClass<TTZDaylightNameProperty, TStringProperty>("TTZDaylightNameProperty");
    return meta;
}
TClass TTZDaylightNameProperty::ClassType() const { return &Class(); }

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
