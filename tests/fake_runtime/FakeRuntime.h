// A fake of the runtime package qunlyxrt, linked into the design tests in place of the real one,
// so a test controls what the runtime's routines return or raise and sees how they were called.
//
// The currency formatters return "E:<n>" or "CE:<n>" (n the scaled integer, or the cents of a
// TQUNCurrency) followed by "$" when QUNUseCurrencySymbol is true during the call;
// Str2QUNCurrency reads a plain integer as that many cents, Str2Currency reads the platform's
// decimal text, and both raise EConvertError for anything else. The time-zone
// routines add the names the test put in the state, in the test's order, at the moment they are
// called; GetTimeZoneArray hands out the state's own Zones, so the test sees by its count
// whether the caller still holds it. DisplayCalc answers as the test says. The component classes are real but small: those that the design registrations name
// carry the properties the tests need.
#pragma once

#include "rtl/Classes.h"
#include "QUNLYXCalc.h"
#include "QUNLYXClassRefs.h"
#include "QUNLYXCurr.h"
#include "QUNLYXTimeZones.h"

namespace FakeRuntime {

struct TFormatterCall {
    String Routine;   // "Currency2EStr(TQUNCurrency)", "Currency2CEStr(Currency)", ...
    Int64 Value = 0;  // the scaled integer or the cents it was given
    bool Symbol = false;  // QUNUseCurrencySymbol while it ran
};

struct TState {
    std::vector<TFormatterCall> FormatterCalls;
    std::vector<String> ParsedTexts;
    bool FormatterRaises = false;

    std::vector<String> KeyNames, StandardNames, DaylightNames;
    // What GetTimeZoneArray hands out: a reference to this array, so Zones.RefCount() above 1
    // means a caller still holds the table.
    QUNLYXTimeZones::TQUNTimeZoneArray Zones;
    bool TimeZoneRoutineRaises = false;  // each filling routine raises after its first name
    int ArraysHandedOut = 0;
    int TimeZoneListsFilled = 0;  // calls of the routines that fill a list

    // DisplayCalc: what it saw and how it answers.
    int CalcCalls = 0;
    String CalcTitle;
    Extended CalcStartValue = 0;
    Byte CalcOption = 0;
    bool CalcAccepts = true;
    Extended CalcResult = 0;  // left in the value when accepting
    bool CalcRaises = false;
};

TState& State();
void Reset();

} // namespace FakeRuntime

namespace QUNLYXEdits {
class TQUNLYXCustomEdit : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TQUNLYXCustomEdit);
};
class TQUNCurrEdit : public TQUNLYXCustomEdit {
public:
    using TQUNLYXCustomEdit::TQUNLYXCustomEdit;
    DECLARE_METACLASS(TQUNCurrEdit);
    QUNLYXCurr::TQUNCurrency FValue{};
    int Reads = 0;  // how often the Value getter ran
    QUNLYXCurr::TQUNCurrency GetValue() const;
    void SetValue(QUNLYXCurr::TQUNCurrency v) { FValue = v; }
};
class TQUNCurrencyEdit : public TQUNLYXCustomEdit {
public:
    using TQUNLYXCustomEdit::TQUNLYXCustomEdit;
    DECLARE_METACLASS(TQUNCurrencyEdit);
    Currency FValue;
    int Reads = 0;
    Currency GetValue() const;
    void SetValue(Currency v) { FValue = v; }
};
class TQUNFloatEdit : public TQUNLYXCustomEdit {
public:
    using TQUNLYXCustomEdit::TQUNLYXCustomEdit;
    DECLARE_METACLASS(TQUNFloatEdit);
    Extended FValue = 0;
    Double FRatio = 0;
    Single FStep = 0;
};
} // namespace QUNLYXEdits

namespace QUNLYXCombos {
class TQUNCustomComboBox : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TQUNCustomComboBox);
};
class TQUNTZComboBox : public TQUNCustomComboBox {
public:
    using TQUNCustomComboBox::TQUNCustomComboBox;
    DECLARE_METACLASS(TQUNTZComboBox);
    String FKeyName, FDisplayName, FStandardName, FDaylightName;
};
} // namespace QUNLYXCombos

namespace QUNLYXLabels {
class TQUNCustomLabel : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TQUNCustomLabel);
};
class TQUNTimeStatusLabel : public TQUNCustomLabel {
public:
    using TQUNCustomLabel::TQUNCustomLabel;
    DECLARE_METACLASS(TQUNTimeStatusLabel);
    String FKeyName, FDisplayName, FStandardName;
};
} // namespace QUNLYXLabels
