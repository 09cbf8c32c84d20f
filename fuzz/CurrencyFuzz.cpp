// The currency and float parsers under several locales. The first byte picks the locale (and
// whether the formatters write the symbol), the rest is the text a user typed. Every parser
// either refuses the text with an EConvertError or reads a value, and what the formatters then
// write of that value reads back to it exactly. The same bytes, taken as values, go through the
// formatters and back as well, so values no text reaches are covered too.
#include "FuzzSupport.h"

#include "QUNLYXCurr.h"
#include "rtl/FloatText.h"
#include "rtl/FormatSettings.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace Fuzz;

using namespace QUNLYXCurr;

namespace {

// Locales whose money and numbers differ in what matters here: the symbol's side and spacing,
// the negative form, the separators (no-break spaces, apostrophes, '.' grouping) and the
// currency decimals.
const std::vector<TFormatSettings>& Locales() {
    static const std::vector<TFormatSettings> locales = [] {
        std::vector<TFormatSettings> all;
        for (const char* name : {"en_US", "de_DE", "fr_FR", "de_CH", "fr_CH", "ja_JP", "pl_PL", "nl_NL",
                                 "en_IN", "ar_EG", "sv_SE", "pt_BR", "en_US_POSIX"})
            all.push_back(FormatSettingsFor(name));
        return all;
    }();
    return locales;
}

template <class Parse>
bool Reads(Parse parse) {
    try {
        parse();
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

bool SameFloat(Extended a, Extended b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

String Scaled(Currency v) { return std::to_string(v.Scaled()); }

void CheckCurrency(Currency v, const String& from) {
    for (const String& text : {Currency2EStr(v), Currency2CEStr(v)}) {
        Currency back;
        if (!Reads([&] { back = Str2Currency(text); }))
            Fail("Str2Currency refuses " + Quoted(text) + ", written for " + Scaled(v) + " (" + from + ")");
        Check(back == v, "Str2Currency reads " + Quoted(text) + " as " + Scaled(back) + ", written for " + Scaled(v));
    }
    const String canonical = CurrToStr(v);
    Currency back;
    if (!Reads([&] { back = StrToCurr(canonical); }))
        Fail("StrToCurr refuses " + Quoted(canonical) + ", written for " + Scaled(v) + " (" + from + ")");
    Check(back == v, "StrToCurr reads " + Quoted(canonical) + " as " + Scaled(back) + ", written for " + Scaled(v));
    // The platform's canonical text is one of the texts the suite's parser reads.
    if (!Reads([&] { back = Str2Currency(canonical); }))
        Fail("Str2Currency refuses the canonical " + Quoted(canonical));
    Check(back == v, "Str2Currency reads the canonical " + Quoted(canonical) + " as " + Scaled(back));
}

void CheckQUNCurrency(TQUNCurrency v, const String& from) {
    const String cents = std::to_string(Longint(v));
    for (const String& text : {Currency2EStr(v), Currency2CEStr(v)}) {
        TQUNCurrency back;
        if (!Reads([&] { back = Str2QUNCurrency(text); }))
            Fail("Str2QUNCurrency refuses " + Quoted(text) + ", written for " + cents + " cents (" + from + ")");
        Check(back == v, "Str2QUNCurrency reads " + Quoted(text) + " as " + std::to_string(Longint(back)) +
                             " cents, written for " + cents);
    }
}

void CheckFloat(Extended v, TFloatType type, const String& from) {
    if (type == ftCurr || type == ftComp) return;
    const String text = FloatToStr(v, type);
    Extended back;
    if (!Reads([&] { back = type == ftExtended ? StrToFloat(text) : StrToFloat(text, type); }))
        Fail("StrToFloat refuses " + Quoted(text) + " (" + from + ")");
    Check(SameFloat(back, v), "StrToFloat reads " + Quoted(text) + " back as another value (" + from + ")");
}

template <class T>
T Take(std::span<const Byte>& bytes) {
    T value{};
    const size_t n = std::min(sizeof(T), bytes.size());
    std::memcpy(&value, bytes.data(), n);
    bytes = bytes.subspan(n);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) return 0;
    const auto& locales = Locales();
    SetFormatSettings(locales[Data[0] % locales.size()]);
    QUNUseCurrencySymbol = (Data[0] / locales.size()) % 2 == 0;
    const String text(reinterpret_cast<const char*>(Data + 1), Size - 1);
    const String from = "from " + Quoted(text);

    Currency c;
    if (Reads([&] { c = Str2Currency(text); })) CheckCurrency(c, from);
    if (Reads([&] { c = StrToCurr(text); })) CheckCurrency(c, from);
    TQUNCurrency q;
    if (Reads([&] { q = Str2QUNCurrency(text); })) CheckQUNCurrency(q, from);
    for (TFloatType type : {ftSingle, ftDouble, ftExtended}) {
        Extended f;
        if (Reads([&] { f = type == ftExtended ? StrToFloat(text) : StrToFloat(text, type); }))
            CheckFloat(f, type, from);
    }

    std::span<const Byte> raw(Data + 1, Size - 1);
    const String asValues = "taken as values";
    CheckCurrency(Currency::FromScaled(Take<Int64>(raw)), asValues);
    CheckQUNCurrency(TQUNCurrency(Take<Longint>(raw)), asValues);
    const auto mantissa = Take<uint64_t>(raw);
    const auto exponent = Take<int16_t>(raw);
    const Extended e = std::ldexp(static_cast<Extended>(mantissa), exponent % 16500 - 63);
    CheckFloat(e, ftExtended, asValues);
    CheckFloat(static_cast<Double>(e), ftDouble, asValues);
    CheckFloat(static_cast<Single>(e), ftSingle, asValues);
    return 0;
}
