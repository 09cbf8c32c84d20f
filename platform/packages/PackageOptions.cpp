#include "packages/PackageOptions.h"

#include <algorithm>
#include <memory>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

namespace {

struct TConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// Code page 1252 converters that stop at a character they cannot map, instead of substituting.
std::unique_ptr<UConverter, TConverterCloser> CodePage1252() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, TConverterCloser> c(ucnv_open("windows-1252", &status));
    if (U_FAILURE(status)) throw EConvertError(String("Code page 1252 is not available: ") + u_errorName(status));
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) throw EConvertError(String("Code page 1252 is not available: ") + u_errorName(status));
    return c;
}

void PutShortString(std::vector<Byte>& out, const String& text, const String& field) {
    const auto fail = [&] {
        throw EWriteError("The package option " + field + " " + QuotedStr(text) +
                          " is not text of code page 1252 without zero characters");
    };
    UErrorCode status = U_ZERO_ERROR;
    std::u16string units(text.size(), u'\0');
    int32_t unitCount = 0;
    u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &unitCount, text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) fail();
    char bytes[256];
    const int32_t length = ucnv_fromUChars(CodePage1252().get(), bytes, sizeof bytes, units.data(), unitCount, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING || length > 255)
        throw EWriteError("The package option " + field + " is longer than 255 characters");
    if (U_FAILURE(status) || std::find(bytes, bytes + length, '\0') != bytes + length) fail();
    out.push_back(static_cast<Byte>(length));
    out.insert(out.end(), bytes, bytes + length);
}

class TOptionsReader {
public:
    TOptionsReader(std::span<const Byte> bytes, const String& where) : FBytes(bytes), FWhere(where) {}

    [[noreturn]] void Fail(const String& what) const {
        throw EReadError(FWhere + ": malformed package options at offset " + std::to_string(FAt) + ": " + what);
    }

    Byte ReadByte(const char* what) {
        if (FAt >= FBytes.size()) Fail(String("truncated before ") + what);
        return FBytes[FAt++];
    }

    String ReadShortString(const char* what) {
        const Byte length = ReadByte(what);
        if (length > FBytes.size() - FAt)
            Fail(String(what) + " of " + IntToStr(length) + " characters runs past the end of the record");
        const auto* begin = reinterpret_cast<const char*>(FBytes.data() + FAt);
        UErrorCode status = U_ZERO_ERROR;
        std::u16string units(size_t(length) + 1, u'\0');
        const int32_t unitCount = ucnv_toUChars(FConverter.get(), units.data(), static_cast<int32_t>(units.size()), begin, length, &status);
        String text(size_t(length) * 3 + 1, '\0');
        int32_t n = 0;
        if (U_SUCCESS(status)) u_strToUTF8(text.data(), static_cast<int32_t>(text.size()), &n, units.data(), unitCount, &status);
        if (U_FAILURE(status) || std::find(begin, begin + length, '\0') != begin + length)
            Fail(String(what) + " is not text of code page 1252 without zero characters");
        text.resize(static_cast<size_t>(n));
        FAt += length;
        return text;
    }

    bool AtEnd() const { return FAt == FBytes.size(); }

private:
    std::span<const Byte> FBytes;
    const String& FWhere;
    size_t FAt = 0;
    std::unique_ptr<UConverter, TConverterCloser> FConverter = CodePage1252();
};

} // namespace

std::vector<Byte> WritePackageOptions(const TPackageOptions& Options) {
    if (Options.Options.size() > 255) throw EWriteError("A package cannot record more than 255 further build options");
    std::vector<Byte> out{PackageOptionsVersion};
    PutShortString(out, Options.UnitAliases, "UnitAliases");
    PutShortString(out, Options.Description, "Description");
    out.push_back(static_cast<Byte>(Options.Options.size()));
    for (const auto& [name, value] : Options.Options) {
        if (name.empty()) throw EWriteError("A package option needs a name");
        PutShortString(out, name, "name " + QuotedStr(name));
        PutShortString(out, value, name);
    }
    return out;
}

TPackageOptions ReadPackageOptions(std::span<const Byte> Bytes, const String& Where) {
    TOptionsReader reader(Bytes, Where);
    const Byte version = reader.ReadByte("the format version");
    if (version != PackageOptionsVersion)
        throw EReadError(Where + ": malformed package options at offset 0: format version " + IntToStr(version) + " is not " +
                         IntToStr(PackageOptionsVersion));
    TPackageOptions options;
    options.UnitAliases = reader.ReadShortString("the unit alias list");
    options.Description = reader.ReadShortString("the description");
    const Byte count = reader.ReadByte("the count of further options");
    for (Byte i = 0; i < count; ++i) {
        String name = reader.ReadShortString("an option's name");
        String value = reader.ReadShortString("an option's value");
        options.Options.emplace_back(std::move(name), std::move(value));
    }
    if (!reader.AtEnd()) reader.Fail("bytes left over after the last option");
    return options;
}
