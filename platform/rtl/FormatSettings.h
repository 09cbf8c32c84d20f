// FormatSettings: the class library's format settings, taken from the user's locale.
//
// FormatSettings() is one process-wide set, read through ICU on first use from the locale the
// user chose for money (symbol, its position, the negative form, the currency decimals and the
// currency's own separators) and for numbers (the decimal and thousands separators). The
// reference stays valid for the life of the process; ResetFormatSettings() reads the
// environment again and SetFormatSettings() installs a given set, and both change the values
// behind that same reference. Like the rest of the class library these are meant for the user
// interface thread: nothing here is locked.
//
// The position codes are the class library's, so code that knows them reads as it always has:
//   CurrencyFormat 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $";
//   NegCurrFormat  0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-",
//                  8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)",
//                  15 "(1 $)".
// Separators and the symbol are UTF-8 strings: ICU gives U+00A0, U+202F or U+2019 for grouping
// in some locales, and symbols such as "CHF" or "kr." are several characters.
//
// Where ICU has nothing sane to say the settings fall back to US English, as the class library
// behaves on a C locale: for the C/POSIX locale itself (ICU's en_US_POSIX writes machine text,
// "$ 1234.50" without grouping), and for a locale whose currency ICU does not know (it then
// gives the generic sign U+00A4); a locale without a country first takes its likely one, so
// "de" means euros.
#pragma once

#include "rtl/System.h"

struct TFormatSettings {
    String CurrencyString = "$";
    Byte CurrencyFormat = 0;
    Byte NegCurrFormat = 1;
    Byte CurrencyDecimals = 2;
    // The separators of amounts of money, from the monetary locale. They can differ from the
    // number separators: Swiss French writes 1 234,5 but 1 234.50 CHF, and LC_MONETARY and
    // LC_NUMERIC may name different locales.
    String CurrencyThousandSeparator = ",";
    String CurrencyDecimalSeparator = ".";
    // The separators of plain numbers, from the numeric locale.
    String ThousandSeparator = ",";
    String DecimalSeparator = ".";

    friend bool operator==(const TFormatSettings&, const TFormatSettings&) = default;
};

// The process-wide settings, read from the user's locale on first use.
const TFormatSettings& FormatSettings();
// Reads the user's locale from the environment again (LC_ALL, LC_MONETARY, LC_NUMERIC, LANG).
// A locale name that is not one (LANG=fr_FR!) counts as the C locale, as setlocale would.
void ResetFormatSettings();
// Installs settings chosen by the caller, until the next ResetFormatSettings().
void SetFormatSettings(const TFormatSettings& Settings);
// The settings of one ICU locale ("de_DE", "en_US_POSIX") for money and numbers alike. A name
// that is not a locale identifier is an EConvertError quoting it.
TFormatSettings FormatSettingsFor(const String& IcuLocale);

// The shape of a position code, "$" standing for the symbol, "1" for the number and " " for the
// space between them: NegCurrFormatShape(8) is "-1 $". A code out of range is an ERangeError.
const char* CurrencyFormatShape(Byte CurrencyFormat);
const char* NegCurrFormatShape(Byte NegCurrFormat);
