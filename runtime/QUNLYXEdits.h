// QUNLYXEdits (qunlyxrt): the suite's edit controls: numbers, percentages, IP addresses,
// hexadecimal values, years, months, days of the week, dates and times, currencies, complex
// numbers and fractions, their spin and calculator forms.
//
// Every edit is a TQUNLYXCustomEdit. A value edit keeps its value in its own type (Value, or
// Date/Time/DateTime, Real/Imaginary, Numerator/Denominator) and its Text follows it: setting
// the value rewrites the text (firing OnChange when it changes), and setting Text parses it
// into the value, so a text that is not a value of the edit is an EConvertError quoting it.
//
// Bounds. MinValue and MaxValue bound Value while MinValue < MaxValue; with both equal (the
// default, 0 and 0) only the type's own range applies (a PosEdit's value is never negative, a
// month is 1 to 12, a year 1 to 9999). A value outside is an ERangeError that names the value
// and the bounds; moving a bound past the value brings the value inside. While a stored form is
// being read, values and bounds are taken as they come and checked together in Loaded.
//
// Texts. Numbers are written with the user's decimal and thousands separators
// (FormatSettings()), currencies with the runtime's currency formatters (QUNLYXCurr), and
// thousands are grouped only where ThousandSeparators is on; ZeroBlank shows a zero value as an
// empty text, and an empty text then reads as zero. Dates and times are written in the ISO form
// (2024-03-15, 13:45:00), which reads the same in every locale; month and day names are English.
// Date values are the class library's TDateTime, days since 1899-12-30 as a Double; the edits publish
// them as TDate, TTime and TDateTime, which the designer shows in the user's own form.
//
// Spin edits step their value by Increment (StepUp, StepDown) and stop at the bounds; month and
// day-of-week spin edits go round. Calculator edits show the runtime's calculator on their value
// (ShowCalc) and take its result when the user accepts it.
#pragma once

#include "QUNLYXClassRefs.h"
#include "QUNLYXCurr.h"
#include "rtl/DateTimeText.h"
#include "vcl/StdCtrls.h"

#include <limits>

namespace QUNLYXEdits {

enum TQUNDayOfWeek { dowSunday, dowMonday, dowTuesday, dowWednesday, dowThursday, dowFriday, dowSaturday };

// ---- text routines shared by the suite's controls ----

// Fixed-point text with Decimals decimals in the user's separators: 1234.5 -> "1,234.50".
String QUNFloatToText(Extended Value, int Decimals, bool Thousands);
// Reads what QUNFloatToText writes, with or without grouping, and plain numbers with an exponent.
Extended QUNTextToFloat(const String& S);
// "January" for 1; a month outside 1..12 is an ERangeError.
String QUNMonthName(Longint Month);
String QUNDayName(TQUNDayOfWeek Day);
// The month (1..12) or day named by S: the full English name or its first three letters, any
// case; anything else is an EConvertError quoting S.
Longint QUNMonthOfName(const String& S);
TQUNDayOfWeek QUNDayOfName(const String& S);

// The class library's TDateTime arithmetic: whole days since 1899-12-30, the time of day as the
// fraction. Years are 1 to 9999; other dates are ERangeErrors.
Double QUNEncodeDate(Longint Year, Longint Month, Longint Day);
void QUNDecodeDate(Double Date, Longint& Year, Longint& Month, Longint& Day);
String QUNDateToText(Double Date);
Double QUNTextToDate(const String& S);
String QUNTimeToText(Double Time, bool Seconds);
Double QUNTextToTime(const String& S);
// Today, in local time.
Double QUNToday();

// A value with the type's own range and the user's MinValue..MaxValue; see the top of this file.
template <class V>
struct TQUNRange {
    V Value{};
    V Min{};
    V Max{};
    V Low;   // the type's own range
    V High;

    bool Bounded() const { return Min < Max; }
    V Clamp(V v) const {
        if (v < Low) v = Low;
        if (v > High) v = High;
        if (Bounded()) {
            if (v < Min) v = Min;
            if (v > Max) v = Max;
        }
        return v;
    }
    bool Contains(V v) const { return !(v < Low) && !(High < v) && (!Bounded() || (!(v < Min) && !(Max < v))); }
};

class TQUNLYXCustomEdit : public TCustomEdit {
public:
    explicit TQUNLYXCustomEdit(TComponent* AOwner);

    DECLARE_METACLASS(TQUNLYXCustomEdit);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }

    void Loaded() override;

protected:
    // The text of the current value; the plain edit's is its text.
    virtual String ValueText() const { return Text(); }
    // Checks the value against the bounds after a stored form has been read.
    virtual void CheckLoadedValue() {}
    void UpdateText();
    [[noreturn]] void OutOfRange(const String& value, const String& low, const String& high) const;
    String Describe() const;

private:
    TAlignment FAlignment = taLeftJustify;
};

class TQUNLYXEdit : public TQUNLYXCustomEdit {
public:
    using TQUNLYXCustomEdit::TQUNLYXCustomEdit;
    DECLARE_METACLASS(TQUNLYXEdit);
};

// What the ranged edits (whole numbers, floating point and both currencies) share: the value in
// a TQUNRange of V, its bounds, ZeroBlank and ThousandSeparators, under the rules at the top of
// this file. Not a class of its own: in each edit's metaclass, which the designer and stored forms
// see, the parent is TQUNLYXCustomEdit. An edit says how its values show (FormatValue) and, where
// it differs, how a text reads (ReadValue); its own constructor shows the first value, since
// FormatValue is not there yet while this part is made.
template <class V>
class TQUNRangedEdit : public TQUNLYXCustomEdit {
public:
    V Value() const { return FRange.Value; }
    void SetValue(V AValue);
    V MinValue() const { return FRange.Min; }
    void SetMinValue(V AValue);
    V MaxValue() const { return FRange.Max; }
    void SetMaxValue(V AValue);
    Boolean ZeroBlank() const { return FZeroBlank; }
    void SetZeroBlank(Boolean AValue);
    Boolean ThousandSeparators() const { return FThousandSeparators; }
    void SetThousandSeparators(Boolean AValue);

    void SetText(const String& AValue) override;

protected:
    TQUNRangedEdit(TComponent* AOwner, V Low, V High);

    String ValueText() const override;
    // The text of a value; an empty text for a zero under ZeroBlank is decided before.
    virtual String FormatValue(V AValue) const = 0;
    // The value of a text; under ZeroBlank an empty text is zero.
    virtual V ReadValue(const String& S) const;
    void CheckLoadedValue() override;
    void CheckValue(V AValue) const;
    // Brings the value inside bounds that moved past it.
    void RangeChanged();

    TQUNRange<V> FRange;
    Boolean FZeroBlank = false;
    Boolean FThousandSeparators = false;

private:
    // A value that no bound can hold (NaN, an infinity) for a floating-point edit.
    void CheckNumber(V AValue, const char* What) const;
};

// Made once, in QUNLYXEdits.cpp.
extern template class TQUNRangedEdit<Longint>;
extern template class TQUNRangedEdit<Extended>;
extern template class TQUNRangedEdit<QUNLYXCurr::TQUNCurrency>;
extern template class TQUNRangedEdit<Currency>;

// ---- whole numbers ----

class TQUNIntEdit : public TQUNRangedEdit<Longint> {
public:
    explicit TQUNIntEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNIntEdit);

    Longint Increment() const { return FIncrement; }
    void SetIncrement(Longint AValue);

    void StepUp() { StepBy(FIncrement); }
    void StepDown() { StepBy(-static_cast<Int64>(FIncrement)); }

protected:
    String FormatValue(Longint AValue) const override;
    void StepBy(Int64 Delta);

    Longint FIncrement = 1;
    bool FWrap = false;  // stepping past one end goes round to the other
};

class TQUNPosEdit : public TQUNIntEdit {
public:
    explicit TQUNPosEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNPosEdit);
};

class TQUNIntSpinEdit : public TQUNIntEdit {
public:
    using TQUNIntEdit::TQUNIntEdit;
    DECLARE_METACLASS(TQUNIntSpinEdit);
};

class TQUNPosSpinEdit : public TQUNIntSpinEdit {
public:
    explicit TQUNPosSpinEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNPosSpinEdit);
};

// A year, 1 to 9999; a new one shows the current year.
class TQUNYearEdit : public TQUNIntEdit {
public:
    explicit TQUNYearEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNYearEdit);
};

class TQUNYearSpinEdit : public TQUNYearEdit {
public:
    using TQUNYearEdit::TQUNYearEdit;
    DECLARE_METACLASS(TQUNYearSpinEdit);
};

// A month, 1 to 12, shown by its name; the text reads a name or a number.
class TQUNMonthEdit : public TQUNIntEdit {
public:
    explicit TQUNMonthEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNMonthEdit);

protected:
    String ValueText() const override;
    Longint ReadValue(const String& S) const override;
};

class TQUNMonthSpinEdit : public TQUNMonthEdit {
public:
    explicit TQUNMonthSpinEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNMonthSpinEdit);
};

// A day of the week, shown by its name.
class TQUNDOWEdit : public TQUNLYXCustomEdit {
public:
    explicit TQUNDOWEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDOWEdit);

    TQUNDayOfWeek Value() const { return FValue; }
    void SetValue(TQUNDayOfWeek AValue);
    void SetText(const String& AValue) override;
    // One day on, or back, going round the week.
    void StepUp();
    void StepDown();

protected:
    String ValueText() const override;

private:
    TQUNDayOfWeek FValue = dowMonday;
};

class TQUNDOWSpinEdit : public TQUNDOWEdit {
public:
    using TQUNDOWEdit::TQUNDOWEdit;
    DECLARE_METACLASS(TQUNDOWSpinEdit);
};

// A 32-bit value in hexadecimal, at least Digits digits (0 to 8) wide; the text reads with or
// without a "$" or "0x" prefix.
class TQUNHexEdit : public TQUNLYXCustomEdit {
public:
    explicit TQUNHexEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNHexEdit);

    Cardinal Value() const { return FValue; }
    void SetValue(Cardinal AValue);
    Byte Digits() const { return FDigits; }
    void SetDigits(Byte AValue);
    void SetText(const String& AValue) override;

protected:
    String ValueText() const override;

private:
    Cardinal FValue = 0;
    Byte FDigits = 0;
};

// An IPv4 address in dotted decimal ("192.168.0.1"); leading zeros are dropped, not read as octal.
class TQUNIPEdit : public TQUNLYXCustomEdit {
public:
    explicit TQUNIPEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNIPEdit);

    const String& Value() const { return FValue; }
    void SetValue(const String& AValue);
    void SetText(const String& AValue) override { SetValue(AValue); }
    // The address as a number, the first part in the top byte.
    Cardinal Address() const;

protected:
    String ValueText() const override { return FValue; }

private:
    String FValue = "0.0.0.0";
};

// ---- floating point ----

// NaN and the infinities are no values of a floating-point edit, nor bounds: ERangeError.
class TQUNFloatEdit : public TQUNRangedEdit<Extended> {
public:
    explicit TQUNFloatEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNFloatEdit);

    // Decimals shown, 0 to 18; the value itself keeps every digit.
    Byte Decimals() const { return FDecimals; }
    void SetDecimals(Byte AValue);
    Single Increment() const { return FIncrement; }
    void SetIncrement(Single AValue);

    void StepUp() { StepBy(FIncrement); }
    void StepDown() { StepBy(-FIncrement); }

protected:
    String FormatValue(Extended AValue) const override;
    void StepBy(Extended Delta);

    Byte FDecimals = 2;
    Single FIncrement = 1;
};

class TQUNPosFloatEdit : public TQUNFloatEdit {
public:
    explicit TQUNPosFloatEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNPosFloatEdit);
};

// Scientific notation: Decimals digits after the point, "1.23E+03".
class TQUNSciFloatEdit : public TQUNFloatEdit {
public:
    using TQUNFloatEdit::TQUNFloatEdit;
    DECLARE_METACLASS(TQUNSciFloatEdit);

protected:
    String FormatValue(Extended AValue) const override;
};

// A percentage: Value 12.5 shows as "12.50%"; the text reads with or without the sign.
class TQUNPercentEdit : public TQUNFloatEdit {
public:
    using TQUNFloatEdit::TQUNFloatEdit;
    DECLARE_METACLASS(TQUNPercentEdit);

    Double Value() const { return static_cast<Double>(TQUNFloatEdit::Value()); }
    void SetValue(Double AValue) { TQUNFloatEdit::SetValue(AValue); }

protected:
    String FormatValue(Extended AValue) const override;
    Extended ReadValue(const String& S) const override;
};

class TQUNFloatSpinEdit : public TQUNFloatEdit {
public:
    using TQUNFloatEdit::TQUNFloatEdit;
    DECLARE_METACLASS(TQUNFloatSpinEdit);
};

// What a calculator edit adds to its edit: the title of the calculator it shows.
template <class TEdit>
class TQUNCalcTitled : public TEdit {
public:
    using TEdit::TEdit;
    const String& CalcTitle() const { return FCalcTitle; }
    void SetCalcTitle(const String& AValue) { FCalcTitle = AValue; }

protected:
    String FCalcTitle = "QUN Calc";
};

class TQUNCalcEdit : public TQUNCalcTitled<TQUNFloatEdit> {
public:
    using TQUNCalcTitled::TQUNCalcTitled;
    DECLARE_METACLASS(TQUNCalcEdit);
    // Shows the calculator on Value; true when the user accepted and Value took the result.
    Boolean ShowCalc();
};

// ---- currencies ----

// The suite's own currency, in cents.
class TQUNCurrEdit : public TQUNRangedEdit<QUNLYXCurr::TQUNCurrency> {
public:
    explicit TQUNCurrEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNCurrEdit);

protected:
    String FormatValue(QUNLYXCurr::TQUNCurrency AValue) const override;
};

// The platform's Currency, to four decimals.
class TQUNCurrencyEdit : public TQUNRangedEdit<Currency> {
public:
    explicit TQUNCurrencyEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNCurrencyEdit);

protected:
    String FormatValue(Currency AValue) const override;
};

// A Currency edit for large amounts: thousands grouped unless told otherwise.
class TQUNLongCurrEdit : public TQUNCurrencyEdit {
public:
    explicit TQUNLongCurrEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNLongCurrEdit);
};

class TQUNCurrCalcEdit : public TQUNCalcTitled<TQUNCurrEdit> {
public:
    using TQUNCalcTitled::TQUNCalcTitled;
    DECLARE_METACLASS(TQUNCurrCalcEdit);
    // Shows the calculator on Value; true when the user accepted and Value took the result.
    Boolean ShowCalc();
};

class TQUNCurrencyCalcEdit : public TQUNCalcTitled<TQUNCurrencyEdit> {
public:
    using TQUNCalcTitled::TQUNCalcTitled;
    DECLARE_METACLASS(TQUNCurrencyCalcEdit);
    // Shows the calculator on Value; true when the user accepted and Value took the result.
    Boolean ShowCalc();
};

class TQUNLongCurrCalcEdit : public TQUNCalcTitled<TQUNLongCurrEdit> {
public:
    using TQUNCalcTitled::TQUNCalcTitled;
    DECLARE_METACLASS(TQUNLongCurrCalcEdit);
    // Shows the calculator on Value; true when the user accepted and Value took the result.
    Boolean ShowCalc();
};

// ---- dates and times ----

// A date: the whole days of a TDateTime; a new one shows today.
class TQUNDateEdit : public TQUNLYXCustomEdit {
public:
    explicit TQUNDateEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDateEdit);

    // The time of day of the value given is dropped; a date outside the years 1..9999 is an ERangeError.
    TDate Date() const { return FDate; }
    void SetDate(TDate AValue);
    void SetText(const String& AValue) override { SetDate(QUNTextToDate(AValue)); }

protected:
    String ValueText() const override { return QUNDateToText(FDate); }

private:
    Double FDate = 0;
};

// A time of day, 0 <= Time < 1.
class TQUNTimeEdit : public TQUNLYXCustomEdit {
public:
    explicit TQUNTimeEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNTimeEdit);

    TTime Time() const { return FTime; }
    void SetTime(TTime AValue);
    Boolean ShowSeconds() const { return FShowSeconds; }
    void SetShowSeconds(Boolean AValue);
    void SetText(const String& AValue) override { SetTime(QUNTextToTime(AValue)); }

protected:
    String ValueText() const override { return QUNTimeToText(FTime, FShowSeconds); }

private:
    Double FTime = 0;
    Boolean FShowSeconds = true;
};

class TQUNDateTimeEdit : public TQUNLYXCustomEdit {
public:
    explicit TQUNDateTimeEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDateTimeEdit);

    TDateTime DateTime() const { return FDateTime; }
    void SetDateTime(TDateTime AValue);
    void SetText(const String& AValue) override;

protected:
    String ValueText() const override;

private:
    Double FDateTime = 0;
};

// ---- complex numbers and fractions ----

// Real + Imaginary i, shown with Decimals decimals: "1.50+2.00i"; reads "a", "bi", "a+bi", "a-bi"
// ('j' for 'i' too).
class TQUNComplexEdit : public TQUNLYXCustomEdit {
public:
    explicit TQUNComplexEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNComplexEdit);

    Extended Real() const { return FReal; }
    void SetReal(Extended AValue);
    Extended Imaginary() const { return FImaginary; }
    void SetImaginary(Extended AValue);
    Byte Decimals() const { return FDecimals; }
    void SetDecimals(Byte AValue);
    void SetText(const String& AValue) override;

protected:
    String ValueText() const override;

private:
    Extended FReal = 0;
    Extended FImaginary = 0;
    Byte FDecimals = 2;
};

// A fraction Numerator/Denominator as entered (not reduced); the denominator is positive.
class TQUNFractionEdit : public TQUNLYXCustomEdit {
public:
    explicit TQUNFractionEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNFractionEdit);

    Longint Numerator() const { return FNumerator; }
    void SetNumerator(Longint AValue);
    Longint Denominator() const { return FDenominator; }
    void SetDenominator(Longint AValue);
    Extended Value() const { return static_cast<Extended>(FNumerator) / FDenominator; }
    void SetText(const String& AValue) override;

protected:
    String ValueText() const override;

private:
    Longint FNumerator = 0;
    Longint FDenominator = 1;
};

// A number shown as a mixed fraction to the nearest 1/Denominator, reduced: with Denominator 16,
// 1.5 shows as "1 1/2" and 0.3 as "5/16". Value keeps what was set; the text reads mixed
// fractions, fractions and decimals.
class TQUNFractEdit : public TQUNLYXCustomEdit {
public:
    explicit TQUNFractEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNFractEdit);

    Extended Value() const { return FValue; }
    void SetValue(Extended AValue);
    Longint Denominator() const { return FDenominator; }
    void SetDenominator(Longint AValue);
    void SetText(const String& AValue) override;

protected:
    String ValueText() const override;

private:
    Extended FValue = 0;
    Longint FDenominator = 16;
};

} // namespace QUNLYXEdits

template <> const TTypeInfo* TypeInfo<QUNLYXEdits::TQUNDayOfWeek>();
