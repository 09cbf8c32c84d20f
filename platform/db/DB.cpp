#include "db/DB.h"

#include "rtl/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

template <> const TTypeInfo* TypeInfo<TFieldType>() {
    static const TTypeInfo t = EnumTypeInfo(
        "TFieldType",
        {"ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat", "ftCurrency",
         "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes", "ftAutoInc", "ftBlob", "ftMemo",
         "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor", "ftFixedChar",
         "ftWideString", "ftLargeint"});
    return &t;
}

template <> const TTypeInfo* TypeInfo<TDataSetState>() {
    static const TTypeInfo t = EnumTypeInfo("TDataSetState", {"dsInactive", "dsBrowse"});
    return &t;
}

String FieldTypeName(TFieldType Value) { return GetEnumName(TypeInfo<TFieldType>(), Value); }

namespace {

constexpr TDataSetLimits DefaultDesignLimits{.Milliseconds = 2000, .Rows = 100000, .Bytes = Int64(64) << 20};
const char* const LimitsVariable = "VCLDB40_DESIGN_LIMITS";

std::optional<TDataSetLimits>& SetLimits() {
    static std::optional<TDataSetLimits> limits;
    return limits;
}

// "10s" in ms, "64MiB" in bytes: the number, then one of the units (an empty one for a bare
// number); 0 needs none. False for anything else.
bool ParseAmount(const String& text, std::initializer_list<std::pair<const char*, Int64>> units, Int64 max, Int64& out) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0 || digits > 18) return false;
    const Int64 number = std::stoll(text.substr(0, digits));
    const String unit = Trim(text.substr(digits));
    if (number == 0 && unit.empty()) {
        out = 0;
        return true;
    }
    for (const auto& [name, scale] : units) {
        if (!SameText(unit, name)) continue;
        if (number > max / scale) return false;
        out = number * scale;
        return true;
    }
    return false;
}

} // namespace

TDataSetLimits ParseDesignLimits(const String& Text) {
    TDataSetLimits limits = DefaultDesignLimits;
    for (size_t start = 0; start <= Text.size();) {
        const size_t comma = Text.find(',', start);
        const size_t end = comma == String::npos ? Text.size() : comma;
        const String part = Trim(Text.substr(start, end - start));
        start = end + 1;
        if (part.empty()) continue;  // "rows=10," says no more than "rows=10"
        const size_t equals = part.find('=');
        const String key = equals == String::npos ? part : LowerCase(Trim(part.substr(0, equals)));
        const String value = equals == String::npos ? String() : Trim(part.substr(equals + 1));
        Int64 amount = 0;
        bool ok = false;
        if (key == "time") {
            ok = ParseAmount(value, {{"ms", 1}, {"s", 1000}}, UINT32_MAX, amount);
            if (ok) limits.Milliseconds = static_cast<Cardinal>(amount);
        } else if (key == "rows") {
            ok = ParseAmount(value, {{"", 1}}, INT64_MAX, amount);
            if (ok) limits.Rows = amount;
        } else if (key == "memory") {
            ok = ParseAmount(value, {{"", 1}, {"B", 1}, {"KiB", Int64(1) << 10}, {"MiB", Int64(1) << 20}, {"GiB", Int64(1) << 30}},
                             INT64_MAX, amount);
            if (ok) limits.Bytes = amount;
        }
        if (!ok)
            throw EDatabaseError(String(LimitsVariable) + ": " + QuotedStr(part) +
                                 " is none of time=N (s, ms), rows=N, memory=N (KiB, MiB, GiB), 0 for no limit");
    }
    return limits;
}

TDataSetLimits DesignLimits() {
    if (SetLimits()) return *SetLimits();
    const char* text = std::getenv(LimitsVariable);
    return text && *text ? ParseDesignLimits(text) : DefaultDesignLimits;
}

void SetDesignLimits(const TDataSetLimits& Value) { SetLimits() = Value; }
void ResetDesignLimits() { SetLimits().reset(); }

namespace {

// Counted, as scopes nest: a command keeps datasets closed, and so does each form tool it calls.
thread_local int KeptClosedScopes = 0;

} // namespace

String LimitText(const TDataSetLimits& Limits, TDataSetLimit Limit) {
    switch (Limit) {
    case dlTime:
        return Limits.Milliseconds % 1000 == 0 ? IntToStr(static_cast<Int64>(Limits.Milliseconds / 1000)) + " s"
                                               : IntToStr(static_cast<Int64>(Limits.Milliseconds)) + " ms";
    case dlRows: return IntToStr(Limits.Rows) + " rows";
    case dlBytes:
        if (Limits.Bytes % (Int64(1) << 20) == 0) return IntToStr(Limits.Bytes >> 20) + " MiB";
        if (Limits.Bytes % 1024 == 0) return IntToStr(Limits.Bytes >> 10) + " KiB";
        return IntToStr(Limits.Bytes) + " bytes";
    }
    return {};
}

TKeepDataSetsClosed::TKeepDataSetsClosed() { ++KeptClosedScopes; }
TKeepDataSetsClosed::~TKeepDataSetsClosed() { --KeptClosedScopes; }
bool TKeepDataSetsClosed::Active() { return KeptClosedScopes > 0; }

Int64 RowBytes(const std::vector<TFieldValue>& Row) {
    Int64 bytes = static_cast<Int64>(sizeof Row + Row.capacity() * sizeof(TFieldValue));
    for (const TFieldValue& value : Row) {
        if (const auto* text = std::get_if<String>(&value)) bytes += static_cast<Int64>(text->capacity());
        else if (const auto* data = std::get_if<std::vector<Byte>>(&value)) bytes += static_cast<Int64>(data->capacity());
    }
    return bytes;
}

namespace {

class TWholeResultCursor : public TDataSetCursor {
public:
    explicit TWholeResultCursor(std::function<std::vector<std::vector<TFieldValue>>()> read) : FRead(std::move(read)) {}

    TPiece Read(Int64 Skip, Int64, Int64 Want) override {
        if (FRead) {
            FRows = FRead();
            FRead = nullptr;
        }
        TPiece piece;
        const Int64 count = static_cast<Int64>(FRows.size());
        const Int64 from = std::min(Skip, count), to = Want >= count - from ? count : from + Want;
        for (Int64 i = from; i < to; ++i) piece.Rows.push_back(std::move(FRows[static_cast<size_t>(i)]));
        piece.AtEnd = to == count;
        return piece;
    }

private:
    std::function<std::vector<std::vector<TFieldValue>>()> FRead;
    std::vector<std::vector<TFieldValue>> FRows;
};

} // namespace

std::unique_ptr<TDataSetCursor> WholeResultCursor(std::function<std::vector<std::vector<TFieldValue>>()> Read) {
    return std::make_unique<TWholeResultCursor>(std::move(Read));
}

std::unique_ptr<TDataSetCursor> TDataSet::InternalOpenCursor(const TDataSetLimits& Limits) {
    return WholeResultCursor([this, Limits] { return InternalReadRows(Limits); });
}

namespace {

const TFieldValue NullValue;

String DataSetName(const TDataSet* DataSet) {
    if (!DataSet) return "(no dataset)";
    return DataSet->Name().empty() ? DataSet->ClassType()->ClassName() : DataSet->Name();
}

// Numbers in a database text are written with '.', whatever the user's locale.
bool ParseInt(const String& s, Int64& out) {
    const String t = Trim(s);
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, out);
    return ec == std::errc() && p == end && !t.empty();
}

bool ParseFloat(const String& s, Double& out) {
    const String t = Trim(s);
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, out);
    return ec == std::errc() && p == end && !t.empty();
}

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
Int64 DaysFromCivil(Int64 y, unsigned m, unsigned d) {
    y -= m <= 2;
    const Int64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<Int64>(doe) - 719468;
}

void CivilFromDays(Int64 z, Int64& y, unsigned& m, unsigned& d) {
    z += 719468;
    const Int64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<Int64>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

constexpr Int64 UnixDayOfDateZero = 25569;  // 1970-01-01 counted from 1899-12-30
constexpr Double JulianDayOfDateZero = 2415018.5;

bool ParseIsoDateTime(const String& text, TDateTime& out) {
    const String s = Trim(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double sec = 0;
    int n = 0;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &n) != 3 || n != 10) return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31) return false;
    size_t pos = 10;
    if (pos < s.size()) {
        if (s[pos] != ' ' && s[pos] != 'T') return false;
        int m = 0;
        if (std::sscanf(s.c_str() + pos + 1, "%2d:%2d%n", &h, &mi, &m) != 2 || m != 5) return false;
        pos += 1 + 5;
        if (pos < s.size()) {
            if (s[pos] != ':') return false;
            const String rest = s.substr(pos + 1);
            if (!ParseFloat(rest, sec) || sec < 0 || sec >= 60) return false;
        }
        if (h > 23 || mi > 59) return false;
    }
    out = static_cast<Double>(DaysFromCivil(y, mo, d) + UnixDayOfDateZero) + (h * 3600 + mi * 60 + sec) / 86400.0;
    return true;
}

String FormatIsoDateTime(TDateTime value, bool withTime) {
    const Double days = std::floor(value);
    Int64 y;
    unsigned m, d;
    CivilFromDays(static_cast<Int64>(days) - UnixDayOfDateZero, y, m, d);
    char buf[96];
    if (!withTime) {
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
        return buf;
    }
    const Int64 secs = std::llround((value - days) * 86400.0);
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld", static_cast<long long>(y), m, d,
                  static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                  static_cast<long long>(secs % 60));
    return buf;
}

} // namespace

// ---- TFieldDef, TFieldDefs ----

IMPLEMENT_METACLASS(TFieldDef, TPersistent)

TFieldDef::TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, Longint Size, bool Required)
    : FOwner(Owner), FName(Name), FDataType(DataType), FSize(Size), FRequired(Required) {}

int TFieldDef::Index() const {
    for (int i = 0; i < FOwner->Count(); ++i)
        if (FOwner->Items(i) == this) return i;
    return -1;
}

TClass TFieldDef::FieldClass() const {
    switch (FDataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString: return &TStringField::Class();
    case ftSmallint: return &TSmallintField::Class();
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return &TIntegerField::Class();
    case ftBoolean: return &TBooleanField::Class();
    case ftFloat:
    case ftBCD: return &TFloatField::Class();
    case ftCurrency: return &TCurrencyField::Class();
    case ftDate: return &TDateField::Class();
    case ftTime:
    case ftDateTime: return &TDateTimeField::Class();
    case ftMemo:
    case ftFmtMemo: return &TMemoField::Class();
    default: return &TBlobField::Class();
    }
}

TPersistent* TFieldDef::GetOwner() const { return FOwner; }

IMPLEMENT_METACLASS(TFieldDefs, TPersistent)

TFieldDefs::TFieldDefs(TDataSet* DataSet) : FDataSet(DataSet) {}
TFieldDefs::~TFieldDefs() = default;

TFieldDef* TFieldDefs::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return FItems[static_cast<size_t>(Index)].get();
}

TFieldDef* TFieldDefs::Find(const String& Name) const {
    for (const auto& def : FItems)
        if (SameText(def->Name(), Name)) return def.get();
    return nullptr;
}

TFieldDef* TFieldDefs::Add(const String& Name, TFieldType DataType, Longint Size, bool Required) {
    if (Name.empty()) throw EDatabaseError(DataSetName(FDataSet) + ": a field definition needs a name");
    if (Find(Name)) throw EDatabaseError(DataSetName(FDataSet) + ": duplicate field name " + QuotedStr(Name));
    FItems.push_back(std::make_unique<TFieldDef>(this, Name, DataType, Size, Required));
    return FItems.back().get();
}

void TFieldDefs::Clear() {
    FItems.clear();
    FUpdated = false;
}

void TFieldDefs::Update() {
    // An open dataset's definitions are the ones its fields are bound to.
    if (FDataSet->Active()) return;
    Clear();
    FDataSet->InternalInitFieldDefs();
    FUpdated = true;
}

TPersistent* TFieldDefs::GetOwner() const { return FDataSet; }

// ---- TField ----

IMPLEMENT_METACLASS(TField, TComponent,
    .Property("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel).Stored(&TField::DisplayLabelStored)
    .Property("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth).Stored(&TField::DisplayWidthStored)
    .Property("FieldName", &TField::FieldName, &TField::SetFieldName)
    .Property("ReadOnly", &TField::ReadOnly, &TField::SetReadOnly, false)
    .Property("Required", &TField::Required, &TField::SetRequired, false)
    .Property("Visible", &TField::Visible, &TField::SetVisible, true))

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}
TField::TField(TComponent* AOwner, TFieldType DataType) : TComponent(AOwner), FDataType(DataType) {}

TField::~TField() {
    if (FDataSet) FDataSet->RemoveField(this);
}

void TField::SetDataSet(TDataSet* Value) {
    if (Value == FDataSet) return;
    if (FDataSet) FDataSet->CheckInactive();
    if (Value) Value->CheckInactive();
    if (FDataSet) FDataSet->RemoveField(this);
    if (Value) Value->AddField(this);
}

void TField::SetFieldName(const String& Value) {
    if (FDataSet) FDataSet->CheckInactive();
    FFieldName = Value;
}

String TField::DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }

Longint TField::DisplayWidth() const {
    if (FDisplayWidth > 0) return FDisplayWidth;
    return FDataType == ftString && FSize > 0 ? FSize : 10;
}

void TField::SetSize(Longint Value) {
    if (Value < 0) throw EDatabaseError("Invalid size " + IntToStr(Value) + " of field " + QuotedStr(FFieldName));
    if (FDataSet) FDataSet->CheckInactive();
    FSize = Value;
}

bool TField::IsPersistent() const { return Owner() != FDataSet; }

TComponent* TField::GetParentComponent() const { return FDataSet; }

void TField::SetParentComponent(TComponent* Value) {
    auto* dataSet = dynamic_cast<TDataSet*>(Value);
    if (Value && !dataSet)
        throw EDatabaseError("Field " + QuotedStr(Name()) + " belongs in a dataset, not in " +
                             Value->ClassType()->ClassName());
    SetDataSet(dataSet);
}

const TFieldValue& TField::Value() const {
    if (!FDataSet || FFieldNo < 0) return NullValue;
    return FDataSet->CurrentValue(FFieldNo);
}

bool TField::IsNull() const { return std::holds_alternative<std::monostate>(Value()); }

String TField::AsString() const {
    const TFieldValue& v = Value();
    if (const auto* i = std::get_if<Int64>(&v)) return IntToStr(*i);
    if (const auto* d = std::get_if<Double>(&v)) return FloatToStr(*d, ftDouble);
    if (const auto* s = std::get_if<String>(&v)) return *s;
    if (const auto* b = std::get_if<std::vector<Byte>>(&v)) return String(b->begin(), b->end());
    return {};
}

Int64 TField::AsLargeInt() const {
    const TFieldValue& v = Value();
    if (const auto* i = std::get_if<Int64>(&v)) return *i;
    if (const auto* d = std::get_if<Double>(&v)) {
        if (!(std::fabs(*d) < 9.2e18)) throw EConvertError("Value of field " + QuotedStr(FFieldName) + " is out of range");
        return std::llround(*d);
    }
    if (const auto* s = std::get_if<String>(&v)) {
        Int64 n;
        if (ParseInt(*s, n)) return n;
        throw EConvertError(QuotedStr(*s) + " of field " + QuotedStr(FFieldName) + " is not a valid integer value");
    }
    if (std::holds_alternative<std::vector<Byte>>(v))
        throw EConvertError("Field " + QuotedStr(FFieldName) + " holds binary data, not an integer");
    return 0;
}

Longint TField::AsInteger() const {
    const Int64 n = AsLargeInt();
    if (n < INT32_MIN || n > INT32_MAX)
        throw EConvertError(IntToStr(n) + " of field " + QuotedStr(FFieldName) + " is out of the range of Integer");
    return static_cast<Longint>(n);
}

Double TField::AsFloat() const {
    const TFieldValue& v = Value();
    if (const auto* i = std::get_if<Int64>(&v)) return static_cast<Double>(*i);
    if (const auto* d = std::get_if<Double>(&v)) return *d;
    if (const auto* s = std::get_if<String>(&v)) {
        Double d;
        if (ParseFloat(*s, d)) return d;
        throw EConvertError(QuotedStr(*s) + " of field " + QuotedStr(FFieldName) + " is not a valid floating point value");
    }
    if (std::holds_alternative<std::vector<Byte>>(v))
        throw EConvertError("Field " + QuotedStr(FFieldName) + " holds binary data, not a number");
    return 0;
}

bool TField::AsBoolean() const {
    const TFieldValue& v = Value();
    if (const auto* s = std::get_if<String>(&v)) {
        if (SameText(*s, "true") || SameText(*s, "yes") || SameText(*s, "t") || SameText(*s, "y")) return true;
        if (SameText(*s, "false") || SameText(*s, "no") || SameText(*s, "f") || SameText(*s, "n")) return false;
    }
    if (IsNull()) return false;
    return AsFloat() != 0;
}

TDateTime TField::AsDateTime() const {
    const TFieldValue& v = Value();
    if (const auto* i = std::get_if<Int64>(&v)) return static_cast<Double>(*i) / 86400.0 + UnixDayOfDateZero;
    if (const auto* d = std::get_if<Double>(&v)) return *d - JulianDayOfDateZero;
    if (const auto* s = std::get_if<String>(&v)) {
        TDateTime t;
        if (ParseIsoDateTime(*s, t)) return t;
        throw EConvertError(QuotedStr(*s) + " of field " + QuotedStr(FFieldName) + " is not a valid date and time");
    }
    if (std::holds_alternative<std::vector<Byte>>(v))
        throw EConvertError("Field " + QuotedStr(FFieldName) + " holds binary data, not a date");
    return 0;
}

IMPLEMENT_METACLASS(TStringField, TField,
    .Property("Size", &TStringField::Size, &TStringField::SetSize, 20))
TStringField::TStringField(TComponent* AOwner) : TField(AOwner, ftString) { SetSize(20); }

IMPLEMENT_METACLASS(TNumericField, TField,
    .Property("DisplayFormat", &TNumericField::DisplayFormat, &TNumericField::SetDisplayFormat))

IMPLEMENT_METACLASS(TIntegerField, TNumericField)
TIntegerField::TIntegerField(TComponent* AOwner) : TNumericField(AOwner, ftInteger) {}

String TIntegerField::AsString() const {
    // SQLite keeps what was stored, so a text in an integer column is shown as it is.
    if (std::holds_alternative<Int64>(Value()) || std::holds_alternative<Double>(Value())) return IntToStr(AsLargeInt());
    return TField::AsString();
}

IMPLEMENT_METACLASS(TSmallintField, TIntegerField)
TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner, ftSmallint) {}

IMPLEMENT_METACLASS(TFloatField, TNumericField,
    .Property("Currency", &TFloatField::Currency, &TFloatField::SetCurrency).Stored(&TFloatField::CurrencyStored)
    .Property("Precision", &TFloatField::Precision, &TFloatField::SetPrecision, 15))
TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner, ftFloat) {}
TFloatField::TFloatField(TComponent* AOwner, TFieldType DataType) : TNumericField(AOwner, DataType) {
    FCurrency = DataType == ftCurrency;
}

bool TFloatField::CurrencyStored() const { return FCurrency != (DataType() == ftCurrency); }

void TFloatField::SetPrecision(Longint Value) {
    if (Value < 2 || Value > 15)
        throw EDatabaseError("Precision " + IntToStr(Value) + " of field " + QuotedStr(FieldName()) + " is not within 2..15");
    FPrecision = Value;
}

String TFloatField::AsString() const {
    const TFieldValue& v = Value();
    if (std::holds_alternative<Int64>(v) || std::holds_alternative<Double>(v)) return FloatToStr(AsFloat(), ftDouble);
    return TField::AsString();
}

IMPLEMENT_METACLASS(TCurrencyField, TFloatField)
TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner, ftCurrency) {}

IMPLEMENT_METACLASS(TBooleanField, TField,
    .Property("DisplayValues", &TBooleanField::DisplayValues, &TBooleanField::SetDisplayValues))
TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner, ftBoolean) {}

String TBooleanField::AsString() const {
    if (IsNull()) return {};
    const bool value = AsBoolean();
    const size_t semi = FDisplayValues.find(';');
    if (semi != String::npos) return value ? FDisplayValues.substr(0, semi) : FDisplayValues.substr(semi + 1);
    if (!FDisplayValues.empty()) return value ? FDisplayValues : String();
    return value ? "True" : "False";
}

IMPLEMENT_METACLASS(TDateTimeField, TField,
    .Property("DisplayFormat", &TDateTimeField::DisplayFormat, &TDateTimeField::SetDisplayFormat))
TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner, ftDateTime) {}

String TDateTimeField::AsString() const {
    const TFieldValue& v = Value();
    if (std::holds_alternative<Int64>(v) || std::holds_alternative<Double>(v))
        return FormatIsoDateTime(AsDateTime(), DataType() != ftDate);
    return TField::AsString();
}

IMPLEMENT_METACLASS(TDateField, TDateTimeField)
TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner, ftDate) {}

IMPLEMENT_METACLASS(TBlobField, TField,
    .Property("Size", &TBlobField::Size, &TBlobField::SetSize, 0))
TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner, ftBlob) {}

String TBlobField::AsString() const { return TField::AsString(); }

IMPLEMENT_METACLASS(TMemoField, TBlobField)
TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner, ftMemo) {}

// ---- TFields ----

IMPLEMENT_METACLASS(TFields, TObject)

TField* TFields::Fields(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return FList[static_cast<size_t>(Index)];
}

TField* TFields::FindField(const String& FieldName) const {
    for (TField* f : FList)
        if (SameText(f->FieldName(), FieldName)) return f;
    return nullptr;
}

TField* TFields::FieldByName(const String& FieldName) const {
    if (TField* f = FindField(FieldName)) return f;
    throw EDatabaseError(DataSetName(FDataSet) + ": Field " + QuotedStr(FieldName) + " not found");
}

int TFields::IndexOf(const TField* Field) const {
    auto it = std::find(FList.begin(), FList.end(), Field);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TFields::GetFieldNames(TStrings* List) const {
    for (const TField* f : FList) List->Add(f->FieldName());
}

// ---- TDataLink ----

TDataLink::~TDataLink() {
    if (FDataSource) std::erase(FDataSource->FDataLinks, this);
}

void TDataLink::SetDataSource(TDataSource* Value) {
    if (Value == FDataSource) return;
    if (FDataSource) std::erase(FDataSource->FDataLinks, this);
    FDataSource = Value;
    if (FDataSource) FDataSource->FDataLinks.push_back(this);
    ActiveChanged();
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

bool TDataLink::Active() const {
    return FDataSource && FDataSource->Enabled() && DataSet() && DataSet()->Active();
}

// ---- TDataSet ----

IMPLEMENT_METACLASS(TDataSet, TComponent,
    .Property("Active", &TDataSet::MeantActive, &TDataSet::SetActive, false))

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), FFieldDefs(std::make_unique<TFieldDefs>(this)), FFields(std::make_unique<TFields>(this)) {}

TDataSet::~TDataSet() {
    FActive = false;
    FCursor.reset();
    FRows.clear();
    // Persistent fields outlive the dataset (the form owns them); default fields go with it.
    const std::vector<TField*> fields = FFields->FList;
    FFields->FList.clear();
    for (TField* f : fields) {
        f->FDataSet = nullptr;
        f->FFieldNo = -1;
        if (f->Owner() == this) delete f;
    }
    const std::vector<TDataSource*> sources = FDataSources;
    FDataSources.clear();
    for (TDataSource* ds : sources) {
        ds->FDataSet = nullptr;
        ds->NotifyActiveChanged();
    }
}

void TDataSet::SetActive(bool Value) {
    if (ComponentState().Contains(csLoading)) {
        FStreamedActive = Value;
        return;
    }
    if (!Value) {
        FLoadError.clear();
        FKeptClosed = false;
    }
    if (Value == FActive) return;
    if (!Value) {
        DoClose();
    } else if (TKeepDataSetsClosed::Active()) {
        FKeptClosed = true;
    } else {
        DoOpen();
    }
}

void TDataSet::CheckInactive() const {
    if (FActive) throw EDatabaseError(DataSetName(this) + ": Cannot perform this operation on an open dataset");
}

void TDataSet::SourceChanged() { FFieldDefs->SetUpdated(false); }

void TDataSet::DoOpen() {
    FFieldDefs->Update();
    const bool defaults = FFields->Count() == 0;
    const auto undo = [&] {
        FCursor.reset();
        FRows.clear();
        for (TField* f : FFields->FList) f->FFieldNo = -1;
        if (defaults) {
            const std::vector<TField*> fields = FFields->FList;
            for (TField* f : fields) delete f;
        }
    };
    // The designer shows a dataset's current record to help lay out the form, and reads on only
    // as the record moves; a statement that would keep it from answering is stopped. A form that
    // runs reads its statement in full.
    const bool designing = ComponentState().Contains(csDesigning);
    const TDataSetLimits limits = designing ? DesignLimits() : TDataSetLimits{};
    try {
        if (defaults) CreateDefaultFields();
        BindFields();
        FRows.clear();
        FCursor = InternalOpenCursor(limits);
        const Int64 wanted = designing ? 1 : INT64_MAX;
        TDataSetCursor::TPiece piece = FCursor->Read(0, wanted, wanted);
        FRows = std::move(piece.Rows);
        if (piece.AtEnd) FCursor.reset();
    } catch (const EDatabaseLimit& e) {
        undo();
        throw EDatabaseLimit(e.Limit(), DataSetName(this) + ": opening stopped at the designer's limit of " +
                                            LimitText(limits, e.Limit()) + " (" + e.Message() +
                                            "); the dataset stays closed; " + LimitsVariable + " sets the designer's limits");
    } catch (...) {
        undo();
        throw;
    }
    FDefaultFields = defaults;
    FLimits = limits;
    FActive = true;
    FRecNo = 0;
    FBof = true;
    FEof = FRows.empty();
    FLoadError.clear();
    FKeptClosed = false;
    NotifyActiveChanged();
}

void TDataSet::DoClose() {
    FActive = false;
    FCursor.reset();
    FRows.clear();
    FRecNo = 0;
    FBof = FEof = true;
    for (TField* f : FFields->FList) f->FFieldNo = -1;
    if (FDefaultFields) {
        const std::vector<TField*> fields = FFields->FList;
        for (TField* f : fields) delete f;
        FDefaultFields = false;
    }
    NotifyActiveChanged();
}

void TDataSet::CreateDefaultFields() {
    for (int i = 0; i < FFieldDefs->Count(); ++i) {
        const TFieldDef* def = FFieldDefs->Items(i);
        auto* field = static_cast<TField*>(CreateComponent(def->FieldClass(), this));
        field->FFieldName = def->Name();
        field->FSize = def->Size();
        field->FRequired = def->Required();
        AddField(field);
    }
}

void TDataSet::BindFields() {
    for (TField* f : FFields->FList) {
        const TFieldDef* def = FFieldDefs->Find(f->FieldName());
        if (!def) throw EDatabaseError(DataSetName(this) + ": Field " + QuotedStr(f->FieldName()) + " not found");
        f->FFieldNo = def->Index();
    }
}

void TDataSet::AddField(TField* Field) {
    FFields->FList.push_back(Field);
    Field->FDataSet = this;
}

void TDataSet::RemoveField(TField* Field) {
    std::erase(FFields->FList, Field);
    Field->FDataSet = nullptr;
    Field->FFieldNo = -1;
}

void TDataSet::GetFieldNames(TStrings* List) {
    List->Clear();
    if (FFields->Count() > 0) {
        FFields->GetFieldNames(List);
        return;
    }
    if (!FActive && !HasSource()) return;
    FFieldDefs->Update();
    for (int i = 0; i < FFieldDefs->Count(); ++i) List->Add(FFieldDefs->Items(i)->Name());
}

void TDataSet::CheckActive() const {
    if (!FActive) throw EDatabaseError(DataSetName(this) + ": Cannot perform this operation on a closed dataset");
}

bool TDataSet::ReadTo(Int64 Index) {
    while (static_cast<Int64>(FRows.size()) <= Index && FCursor) {
        const Int64 have = static_cast<Int64>(FRows.size());
        const Int64 need = Index + 1 - have;
        // Each read starts the statement again and skips the rows the dataset has, so the
        // pieces grow with what is read: a walk over all records costs a few reads, not one each.
        const Int64 want = std::max(need, std::max<Int64>(have, 64));
        TDataSetCursor::TPiece piece;
        try {
            piece = FCursor->Read(have, need, want);
        } catch (const EDatabaseLimit& e) {
            throw EDatabaseLimit(e.Limit(), DataSetName(this) + ": reading stopped at the designer's limit of " +
                                                LimitText(FLimits, e.Limit()) + " (" + e.Message() +
                                                "); the dataset stays on record " + IntToStr(static_cast<Int64>(RecNo())) +
                                                "; " + LimitsVariable + " sets the designer's limits");
        }
        for (auto& row : piece.Rows) FRows.push_back(std::move(row));
        if (piece.AtEnd) FCursor.reset();
    }
    return static_cast<Int64>(FRows.size()) > Index;
}

int TDataSet::RecordCount() {
    if (!FActive) return 0;
    ReadTo(INT64_MAX - 1);
    return static_cast<int>(FRows.size());
}

void TDataSet::First() {
    CheckActive();
    FRecNo = 0;
    FBof = true;
    FEof = FRows.empty();
    NotifyRecordChanged();
}

void TDataSet::Last() {
    CheckActive();
    ReadTo(INT64_MAX - 1);
    FRecNo = FRows.empty() ? 0 : static_cast<int>(FRows.size()) - 1;
    FEof = true;
    FBof = FRows.empty();
    NotifyRecordChanged();
}

void TDataSet::Next() {
    CheckActive();
    if (ReadTo(static_cast<Int64>(FRecNo) + 1)) {
        ++FRecNo;
        FBof = false;
        NotifyRecordChanged();
    } else {
        FEof = true;
    }
}

void TDataSet::Prior() {
    CheckActive();
    if (FRecNo > 0) {
        --FRecNo;
        FEof = false;
        NotifyRecordChanged();
    } else {
        FBof = true;
    }
}

int TDataSet::MoveBy(int Distance) {
    CheckActive();
    if (Distance == 0 || FRows.empty()) return 0;
    const int from = FRecNo;
    if (Distance > 0) {
        const Int64 target = static_cast<Int64>(FRecNo) + Distance;
        ReadTo(target);
        const Int64 last = static_cast<Int64>(FRows.size()) - 1;
        FRecNo = static_cast<int>(std::min(target, last));
        FBof = false;
        FEof = target > last;
    } else {
        const Int64 target = static_cast<Int64>(FRecNo) + Distance;
        FRecNo = static_cast<int>(std::max<Int64>(target, 0));
        FEof = false;
        FBof = target < 0;
    }
    if (FRecNo != from) NotifyRecordChanged();
    return FRecNo - from;
}

const TFieldValue& TDataSet::CurrentValue(int FieldNo) const {
    if (!FActive || FRows.empty()) return NullValue;
    const auto& row = FRows[static_cast<size_t>(FRecNo)];
    if (FieldNo < 0 || FieldNo >= static_cast<int>(row.size())) return NullValue;
    return row[static_cast<size_t>(FieldNo)];
}

void TDataSet::Loaded() {
    TComponent::Loaded();
    if (!FStreamedActive) return;
    FStreamedActive = false;
    try {
        SetActive(true);
    } catch (const EDatabaseError& e) {
        if (!ComponentState().Contains(csDesigning)) throw;
        FLoadError = e.Message();
    }
}

void TDataSet::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    for (TField* f : FFields->FList)
        if (f->Owner() == Root) Proc(f);
}

void TDataSet::NotifyActiveChanged() {
    const std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* ds : sources) ds->NotifyActiveChanged();
}

void TDataSet::NotifyRecordChanged() {
    const std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* ds : sources) ds->NotifyRecordChanged();
}

// ---- TDataSource ----

IMPLEMENT_METACLASS(TDataSource, TComponent,
    .Property("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet)
    .Property("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled, true))

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
    if (FDataSet) std::erase(FDataSet->FDataSources, this);
    for (TDataLink* link : FDataLinks) link->FDataSource = nullptr;
}

void TDataSource::SetDataSet(TDataSet* Value) {
    if (Value == FDataSet) return;
    if (FDataSet) {
        std::erase(FDataSet->FDataSources, this);
        FDataSet->RemoveFreeNotification(this);
    }
    FDataSet = Value;
    if (FDataSet) {
        FDataSet->FDataSources.push_back(this);
        FDataSet->FreeNotification(this);
    }
    NotifyActiveChanged();
}

void TDataSource::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    NotifyActiveChanged();
}

TDataSetState TDataSource::State() const { return FEnabled && FDataSet ? FDataSet->State() : dsInactive; }

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataSet) FDataSet = nullptr;
}

void TDataSource::NotifyActiveChanged() {
    const std::vector<TDataLink*> links = FDataLinks;
    for (TDataLink* link : links) link->ActiveChanged();
}

void TDataSource::NotifyRecordChanged() {
    if (!FEnabled) return;
    const std::vector<TDataLink*> links = FDataLinks;
    for (TDataLink* link : links) link->RecordChanged();
}
