// DBTables: the datasets over a database file, a table's and a query's.
//
// DatabaseName names the database file. A relative name is taken relative to the database
// folder the dataset was made in: the process-wide DatabaseFolder at the time the dataset was
// constructed. The host sets it to the form file's folder before it reads a form, so the
// datasets of that form resolve their files beside it, whatever the current directory, and a
// later form in another folder does not move them. Empty means the current directory.
#pragma once

#include "db/DB.h"
#include "db/DBDriver.h"

const String& DatabaseFolder();
void SetDatabaseFolder(const String& Folder);

// What TTable and TQuery share: the database file and its connection.
class TDBDataSet : public TDataSet {
public:
    DECLARE_METACLASS(TDBDataSet);

    explicit TDBDataSet(TComponent* AOwner);
    ~TDBDataSet() override;

    const String& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const String& Value);
    // The folder a relative DatabaseName is taken from (see the top of this file).
    const String& BaseFolder() const { return FBaseFolder; }
    void SetBaseFolder(const String& Value);
    // The file DatabaseName names; an empty name is an EDatabaseError naming the dataset.
    String DatabaseFileName() const;
    // A new read-only connection to the file. A closed dataset holds none, and an open one only
    // while its result has rows it has not read (a designing dataset reads on as it moves); so a
    // form whose datasets are read to their ends does not keep the file open, and what another
    // program writes in between is seen. Under TKeepDataSetsClosed there is none: an
    // EDatabaseError says so.
    std::unique_ptr<TDbConnection> Connect() const;

protected:
    // "Table1: " or the class name, to start an error message.
    String ErrorPrefix() const;
    // A cursor that keeps its own connection to the file, made with Open.
    std::unique_ptr<TDataSetCursor> ConnectedCursor(
        const std::function<std::unique_ptr<TDataSetCursor>(TDbConnection&)>& Open) const;

private:
    String FDatabaseName;
    String FBaseFolder;
};

class TTable : public TDBDataSet {
public:
    DECLARE_METACLASS(TTable);

    explicit TTable(TComponent* AOwner);

    const String& TableName() const { return FTableName; }
    void SetTableName(const String& Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // Replaces the list's strings with the tables of the database, as the driver lists them.
    void GetTableNames(TStrings* List);

protected:
    void InternalInitFieldDefs() override;
    std::vector<std::vector<TFieldValue>> InternalReadRows(const TDataSetLimits& Limits) override;
    std::unique_ptr<TDataSetCursor> InternalOpenCursor(const TDataSetLimits& Limits) override;
    bool HasSource() const override;

private:
    String FTableName;
    bool FReadOnly = false;
};

class TQuery : public TDBDataSet {
public:
    DECLARE_METACLASS(TQuery);

    explicit TQuery(TComponent* AOwner);
    ~TQuery() override;

    // The statement, one line per string; assigning copies the lines and closes the query.
    TStrings* SQL() const { return FSQL.get(); }
    void SetSQL(TStrings* Value);
    // The statement's text, lines joined by line breaks.
    String SQLText() const;

protected:
    void InternalInitFieldDefs() override;
    std::vector<std::vector<TFieldValue>> InternalReadRows(const TDataSetLimits& Limits) override;
    std::unique_ptr<TDataSetCursor> InternalOpenCursor(const TDataSetLimits& Limits) override;
    bool HasSource() const override;

private:
    class TSQLStrings;
    std::unique_ptr<TStringList> FSQL;
};
