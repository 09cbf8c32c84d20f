// Locale: which locale the user chose, in the form ICU takes.
//
// The class library takes its format settings, its string collation and the language of the
// names it shows (time zones) from the user's locale; on this platform that is the POSIX choice
// (LC_ALL, then the category's own variable, then LANG). The C and POSIX locales have no
// country of their own; they stand for "en_US_POSIX", whose data is ICU's plain English.
//
// Every request to ICU names its locale, and only this unit reads the environment for it. ICU
// would otherwise read one of its own there: its default locale, which it takes from LANG on
// first use and whose data it hands out for any locale it has none for (LC_NUMERIC=xx_YY would
// write German numbers under LANG=de_DE). Loading the class library therefore sets ICU's
// default to the root locale, so a locale without data reads as root in every environment.
#pragma once

#include "rtl/System.h"

enum class TLocaleCategory { Monetary, Numeric, Collate, Messages, Time };

// The ICU locale identifier for the category: "de_DE" for LANG=de_DE.UTF-8@euro.
String UserLocaleName(TLocaleCategory category);

// True for the names of the C locale: "C", "POSIX" and ICU's "en_US_POSIX". ICU's data for it
// describes machine text (its collation puts every capital before every small letter, its
// numbers have no grouping), which is not what the class library shows a user there.
bool IsPosixLocaleName(const String& name);
