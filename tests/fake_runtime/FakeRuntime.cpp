#include "FakeRuntime.h"

#include "FakeClass.h"

#include "rtl/FloatText.h"
#include "rtl/SysUtils.h"

namespace FakeRuntime {

TState& State() {
    static TState state;
    return state;
}

void Reset() { State() = TState(); }

} // namespace FakeRuntime

using FakeRuntime::State;

namespace QUNLYXCurr {

Boolean QUNUseCurrencySymbol = true;

namespace {

String Format(const char* routine, Int64 value) {
    State().FormatterCalls.push_back({routine, value, QUNUseCurrencySymbol});
    if (State().FormatterRaises) throw EConvertError(String(routine) + " failed");
    const String name = routine;
    return name.substr(0, name.find('(')) .substr(String("Currency2").size()) + ":" + IntToStr(value) +
           (QUNUseCurrencySymbol ? "$" : "");
}

Int64 Parse(const String& s) {
    State().ParsedTexts.push_back(s);
    return StrToInt64(s);
}

} // namespace

String Currency2EStr(TQUNCurrency Value) { return Format("Currency2EStr(TQUNCurrency)", static_cast<Int64>(Value)); }
String Currency2EStr(Currency Value) { return Format("Currency2EStr(Currency)", Value.Scaled()); }
String Currency2CEStr(TQUNCurrency Value) { return Format("Currency2CEStr(TQUNCurrency)", static_cast<Int64>(Value)); }
String Currency2CEStr(Currency Value) { return Format("Currency2CEStr(Currency)", Value.Scaled()); }

TQUNCurrency Str2QUNCurrency(const String& S) { return static_cast<TQUNCurrency>(static_cast<Longint>(Parse(S))); }
Currency Str2Currency(const String& S) {
    State().ParsedTexts.push_back(S);
    return StrToCurr(S);
}

} // namespace QUNLYXCurr

template <> const TTypeInfo* TypeInfo<QUNLYXCurr::TQUNCurrency>() {
    static const TTypeInfo t = IntegerTypeInfo("TQUNCurrency", INT32_MIN, INT32_MAX);
    return &t;
}

namespace QUNLYXTimeZones {

namespace {
// A failing routine fails halfway: the list it was given holds a name when the error leaves.
void Add(const String& name, TStrings* Strings) {
    Strings->Add(name);
    if (State().TimeZoneRoutineRaises) throw EInOutError("time-zone database unreadable");
}

void Add(const std::vector<String>& names, TStrings* Strings) {
    ++State().TimeZoneListsFilled;
    for (const String& name : names) Add(name, Strings);
}
} // namespace

void GetTimeZoneStrings(TStrings* Strings) { Add(State().KeyNames, Strings); }
void GetTimeZoneStandardStrings(TStrings* Strings) { Add(State().StandardNames, Strings); }
void GetTimeZoneDaylightStrings(TStrings* Strings) { Add(State().DaylightNames, Strings); }

TQUNTimeZoneArray GetTimeZoneArray() {
    ++State().ArraysHandedOut;
    return State().Zones;
}

void GetTimeZoneDisplayStrings(const TQUNTimeZoneArray& Zones, TStrings* Strings) {
    ++State().TimeZoneListsFilled;
    for (const TQUNTimeZoneInfo& zone : Zones) Add(zone.DisplayName, Strings);
}

} // namespace QUNLYXTimeZones

template <> const TTypeInfo* TypeInfo<QUNLYXTimeZones::TQUNTimeZoneInfo>() {
    static const TTypeInfo t = [] {
        TTypeInfo r;
        r.Kind = tkRecord;
        r.Name = "TQUNTimeZoneInfo";
        return r;
    }();
    return &t;
}
template <> const TTypeInfo* TypeInfo<QUNLYXTimeZones::TQUNTimeZoneArray>() {
    static const TTypeInfo t = DynArrayTypeInfo("TQUNTimeZoneArray", &TypeInfo<QUNLYXTimeZones::TQUNTimeZoneInfo>);
    return &t;
}

namespace QUNLYXCalc {

Boolean DisplayCalc(const String& Title, Extended& Value, Byte Option) {
    auto& s = State();
    ++s.CalcCalls;
    s.CalcTitle = Title;
    s.CalcStartValue = Value;
    s.CalcOption = Option;
    if (s.CalcRaises) throw EInvalidOperation("calculator failed");
    if (s.CalcAccepts) Value = s.CalcResult;
    return s.CalcAccepts;
}

} // namespace QUNLYXCalc

// The classes with properties.
namespace QUNLYXEdits {
IMPLEMENT_METACLASS(TQUNLYXCustomEdit, TComponent)

QUNLYXCurr::TQUNCurrency TQUNCurrEdit::GetValue() const {
    ++const_cast<TQUNCurrEdit*>(this)->Reads;
    return FValue;
}
IMPLEMENT_METACLASS(TQUNCurrEdit, TQUNLYXCustomEdit,
    .Property("Value", &TQUNCurrEdit::GetValue, &TQUNCurrEdit::SetValue))

Currency TQUNCurrencyEdit::GetValue() const {
    ++const_cast<TQUNCurrencyEdit*>(this)->Reads;
    return FValue;
}
IMPLEMENT_METACLASS(TQUNCurrencyEdit, TQUNLYXCustomEdit,
    .Property("Value", &TQUNCurrencyEdit::GetValue, &TQUNCurrencyEdit::SetValue))

IMPLEMENT_METACLASS(TQUNFloatEdit, TQUNLYXCustomEdit,
    .Property("Value", &TQUNFloatEdit::FValue)
    .Property("Ratio", &TQUNFloatEdit::FRatio)
    .Property("Step", &TQUNFloatEdit::FStep))
} // namespace QUNLYXEdits

namespace QUNLYXCombos {
IMPLEMENT_METACLASS(TQUNCustomComboBox, TComponent)

IMPLEMENT_METACLASS(TQUNTZComboBox, TQUNCustomComboBox,
    .Property("KeyName", &TQUNTZComboBox::FKeyName)
    .Property("DisplayName", &TQUNTZComboBox::FDisplayName)
    .Property("StandardName", &TQUNTZComboBox::FStandardName)
    .Property("DaylightName", &TQUNTZComboBox::FDaylightName))
} // namespace QUNLYXCombos

namespace QUNLYXLabels {
IMPLEMENT_METACLASS(TQUNCustomLabel, TComponent)

IMPLEMENT_METACLASS(TQUNTimeStatusLabel, TQUNCustomLabel,
    .Property("KeyName", &TQUNTimeStatusLabel::FKeyName)
    .Property("DisplayName", &TQUNTimeStatusLabel::FDisplayName)
    .Property("StandardName", &TQUNTimeStatusLabel::FStandardName))
} // namespace QUNLYXLabels

// The other classes carry nothing but their place in the hierarchy.
FAKE_CLASS(QUNLYXVectors, TQUNCustomPanel, TComponent)
FAKE_CLASS(QUNLYXConvertors, TQUNBaseConvertor, TComponent)

#define EDIT(Name) FAKE_CLASS(QUNLYXEdits, Name, TQUNLYXCustomEdit)
EDIT(TQUNLYXEdit) EDIT(TQUNPosEdit) EDIT(TQUNIntEdit) EDIT(TQUNPosFloatEdit) EDIT(TQUNSciFloatEdit)
EDIT(TQUNPercentEdit) EDIT(TQUNIPEdit) EDIT(TQUNHexEdit) EDIT(TQUNYearEdit) EDIT(TQUNDateEdit) EDIT(TQUNTimeEdit)
EDIT(TQUNDOWEdit) EDIT(TQUNMonthEdit) EDIT(TQUNDateTimeEdit) EDIT(TQUNLongCurrEdit) EDIT(TQUNComplexEdit)
EDIT(TQUNFractionEdit) EDIT(TQUNFractEdit) EDIT(TQUNPosSpinEdit) EDIT(TQUNIntSpinEdit) EDIT(TQUNFloatSpinEdit)
EDIT(TQUNYearSpinEdit) EDIT(TQUNMonthSpinEdit) EDIT(TQUNDOWSpinEdit) EDIT(TQUNCalcEdit) EDIT(TQUNCurrCalcEdit)
EDIT(TQUNLongCurrCalcEdit) EDIT(TQUNCurrencyCalcEdit)
#define COMBO(Name) FAKE_CLASS(QUNLYXCombos, Name, TQUNCustomComboBox)
COMBO(TQUNComboBox) COMBO(TQUNMonthComboBox) COMBO(TQUNDOWComboBox) COMBO(TQUNEMUComboBox) COMBO(TQUNCountryComboBox)
FAKE_CLASS(QUNLYXNonVis, TQUNGlobalSettings, TComponent)
FAKE_CLASS(QUNLYXNonVis, TQUNDescStats, TComponent)
FAKE_CLASS(QUNLYXNonVis, TQUNCalculator, TComponent)
#define VECTOR(Name) FAKE_CLASS(QUNLYXVectors, Name, TQUNCustomPanel)
VECTOR(TQUNVectorEdit) VECTOR(TQUNLabelledVectorEdit) VECTOR(TQUNMatrixEdit)
#define LABEL(Name) FAKE_CLASS(QUNLYXLabels, Name, TQUNCustomLabel)
LABEL(TQUNLYXLabel) LABEL(TQUNDateTimeLabel) LABEL(TQUNMathLabel) LABEL(TQUNUrlLabel)
#define LINE(Name) FAKE_CLASS(QUNLYXLines, Name, TComponent)
LINE(TQUNHLine) LINE(TQUNVLine) LINE(TQUNDLine) LINE(TQUNSpeedBtn)
#define CONVERTOR(Name) FAKE_CLASS(QUNLYXConvertors, Name, TQUNBaseConvertor)
CONVERTOR(TQUNTempConvertor) CONVERTOR(TQUNDistConvertor) CONVERTOR(TQUNMassConvertor) CONVERTOR(TQUNVolConvertor)
CONVERTOR(TQUNAreaConvertor) CONVERTOR(TQUNPressureConvertor) CONVERTOR(TQUNVelocityConvertor)
CONVERTOR(TQUNAccelConvertor) CONVERTOR(TQUNForceConvertor) CONVERTOR(TQUNEnergyConvertor)
CONVERTOR(TQUNPowerConvertor) CONVERTOR(TQUNFuelConvertor) CONVERTOR(TQUNFlowConvertor)
CONVERTOR(TQUNFlowMassConvertor) CONVERTOR(TQUNTorqueConvertor) CONVERTOR(TQUNRActiveConvertor)

CLASS_REF(QUNLYXEdits, TQUNLYXCustomEdit)
CLASS_REF(QUNLYXEdits, TQUNLYXEdit)
CLASS_REF(QUNLYXEdits, TQUNPosEdit)
CLASS_REF(QUNLYXEdits, TQUNIntEdit)
CLASS_REF(QUNLYXEdits, TQUNPosFloatEdit)
CLASS_REF(QUNLYXEdits, TQUNFloatEdit)
CLASS_REF(QUNLYXEdits, TQUNSciFloatEdit)
CLASS_REF(QUNLYXEdits, TQUNPercentEdit)
CLASS_REF(QUNLYXEdits, TQUNIPEdit)
CLASS_REF(QUNLYXEdits, TQUNHexEdit)
CLASS_REF(QUNLYXEdits, TQUNYearEdit)
CLASS_REF(QUNLYXEdits, TQUNDateEdit)
CLASS_REF(QUNLYXEdits, TQUNTimeEdit)
CLASS_REF(QUNLYXEdits, TQUNDOWEdit)
CLASS_REF(QUNLYXEdits, TQUNMonthEdit)
CLASS_REF(QUNLYXEdits, TQUNDateTimeEdit)
CLASS_REF(QUNLYXEdits, TQUNCurrEdit)
CLASS_REF(QUNLYXEdits, TQUNLongCurrEdit)
CLASS_REF(QUNLYXEdits, TQUNCurrencyEdit)
CLASS_REF(QUNLYXEdits, TQUNComplexEdit)
CLASS_REF(QUNLYXEdits, TQUNFractionEdit)
CLASS_REF(QUNLYXEdits, TQUNFractEdit)
CLASS_REF(QUNLYXEdits, TQUNPosSpinEdit)
CLASS_REF(QUNLYXEdits, TQUNIntSpinEdit)
CLASS_REF(QUNLYXEdits, TQUNFloatSpinEdit)
CLASS_REF(QUNLYXEdits, TQUNYearSpinEdit)
CLASS_REF(QUNLYXEdits, TQUNMonthSpinEdit)
CLASS_REF(QUNLYXEdits, TQUNDOWSpinEdit)
CLASS_REF(QUNLYXEdits, TQUNCalcEdit)
CLASS_REF(QUNLYXEdits, TQUNCurrCalcEdit)
CLASS_REF(QUNLYXEdits, TQUNLongCurrCalcEdit)
CLASS_REF(QUNLYXEdits, TQUNCurrencyCalcEdit)
CLASS_REF(QUNLYXCombos, TQUNCustomComboBox)
CLASS_REF(QUNLYXCombos, TQUNComboBox)
CLASS_REF(QUNLYXCombos, TQUNMonthComboBox)
CLASS_REF(QUNLYXCombos, TQUNDOWComboBox)
CLASS_REF(QUNLYXCombos, TQUNTZComboBox)
CLASS_REF(QUNLYXCombos, TQUNEMUComboBox)
CLASS_REF(QUNLYXCombos, TQUNCountryComboBox)
CLASS_REF(QUNLYXNonVis, TQUNGlobalSettings)
CLASS_REF(QUNLYXNonVis, TQUNDescStats)
CLASS_REF(QUNLYXNonVis, TQUNCalculator)
CLASS_REF(QUNLYXVectors, TQUNCustomPanel)
CLASS_REF(QUNLYXVectors, TQUNVectorEdit)
CLASS_REF(QUNLYXVectors, TQUNLabelledVectorEdit)
CLASS_REF(QUNLYXVectors, TQUNMatrixEdit)
CLASS_REF(QUNLYXLabels, TQUNCustomLabel)
CLASS_REF(QUNLYXLabels, TQUNLYXLabel)
CLASS_REF(QUNLYXLabels, TQUNDateTimeLabel)
CLASS_REF(QUNLYXLabels, TQUNTimeStatusLabel)
CLASS_REF(QUNLYXLabels, TQUNMathLabel)
CLASS_REF(QUNLYXLabels, TQUNUrlLabel)
CLASS_REF(QUNLYXLines, TQUNHLine)
CLASS_REF(QUNLYXLines, TQUNVLine)
CLASS_REF(QUNLYXLines, TQUNDLine)
CLASS_REF(QUNLYXLines, TQUNSpeedBtn)
CLASS_REF(QUNLYXConvertors, TQUNBaseConvertor)
CLASS_REF(QUNLYXConvertors, TQUNTempConvertor)
CLASS_REF(QUNLYXConvertors, TQUNDistConvertor)
CLASS_REF(QUNLYXConvertors, TQUNMassConvertor)
CLASS_REF(QUNLYXConvertors, TQUNVolConvertor)
CLASS_REF(QUNLYXConvertors, TQUNAreaConvertor)
CLASS_REF(QUNLYXConvertors, TQUNPressureConvertor)
CLASS_REF(QUNLYXConvertors, TQUNVelocityConvertor)
CLASS_REF(QUNLYXConvertors, TQUNAccelConvertor)
CLASS_REF(QUNLYXConvertors, TQUNForceConvertor)
CLASS_REF(QUNLYXConvertors, TQUNEnergyConvertor)
CLASS_REF(QUNLYXConvertors, TQUNPowerConvertor)
CLASS_REF(QUNLYXConvertors, TQUNFuelConvertor)
CLASS_REF(QUNLYXConvertors, TQUNFlowConvertor)
CLASS_REF(QUNLYXConvertors, TQUNFlowMassConvertor)
CLASS_REF(QUNLYXConvertors, TQUNTorqueConvertor)
CLASS_REF(QUNLYXConvertors, TQUNRActiveConvertor)
