// DB: datasets, their field definitions and fields, and the data source that binds controls.
//
// A dataset describes its columns twice, as the class library does. FieldDefs are what the
// database says (name, type, size, required), read from the schema without reading a row.
// Fields are the objects a control reads values through. A dataset either has persistent fields,
// TField components the form owns and stores inside the dataset, or, when it has none, makes
// default fields of its own from the definitions each time it opens and frees them when it
// closes. A persistent field is bound to the column of its FieldName when the dataset opens.
//
// Designing never writes: a dataset offers its rows through the current record (First, Next,
// Eof, FieldByName(...)->AsString()); nothing here stores a value. A form that runs reads all its
// rows when the dataset opens. A designing dataset reads its field definitions and its first
// record, and reads on from a cursor as the current record moves past what it has read (Next,
// MoveBy, Last, RecordCount), so a table of millions of rows opens as fast as one of ten. The
// rows it has read stay with it until it closes, so Prior and First read nothing.
//
// A dataset tells its data sources, and they their data links, when it opens, closes or moves
// to another record, so a control bound to a field can show the current value.
//
// A form's SQL is input like any other, and a statement can run for ever (a recursive CTE with no
// end) or give more rows than memory holds. So a designing dataset reads within limits
// (DesignLimits: the time of each read, the rows and the memory of all it has read). One that
// reaches a limit while it opens stays closed with an EDatabaseLimit that names the dataset and
// the limit; a dataset stored active keeps that as its LoadError and is still stored active. One
// that reaches a limit while it moves on stays open on the record it had, and the EDatabaseLimit
// says so. Tools that only read and write a form's text open no dataset at all while a
// TKeepDataSetsClosed lives.
#pragma once

#include "rtl/Classes.h"
#include "rtl/DateTimeText.h"
#include "rtl/StringList.h"

#include <functional>
#include <memory>
#include <variant>
#include <vector>

class EDatabaseError : public Exception { public: using Exception::Exception; };
// The limit of a dataset's read (TDataSetLimits) that a read reached.
enum TDataSetLimit { dlTime, dlRows, dlBytes };
// Reading a dataset's rows reached one of the limits it opened with; the message names which.
class EDatabaseLimit : public EDatabaseError {
public:
    EDatabaseLimit(TDataSetLimit Limit, String Message) : EDatabaseError(std::move(Message)), FLimit(Limit) {}
    TDataSetLimit Limit() const { return FLimit; }

private:
    TDataSetLimit FLimit;
};

// How much a dataset may spend on reading its rows; 0 is no limit. Milliseconds count from the
// start of each read (opening, or moving past the rows read), Rows the rows read in all, Bytes the
// memory the rows read take, and as much again the engine's own while it reads (a sort, the queue
// of a recursive query).
struct TDataSetLimits {
    Cardinal Milliseconds = 0;
    Int64 Rows = 0;
    Int64 Bytes = 0;
    friend bool operator==(const TDataSetLimits&, const TDataSetLimits&) = default;
};
// The limits a designing dataset reads within, process-wide: 2 s, 100,000 rows and 64 MiB, enough
// for the rows a designer shows and short enough to keep the designer answering. The user sets
// them in the environment, each part optional and 0 for no limit:
//   VCLDB40_DESIGN_LIMITS="time=10s,rows=1000000,memory=1GiB"
// (time in s or ms, memory in bytes, KiB, MiB or GiB); a value that says anything else is an
// EDatabaseError naming the variable and the part, so a designing dataset does not open. What
// SetDesignLimits sets holds over both until ResetDesignLimits. A dataset that is not designing
// (a form running) reads all its rows.
TDataSetLimits DesignLimits();
void SetDesignLimits(const TDataSetLimits& Value);
void ResetDesignLimits();
// The limits the text gives (as the variable above) over the defaults; EDatabaseError if it does not.
TDataSetLimits ParseDesignLimits(const String& Text);
// One of the limits as a person reads it: "2 s", "100000 rows", "64 MiB".
String LimitText(const TDataSetLimits& Limits, TDataSetLimit Limit);

// While one lives (on this thread), no dataset opens and no dataset connects to its database: a
// dataset asked to open, by the form being read or by a setter, is only meant to be open
// (TDataSet::MeantActive), so a form read and written again keeps Active = True. For the tools
// that read a form to check, format, convert or merge it, which must not run its statements.
class TKeepDataSetsClosed {
public:
    TKeepDataSetsClosed();
    ~TKeepDataSetsClosed();
    TKeepDataSetsClosed(const TKeepDataSetsClosed&) = delete;
    TKeepDataSetsClosed& operator=(const TKeepDataSetsClosed&) = delete;
    // Whether one lives on this thread.
    static bool Active();
};

enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
    ftLargeint,
};
template <> const TTypeInfo* TypeInfo<TFieldType>();
// The identifier of the type ("ftInteger").
String FieldTypeName(TFieldType Value);

// One value of a row as the database stores it: null, an integer, a real, a text or bytes.
using TFieldValue = std::variant<std::monostate, Int64, Double, String, std::vector<Byte>>;

// The memory a row read takes, as the limits count it.
Int64 RowBytes(const std::vector<TFieldValue>& Row);

// An open dataset's rows, read a piece at a time from the database within the limits it was
// opened with (counted over all its reads: the rows and memory handed out, the time of each read).
class TDataSetCursor {
public:
    TDataSetCursor() = default;
    TDataSetCursor(const TDataSetCursor&) = delete;
    TDataSetCursor& operator=(const TDataSetCursor&) = delete;
    virtual ~TDataSetCursor() = default;

    struct TPiece {
        std::vector<std::vector<TFieldValue>> Rows;
        bool AtEnd = false;  // the result has no rows after these
    };
    // The rows after the first Skip (the ones the caller has): at least Need of them, fewer only
    // at the end of the result, and up to Want while the limits allow. A limit reached before
    // Need rows are read is an EDatabaseLimit saying which; one reached later ends the piece.
    virtual TPiece Read(Int64 Skip, Int64 Need, Int64 Want) = 0;
};

// A cursor over a result that is read whole, by Read, at its first read, and then handed out
// from memory.
std::unique_ptr<TDataSetCursor> WholeResultCursor(std::function<std::vector<std::vector<TFieldValue>>()> Read);

class TDataSet;
class TDataSource;
class TFieldDefs;

// One column as the database declares it.
class TFieldDef : public TPersistent {
public:
    DECLARE_METACLASS(TFieldDef);

    TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, Longint Size, bool Required);

    const String& Name() const { return FName; }
    TFieldType DataType() const { return FDataType; }
    // The declared length of a string column, 0 for the types that have none.
    Longint Size() const { return FSize; }
    bool Required() const { return FRequired; }
    // The position among the definitions, from 0.
    int Index() const;
    // The field class that shows a column of this type.
    TClass FieldClass() const;

protected:
    TPersistent* GetOwner() const override;

private:
    TFieldDefs* FOwner;
    String FName;
    TFieldType FDataType;
    Longint FSize;
    bool FRequired;
};

// The column definitions of a dataset, in the table's column order.
class TFieldDefs : public TPersistent {
public:
    DECLARE_METACLASS(TFieldDefs);

    explicit TFieldDefs(TDataSet* DataSet);
    ~TFieldDefs() override;

    TDataSet* DataSet() const { return FDataSet; }
    int Count() const { return static_cast<int>(FItems.size()); }
    // An index outside the list is an EListError naming it.
    TFieldDef* Items(int Index) const;
    TFieldDef* Find(const String& Name) const;  // ignoring case; nullptr when there is none
    TFieldDef* Add(const String& Name, TFieldType DataType, Longint Size = 0, bool Required = false);
    void Clear();
    // Reads the definitions again from the database, without opening the dataset; an open
    // dataset keeps the ones it opened with.
    void Update();
    // Whether the definitions have been read since the dataset's source last changed.
    bool Updated() const { return FUpdated; }
    void SetUpdated(bool Value) { FUpdated = Value; }

protected:
    TPersistent* GetOwner() const override;

private:
    TDataSet* FDataSet;
    std::vector<std::unique_ptr<TFieldDef>> FItems;
    bool FUpdated = false;
};

// A column of the current record. A persistent field is a component of the form, stored inside
// its dataset (DataSet is its parent component); a default field belongs to its dataset.
class TField : public TComponent {
public:
    DECLARE_METACLASS(TField);

    explicit TField(TComponent* AOwner);
    ~TField() override;

    TDataSet* DataSet() const { return FDataSet; }
    // Moves the field to another dataset's fields; a field of an open dataset cannot move.
    void SetDataSet(TDataSet* Value);
    const String& FieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    TFieldType DataType() const { return FDataType; }
    // The caption a grid shows; the field name when none is set.
    String DisplayLabel() const;
    void SetDisplayLabel(const String& Value) { FDisplayLabel = Value; }
    bool DisplayLabelStored() const { return !FDisplayLabel.empty(); }
    // The width in characters a grid gives the column; by default the string size, else 10.
    Longint DisplayWidth() const;
    void SetDisplayWidth(Longint Value) { FDisplayWidth = Value; }
    bool DisplayWidthStored() const { return FDisplayWidth > 0; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool Required() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    Longint Size() const { return FSize; }
    void SetSize(Longint Value);
    // The column's position in the open dataset's rows, or -1 while it is not bound.
    int FieldNo() const { return FFieldNo; }
    // Whether the form owns the field (it is stored in the form) rather than its dataset.
    bool IsPersistent() const;

    // The value in the current record; null when the dataset is closed or has no record.
    const TFieldValue& Value() const;
    bool IsNull() const;
    // The value as text, the way this field class shows it ("" for null).
    virtual String AsString() const;
    // The value converted; a text that is no number is an EConvertError naming the field.
    Longint AsInteger() const;
    Int64 AsLargeInt() const;
    Double AsFloat() const;
    bool AsBoolean() const;
    // A date as SQLite keeps one: a text in ISO 8601 ("2026-12-24", "2026-12-24 05:00:00"), a
    // real as a Julian day number, an integer as Unix time. Anything else is an EConvertError.
    TDateTime AsDateTime() const;

    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

protected:
    explicit TField(TComponent* AOwner, TFieldType DataType);

private:
    friend class TDataSet;

    TDataSet* FDataSet = nullptr;
    String FFieldName;
    TFieldType FDataType = ftUnknown;
    String FDisplayLabel;
    Longint FDisplayWidth = 0;
    bool FReadOnly = false;
    bool FRequired = false;
    bool FVisible = true;
    Longint FSize = 0;
    int FFieldNo = -1;
};

class TStringField : public TField {
public:
    DECLARE_METACLASS(TStringField);
    explicit TStringField(TComponent* AOwner);
};

class TNumericField : public TField {
public:
    DECLARE_METACLASS(TNumericField);
    const String& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value) { FDisplayFormat = Value; }

protected:
    using TField::TField;

private:
    String FDisplayFormat;
};

class TIntegerField : public TNumericField {
public:
    DECLARE_METACLASS(TIntegerField);
    explicit TIntegerField(TComponent* AOwner);
    String AsString() const override;

protected:
    TIntegerField(TComponent* AOwner, TFieldType DataType) : TNumericField(AOwner, DataType) {}
};

class TSmallintField : public TIntegerField {
public:
    DECLARE_METACLASS(TSmallintField);
    explicit TSmallintField(TComponent* AOwner);
};

class TFloatField : public TNumericField {
public:
    DECLARE_METACLASS(TFloatField);
    explicit TFloatField(TComponent* AOwner);
    String AsString() const override;
    // Whether the value is an amount of money.
    bool Currency() const { return FCurrency; }
    void SetCurrency(bool Value) { FCurrency = Value; }
    bool CurrencyStored() const;
    Longint Precision() const { return FPrecision; }
    void SetPrecision(Longint Value);

protected:
    TFloatField(TComponent* AOwner, TFieldType DataType);

private:
    bool FCurrency = false;
    Longint FPrecision = 15;
};

class TCurrencyField : public TFloatField {
public:
    DECLARE_METACLASS(TCurrencyField);
    explicit TCurrencyField(TComponent* AOwner);
};

class TBooleanField : public TField {
public:
    DECLARE_METACLASS(TBooleanField);
    explicit TBooleanField(TComponent* AOwner);
    String AsString() const override;  // "True"/"False", or DisplayValues "yes;no"
    const String& DisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const String& Value) { FDisplayValues = Value; }

private:
    String FDisplayValues;
};

class TDateTimeField : public TField {
public:
    DECLARE_METACLASS(TDateTimeField);
    explicit TDateTimeField(TComponent* AOwner);
    String AsString() const override;  // the stored text; a day count shown in ISO 8601
    const String& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value) { FDisplayFormat = Value; }

protected:
    TDateTimeField(TComponent* AOwner, TFieldType DataType) : TField(AOwner, DataType) {}

private:
    String FDisplayFormat;
};

class TDateField : public TDateTimeField {
public:
    DECLARE_METACLASS(TDateField);
    explicit TDateField(TComponent* AOwner);
};

class TBlobField : public TField {
public:
    DECLARE_METACLASS(TBlobField);
    explicit TBlobField(TComponent* AOwner);
    String AsString() const override;  // the bytes as they are

protected:
    TBlobField(TComponent* AOwner, TFieldType DataType) : TField(AOwner, DataType) {}
};

class TMemoField : public TBlobField {
public:
    DECLARE_METACLASS(TMemoField);
    explicit TMemoField(TComponent* AOwner);
};

// The fields of a dataset, in column order for default fields and in stored order for
// persistent ones. It does not own them: a field belongs to its owner.
class TFields : public TObject {
public:
    DECLARE_METACLASS(TFields);

    explicit TFields(TDataSet* DataSet) : FDataSet(DataSet) {}

    TDataSet* DataSet() const { return FDataSet; }
    int Count() const { return static_cast<int>(FList.size()); }
    TField* Fields(int Index) const;  // an index outside the list is an EListError
    TField* operator[](int Index) const { return Fields(Index); }
    TField* FindField(const String& FieldName) const;  // ignoring case; nullptr when none
    // As FindField; a missing field is an EDatabaseError naming the field and the dataset.
    TField* FieldByName(const String& FieldName) const;
    int IndexOf(const TField* Field) const;
    void GetFieldNames(TStrings* List) const;

private:
    friend class TDataSet;
    friend class TField;
    TDataSet* FDataSet;
    std::vector<TField*> FList;
};

// A control's link to a data source: told when the dataset behind it opens or closes
// (ActiveChanged) and when the current record changes (RecordChanged).
class TDataLink {
public:
    TDataLink() = default;
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;
    virtual ~TDataLink();

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Value);
    TDataSet* DataSet() const;
    // Whether the link reaches an open dataset through an enabled data source.
    bool Active() const;

protected:
    virtual void ActiveChanged() {}
    virtual void RecordChanged() {}

private:
    friend class TDataSource;
    TDataSource* FDataSource = nullptr;
};

enum TDataSetState { dsInactive, dsBrowse };
template <> const TTypeInfo* TypeInfo<TDataSetState>();

class TDataSet : public TComponent {
public:
    DECLARE_METACLASS(TDataSet);

    explicit TDataSet(TComponent* AOwner);
    ~TDataSet() override;

    bool Active() const { return FActive; }
    // What the Object Inspector shows and the form stores: a dataset stored active that the
    // designer could not open (or did not try to, under TKeepDataSetsClosed) is still meant to be
    // open, so saving the form, or formatting it, keeps Active = True until the user closes it.
    bool MeantActive() const { return FActive || FKeptClosed || !FLoadError.empty(); }
    // Opens or closes. While the form is being read the value is kept until Loaded; under
    // TKeepDataSetsClosed opening is only remembered. Closing also drops a LoadError: the user no
    // longer means the dataset to be open. A designing dataset opens within DesignLimits.
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return FActive ? dsBrowse : dsInactive; }

    TFieldDefs* FieldDefs() const { return FFieldDefs.get(); }
    TFields* Fields() const { return FFields.get(); }
    int FieldCount() const { return FFields->Count(); }
    TField* FindField(const String& FieldName) const { return FFields->FindField(FieldName); }
    TField* FieldByName(const String& FieldName) const { return FFields->FieldByName(FieldName); }
    // Replaces the list's strings with the persistent fields' names when the dataset has
    // persistent fields, else with the field definitions' names (read from the database again
    // while the dataset is closed), in column order. A closed dataset that names no source yet
    // (a table just dropped on the form) has no fields: the list is left empty.
    void GetFieldNames(TStrings* List);

    // The number of records; a designing dataset reads to the end of its result to know it.
    int RecordCount();
    int RecNo() const { return FActive && !FRows.empty() ? FRecNo + 1 : 0; }  // from 1; 0 when none
    // Eof after Next on the last record (or with none), Bof after Prior on the first.
    bool Eof() const { return !FActive || FEof; }
    bool Bof() const { return !FActive || FBof; }
    bool IsEmpty() const { return !FActive || FRows.empty(); }
    void First();
    void Next();
    void Prior();
    void Last();
    // Moves Distance records on (back when negative), stopping at the first or last one; the
    // number of records actually moved, with the sign of Distance.
    int MoveBy(int Distance);
    // The rows read from the database since the dataset opened, the ones it has skipped again
    // to read on not counted.
    Int64 RowsRead() const { return static_cast<Int64>(FRows.size()); }

    // Opens a dataset stored active. In the designer a dataset that cannot open stays closed
    // and keeps the error in LoadError, so the form still opens and the user can mend it; it
    // is still stored active (MeantActive).
    void Loaded() override;
    const String& LoadError() const { return FLoadError; }
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

protected:
    // What a dataset class does to reach its data: the definitions of its columns, read from
    // the database without reading a row, and its rows, all of them or (InternalOpenCursor) a
    // piece at a time; by default the cursor reads them all with InternalReadRows. Reading past
    // one of the limits is an EDatabaseLimit.
    virtual void InternalInitFieldDefs() = 0;
    virtual std::vector<std::vector<TFieldValue>> InternalReadRows(const TDataSetLimits& Limits) = 0;
    virtual std::unique_ptr<TDataSetCursor> InternalOpenCursor(const TDataSetLimits& Limits);
    // Whether the dataset names where its data comes from (a file and a table, or a statement).
    virtual bool HasSource() const { return true; }
    // Raises an EDatabaseError naming the dataset when it is open.
    void CheckInactive() const;
    // The source (file, table, statement) changed: the definitions must be read again.
    void SourceChanged();
    // The value of a column of the current record, for TField.
    const TFieldValue& CurrentValue(int FieldNo) const;

private:
    friend class TField;
    friend class TFieldDefs;
    friend class TDataSource;

    void DoOpen();
    void DoClose();
    void CreateDefaultFields();
    void BindFields();
    void AddField(TField* Field);
    void RemoveField(TField* Field);
    void NotifyActiveChanged();
    void NotifyRecordChanged();
    void CheckActive() const;
    // Reads on until the record of that index (from 0) is read or the result ends; whether it is
    // there. A limit reached on the way is an EDatabaseLimit naming the dataset.
    bool ReadTo(Int64 Index);

    std::unique_ptr<TFieldDefs> FFieldDefs;
    std::unique_ptr<TFields> FFields;
    std::vector<TDataSource*> FDataSources;
    std::vector<std::vector<TFieldValue>> FRows;
    // Open while the result has rows not read yet.
    std::unique_ptr<TDataSetCursor> FCursor;
    TDataSetLimits FLimits;
    int FRecNo = 0;
    bool FEof = true;
    bool FBof = true;
    String FLoadError;
    bool FActive = false;
    bool FStreamedActive = false;
    bool FKeptClosed = false;
    bool FDefaultFields = false;
};

// What binds data-aware controls to a dataset.
class TDataSource : public TComponent {
public:
    DECLARE_METACLASS(TDataSource);

    explicit TDataSource(TComponent* AOwner);
    ~TDataSource() override;

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TDataSetState State() const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;

    void NotifyActiveChanged();
    void NotifyRecordChanged();

    TDataSet* FDataSet = nullptr;
    bool FEnabled = true;
    std::vector<TDataLink*> FDataLinks;
};
