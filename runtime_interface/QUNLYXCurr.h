// QUNLYXCurr (qunlyxrt): the suite's currency type and its text routines.
//
// TQUNCurrency is an amount in hundredths of the currency unit (cents) in a signed 32-bit
// ordinal, so it spans -21,474,836.48 to 21,474,836.47; it has type information of its own,
// distinct from Longint's. Currency is the platform's 64-bit amount times 10000.
//
// The formatters write the user's locale form: its currency symbol in its position, its
// thousands and decimal separators, its negative form and its number of currency decimals. The
// symbol is written only while QUNUseCurrencySymbol is true, and Currency2CEStr groups the
// thousands where Currency2EStr does not. A Currency value keeps every significant decimal
// beyond the locale's (12.3456 stays 12.3456); a TQUNCurrency has exactly two.
//
// The parsers read every text the formatters write, with or without symbol and separators, plain
// numbers, and the platform's canonical text of a Currency. They are exact (decimal, never
// through a binary float), and empty, malformed or out-of-range text is an EConvertError that
// quotes the text. Digits beyond the type's precision are an error, never rounded away, and a
// value never wraps.
#pragma once

#include "TypInfo.h"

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
