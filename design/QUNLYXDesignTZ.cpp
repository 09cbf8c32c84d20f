#include "QUNLYXDesignTZ.h"

#include "packages/Packages.h"
#include "QUNLYXTimeZones.h"
#include "rtl/StringList.h"

#include <memory>

using namespace QUNLYXTimeZones;

namespace QUNLYXDesignTZ {

IMPLEMENT_METACLASS(TTZKeyNameProperty, TStringProperty)

IMPLEMENT_METACLASS(TTZDisplayNameProperty, TStringProperty)

IMPLEMENT_METACLASS(TTZStandardNameProperty, TStringProperty)

IMPLEMENT_METACLASS(TTZDaylightNameProperty, TStringProperty)

namespace {

const TPropertyAttributes NameListAttributes{paValueList, paMultiSelect, paAutoUpdate};

// Each name of the list to the designer, in the list's order, through the caller's text. The
// count is read once: the list is the call's own and does not change while it is handed out.
void HandOut(const TStringList& list, String& name, const TGetStrProc& Proc) {
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        name = list.Strings(i);
        Proc(name);
    }
}

// The key, standard-time and daylight-saving-time editors: the names the runtime adds to a fresh
// list, sorted, then handed out. Each block is a scope whose locals are its clean-up, run on a
// normal exit and on an exception alike: the list goes first, then the text.
void HandOutSorted(void (*fill)(TStrings*), const TGetStrProc& Proc) {
    String name;
    {
        const auto list = std::make_unique<TStringList>();
        fill(list.get());
        list->SetSorted(true);
        HandOut(*list, name, Proc);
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

// Display names keep the runtime's order: no sort. The table belongs to the outer block, taken
// into it once the list exists, and is released last, after the list and the text.
void TTZDisplayNameProperty::GetValues(const TGetStrProc& Proc) {
    TQUNTimeZoneArray zones;
    String name;
    {
        const auto list = std::make_unique<TStringList>();
        zones = GetTimeZoneArray();
        GetTimeZoneDisplayStrings(zones, list.get());
        HandOut(*list, name, Proc);
    }
}

namespace {
TUnitInitialization Unit(nullptr, nullptr);
}

void Initialization() { Unit.Enter(); }
void Finalization() { Unit.Leave(); }

} // namespace QUNLYXDesignTZ
