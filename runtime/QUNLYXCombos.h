// QUNLYXCombos (qunlyxrt): the suite's combo boxes: plain, months, days of the week, time zones,
// the currencies of the European Monetary Union and countries.
//
// Every combo box is a TQUNCustomComboBox. The lists of the special ones are filled on first
// use of Items, never in the constructor: the designer creates components often, and the time
// zones take ICU a while. Each special box keeps its value in its own property (Month,
// DayOfWeek, KeyName, CurrencyCode, CountryCode) and selects the matching item; choosing an item
// sets the value. A value the list does not know is an EConvertError quoting it.
//
// A time zone is named four ways, and zones share standard and daylight names (Sydney, Melbourne
// and Hobart all keep Australian Eastern Standard Time), so a name the chosen zone already has
// keeps that zone. While a stored form is read, its key name (stored first) decides the zone and
// the other names keep the text they were stored with, whether this machine, in this language,
// knows them or not: a form is written back as it was read.
//
// Time zones come from QUNLYXTimeZones, read once per process. Month and day names are English;
// country names are ICU's English names, ordered by name.
#pragma once

#include "QUNLYXClassRefs.h"
#include "QUNLYXEdits.h"
#include "QUNLYXTimeZones.h"
#include "vcl/StdCtrls.h"

namespace QUNLYXCombos {

// The process's time-zone table, read on first use.
const QUNLYXTimeZones::TQUNTimeZoneArray& QUNTimeZoneTable();
// The zone whose field (KeyName, DisplayName, ...) is Name, ignoring case, or nullptr.
const QUNLYXTimeZones::TQUNTimeZoneInfo* QUNFindTimeZone(String QUNLYXTimeZones::TQUNTimeZoneInfo::*Field,
                                                         const String& Name);
// Sets one of the names of the zone that Component holds, by the rule above: an empty name
// clears the zone; a name of another zone chooses the first zone with it; one that no zone has
// is an EConvertError, or kept as stored while Component is loading. True when Zone became
// another zone (or none), whose display name the component then shows.
bool QUNSetTimeZoneName(QUNLYXTimeZones::TQUNTimeZoneInfo& Zone, String QUNLYXTimeZones::TQUNTimeZoneInfo::*Field,
                        const String& Name, const TComponent* Component);

class TQUNCustomComboBox : public TCustomComboBox {
public:
    explicit TQUNCustomComboBox(TComponent* AOwner);
    DECLARE_METACLASS(TQUNCustomComboBox);
    TStrings* Items() const override;

protected:
    // Fills the list of a box whose items are its own; the plain box's are the user's.
    virtual void FillItems(TStrings* List) const {}

private:
    mutable bool FFilled = false;
};

class TQUNComboBox : public TQUNCustomComboBox {
public:
    using TQUNCustomComboBox::TQUNCustomComboBox;
    DECLARE_METACLASS(TQUNComboBox);
};

class TQUNMonthComboBox : public TQUNCustomComboBox {
public:
    explicit TQUNMonthComboBox(TComponent* AOwner);
    DECLARE_METACLASS(TQUNMonthComboBox);

    // 1 to 12; anything else is an ERangeError.
    Longint Month() const { return FMonth; }
    void SetMonth(Longint AValue);

protected:
    void FillItems(TStrings* List) const override;
    void Change() override;

private:
    Longint FMonth = 1;
};

class TQUNDOWComboBox : public TQUNCustomComboBox {
public:
    explicit TQUNDOWComboBox(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDOWComboBox);

    QUNLYXEdits::TQUNDayOfWeek DayOfWeek() const { return FDayOfWeek; }
    void SetDayOfWeek(QUNLYXEdits::TQUNDayOfWeek AValue);

protected:
    void FillItems(TStrings* List) const override;
    void Change() override;

private:
    QUNLYXEdits::TQUNDayOfWeek FDayOfWeek = QUNLYXEdits::dowMonday;
};

// Lists the zones by display name. Setting one of the four names to one of another zone selects
// that zone and sets the other three; an empty name clears all four.
class TQUNTZComboBox : public TQUNCustomComboBox {
public:
    explicit TQUNTZComboBox(TComponent* AOwner);
    DECLARE_METACLASS(TQUNTZComboBox);

    const String& KeyName() const { return FZone.KeyName; }
    void SetKeyName(const String& AValue) { Select(&QUNLYXTimeZones::TQUNTimeZoneInfo::KeyName, AValue); }
    const String& DisplayName() const { return FZone.DisplayName; }
    void SetDisplayName(const String& AValue) { Select(&QUNLYXTimeZones::TQUNTimeZoneInfo::DisplayName, AValue); }
    const String& StandardName() const { return FZone.StandardName; }
    void SetStandardName(const String& AValue) { Select(&QUNLYXTimeZones::TQUNTimeZoneInfo::StandardName, AValue); }
    const String& DaylightName() const { return FZone.DaylightName; }
    void SetDaylightName(const String& AValue) { Select(&QUNLYXTimeZones::TQUNTimeZoneInfo::DaylightName, AValue); }

protected:
    void FillItems(TStrings* List) const override;
    void Change() override;

private:
    void Select(String QUNLYXTimeZones::TQUNTimeZoneInfo::*Field, const String& AValue);
    QUNLYXTimeZones::TQUNTimeZoneInfo FZone;
};

// The euro and the currencies it replaced, with their fixed conversion rates.
class TQUNEMUComboBox : public TQUNCustomComboBox {
public:
    explicit TQUNEMUComboBox(TComponent* AOwner);
    DECLARE_METACLASS(TQUNEMUComboBox);

    // The ISO 4217 code ("DEM"); "EUR" to begin with.
    const String& CurrencyCode() const { return FCode; }
    void SetCurrencyCode(const String& AValue);
    // Units of the currency to one euro, as fixed when it joined (1 for the euro).
    Extended Rate() const;

protected:
    void FillItems(TStrings* List) const override;
    void Change() override;

private:
    String FCode = "EUR";
};

class TQUNCountryComboBox : public TQUNCustomComboBox {
public:
    explicit TQUNCountryComboBox(TComponent* AOwner);
    DECLARE_METACLASS(TQUNCountryComboBox);

    // The ISO 3166 two-letter code ("AU"), or empty.
    const String& CountryCode() const { return FCode; }
    void SetCountryCode(const String& AValue);

protected:
    void FillItems(TStrings* List) const override;
    void Change() override;

private:
    String FCode;
};

} // namespace QUNLYXCombos
