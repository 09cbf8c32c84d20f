#include "rtl/FormatSettings.h"

#include "rtl/Locale.h"
#include "rtl/SysUtils.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<const char*, 4> PositiveShapes = {"$1", "1$", "$ 1", "1 $"};
constexpr std::array<const char*, 16> NegativeShapes = {
    "($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
    "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)",
};

String ToUtf8(const icu::UnicodeString& s) {
    String out;
    s.toUTF8String(out);
    return out;
}

// Bidi marks steer how right-to-left text is shown; in a symbol they would only make the text
// that a user types differ from the one we write.
bool IsBidiMark(UChar32 c) { return c == 0x200E || c == 0x200F || c == 0x061C; }
bool IsBlank(UChar32 c) { return c == ' ' || c == 0x00A0 || c == 0x202F || c == 0x2009; }

String WithoutBidiMarks(const icu::UnicodeString& s) {
    icu::UnicodeString out;
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1))
        if (!IsBidiMark(s.char32At(i))) out.append(s.char32At(i));
    return ToUtf8(out);
}

// ICU's pattern syntax: '¤' the symbol, '-' the minus sign, quotes around literal text.
// Reduced to the shape of one of our position codes; anything else in an affix (a plus sign,
// bidi marks, literal words) does not change where the symbol and the sign go.
String AffixShape(const icu::UnicodeString& affix) {
    String shape;
    bool quoted = false;
    for (int32_t i = 0; i < affix.length(); i = affix.moveIndex32(i, 1)) {
        const UChar32 c = affix.char32At(i);
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (c == 0x00A4 && !quoted) {
            if (shape.empty() || shape.back() != '$') shape += '$';
        } else if (c == '-' && !quoted) {
            shape += '-';
        } else if (c == '(' || c == ')') {
            shape += static_cast<char>(c);
        } else if (IsBlank(c)) {
            if (shape.empty() || shape.back() != ' ') shape += ' ';
        }
    }
    return shape;
}

struct TSubpattern {
    icu::UnicodeString Prefix, Suffix;
};

// Splits "¤#,##0.00;(¤#,##0.00)" into its positive and (if given) negative affixes.
std::pair<TSubpattern, std::optional<TSubpattern>> SplitPattern(const icu::UnicodeString& pattern) {
    const auto isNumberChar = [](UChar c) {
        return c == '#' || c == ',' || c == '.' || c == '@' || (c >= '0' && c <= '9');
    };
    std::vector<TSubpattern> parts(1);
    int32_t start = 0;
    bool quoted = false;
    const auto finish = [&](int32_t end) {
        int32_t first = -1, last = -1;
        bool q = false;
        for (int32_t i = start; i < end; ++i) {
            if (pattern[i] == '\'')
                q = !q;
            else if (!q && isNumberChar(pattern[i])) {
                if (first < 0) first = i;
                last = i;
            }
        }
        if (first < 0) {
            first = end;
            last = end - 1;
        }
        parts.back().Prefix = icu::UnicodeString(pattern, start, first - start);
        parts.back().Suffix = icu::UnicodeString(pattern, last + 1, end - last - 1);
    };
    for (int32_t i = 0; i < pattern.length(); ++i) {
        if (pattern[i] == '\'')
            quoted = !quoted;
        else if (pattern[i] == ';' && !quoted) {
            finish(i);
            parts.emplace_back();
            start = i + 1;
        }
    }
    finish(pattern.length());
    if (parts.size() > 1) return {parts[0], parts[1]};
    return {parts[0], std::nullopt};
}

template <size_t N>
std::optional<Byte> CodeOfShape(const std::array<const char*, N>& shapes, const String& shape) {
    for (size_t i = 0; i < N; ++i)
        if (shape == shapes[i]) return static_cast<Byte>(i);
    return std::nullopt;
}

icu::Locale IcuLocaleOf(const icu::Locale& base) {
    // We write ASCII digits, so the separators must be the ones that go with them, also where
    // the locale's own digits are others (Arabic, Persian).
    icu::Locale loc(base);
    UErrorCode status = U_ZERO_ERROR;
    loc.setKeywordValue("numbers", "latn", status);
    return loc;
}

struct TMoney {
    String Symbol;
    Byte CurrencyFormat = 0;
    Byte NegCurrFormat = 1;
    Byte Decimals = 2;
    String ThousandSeparator, DecimalSeparator;
};

// The money conventions of the locale, or nothing when ICU knows no currency for it.
std::optional<TMoney> MoneyOf(const icu::Locale& base) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createCurrencyInstance(IcuLocaleOf(base), status));
    const auto* decimal = dynamic_cast<const icu::DecimalFormat*>(format.get());
    if (U_FAILURE(status) || !decimal) return std::nullopt;
    const icu::DecimalFormatSymbols& symbols = *decimal->getDecimalFormatSymbols();
    const icu::UnicodeString symbol = symbols.getSymbol(icu::DecimalFormatSymbols::kCurrencySymbol);
    const std::u16string_view code(decimal->getCurrency());
    if (symbol.isEmpty() || symbol.indexOf(static_cast<UChar>(0x00A4)) >= 0 || code.empty() || code == u"XXX")
        return std::nullopt;

    TMoney money;
    money.Symbol = WithoutBidiMarks(symbol);
    money.Decimals = static_cast<Byte>(decimal->getMinimumFractionDigits());
    money.ThousandSeparator = ToUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kMonetaryGroupingSeparatorSymbol));
    money.DecimalSeparator = ToUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kMonetarySeparatorSymbol));

    icu::UnicodeString pattern;
    decimal->toPattern(pattern);
    const auto [positive, negative] = SplitPattern(pattern);
    const String positiveShape = AffixShape(positive.Prefix) + "1" + AffixShape(positive.Suffix);
    money.CurrencyFormat = CodeOfShape(PositiveShapes, positiveShape).value_or(0);
    // Without a negative subpattern ICU puts its minus sign in front of the positive prefix.
    const String negativeShape =
        negative ? AffixShape(negative->Prefix) + "1" + AffixShape(negative->Suffix) : "-" + positiveShape;
    // A negative form that is not one of ours gets the minus sign in front of the positive form.
    constexpr Byte minusInFront[4] = {1, 5, 9, 8};
    money.NegCurrFormat = CodeOfShape(NegativeShapes, negativeShape).value_or(minusInFront[money.CurrencyFormat]);
    return money;
}

TMoney MoneyFor(const icu::Locale& loc) {
    // The country decides the currency; without one that ICU knows, take the likely country
    // of the locale, then of its language, and only then the class library's own default.
    icu::Locale likely(loc);
    UErrorCode status = U_ZERO_ERROR;
    likely.addLikelySubtags(status);
    icu::Locale language(loc.getLanguage());
    status = U_ZERO_ERROR;
    language.addLikelySubtags(status);
    for (const icu::Locale& candidate : {loc, likely, language, icu::Locale("en", "US")})
        if (auto money = MoneyOf(candidate)) return *money;
    throw EConvertError("ICU has no currency format for en_US: its data is missing");
}

// ICU's identifiers: a language of letters, then subtags of letters and digits, split by '_'
// or '-'. ICU accepts nearly any string and falls back to its root data, so we check first.
bool IsLocaleName(const String& name) {
    if (IsPosixLocaleName(name)) return true;
    size_t i = 0;
    const auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto alnum = [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); };
    while (i < name.size() && alpha(name[i])) ++i;
    if (i < 2 || i > 8) return false;
    while (i < name.size()) {
        if (name[i] != '_' && name[i] != '-') return false;
        const size_t start = ++i;
        while (i < name.size() && alnum(name[i])) ++i;
        if (i - start < 1 || i - start > 8) return false;
    }
    return true;
}

icu::Locale DataLocale(const String& name) {
    // ICU's POSIX locale describes machine text ("$ 1234.50", no grouping); a user on the C
    // locale expects what the class library shows there, US English.
    if (IsPosixLocaleName(name)) return icu::Locale("en", "US");
    return icu::Locale(name.c_str());
}

TFormatSettings SettingsFor(const String& monetaryLocale, const String& numericLocale) {
    const TMoney money = MoneyFor(DataLocale(monetaryLocale));
    TFormatSettings s;
    s.CurrencyString = money.Symbol;
    s.CurrencyFormat = money.CurrencyFormat;
    s.NegCurrFormat = money.NegCurrFormat;
    s.CurrencyDecimals = money.Decimals;
    s.CurrencyThousandSeparator = money.ThousandSeparator;
    s.CurrencyDecimalSeparator = money.DecimalSeparator;

    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols numbers(IcuLocaleOf(DataLocale(numericLocale)), status);
    if (U_SUCCESS(status)) {
        s.ThousandSeparator = ToUtf8(numbers.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
        s.DecimalSeparator = ToUtf8(numbers.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
    }
    return s;
}

TFormatSettings FromEnvironment() {
    const auto usable = [](String name) { return IsLocaleName(name) ? name : String("en_US_POSIX"); };
    return SettingsFor(usable(UserLocaleName(TLocaleCategory::Monetary)),
                       usable(UserLocaleName(TLocaleCategory::Numeric)));
}

TFormatSettings& Current() {
    static TFormatSettings settings = FromEnvironment();
    return settings;
}

}  // namespace

const TFormatSettings& FormatSettings() { return Current(); }

void ResetFormatSettings() { Current() = FromEnvironment(); }

void SetFormatSettings(const TFormatSettings& Settings) {
    if (Settings.CurrencyFormat >= PositiveShapes.size())
        throw ERangeError("CurrencyFormat " + IntToStr(Settings.CurrencyFormat) + " is not one of the forms 0 to 3");
    if (Settings.NegCurrFormat >= NegativeShapes.size())
        throw ERangeError("NegCurrFormat " + IntToStr(Settings.NegCurrFormat) + " is not one of the forms 0 to 15");
    if (Settings.DecimalSeparator.empty() || Settings.CurrencyDecimalSeparator.empty())
        throw EInvalidOperation("A decimal separator must not be empty");
    // A text with one separator in both roles could not be read back.
    if (Settings.DecimalSeparator == Settings.ThousandSeparator)
        throw EInvalidOperation("The decimal separator " + QuotedStr(Settings.DecimalSeparator) +
                                " is also the thousands separator");
    if (Settings.CurrencyDecimalSeparator == Settings.CurrencyThousandSeparator)
        throw EInvalidOperation("The currency decimal separator " + QuotedStr(Settings.CurrencyDecimalSeparator) +
                                " is also the currency thousands separator");
    Current() = Settings;
}

TFormatSettings FormatSettingsFor(const String& IcuLocale) {
    if (!IsLocaleName(IcuLocale)) throw EConvertError(QuotedStr(IcuLocale) + " is not a locale name");
    return SettingsFor(IcuLocale, IcuLocale);
}

const char* CurrencyFormatShape(Byte CurrencyFormat) {
    if (CurrencyFormat >= PositiveShapes.size())
        throw ERangeError("CurrencyFormat " + IntToStr(CurrencyFormat) + " is not one of the forms 0 to 3");
    return PositiveShapes[CurrencyFormat];
}

const char* NegCurrFormatShape(Byte NegCurrFormat) {
    if (NegCurrFormat >= NegativeShapes.size())
        throw ERangeError("NegCurrFormat " + IntToStr(NegCurrFormat) + " is not one of the forms 0 to 15");
    return NegativeShapes[NegCurrFormat];
}
