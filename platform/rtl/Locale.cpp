#include "rtl/Locale.h"

#include <cstdlib>
#include <unicode/locid.h>

namespace {

// Set when the library loads, before anything in the process asks ICU for locale data.
struct TRootIcuDefault {
    TRootIcuDefault() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getRoot(), status);
    }
} rootIcuDefault;

const char* CategoryVariable(TLocaleCategory category) {
    switch (category) {
        case TLocaleCategory::Monetary: return "LC_MONETARY";
        case TLocaleCategory::Numeric: return "LC_NUMERIC";
        case TLocaleCategory::Collate: return "LC_COLLATE";
        case TLocaleCategory::Messages: return "LC_MESSAGES";
        case TLocaleCategory::Time: return "LC_TIME";
    }
    return "LANG";
}

String FirstSet(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

} // namespace

String UserLocaleName(TLocaleCategory category) {
    String posix = FirstSet({"LC_ALL", CategoryVariable(category), "LANG"});
    // language[_territory][.codeset][@modifier]: ICU wants language_territory.
    posix = posix.substr(0, posix.find_first_of(".@"));
    if (posix.empty() || IsPosixLocaleName(posix)) return "en_US_POSIX";
    return posix;
}

bool IsPosixLocaleName(const String& name) { return name == "C" || name == "POSIX" || name == "en_US_POSIX"; }
