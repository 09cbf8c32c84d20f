// FloatText: the class library's canonical texts of floats and currency amounts.
//
// These are the texts that the Object Inspector shows for a float or Currency property and
// that it reads back from what the user typed: plain numbers in the user's numeric locale
// (FormatSettings().DecimalSeparator), no grouping, a leading "-" for negative values. A text
// always reads back to the value it came from: FloatToStr writes the shortest digits that do,
// and CurrToStr is exact.
//
// The readers accept the locale's decimal separator, and '.' as well unless '.' groups the
// thousands in that locale (de_DE), where "1.5" would mean something else; blanks around the
// number, a sign, and for floats an exponent. Anything else is an EConvertError quoting the text.
#pragma once

#include "rtl/TypInfo.h"

// "1234.5", "-0.0001", "0": every decimal of the value, trailing zeros dropped.
String CurrToStr(Currency Value);
// Reads CurrToStr's text and plain numbers with an exponent ("1.5E3"), exactly: a text with
// more than four non-zero decimals or out of the range of Currency is an error, never rounded.
Currency StrToCurr(const String& S);

// The shortest text that reads back to the same value of the float type, after the class
// library's general format: exponent form once the exponent reaches the type's precision (7
// digits for Single, 15 for Double, 18 for Extended) or falls below -4, so 1E+15, 1.5E-5 but
// 100000000000000 and 0.0001. Negative zero keeps its sign; NAN, INF and -INF name the rest.
// Value is taken as a value of the type (a Single property's value arrives as an Extended);
// ftCurr writes CurrToStr of the value, ftComp as Extended.
String FloatToStr(Extended Value, TFloatType FloatType = ftExtended);
// Reads a float, correctly rounded to Extended, or "'abc' is not a valid floating point value".
// A value beyond the range of Extended is an error; one below its smallest denormal is zero.
Extended StrToFloat(const String& S);
// As above, but rounded once, straight to the float type, and an error beyond that type's range.
// Reading into Extended and then rounding to Double can round twice and miss the Double that
// FloatToStr wrote; this reads FloatToStr's text of every type back exactly.
Extended StrToFloat(const String& S, TFloatType FloatType);
