#include "QUNLYXCurr.h"

#include "rtl/FormatSettings.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unicode/uchar.h>
#include <vector>

namespace QUNLYXCurr {

Boolean QUNUseCurrencySymbol = true;

namespace {

// The two types differ only in how many decimals their integer holds and in their range.
struct TAmountType {
    const char* Name;
    int Decimals;               // of the scaled integer: 2 for cents, 4 for Currency
    std::uint64_t MaxPositive;  // largest magnitude of a positive value
    std::uint64_t MaxNegative;  // of a negative one
    const char* Range;
};

constexpr TAmountType QUNCurrencyType = {"TQUNCurrency", 2, INT32_MAX, std::uint64_t{INT32_MAX} + 1,
                                         "-21474836.48 to 21474836.47"};
constexpr TAmountType CurrencyType = {"Currency", 4, INT64_MAX, std::uint64_t{INT64_MAX} + 1,
                                      "-922337203685477.5808 to 922337203685477.5807"};

constexpr std::uint64_t PowerOfTen(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

std::uint64_t Magnitude(Int64 v) { return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v); }

// The number without sign and symbol: "1.234,50" for 123450 cents in de_DE, grouped.
String AmountText(std::uint64_t magnitude, int typeDecimals, int decimals, bool group, const TFormatSettings& fs) {
    const std::uint64_t unit = PowerOfTen(typeDecimals);
    String whole = std::to_string(magnitude / unit);
    if (group && !fs.CurrencyThousandSeparator.empty())
        for (size_t i = whole.size(); i > 3; i -= 3) whole.insert(i - 3, fs.CurrencyThousandSeparator);
    if (decimals == 0) return whole;
    // unit + fraction keeps the fraction's leading zeros as digits after a '1'.
    const String fraction = std::to_string(unit + magnitude % unit).substr(1, static_cast<size_t>(decimals));
    return whole + fs.CurrencyDecimalSeparator + fraction;
}

// How many decimals are needed to lose none of the fraction: 12.3400 needs 2.
int SignificantDecimals(std::uint64_t magnitude, int typeDecimals) {
    std::uint64_t fraction = magnitude % PowerOfTen(typeDecimals);
    int decimals = typeDecimals;
    while (decimals > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    return decimals;
}

String Place(bool negative, const String& amount, const TFormatSettings& fs) {
    String shape = negative ? NegCurrFormatShape(fs.NegCurrFormat) : CurrencyFormatShape(fs.CurrencyFormat);
    if (!QUNUseCurrencySymbol || fs.CurrencyString.empty()) {
        // The symbol goes and so does the space that set it apart; sign and parentheses stay.
        const size_t at = shape.find('$');
        size_t first = at, count = 1;
        if (at + 1 < shape.size() && shape[at + 1] == ' ')
            ++count;
        else if (at > 0 && shape[at - 1] == ' ')
            --first, ++count;
        shape.erase(first, count);
    }
    String out;
    for (char c : shape) {
        if (c == '$')
            out += fs.CurrencyString;
        else if (c == '1')
            out += amount;
        else
            out += c;
    }
    return out;
}

String FormatQUN(TQUNCurrency value, bool group) {
    const TFormatSettings& fs = FormatSettings();
    const Longint cents = static_cast<Longint>(value);
    const std::uint64_t magnitude = Magnitude(cents);
    // Always the two decimals of the type, unless the currency has fewer and there are none to
    // lose (123400 cents in yen are ¥1,234; 123450 stay ¥1,234.50).
    const int decimals = magnitude % 100 == 0 ? std::min<int>(fs.CurrencyDecimals, 2) : 2;
    return Place(cents < 0, AmountText(magnitude, 2, decimals, group, fs), fs);
}

String FormatCurrency(Currency value, bool group) {
    const TFormatSettings& fs = FormatSettings();
    const std::uint64_t magnitude = Magnitude(value.Scaled());
    const int decimals = std::max(std::min<int>(fs.CurrencyDecimals, 4), SignificantDecimals(magnitude, 4));
    return Place(value.Scaled() < 0, AmountText(magnitude, 4, decimals, group, fs), fs);
}

std::optional<std::u32string> Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<size_t>(length) > s.size()) return std::nullopt;
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        out += c;
        i += static_cast<size_t>(length);
    }
    return out;
}

String Encode(char32_t c) {
    String out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
// The spaces that ICU's locales use between groups and around symbols look alike on screen,
// and a user types a plain space for any of them.
bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x00A0 || c == 0x202F || c == 0x2009; }
bool IsBidiMark(char32_t c) { return c == 0x200E || c == 0x200F || c == 0x061C; }
// The Swiss thousands separator U+2019 is typed as an apostrophe.
bool IsApostrophe(char32_t c) { return c == '\'' || c == 0x2019; }
bool IsMinus(char32_t c) { return c == '-' || c == 0x2212; }

// Symbols are letters of every alphabet ("zł", "Kz", "лв."), and a user types them in any case.
// Simple folding keeps one character for one, so a match spans as many characters as the word.
// ASCII folds to its lower case; only the rest needs ICU's tables.
char32_t FoldCase(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

bool MatchesAt(std::u32string_view text, size_t at, std::u32string_view word) {
    if (word.empty() || text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (FoldCase(text[at + i]) != FoldCase(word[i])) return false;
    return true;
}

// The separators of the user's locale, and the symbol, ready to compare with the text.
class TCurrencyReader {
public:
    explicit TCurrencyReader(const TFormatSettings& fs)
        : FFrom{fs.CurrencyString, fs.CurrencyThousandSeparator, fs.CurrencyDecimalSeparator, fs.DecimalSeparator} {
        FSymbol = Decode(fs.CurrencyString).value_or(U"");
        FThousands = Decode(fs.CurrencyThousandSeparator).value_or(U"");
        // A formatted amount uses the currency separator, CurrToStr's text the number one, and
        // '.' is everyone's decimal point; none of them counts where it groups the thousands.
        for (const String& candidate : {fs.CurrencyDecimalSeparator, fs.DecimalSeparator, String(".")}) {
            const std::u32string d = Decode(candidate).value_or(U"");
            if (!d.empty() && ThousandsAt(d, 0) != d.size()) FDecimals.push_back(d);
        }
    }

    // Whether the settings are those it was made of.
    bool ReadsFor(const TFormatSettings& fs) const {
        return FFrom[0] == fs.CurrencyString && FFrom[1] == fs.CurrencyThousandSeparator &&
               FFrom[2] == fs.CurrencyDecimalSeparator && FFrom[3] == fs.DecimalSeparator;
    }

    // The length of a thousands separator at the position, or 0.
    size_t ThousandsAt(std::u32string_view text, size_t at) const {
        if (FThousands.size() == 1 && IsBlank(FThousands[0]) && IsBlank(text[at])) return 1;
        if (FThousands.size() == 1 && IsApostrophe(FThousands[0]) && IsApostrophe(text[at])) return 1;
        return MatchesAt(text, at, FThousands) ? FThousands.size() : 0;
    }

    size_t DecimalAt(std::u32string_view text, size_t at) const {
        for (const std::u32string& d : FDecimals)
            if (MatchesAt(text, at, d)) return d.size();
        return 0;
    }

    // The length of a decimal separator that ends the text, or 0.
    size_t DecimalEnding(std::u32string_view text) const {
        for (const std::u32string& d : FDecimals)
            if (text.size() >= d.size() && MatchesAt(text, text.size() - d.size(), d)) return d.size();
        return 0;
    }

    struct TAffixes {
        int Signs = 0;
        bool Negative = false;
        int Symbols = 0;
        int Opens = 0, Closes = 0;
    };

    // Reads what stands before or after the number: blanks, a sign, the symbol, a parenthesis.
    // Returns the offending character, or 0 when the affix is one of ours.
    char32_t ReadAffix(std::u32string_view affix, bool before, TAffixes& into) const {
        bool tokenSeen = false;
        for (size_t i = 0; i < affix.size();) {
            const char32_t c = affix[i];
            if (IsBlank(c) || IsBidiMark(c)) {
                ++i;
                continue;
            }
            // Parentheses enclose everything else: "($ 1)", "(1 $)".
            if (!before && into.Closes > 0) return c;
            if (MatchesAt(affix, i, FSymbol)) {
                ++into.Symbols;
                i += FSymbol.size();
            } else if (IsMinus(c) || c == '+') {
                ++into.Signs;
                into.Negative = into.Negative || IsMinus(c);
                ++i;
            } else if (c == '(' && before && !tokenSeen) {
                ++into.Opens;
                ++i;
            } else if (c == ')' && !before) {
                ++into.Closes;
                ++i;
            } else {
                return c;
            }
            tokenSeen = true;
        }
        return 0;
    }

private:
    String FFrom[4];
    std::u32string FSymbol, FThousands;
    std::vector<std::u32string> FDecimals;
};

// The reader of the settings in force, made again only when they change: decoding the symbol and
// the separators cost a third of a parse. Shared, so that a parse on another thread keeps the
// reader it started with.
std::shared_ptr<const TCurrencyReader> CurrentReader() {
    static std::mutex lock;
    static std::shared_ptr<const TCurrencyReader> reader;
    const TFormatSettings& fs = FormatSettings();
    const std::lock_guard<std::mutex> guard(lock);
    if (!reader || !reader->ReadsFor(fs)) reader = std::make_shared<const TCurrencyReader>(fs);
    return reader;
}

// The digits of an amount and its sign, checked for everything but its range.
struct TAmount {
    bool Negative = false;
    String Whole, Fraction;
};

[[noreturn]] void Invalid(const String& text, const String& why) {
    throw EConvertError(QuotedStr(text) + " is not a valid currency value: " + why);
}

TAmount ReadAmount(const String& text) {
    const auto decoded = Decode(text);
    if (!decoded) Invalid(text, "it is not UTF-8 text");
    const std::u32string_view s = *decoded;
    const std::shared_ptr<const TCurrencyReader> current = CurrentReader();
    const TCurrencyReader& reader = *current;

    size_t first = s.size(), last = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (IsDigit(s[i])) {
            if (first == s.size()) first = i;
            last = i + 1;
        }
    if (first == s.size()) {
        bool blank = true;
        for (char32_t c : s) blank = blank && IsBlank(c);
        Invalid(text, blank ? "the text is empty" : "it has no digits");
    }

    TCurrencyReader::TAffixes affixes;
    // A number may begin or end with its decimal separator (".5", "12."); that separator is
    // taken as the number's only when the affix does not read without it.
    size_t begin = first, end = last;
    char32_t bad = reader.ReadAffix(s.substr(0, first), true, affixes);
    if (bad) {
        const size_t d = reader.DecimalEnding(s.substr(0, first));
        TCurrencyReader::TAffixes retry;
        if (d && !reader.ReadAffix(s.substr(0, first - d), true, retry)) {
            affixes = retry;
            begin = first - d;
            bad = 0;
        }
    }
    if (bad) Invalid(text, "unexpected '" + Encode(bad) + "'");
    TCurrencyReader::TAffixes suffix;
    bad = reader.ReadAffix(s.substr(last), false, suffix);
    if (bad) {
        const size_t d = reader.DecimalAt(s, last);
        TCurrencyReader::TAffixes retry;
        if (d && !reader.ReadAffix(s.substr(last + d), false, retry)) {
            suffix = retry;
            end = last + d;
            bad = 0;
        }
    }
    if (bad) Invalid(text, "unexpected '" + Encode(bad) + "'");

    const int signs = affixes.Signs + suffix.Signs;
    const int opens = affixes.Opens, closes = suffix.Closes;
    if (opens != closes) Invalid(text, "unbalanced parentheses");
    if (signs + opens > 1) Invalid(text, "it has two signs");
    if (affixes.Symbols + suffix.Symbols > 1) Invalid(text, "it has two currency symbols");

    TAmount amount;
    amount.Negative = affixes.Negative || suffix.Negative || opens > 0;
    // The thousands groups are checked as they end; a wrong one is reported only once the whole
    // text has read, so that a stray character is named first.
    size_t groupDigits = 0, groupsEnded = 0;
    bool inFraction = false, badGroup = false;
    const auto endGroup = [&] {
        if (groupsEnded == 0 ? groupDigits > 3 : groupDigits != 3) badGroup = true;
        ++groupsEnded;
    };
    for (size_t i = begin; i < end;) {
        const char32_t c = s[i];
        if (IsDigit(c)) {
            (inFraction ? amount.Fraction : amount.Whole) += static_cast<char>(c);
            if (!inFraction) ++groupDigits;
            ++i;
        } else if (const size_t d = reader.DecimalAt(s, i)) {
            if (inFraction || (groupsEnded > 0 && groupDigits == 0)) Invalid(text, "misplaced separator");
            if (groupsEnded > 0) endGroup();
            inFraction = true;
            i += d;
        } else if (const size_t t = reader.ThousandsAt(s, i)) {
            if (inFraction || groupDigits == 0) Invalid(text, "misplaced separator");
            endGroup();
            groupDigits = 0;
            i += t;
        } else {
            Invalid(text, "unexpected '" + Encode(c) + "'");
        }
    }
    // We write groups of three and so read them: "1,2345" is a slip, not a number.
    if (groupsEnded > 0 && !inFraction) endGroup();
    if (badGroup) Invalid(text, "a thousands group must have three digits");
    return amount;
}

// The scaled magnitude of the text as the type holds it, exactly, or an error that says why.
Int64 ReadScaled(const String& text, const TAmountType& type) {
    const TAmount amount = ReadAmount(text);
    const size_t decimals = static_cast<size_t>(type.Decimals);
    if (amount.Fraction.size() > decimals && amount.Fraction.find_first_not_of('0', decimals) != String::npos)
        Invalid(text, String(type.Name) + " holds " + std::to_string(type.Decimals) + " decimals");
    const std::uint64_t limit = amount.Negative ? type.MaxNegative : type.MaxPositive;
    std::uint64_t magnitude = 0;
    const auto append = [&](unsigned digit) {
        if (__builtin_mul_overflow(magnitude, 10U, &magnitude) || __builtin_add_overflow(magnitude, digit, &magnitude) ||
            magnitude > limit)
            Invalid(text, String("out of the range of ") + type.Name + " (" + type.Range + ")");
    };
    for (char c : amount.Whole) append(static_cast<unsigned>(c - '0'));
    for (size_t i = 0; i < decimals; ++i)
        append(i < amount.Fraction.size() ? static_cast<unsigned>(amount.Fraction[i] - '0') : 0U);
    return amount.Negative ? static_cast<Int64>(0 - magnitude) : static_cast<Int64>(magnitude);
}

}  // namespace

String Currency2EStr(TQUNCurrency Value) { return FormatQUN(Value, false); }
String Currency2EStr(Currency Value) { return FormatCurrency(Value, false); }
String Currency2CEStr(TQUNCurrency Value) { return FormatQUN(Value, true); }
String Currency2CEStr(Currency Value) { return FormatCurrency(Value, true); }

TQUNCurrency Str2QUNCurrency(const String& S) {
    return static_cast<TQUNCurrency>(static_cast<Longint>(ReadScaled(S, QUNCurrencyType)));
}

Currency Str2Currency(const String& S) { return Currency::FromScaled(ReadScaled(S, CurrencyType)); }

}  // namespace QUNLYXCurr

template <>
const TTypeInfo* TypeInfo<QUNLYXCurr::TQUNCurrency>() {
    // Its own descriptor, so that the designer can tell a TQUNCurrency property from a Longint one.
    static const TTypeInfo t = IntegerTypeInfo("TQUNCurrency", INT32_MIN, INT32_MAX);
    return &t;
}
