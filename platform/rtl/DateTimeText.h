// DateTimeText: the class library's date and time values and their text in the user's locale.
//
// A TDateTime counts days from 1899-12-30, the time of day as the fraction; before that day the
// whole days count back and the fraction still forward (-1.25 is 1899-12-29 06:00). TDate and
// TTime are its date-only and time-only forms. Each is a type of its own, as the class library
// declares them, so that a published property of one has type information and an editor of its
// own; they convert to and from Double freely, so arithmetic on them stays plain.
//
// The texts are those of the user's time locale (LC_ALL, LC_TIME, LANG; US English for the C
// locale) as ICU writes its short date and medium time, in the Gregorian calendar back to the
// year 1, with the year in full (04.01.2027, 1/4/2027) and plain spaces where ICU puts no-break
// ones (6:00:00 AM), as a user types them. DateTimeToStr leaves out the time at midnight, as
// the class library's does. The parsers read what the formatters write, also without the
// seconds, a two-digit year in the century around today, and no-break spaces for plain ones;
// text that is none is an EConvertError quoting it.
#pragma once

#include "rtl/TypInfo.h"

struct TDateTime {
    Double Value = 0;
    constexpr TDateTime() = default;
    constexpr TDateTime(Double AValue) : Value(AValue) {}
    constexpr operator Double() const { return Value; }
    // Marks the type as a floating-point value to the metaclass builder.
    using TFloatValue = Double;
};

struct TDate : TDateTime {
    using TDateTime::TDateTime;
    constexpr TDate(TDateTime AValue) : TDateTime(AValue) {}
};

struct TTime : TDateTime {
    using TDateTime::TDateTime;
    constexpr TTime(TDateTime AValue) : TDateTime(AValue) {}
};

String DateTimeToStr(Double DateTime);
String DateToStr(Double Date);
String TimeToStr(Double Time);
Double StrToDateTime(const String& S);
// The whole days of the date the text names.
Double StrToDate(const String& S);
// The fraction of a day the text names, 0 <= result < 1.
Double StrToTime(const String& S);

template <> const TTypeInfo* TypeInfo<TDateTime>();
template <> const TTypeInfo* TypeInfo<TDate>();
template <> const TTypeInfo* TypeInfo<TTime>();
