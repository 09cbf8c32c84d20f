// SQLiteDriver: the datasets' driver for SQLite database files.
//
// A connection opens the file with SQLITE_OPEN_READONLY through a "file:" URI with mode=ro, so
// the engine neither creates a missing file nor writes to one that is there. A database in
// write-ahead-log mode that no one has open (there is no -wal file) is read with immutable=1,
// since a reading connection would otherwise leave -wal and -shm files behind. Table names reach
// SQL only as bound parameters (pragma_table_info(?)) or as quoted identifiers, never pasted in.
// To learn a statement's columns the statement is prepared and never stepped; rows are read only
// from statements the engine calls read-only (sqlite3_stmt_readonly). Rows are read within the
// limits the dataset gives (TDataSetLimits): SQLite's progress handler watches the clock, the rows
// are counted as they come, and the engine's memory is held under its hard heap limit.
//
// Declared column types map to field types by SQLite's own affinity rules, after a few names
// that say more than their affinity (see FieldTypeOfDeclaredType).
#pragma once

#include "db/DBDriver.h"

class TSQLiteDriver : public TDbDriver {
public:
    std::unique_ptr<TDbConnection> Connect(const String& FileName) override;
};

// The field type and size of a column declared with that type:
//   BOOLEAN, BOOL                          ftBoolean
//   DATE                                   ftDate
//   DATETIME, TIMESTAMP                    ftDateTime
//   CURRENCY, MONEY                        ftCurrency
//   SMALLINT, TINYINT, INT2                ftSmallint
// and otherwise by affinity, in SQLite's order:
//   contains INT                           ftInteger
//   contains CHAR (CHAR(n), VARCHAR(n))    ftString, size n (255 without a length)
//   contains CLOB or TEXT                  ftMemo
//   contains BLOB, or no type at all       ftBlob
//   contains REAL, FLOA or DOUB            ftFloat
//   anything else (NUMERIC, DECIMAL(p,s))  ftFloat
// Names compare ignoring case; a length in parentheses is not part of the name.
struct TFieldTypeAndSize {
    TFieldType DataType;
    Longint Size;
    friend bool operator==(const TFieldTypeAndSize&, const TFieldTypeAndSize&) = default;
};
TFieldTypeAndSize FieldTypeOfDeclaredType(const String& DeclaredType);
