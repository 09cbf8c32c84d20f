// Locale: which locale the user chose, in the form ICU takes.
//
// The class library takes its format settings, its string collation and the language of the
// names it shows (time zones) from the user's locale; on this platform that is the POSIX choice
// (LC_ALL, then the category's own variable, then LANG). The C and POSIX locales have no
// country of their own; they stand for "en_US_POSIX", whose data is ICU's plain English.
#pragma once

#include "rtl/System.h"

enum class TLocaleCategory { Monetary, Numeric, Collate, Messages };

// The ICU locale identifier for the category: "de_DE" for LANG=de_DE.UTF-8@euro.
String UserLocaleName(TLocaleCategory category);
