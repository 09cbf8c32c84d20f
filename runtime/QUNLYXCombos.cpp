/*
 * Offers drop-down lists of months, weekdays, time zones, euro currencies and countries, and keeps
 * a value beside the text each box shows. Setters go from value to text: they check or look up the
 * value, store it and show the matching item. Change goes the other way, from the chosen text back
 * to the value, before it calls the inherited Change, so that code running there already sees the
 * new value. Lists are filled when Items is first asked for, and the time zone and country tables
 * are built once and shared by all boxes.
 */
#include "QUNLYXCombos.h"
#include "QUNLYXClassRefDefs.h"

#include <algorithm>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace QUNLYXCombos {

namespace {

// Names a component in error messages; one without a name is described by its class.
String Describe(const TComponent* c) { return c->Name().empty() ? c->ClassName() : c->Name(); }

// Dividing an amount by Rate gives euros: 19.5583 German marks / 1.95583 = 10 euros. The first row
// of the table is also what a new currency box shows, so the euro has to stay there.
struct TEMUCurrency {
    const char* Code;
    const char* Name;
    Extended Rate;  // units to one euro, as fixed by the Council of the EU
};

// In the order the currencies joined, the euro first.
const TEMUCurrency EMUCurrencies[] = {
    {"EUR", "Euro", 1},
    {"ATS", "Austrian schilling", 13.7603L},
    {"BEF", "Belgian franc", 40.3399L},
    {"DEM", "German mark", 1.95583L},
    {"ESP", "Spanish peseta", 166.386L},
    {"FIM", "Finnish markka", 5.94573L},
    {"FRF", "French franc", 6.55957L},
    {"IEP", "Irish pound", 0.787564L},
    {"ITL", "Italian lira", 1936.27L},
    {"LUF", "Luxembourg franc", 40.3399L},
    {"NLG", "Dutch guilder", 2.20371L},
    {"PTE", "Portuguese escudo", 200.482L},
    {"GRD", "Greek drachma", 340.750L},
    {"SIT", "Slovenian tolar", 239.640L},
    {"CYP", "Cypriot pound", 0.585274L},
    {"MTL", "Maltese lira", 0.429300L},
    {"SKK", "Slovak koruna", 30.1260L},
    {"EEK", "Estonian kroon", 15.6466L},
    {"LVL", "Latvian lats", 0.702804L},
    {"LTL", "Lithuanian litas", 3.45280L},
    {"HRK", "Croatian kuna", 7.53450L},
};

// Builds the text of a list entry, such as "DEM - German mark". Change recognises the choice by
// comparing whole texts, so the list, the setter and Change must all use this one function.
String EMUItem(const TEMUCurrency& c) { return String(c.Code) + " - " + c.Name; }

struct TCountry {
    String Code;
    String Name;
};

// Built on the first call and kept from then on, so the ICU lookups and the sort are paid for
// once.
const std::vector<TCountry>& Countries() {
    static const std::vector<TCountry> countries = [] {
        std::vector<TCountry> list;
        // ICU ends its array of two-letter codes with a null pointer.
        for (const char* const* code = icu::Locale::getISOCountries(); *code; ++code) {
            icu::UnicodeString name;
            // A locale with a country but no language is enough to ask for the country's name. The
            // name is requested in English, whatever the user's locale.
            icu::Locale("", *code).getDisplayCountry(icu::Locale::getEnglish(), name);
            String utf8;
            name.toUTF8String(utf8);
            list.push_back({*code, utf8});
        }
        // Sorted by name, since that is what the list shows; names that compare equal keep the
        // order of ICU's codes.
        std::stable_sort(list.begin(), list.end(), [](const TCountry& a, const TCountry& b) {
            return TStringList::CompareStrings(a.Name, b.Name) < 0;
        });
        return list;
    }();
    return countries;
}

} // namespace

// Because the table is static and const, the pointers that QUNFindTimeZone returns into it stay
// valid after the call.
const QUNLYXTimeZones::TQUNTimeZoneArray& QUNTimeZoneTable() {
    static const QUNLYXTimeZones::TQUNTimeZoneArray table = QUNLYXTimeZones::GetTimeZoneArray();
    return table;
}

// Field chooses which of a zone's names is compared, ignoring case. Where several zones share a
// name, the first in the table wins; nullptr means that none has it.
const QUNLYXTimeZones::TQUNTimeZoneInfo* QUNFindTimeZone(String QUNLYXTimeZones::TQUNTimeZoneInfo::*Field,
                                                         const String& Name) {
    for (const auto& zone : QUNTimeZoneTable())
        if (SameText(zone.*Field, Name)) return &zone;
    return nullptr;
}

// Sets a zone through any one of its names. The result is true when the whole record was replaced
// or cleared, and false when only the given field was written, which tells Select whether to
// change the text shown.
bool QUNSetTimeZoneName(QUNLYXTimeZones::TQUNTimeZoneInfo& Zone, String QUNLYXTimeZones::TQUNTimeZoneInfo::*Field,
                        const String& Name, const TComponent* Component) {
    using QUNLYXTimeZones::TQUNTimeZoneInfo;
    if (Name.empty()) {
        Zone = {};
        return true;
    }
    const bool loading = Component->ComponentState().Contains(csLoading);
    // While a form loads, a zone that already has its KeyName takes the other names as they were
    // stored, without a search. Otherwise a name shared by several zones could replace the zone
    // that KeyName had chosen.
    if (loading && Field != &TQUNTimeZoneInfo::KeyName && !Zone.KeyName.empty()) {
        Zone.*Field = Name;
        return false;
    }
    // The current zone is tried before the table. If two zones share a StandardName and the second
    // is selected, setting that same name again keeps the second rather than jumping to the first;
    // only the spelling is taken from the table.
    const TQUNTimeZoneInfo* current =
        Zone.KeyName.empty() ? nullptr : QUNFindTimeZone(&TQUNTimeZoneInfo::KeyName, Zone.KeyName);
    if (current && SameText(current->*Field, Name)) {
        Zone.*Field = current->*Field;
        return false;
    }
    const TQUNTimeZoneInfo* zone = QUNFindTimeZone(Field, Name);
    if (!zone) {
        // An unknown name is an error in normal use, but during loading it is kept as it stands,
        // so a form can still be loaded where the table lacks that zone.
        if (!loading) throw EConvertError(QuotedStr(Name) + " is not a time zone known to " + Describe(Component));
        Zone.*Field = Name;
        return false;
    }
    // Copies the whole record, so that all the names belong to the same zone.
    Zone = *zone;
    return true;
}

// ---- TQUNCustomComboBox ----

TQUNCustomComboBox::TQUNCustomComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}

// Filling waits for the first use because a virtual FillItems called from the base constructor
// would not reach the derived class. The flag is set before the call, so that a FillItems asking
// for Items does not start filling again.
TStrings* TQUNCustomComboBox::Items() const {
    if (!FFilled) {
        FFilled = true;
        FillItems(FItems);
    }
    return FItems;
}

// ---- TQUNMonthComboBox ----

TQUNMonthComboBox::TQUNMonthComboBox(TComponent* AOwner) : TQUNCustomComboBox(AOwner) {
    // Without csSetCaption the component's name is not copied into the text at design time, where
    // it would take the place of the month.
    FControlStyle.Exclude(csSetCaption);
    SetStyle(csDropDownList);
    SetComboText(QUNLYXEdits::QUNMonthName(FMonth));
}

void TQUNMonthComboBox::FillItems(TStrings* List) const {
    for (Longint m = 1; m <= 12; ++m) List->Add(QUNLYXEdits::QUNMonthName(m));
}

// The range is checked before anything changes: 13 raises the error and leaves the month and the
// text as they were.
void TQUNMonthComboBox::SetMonth(Longint AValue) {
    if (AValue < 1 || AValue > 12)
        throw ERangeError(IntToStr(AValue) + " is not within the range of " + Describe(this) + ": 1 to 12");
    FMonth = AValue;
    SetComboText(QUNLYXEdits::QUNMonthName(AValue));
}

// Compares the text with the same names that FillItems listed. A text that matches none leaves
// FMonth unchanged.
void TQUNMonthComboBox::Change() {
    for (Longint m = 1; m <= 12; ++m)
        if (Text() == QUNLYXEdits::QUNMonthName(m)) FMonth = m;
    TQUNCustomComboBox::Change();
}

// ---- TQUNDOWComboBox ----

TQUNDOWComboBox::TQUNDOWComboBox(TComponent* AOwner) : TQUNCustomComboBox(AOwner) {
    FControlStyle.Exclude(csSetCaption);
    SetStyle(csDropDownList);
    SetComboText(QUNLYXEdits::QUNDayName(FDayOfWeek));
}

void TQUNDOWComboBox::FillItems(TStrings* List) const {
    // Counts in int because an unscoped enum has no ++ of its own; this relies on the days being
    // numbered consecutively from dowSunday to dowSaturday.
    for (int d = QUNLYXEdits::dowSunday; d <= QUNLYXEdits::dowSaturday; ++d)
        List->Add(QUNLYXEdits::QUNDayName(static_cast<QUNLYXEdits::TQUNDayOfWeek>(d)));
}

// An enum variable can hold a number outside its named values, for instance after a cast, hence
// the check.
void TQUNDOWComboBox::SetDayOfWeek(QUNLYXEdits::TQUNDayOfWeek AValue) {
    if (AValue < QUNLYXEdits::dowSunday || AValue > QUNLYXEdits::dowSaturday)
        throw ERangeError(IntToStr(AValue) + " is not within the range of " + Describe(this) + ": dowSunday to dowSaturday");
    FDayOfWeek = AValue;
    SetComboText(QUNLYXEdits::QUNDayName(AValue));
}

void TQUNDOWComboBox::Change() {
    for (int d = QUNLYXEdits::dowSunday; d <= QUNLYXEdits::dowSaturday; ++d)
        if (Text() == QUNLYXEdits::QUNDayName(static_cast<QUNLYXEdits::TQUNDayOfWeek>(d)))
            FDayOfWeek = static_cast<QUNLYXEdits::TQUNDayOfWeek>(d);
    TQUNCustomComboBox::Change();
}

// ---- TQUNTZComboBox ----

TQUNTZComboBox::TQUNTZComboBox(TComponent* AOwner) : TQUNCustomComboBox(AOwner) {
    FControlStyle.Exclude(csSetCaption);
    SetStyle(csDropDownList);
    SetDropDownCount(16);
}

void TQUNTZComboBox::FillItems(TStrings* List) const {
    for (const auto& zone : QUNTimeZoneTable()) List->Add(zone.DisplayName);
}

// The text is rewritten only when the zone as a whole changed; a name written into the current
// zone leaves the display alone.
void TQUNTZComboBox::Select(String QUNLYXTimeZones::TQUNTimeZoneInfo::*Field, const String& AValue) {
    if (QUNSetTimeZoneName(FZone, Field, AValue, this)) SetComboText(FZone.DisplayName);
}

// The list shows display names, so the lookup goes by DisplayName. Copying the record found brings
// the zone's other names along; without a match FZone stays.
void TQUNTZComboBox::Change() {
    if (const auto* zone = QUNFindTimeZone(&QUNLYXTimeZones::TQUNTimeZoneInfo::DisplayName, Text())) FZone = *zone;
    TQUNCustomComboBox::Change();
}

// ---- TQUNEMUComboBox ----

TQUNEMUComboBox::TQUNEMUComboBox(TComponent* AOwner) : TQUNCustomComboBox(AOwner) {
    FControlStyle.Exclude(csSetCaption);
    SetStyle(csDropDownList);
    SetComboText(EMUItem(EMUCurrencies[0]));
}

void TQUNEMUComboBox::FillItems(TStrings* List) const {
    for (const auto& c : EMUCurrencies) List->Add(EMUItem(c));
}

// Blanks around the code and its case do not matter: " dem " selects DEM. FCode takes the table's
// spelling, which the exact comparison in Rate depends on. An empty code is an error here, unlike
// in the country box.
void TQUNEMUComboBox::SetCurrencyCode(const String& AValue) {
    for (const auto& c : EMUCurrencies)
        if (SameText(c.Code, Trim(AValue))) {
            FCode = c.Code;
            SetComboText(EMUItem(c));
            return;
        }
    throw EConvertError(QuotedStr(AValue) + " is not the code of the euro or a currency it replaced");
}

// Gives 1.95583 for DEM, for example. A code without a row gives 1, the same as the euro.
Extended TQUNEMUComboBox::Rate() const {
    for (const auto& c : EMUCurrencies)
        if (FCode == c.Code) return c.Rate;
    return 1;
}

void TQUNEMUComboBox::Change() {
    for (const auto& c : EMUCurrencies)
        if (Text() == EMUItem(c)) FCode = c.Code;
    TQUNCustomComboBox::Change();
}

// ---- TQUNCountryComboBox ----

TQUNCountryComboBox::TQUNCountryComboBox(TComponent* AOwner) : TQUNCustomComboBox(AOwner) {
    FControlStyle.Exclude(csSetCaption);
    SetStyle(csDropDownList);
    SetDropDownCount(16);
}

void TQUNCountryComboBox::FillItems(TStrings* List) const {
    for (const auto& c : Countries()) List->Add(c.Name);
}

// An empty code clears the selection. Otherwise the code is stored in ICU's spelling while the box
// shows the name: "de" stores DE and shows Germany. A string of blanks is not the empty case and
// raises the error.
void TQUNCountryComboBox::SetCountryCode(const String& AValue) {
    if (AValue.empty()) {
        FCode.clear();
        SetComboText({});
        return;
    }
    for (const auto& c : Countries())
        if (SameText(c.Code, Trim(AValue))) {
            FCode = c.Code;
            SetComboText(c.Name);
            return;
        }
    throw EConvertError(QuotedStr(AValue) + " is not an ISO 3166 country code");
}

// Works back from name to code, and so relies on no two countries having the same English name.
void TQUNCountryComboBox::Change() {
    for (const auto& c : Countries())
        if (Text() == c.Name) FCode = c.Code;
    TQUNCustomComboBox::Change();
}

// ---- metaclasses ----

IMPLEMENT_METACLASS(TQUNCustomComboBox, TCustomComboBox,
    .With(PublishControlProperties, clWindow, false)
    .With(PublishWinControlProperties, true)
    .Property("DropDownCount", &TQUNCustomComboBox::DropDownCount, &TQUNCustomComboBox::SetDropDownCount)
    .Property("OnChange", &TQUNCustomComboBox::OnChange))

IMPLEMENT_METACLASS(TQUNComboBox, TQUNCustomComboBox,
    .Property("DropDownCount", &TQUNComboBox::DropDownCount, &TQUNComboBox::SetDropDownCount, 8)
    .Property("ItemIndex", &TQUNComboBox::ItemIndex, &TQUNComboBox::SetItemIndex, -1)
    .Property("Items", &TQUNComboBox::Items, &TQUNComboBox::SetItems)
    .Property("MaxLength", &TQUNComboBox::MaxLength, &TQUNComboBox::SetMaxLength, 0)
    .Property("Sorted", &TQUNComboBox::Sorted, &TQUNComboBox::SetSorted, false)
    .Property("Style", &TQUNComboBox::Style, &TQUNComboBox::SetStyle, csDropDown)
    .Property("Text", &TQUNComboBox::Text, &TQUNComboBox::SetText))

IMPLEMENT_METACLASS(TQUNMonthComboBox, TQUNCustomComboBox,
    .Property("Month", &TQUNMonthComboBox::Month, &TQUNMonthComboBox::SetMonth, 1))

IMPLEMENT_METACLASS(TQUNDOWComboBox, TQUNCustomComboBox,
    .Property("DayOfWeek", &TQUNDOWComboBox::DayOfWeek, &TQUNDOWComboBox::SetDayOfWeek, QUNLYXEdits::dowMonday))

IMPLEMENT_METACLASS(TQUNTZComboBox, TQUNCustomComboBox,
    .Property("KeyName", &TQUNTZComboBox::KeyName, &TQUNTZComboBox::SetKeyName)
    .Property("DisplayName", &TQUNTZComboBox::DisplayName, &TQUNTZComboBox::SetDisplayName)
    .Property("StandardName", &TQUNTZComboBox::StandardName, &TQUNTZComboBox::SetStandardName)
    .Property("DaylightName", &TQUNTZComboBox::DaylightName, &TQUNTZComboBox::SetDaylightName))

IMPLEMENT_METACLASS(TQUNEMUComboBox, TQUNCustomComboBox,
    .Property("CurrencyCode", &TQUNEMUComboBox::CurrencyCode, &TQUNEMUComboBox::SetCurrencyCode))

IMPLEMENT_METACLASS(TQUNCountryComboBox, TQUNCustomComboBox,
    .Property("CountryCode", &TQUNCountryComboBox::CountryCode, &TQUNCountryComboBox::SetCountryCode))

} // namespace QUNLYXCombos

// These stand after the namespace's closing brace because a template can only be specialised in a
// namespace that encloses it. Each line defines one class reference for the design packages to
// bind to, so a new class in this unit needs a line too if they are to refer to it.
QUN_CLASS_REF(QUNLYXCombos, TQUNCustomComboBox)
QUN_CLASS_REF(QUNLYXCombos, TQUNComboBox)
QUN_CLASS_REF(QUNLYXCombos, TQUNMonthComboBox)
QUN_CLASS_REF(QUNLYXCombos, TQUNDOWComboBox)
QUN_CLASS_REF(QUNLYXCombos, TQUNTZComboBox)
QUN_CLASS_REF(QUNLYXCombos, TQUNEMUComboBox)
QUN_CLASS_REF(QUNLYXCombos, TQUNCountryComboBox)
