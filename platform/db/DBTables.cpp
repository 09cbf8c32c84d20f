#include "db/DBTables.h"

#include "db/SQLiteDriver.h"

#include <filesystem>

namespace {
String& Folder() {
    static String folder;
    return folder;
}
} // namespace

const String& DatabaseFolder() { return Folder(); }
void SetDatabaseFolder(const String& Value) { Folder() = Value; }

// ---- TDBDataSet ----

IMPLEMENT_METACLASS(TDBDataSet, TDataSet,
    .Property("DatabaseName", &TDBDataSet::DatabaseName, &TDBDataSet::SetDatabaseName))

TDBDataSet::TDBDataSet(TComponent* AOwner) : TDataSet(AOwner), FBaseFolder(DatabaseFolder()) {}
TDBDataSet::~TDBDataSet() = default;

void TDBDataSet::SetDatabaseName(const String& Value) {
    if (Value == FDatabaseName) return;
    CheckInactive();
    FDatabaseName = Value;
    SourceChanged();
}

void TDBDataSet::SetBaseFolder(const String& Value) {
    if (Value == FBaseFolder) return;
    CheckInactive();
    FBaseFolder = Value;
    SourceChanged();
}

String TDBDataSet::DatabaseFileName() const {
    if (FDatabaseName.empty()) throw EDatabaseError(ErrorPrefix() + "DatabaseName is not set");
    const std::filesystem::path name(FDatabaseName);
    if (name.is_absolute() || FBaseFolder.empty()) return FDatabaseName;
    return (std::filesystem::path(FBaseFolder) / name).string();
}

std::unique_ptr<TDbConnection> TDBDataSet::Connect() const {
    if (TKeepDataSetsClosed::Active())
        throw EDatabaseError(ErrorPrefix() + "the database is not opened while the form is only read to be checked, "
                                             "formatted, converted or merged");
    return DbDriver().Connect(DatabaseFileName());
}

namespace {

// A cursor with the connection it reads through, which goes when the cursor goes.
class TConnectedCursor : public TDataSetCursor {
public:
    TConnectedCursor(std::unique_ptr<TDbConnection> connection,
                     const std::function<std::unique_ptr<TDataSetCursor>(TDbConnection&)>& open)
        : FConnection(std::move(connection)), FCursor(open(*FConnection)) {}

    TPiece Read(Int64 Skip, Int64 Need, Int64 Want) override { return FCursor->Read(Skip, Need, Want); }

private:
    std::unique_ptr<TDbConnection> FConnection;  // declared first: it outlives the cursor
    std::unique_ptr<TDataSetCursor> FCursor;
};

} // namespace

std::unique_ptr<TDataSetCursor> TDBDataSet::ConnectedCursor(
    const std::function<std::unique_ptr<TDataSetCursor>(TDbConnection&)>& Open) const {
    return std::make_unique<TConnectedCursor>(Connect(), Open);
}

String TDBDataSet::ErrorPrefix() const { return (Name().empty() ? ClassType()->ClassName() : Name()) + ": "; }

// ---- TTable ----

IMPLEMENT_METACLASS(TTable, TDBDataSet,
    .Property("ReadOnly", &TTable::ReadOnly, &TTable::SetReadOnly, false)
    .Property("TableName", &TTable::TableName, &TTable::SetTableName))

TTable::TTable(TComponent* AOwner) : TDBDataSet(AOwner) {}

void TTable::SetTableName(const String& Value) {
    if (Value == FTableName) return;
    CheckInactive();
    FTableName = Value;
    SourceChanged();
}

void TTable::SetReadOnly(bool Value) {
    if (Value == FReadOnly) return;
    CheckInactive();
    FReadOnly = Value;
}

void TTable::GetTableNames(TStrings* List) {
    const std::vector<String> names = Connect()->TableNames();
    List->Clear();
    for (const String& name : names) List->Add(name);
}

void TTable::InternalInitFieldDefs() {
    if (FTableName.empty()) throw EDatabaseError(ErrorPrefix() + "TableName is not set");
    for (const TDbColumn& column : Connect()->TableColumns(FTableName)) {
        const TFieldTypeAndSize type = FieldTypeOfDeclaredType(column.DeclaredType);
        FieldDefs()->Add(column.Name, type.DataType, type.Size, column.NotNull);
    }
}

TDbRows TTable::InternalReadRows(const TDataSetLimits& Limits) { return Connect()->TableRows(FTableName, Limits); }

std::unique_ptr<TDataSetCursor> TTable::InternalOpenCursor(const TDataSetLimits& Limits) {
    return ConnectedCursor([&](TDbConnection& c) { return c.OpenTable(FTableName, Limits); });
}

bool TTable::HasSource() const { return !DatabaseName().empty() && !FTableName.empty(); }

// ---- TQuery ----

// The query's lines: any change of them is a change of the statement.
class TQuery::TSQLStrings : public TStringList {
public:
    explicit TSQLStrings(TQuery& Query) : FQuery(Query) {}

    void Put(int Index, const String& S) override {
        Changing();
        TStringList::Put(Index, S);
    }
    int Add(const String& S) override {
        Changing();
        return TStringList::Add(S);
    }
    void Insert(int Index, const String& S) override {
        Changing();
        TStringList::Insert(Index, S);
    }
    void Delete(int Index) override {
        Changing();
        TStringList::Delete(Index);
    }
    void Clear() override {
        Changing();
        TStringList::Clear();
    }

private:
    void Changing() {
        // A stored form sets Active before SQL; it opens once Loaded.
        if (!FQuery.ComponentState().Contains(csLoading)) FQuery.Close();
        FQuery.SourceChanged();
    }
    TQuery& FQuery;
};

IMPLEMENT_METACLASS(TQuery, TDBDataSet,
    .Property("SQL", &TQuery::SQL, &TQuery::SetSQL))

TQuery::TQuery(TComponent* AOwner) : TDBDataSet(AOwner), FSQL(std::make_unique<TSQLStrings>(*this)) {}
TQuery::~TQuery() = default;

void TQuery::SetSQL(TStrings* Value) {
    if (Value != FSQL.get()) FSQL->Assign(Value);
}

String TQuery::SQLText() const {
    String text;
    for (int i = 0; i < FSQL->Count(); ++i) {
        if (i > 0) text += "\n";
        text += FSQL->Get(i);
    }
    return text;
}

void TQuery::InternalInitFieldDefs() {
    const String sql = SQLText();
    if (Trim(sql).empty()) throw EDatabaseError(ErrorPrefix() + "SQL is empty");
    for (const TDbColumn& column : Connect()->QueryColumns(sql)) {
        const TFieldTypeAndSize type = FieldTypeOfDeclaredType(column.DeclaredType);
        // A statement may give two columns one name (a join); the second is told apart.
        String name = column.Name;
        for (int n = 1; FieldDefs()->Find(name); ++n) name = column.Name + "_" + IntToStr(n);
        FieldDefs()->Add(name, type.DataType, type.Size, column.NotNull);
    }
}

TDbRows TQuery::InternalReadRows(const TDataSetLimits& Limits) { return Connect()->QueryRows(SQLText(), Limits); }

std::unique_ptr<TDataSetCursor> TQuery::InternalOpenCursor(const TDataSetLimits& Limits) {
    const String sql = SQLText();
    return ConnectedCursor([&](TDbConnection& c) { return c.OpenQuery(sql, Limits); });
}

bool TQuery::HasSource() const { return !DatabaseName().empty() && !Trim(SQLText()).empty(); }
