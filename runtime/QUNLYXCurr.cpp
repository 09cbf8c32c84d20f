#include "QUNLYXCurr.h"

#include "rtl/FormatSettings.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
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

constexpr size_t NotUtf8 = std::u32string_view::npos;

// Decodes UTF-8 into out, which has room for s.size() code points; the count written, or
// NotUtf8. A plain count: an optional returned through memory as a byte and reloaded as a word
// stalls the load.
size_t DecodeInto(std::string_view s, char32_t* out) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out[n++] = b;
            ++i;
            continue;
        }
        const int length = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<size_t>(length) > s.size()) return NotUtf8;
        char32_t c = b & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) return NotUtf8;
            c = (c << 6) | (next & 0x3F);
        }
        // An overlong form would let "5\xC0\xB5" read as 55, and a surrogate or a number
        // beyond U+10FFFF is no character at all.
        static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < Least[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return NotUtf8;
        out[n++] = c;
        i += static_cast<size_t>(length);
    }
    return n;
}

std::optional<std::u32string> Decode(std::string_view s) {
    std::u32string out(s.size(), U'\0');
    const size_t n = DecodeInto(s, out.data());
    if (n == NotUtf8) return std::nullopt;
    out.resize(n);
    return out;
}

// The code points of a typed text: what a user types fits on the stack, anything longer goes to
// the heap.
class TCodePoints {
public:
    TCodePoints() = default;
    TCodePoints(const TCodePoints&) = delete;  // the view may point into this object's own buffer
    TCodePoints& operator=(const TCodePoints&) = delete;

    // False for text that is not UTF-8.
    bool Decode(std::string_view s) {
        char32_t* out = FShort;
        if (s.size() > std::size(FShort)) {
            FLong.resize(s.size());
            out = FLong.data();
        }
        const size_t n = DecodeInto(s, out);
        if (n == NotUtf8) return false;
        FView = std::u32string_view(out, n);
        return true;
    }
    std::u32string_view View() const { return FView; }

private:
    char32_t FShort[64];
    std::u32string FLong;
    std::u32string_view FView;
};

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

// A symbol or separator of the settings with its case folded once: only the text's characters
// are folded as they are compared, and only where they are not the word's own.
struct TWord {
    std::u32string Text, Folded;

    explicit TWord(std::u32string text) : Text(std::move(text)), Folded(Text) {
        for (char32_t& c : Folded) c = FoldCase(c);
    }
    size_t size() const { return Text.size(); }
};

bool MatchesAt(std::u32string_view text, size_t at, const TWord& word) {
    if (word.Text.empty() || text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char32_t c = text[at + i];
        if (c != word.Text[i] && FoldCase(c) != word.Folded[i]) return false;
    }
    return true;
}

// The separators of the user's locale, and the symbol, ready to compare with the text.
class TCurrencyReader {
public:
    explicit TCurrencyReader(const TFormatSettings& fs)
        : FFrom{fs.CurrencyString, fs.CurrencyThousandSeparator, fs.CurrencyDecimalSeparator, fs.DecimalSeparator},
          FSymbol(Decode(fs.CurrencyString).value_or(U"")),
          FThousands(Decode(fs.CurrencyThousandSeparator).value_or(U"")) {
        // A formatted amount uses the currency separator, CurrToStr's text the number one, and
        // '.' is everyone's decimal point; none of them counts where it groups the thousands.
        for (const String& candidate : {fs.CurrencyDecimalSeparator, fs.DecimalSeparator, String(".")}) {
            const std::u32string d = Decode(candidate).value_or(U"");
            if (!d.empty() && ThousandsAt(d, 0) != d.size()) FDecimals.emplace_back(d);
        }
    }

    // Whether the settings are those it was made of. Asked on every parse, of texts a few bytes
    // long: compared in line, where a call of memcmp costs more than the comparison.
    bool ReadsFor(const TFormatSettings& fs) const {
        return SameBytes(FFrom[0], fs.CurrencyString) && SameBytes(FFrom[1], fs.CurrencyThousandSeparator) &&
               SameBytes(FFrom[2], fs.CurrencyDecimalSeparator) && SameBytes(FFrom[3], fs.DecimalSeparator);
    }

    // The length of a thousands separator at the position, or 0.
    size_t ThousandsAt(std::u32string_view text, size_t at) const {
        if (FThousands.size() == 1 && IsBlank(FThousands.Text[0]) && IsBlank(text[at])) return 1;
        if (FThousands.size() == 1 && IsApostrophe(FThousands.Text[0]) && IsApostrophe(text[at])) return 1;
        return MatchesAt(text, at, FThousands) ? FThousands.size() : 0;
    }

    size_t DecimalAt(std::u32string_view text, size_t at) const {
        for (const TWord& d : FDecimals)
            if (MatchesAt(text, at, d)) return d.size();
        return 0;
    }

    // The length of a decimal separator that ends the text, or 0.
    size_t DecimalEnding(std::u32string_view text) const {
        for (const TWord& d : FDecimals)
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
    static bool SameBytes(const String& a, const String& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    String FFrom[4];
    TWord FSymbol, FThousands;
    std::vector<TWord> FDecimals;
};

// The reader of the settings in force, made once per set of settings: decoding the symbol and the
// separators cost a third of a parse. A parse finds the current one without a lock; the readers
// made stay until the package unloads, so a parse on another thread keeps the reader it started
// with however the settings change meanwhile. They are as many as the locales a session has
// switched between, a few hundred bytes each.
const TCurrencyReader& CurrentReader() {
    static std::atomic<const TCurrencyReader*> current{nullptr};
    static std::mutex lock;
    static std::vector<std::unique_ptr<const TCurrencyReader>> made;  // under lock
    const TFormatSettings& fs = FormatSettings();
    if (const TCurrencyReader* reader = current.load(std::memory_order_acquire); reader && reader->ReadsFor(fs))
        return *reader;
    const std::lock_guard<std::mutex> guard(lock);
    auto known = std::find_if(made.begin(), made.end(), [&fs](const auto& r) { return r->ReadsFor(fs); });
    if (known == made.end()) known = made.insert(made.end(), std::make_unique<const TCurrencyReader>(fs));
    current.store(known->get(), std::memory_order_release);
    return **known;
}

// An amount's sign and digits, checked for everything but its range and its decimals, which
// depend on the type.
struct TAmount {
    bool Negative = false;
    std::uint64_t Whole = 0;
    bool WholeTooLarge = false;       // beyond 64 bits: out of every type's range
    std::uint64_t FirstDecimals = 0;  // the first MostDecimals of the fraction, zeros appended
    size_t Decimals = 0;              // up to the last one that is not zero
    static constexpr int MostDecimals = 4;
};

[[noreturn]] void Invalid(const String& text, const String& why) {
    throw EConvertError(QuotedStr(text) + " is not a valid currency value: " + why);
}

TAmount ReadAmount(const String& text) {
    TCodePoints decoded;
    if (!decoded.Decode(text)) Invalid(text, "it is not UTF-8 text");
    const std::u32string_view s = decoded.View();
    const TCurrencyReader& reader = CurrentReader();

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
    size_t groupDigits = 0, groupsEnded = 0, fractionDigits = 0;
    bool inFraction = false, badGroup = false;
    const auto endGroup = [&] {
        if (groupsEnded == 0 ? groupDigits > 3 : groupDigits != 3) badGroup = true;
        ++groupsEnded;
    };
    std::uint64_t whole = 0;
    bool wholeTooLarge = false;
    for (size_t i = begin; i < end;) {
        const char32_t c = s[i];
        if (IsDigit(c)) {
            const unsigned digit = static_cast<unsigned>(c - '0');
            if (inFraction) {
                if (fractionDigits < TAmount::MostDecimals) amount.FirstDecimals = amount.FirstDecimals * 10 + digit;
                if (digit != 0) amount.Decimals = fractionDigits + 1;
                ++fractionDigits;
            } else {
                if (!wholeTooLarge &&
                    (__builtin_mul_overflow(whole, 10U, &whole) || __builtin_add_overflow(whole, digit, &whole)))
                    wholeTooLarge = true;
                ++groupDigits;
            }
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
    for (size_t k = fractionDigits; k < TAmount::MostDecimals; ++k) amount.FirstDecimals *= 10;
    amount.Whole = whole;
    amount.WholeTooLarge = wholeTooLarge;
    return amount;
}

// The scaled magnitude of the text as the type holds it, exactly, or an error that says why.
Int64 ReadScaled(const String& text, const TAmountType& type) {
    static_assert(CurrencyType.Decimals <= TAmount::MostDecimals && QUNCurrencyType.Decimals <= TAmount::MostDecimals);
    const TAmount amount = ReadAmount(text);
    if (amount.Decimals > static_cast<size_t>(type.Decimals))
        Invalid(text, String(type.Name) + " holds " + std::to_string(type.Decimals) + " decimals");
    // The decimals beyond the type's are zeros now, so dividing them off is exact.
    const std::uint64_t fraction = amount.FirstDecimals / PowerOfTen(TAmount::MostDecimals - type.Decimals);
    const std::uint64_t limit = amount.Negative ? type.MaxNegative : type.MaxPositive;
    std::uint64_t magnitude = 0;
    if (amount.WholeTooLarge || __builtin_mul_overflow(amount.Whole, PowerOfTen(type.Decimals), &magnitude) ||
        __builtin_add_overflow(magnitude, fraction, &magnitude) || magnitude > limit)
        Invalid(text, String("out of the range of ") + type.Name + " (" + type.Range + ")");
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

// Hot, beside the class references (QUNLYXClassRefDefs.h): a design package's Register asks for it.
template <>
[[gnu::hot]] const TTypeInfo* TypeInfo<QUNLYXCurr::TQUNCurrency>() {
    // Its own descriptor, so that the designer can tell a TQUNCurrency property from a Longint one.
    static const TTypeInfo t = IntegerTypeInfo("TQUNCurrency", INT32_MIN, INT32_MAX);
    return &t;
}
