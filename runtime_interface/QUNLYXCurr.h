// QUNLYXCurr (qunlyxrt): the suite's currency type and its text routines.
//
// TQUNCurrency is an amount in hundredths of the currency unit (cents) in a signed 32-bit
// ordinal, so it spans -21,474,836.48 to 21,474,836.47; it has type information of its own,
// distinct from Longint's. Currency is the platform's 64-bit amount times 10000.
//
// The formatters write the user's locale form: its currency symbol in its position, its
// thousands and decimal separators, its negative form and its number of currency decimals. The
// symbol is written only while QUNUseCurrencySymbol is true, and Currency2CEStr groups the
// thousands where Currency2EStr does not (in threes, whatever the locale's own grouping). A
// Currency value keeps every significant decimal beyond the locale's (12.3456 stays 12.3456); a
// TQUNCurrency has exactly two, except that a whole amount in a currency without decimals has
// none (¥1,234 but ¥1,234.50). Without the symbol the form keeps its sign or parentheses and
// loses the space that went with the symbol. That space is a plain one, as a user types it.
//
// The parsers read every text the formatters write, with or without symbol and separators, plain
// numbers, and the platform's canonical text of a Currency. They are exact (decimal, never
// through a binary float), and empty, malformed or out-of-range text is an EConvertError that
// quotes the text and says what is wrong with it. Digits beyond the type's precision are an
// error unless they are zeros, never rounded away, and a value never wraps.
//
// What a user may type: the symbol (in any case, "ZŁ" for "zł") before or after the number, a
// sign before or after it or parentheses around it, blanks anywhere outside the digits. The
// decimal separator is the locale's, or '.' where '.' does not group the thousands (so "1.5" is
// an error in de_DE, where it would be a slip for 1.500 or 1,5). Thousands separators are
// optional, but where given they split the whole part into groups of three, as the formatters
// write them: "1,2345" is an error, not 12345. The no-break spaces and a plain space stand for
// each other, and so do the apostrophe and U+2019.
#pragma once

#include "rtl/TypInfo.h"

namespace QUNLYXCurr {

enum class TQUNCurrency : Longint {};

// Whether the formatters write the currency symbol; true until someone says otherwise.
extern Boolean QUNUseCurrencySymbol;

String Currency2EStr(TQUNCurrency Value);
String Currency2EStr(Currency Value);
String Currency2CEStr(TQUNCurrency Value);
String Currency2CEStr(Currency Value);

TQUNCurrency Str2QUNCurrency(const String& S);
Currency Str2Currency(const String& S);

} // namespace QUNLYXCurr

template <> const TTypeInfo* TypeInfo<QUNLYXCurr::TQUNCurrency>();
