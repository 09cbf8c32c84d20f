// DBDriver: the seam between the datasets and a database engine.
//
// A dataset asks the driver for a connection to its database and, through it, for the names of
// the tables, the columns of a table, the columns a statement would give and the rows. Every
// connection is for reading: a driver opens the database read-only and never creates it, so
// designing a form never changes a database. SQLite (SQLiteDriver.h) is the driver the platform
// installs; another engine is another TDbDriver, set with SetDbDriver, and the datasets do not
// change.
#pragma once

#include "db/DB.h"

#include <functional>
#include <memory>
#include <vector>

// A column as the database declares it: its name, its declared type as written ("VARCHAR(20)",
// empty when it has none) and whether it is declared NOT NULL.
struct TDbColumn {
    String Name;
    String DeclaredType;
    bool NotNull = false;
    friend bool operator==(const TDbColumn&, const TDbColumn&) = default;
};

using TDbRows = std::vector<std::vector<TFieldValue>>;

class TDbConnection {
public:
    TDbConnection() = default;
    TDbConnection(const TDbConnection&) = delete;
    TDbConnection& operator=(const TDbConnection&) = delete;
    virtual ~TDbConnection() = default;

    // The file the connection reads, as the messages name it.
    virtual String FileName() const = 0;
    // The user's tables and views, in the order of their names; the engine's own are left out.
    virtual std::vector<String> TableNames() = 0;
    // The columns of the table in its column order; a table that is not there is an
    // EDatabaseError naming it and the file.
    virtual std::vector<TDbColumn> TableColumns(const String& Table) = 0;
    // The columns the statement would give, learned without running it; a statement that does
    // not compile is an EDatabaseError with the engine's message.
    virtual std::vector<TDbColumn> QueryColumns(const String& Sql) = 0;
    // Every row of the table, columns in column order. A read that reaches one of the limits
    // (time, rows, memory; see TDataSetLimits) stops there with an EDatabaseLimit saying which,
    // whose message names the file; no rows are returned then.
    virtual TDbRows TableRows(const String& Table, const TDataSetLimits& Limits) = 0;
    // Every row the statement gives, within the limits as TableRows; a statement that would
    // write is refused with an EDatabaseError before it runs.
    virtual TDbRows QueryRows(const String& Sql, const TDataSetLimits& Limits) = 0;
    // A cursor over the rows TableRows and QueryRows give, for a dataset to read a piece at a
    // time; it uses the connection, which must outlive it. The errors are those of TableRows and
    // QueryRows, raised here or at the first read. A driver that does not override these reads
    // the whole result at the first read, within the limits.
    virtual std::unique_ptr<TDataSetCursor> OpenTable(const String& Table, const TDataSetLimits& Limits);
    virtual std::unique_ptr<TDataSetCursor> OpenQuery(const String& Sql, const TDataSetLimits& Limits);
};

class TDbDriver {
public:
    TDbDriver() = default;
    TDbDriver(const TDbDriver&) = delete;
    TDbDriver& operator=(const TDbDriver&) = delete;
    virtual ~TDbDriver() = default;

    // Opens the database file for reading; a file that is not there, or is no database, is an
    // EDatabaseError naming it.
    virtual std::unique_ptr<TDbConnection> Connect(const String& FileName) = 0;
};

// The driver the datasets use: SQLite unless another was set. Setting nullptr restores SQLite;
// the caller keeps a driver it sets alive while datasets use it.
TDbDriver& DbDriver();
void SetDbDriver(TDbDriver* Driver);
