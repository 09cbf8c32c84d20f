#include "db/SQLiteDriver.h"

#include "rtl/Streams.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

// sqlite3_close_v2 puts off the real close until the last statement is finalized, so the order in
// which handle and statements are destroyed cannot leave a statement with a dead connection.
struct TCloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct TFinalize {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using TDbHandle = std::unique_ptr<sqlite3, TCloseDb>;
using TStatement = std::unique_ptr<sqlite3_stmt, TFinalize>;

// Whether the file's header says it is kept in write-ahead-log mode (file format versions 2).
// Read as every file is read: a FIFO or a device given as a database is refused here, before
// SQLite would wait on it or read it without end.
bool IsWalDatabase(const String& path) {
    const std::optional<TReadFile> file = [&] {
        try {
            return TReadFile::OpenIfExists(path);
        } catch (const EInOutError& e) {
            throw EDatabaseError(e.Message());
        }
    }();
    char header[20] = {};
    if (!file || file->Size() < sizeof header) return false;
    file->ReadAt(0, header, sizeof header);
    return std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2 && header[19] == 2;
}

// A "file:" URI of the path: the characters that a URI gives a meaning of their own are escaped.
String FileUri(const String& path) {
    static const char* hex = "0123456789ABCDEF";
    String uri = "file:";
    // The unsigned type matters: with a signed char, bytes of a UTF-8 name from 0x80 up would be
    // negative and index outside the hex digits. "my db#1.db" becomes
    // "file:my%20db%231.db?mode=ro".
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7F) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    uri += "?mode=ro";
    // Even a reading connection to a database in write-ahead-log mode makes the -wal and -shm
    // files beside it, and cannot remove them again. With no -wal file there, no connection has
    // the database open, so the file alone is the whole database and is read as it stands.
    if (IsWalDatabase(path) && !std::filesystem::exists(path + "-wal")) uri += "&immutable=1";
    return uri;
}

// A name as an SQL identifier: in double quotes, a double quote inside doubled.
String QuoteIdentifier(const String& name) {
    // The name a"b becomes "a""b", which SQL reads back as the same name.
    String quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

// Judges the text left after the first statement: "; -- done" passes, "; DELETE FROM T" does not.
// Stray semicolons count as blanks.
bool OnlyBlanksAndComments(const char* p) {
    while (*p) {
        if (std::isspace(static_cast<unsigned char>(*p)) || *p == ';') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n') ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            p += 2;
            while (*p && !(p[0] == '*' && p[1] == '/')) ++p;
            // An unclosed comment runs to the end of the text; the test keeps the pointer from
            // moving past the terminating zero.
            if (*p) p += 2;
        } else {
            return false;
        }
    }
    return true;
}

// The limits of one read, kept while its statement steps. The engine's memory is capped by its
// process-wide hard heap limit, the only cap it has on a sort or a recursive query's queue, so the
// limit is raised by what the process has in use already and put back when the read ends; temp
// tables and sorts are kept in memory then, under that cap, instead of in files that could fill
// the disk. A value longer than the memory limit is refused by the connection's length limit.
class TReadLimits {
public:
    TReadLimits(sqlite3* db, const TDataSetLimits& limits) : FDb(db), FLimits(limits) {
        if (limits.Milliseconds > 0) {
            FDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.Milliseconds);
            sqlite3_progress_handler(db, 1000, &TReadLimits::Progress, this);
        }
        if (limits.Bytes > 0) {
            sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
            sqlite3_limit(db, SQLITE_LIMIT_LENGTH, static_cast<int>(std::min<Int64>(limits.Bytes, INT_MAX)));
            FSoftHeapLimit = sqlite3_soft_heap_limit64(-1);
            FHardHeapLimit = sqlite3_hard_heap_limit64(sqlite3_memory_used() + limits.Bytes);
        }
    }
    ~TReadLimits() {
        if (FLimits.Milliseconds > 0) sqlite3_progress_handler(FDb, 0, nullptr, nullptr);
        if (FLimits.Bytes > 0) {
            sqlite3_hard_heap_limit64(FHardHeapLimit);
            sqlite3_soft_heap_limit64(FSoftHeapLimit);
        }
    }
    TReadLimits(const TReadLimits&) = delete;
    TReadLimits& operator=(const TReadLimits&) = delete;

    // The limit that stopped the engine with this result code, if one did.
    std::optional<TDataSetLimit> Stopped(int rc) const {
        if (FReached) return FReached;
        if (rc == SQLITE_INTERRUPT && FLimits.Milliseconds > 0) return dlTime;
        if ((rc == SQLITE_NOMEM || rc == SQLITE_TOOBIG) && FLimits.Bytes > 0) return dlBytes;
        return std::nullopt;
    }

private:
    static int Progress(void* self) {
        auto* limits = static_cast<TReadLimits*>(self);
        if (std::chrono::steady_clock::now() <= limits->FDeadline) return 0;
        limits->FReached = dlTime;
        return 1;
    }

    sqlite3* FDb;
    TDataSetLimits FLimits;
    std::chrono::steady_clock::time_point FDeadline;
    sqlite3_int64 FSoftHeapLimit = 0;
    sqlite3_int64 FHardHeapLimit = 0;
    std::optional<TDataSetLimit> FReached;
};

String Text(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? String(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : String();
}

// The rows of a prepared statement, read a piece at a time. The statement stays prepared while
// the cursor lives, but each read starts it again and skips the rows the caller has, and ends by
// resetting it: a statement stopped inside its result would hold the database's read lock, so
// another program could not write to it for as long as a dataset stays open in the designer.
class TSQLiteCursor : public TDataSetCursor {
public:
    TSQLiteCursor(sqlite3* db, TStatement stmt, String fileName, String table, const TDataSetLimits& limits)
        : FDb(db), FStmt(std::move(stmt)), FFileName(std::move(fileName)), FTable(std::move(table)), FLimits(limits) {}

    TPiece Read(Int64 Skip, Int64 Need, Int64 Want) override {
        sqlite3_stmt* stmt = FStmt.get();
        struct TReset {
            sqlite3_stmt* Stmt;
            ~TReset() { sqlite3_reset(Stmt); }
        } reset{stmt};
        TReadLimits budget(FDb, FLimits);
        TPiece piece;
        const int count = sqlite3_column_count(stmt);
        for (Int64 skipped = 0;;) {
            if (skipped == Skip) break;
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) {
                piece.AtEnd = true;
                return piece;
            }
            if (rc != SQLITE_ROW) Stop(budget, rc);
            ++skipped;
        }
        while (static_cast<Int64>(piece.Rows.size()) < Want) {
            const bool needed = static_cast<Int64>(piece.Rows.size()) < Need;
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) {
                piece.AtEnd = true;
                break;
            }
            if (rc != SQLITE_ROW) {
                if (!needed && budget.Stopped(rc)) break;
                Stop(budget, rc);
            }
            if (FLimits.Rows > 0 && Skip + static_cast<Int64>(piece.Rows.size()) >= FLimits.Rows) {
                if (!needed) break;
                throw Stopped(dlRows);
            }
            std::vector<TFieldValue> row = Row(stmt, count);
            // A value the engine could not hand over for want of memory comes back as null.
            if (sqlite3_errcode(FDb) == SQLITE_NOMEM) Stop(budget, SQLITE_NOMEM);
            const Int64 bytes = RowBytes(row);
            if (FLimits.Bytes > 0 && FBytes + bytes > FLimits.Bytes) {
                if (!needed) break;
                throw Stopped(dlBytes);
            }
            FBytes += bytes;
            piece.Rows.push_back(std::move(row));
        }
        return piece;
    }

private:
    static std::vector<TFieldValue> Row(sqlite3_stmt* stmt, int count) {
        std::vector<TFieldValue> row;
        row.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER: row.emplace_back(static_cast<Int64>(sqlite3_column_int64(stmt, i))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt, i)); break;
            case SQLITE_TEXT: row.emplace_back(Text(stmt, i)); break;
            case SQLITE_BLOB: {
                const auto* data = static_cast<const Byte*>(sqlite3_column_blob(stmt, i));
                const int size = sqlite3_column_bytes(stmt, i);
                row.emplace_back(data ? std::vector<Byte>(data, data + size) : std::vector<Byte>());
                break;
            }
            default: row.emplace_back(std::monostate{});
            }
        }
        return row;
    }

    EDatabaseLimit Stopped(TDataSetLimit limit) const {
        return EDatabaseLimit(limit, (FTable.empty() ? String() : "table " + QuotedStr(FTable) + " in ") + "database " +
                                         QuotedStr(FFileName));
    }

    [[noreturn]] void Stop(const TReadLimits& budget, int rc) const {
        if (const auto limit = budget.Stopped(rc)) throw Stopped(*limit);
        String message = sqlite3_errmsg(FDb);
        if (!FTable.empty()) message += " (table " + QuotedStr(FTable) + ")";
        throw EDatabaseError(message + " in database " + QuotedStr(FFileName));
    }

    sqlite3* FDb;
    TStatement FStmt;
    String FFileName;
    String FTable;
    TDataSetLimits FLimits;
    Int64 FBytes = 0;  // of the rows handed out, which the caller keeps
};

class TSQLiteConnection : public TDbConnection {
public:
    TSQLiteConnection(String fileName, TDbHandle db) : FFileName(std::move(fileName)), FDb(std::move(db)) {}

    String FileName() const override { return FFileName; }

    std::vector<String> TableNames() override {
        // An underscore in LIKE matches any character, so it is escaped; otherwise a user's table
        // called "sqlites" would be hidden along with the engine's own.
        TStatement stmt = Prepare(
            "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
            "ORDER BY name",
            "");
        std::vector<String> names;
        while (Step(stmt.get(), "")) names.push_back(Text(stmt.get(), 0));
        return names;
    }

    std::vector<TDbColumn> TableColumns(const String& Table) override {
        TStatement stmt = Prepare("SELECT name, type, \"notnull\" FROM pragma_table_info(?)", Table);
        // Parameters count from 1, and SQLITE_TRANSIENT makes SQLite keep its own copy of the
        // text.
        if (sqlite3_bind_text(stmt.get(), 1, Table.data(), static_cast<int>(Table.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            Fail(Table);
        std::vector<TDbColumn> columns;
        while (Step(stmt.get(), Table))
            columns.push_back(TDbColumn{Text(stmt.get(), 0), Text(stmt.get(), 1), sqlite3_column_int(stmt.get(), 2) != 0});
        if (columns.empty())
            throw EDatabaseError("Table " + QuotedStr(Table) + " not found in database " + QuotedStr(FFileName));
        return columns;
    }

    std::vector<TDbColumn> QueryColumns(const String& Sql) override {
        TStatement stmt = PrepareQuery(Sql);
        std::vector<TDbColumn> columns;
        const int count = sqlite3_column_count(stmt.get());
        for (int i = 0; i < count; ++i) {
            const char* name = sqlite3_column_name(stmt.get(), i);
            // SQLite gives a declared type only for a result that comes straight from a table
            // column. An expression such as count(*) gives null, stored here as an empty type,
            // which FieldTypeOfDeclaredType maps to ftBlob.
            const char* type = sqlite3_column_decltype(stmt.get(), i);
            columns.push_back(TDbColumn{name ? name : "", type ? type : "", false});
        }
        return columns;
    }

    TDbRows TableRows(const String& Table, const TDataSetLimits& Limits) override {
        return OpenTable(Table, Limits)->Read(0, INT64_MAX, INT64_MAX).Rows;
    }

    TDbRows QueryRows(const String& Sql, const TDataSetLimits& Limits) override {
        return OpenQuery(Sql, Limits)->Read(0, INT64_MAX, INT64_MAX).Rows;
    }

    std::unique_ptr<TDataSetCursor> OpenTable(const String& Table, const TDataSetLimits& Limits) override {
        TableColumns(Table);  // a table that is not there is named as such, not as a syntax error
        return std::make_unique<TSQLiteCursor>(FDb.get(), Prepare("SELECT * FROM " + QuoteIdentifier(Table), Table),
                                               FFileName, Table, Limits);
    }

    std::unique_ptr<TDataSetCursor> OpenQuery(const String& Sql, const TDataSetLimits& Limits) override {
        TStatement stmt = PrepareQuery(Sql);
        if (!sqlite3_stmt_readonly(stmt.get()))
            throw EDatabaseError("The statement would change database " + QuotedStr(FFileName) +
                                 "; a dataset only runs statements that read");
        return std::make_unique<TSQLiteCursor>(FDb.get(), std::move(stmt), FFileName, "", Limits);
    }

private:
    [[noreturn]] void Fail(const String& table) const {
        // The message is the connection's latest error, so this must be called before any other
        // engine call on the same handle.
        String message = sqlite3_errmsg(FDb.get());
        if (!table.empty()) message += " (table " + QuotedStr(table) + ")";
        throw EDatabaseError(message + " in database " + QuotedStr(FFileName));
    }

    TStatement Prepare(const String& sql, const String& table) const {
        sqlite3_stmt* raw = nullptr;
        // The length counts the terminating zero that c_str supplies, which spares SQLite a copy
        // of the text.
        const int rc = sqlite3_prepare_v2(FDb.get(), sql.c_str(), static_cast<int>(sql.size()) + 1, &raw, nullptr);
        TStatement stmt(raw);
        if (rc != SQLITE_OK) Fail(table);
        return stmt;
    }

    TStatement PrepareQuery(const String& sql) const {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(FDb.get(), sql.c_str(), static_cast<int>(sql.size()) + 1, &raw, &tail);
        TStatement stmt(raw);
        if (rc != SQLITE_OK) Fail("");
        // SQLite reports success with a null statement for text that holds only blanks or
        // comments, so this needs its own test after the result code.
        if (!stmt) throw EDatabaseError("The statement is empty (database " + QuotedStr(FFileName) + ")");
        // SQLite compiles only the first statement and points tail at the rest. Without this test
        // "SELECT 1; SELECT 2" would quietly drop its second half.
        if (tail && !OnlyBlanksAndComments(tail))
            throw EDatabaseError("The statement holds more than one statement (database " + QuotedStr(FFileName) + ")");
        return stmt;
    }

    bool Step(sqlite3_stmt* stmt, const String& table) const {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // Any result other than a row or the end, a busy or damaged database for instance, ends in
        // an exception, so callers can loop on the result alone.
        Fail(table);
    }

    String FFileName;
    TDbHandle FDb;
};

String UpperAscii(const String& s) {
    String u = s;
    // The cast keeps bytes above 0x7F within the range toupper accepts.
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

} // namespace

std::unique_ptr<TDbConnection> TSQLiteDriver::Connect(const String& FileName) {
    std::error_code ec;
    // SQLite would take a folder or a missing file for an empty database; neither is one here.
    if (!std::filesystem::is_regular_file(FileName, ec))
        throw EDatabaseError("Database file " + QuotedStr(FileName) + " not found");
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(FileUri(FileName).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // Taken over before the result is checked, because SQLite usually gives a handle even when
    // opening fails, and that handle has to be closed too.
    TDbHandle db(raw);
    if (rc != SQLITE_OK)
        throw EDatabaseError(String(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)) + " in database " + QuotedStr(FileName));
    // The file is read only when asked; this finds a file that is no database at once.
    sqlite3_stmt* probe = nullptr;
    const int prc = sqlite3_prepare_v2(db.get(), "SELECT 1 FROM sqlite_master LIMIT 1", -1, &probe, nullptr);
    // Declared after db, so when the next line throws, the statement is finalized before the
    // handle is closed.
    TStatement guard(probe);
    if (prc != SQLITE_OK) throw EDatabaseError(String(sqlite3_errmsg(db.get())) + " in database " + QuotedStr(FileName));
    return std::make_unique<TSQLiteConnection>(FileName, std::move(db));
}

TFieldTypeAndSize FieldTypeOfDeclaredType(const String& DeclaredType) {
    const String upper = UpperAscii(Trim(DeclaredType));
    const size_t paren = upper.find('(');
    // Without a parenthesis, paren is npos and the whole text is the name.
    const String name = Trim(upper.substr(0, paren));
    Longint length = 0;
    if (paren != String::npos) {
        const size_t close = upper.find_first_of(",)", paren);
        try {
            // For "VARCHAR(20)" paren is 7 and close is 10, so the 2 characters from position 8
            // give 20. "DECIMAL(10,2)" stops at the comma and gives 10. "VARCHAR(MAX)" does not
            // convert, so its length falls back to 0 and later to 255.
            length = StrToInt(Trim(upper.substr(paren + 1, close == String::npos ? String::npos : close - paren - 1)));
        } catch (const EConvertError&) {
            length = 0;
        }
        if (length < 0) length = 0;
    }
    struct TNamed {
        const char* Name;
        TFieldType Type;
    };
    static const TNamed named[] = {
        {"BOOLEAN", ftBoolean},   {"BOOL", ftBoolean},      {"DATE", ftDate},         {"DATETIME", ftDateTime},
        {"TIMESTAMP", ftDateTime}, {"CURRENCY", ftCurrency}, {"MONEY", ftCurrency},    {"SMALLINT", ftSmallint},
        {"TINYINT", ftSmallint},   {"INT2", ftSmallint},
    };
    // Whole names are matched before the substring tests; otherwise TINYINT would be caught by INT
    // and become ftInteger, and DATETIME would end as ftFloat.
    for (const TNamed& n : named)
        if (name == n.Name) return {n.Type, 0};
    const auto has = [&](const char* part) { return name.find(part) != String::npos; };
    // The order of these tests decides mixed names: "FLOATING POINT" contains INT and so becomes
    // ftInteger. The length is used only for CHAR types.
    if (has("INT")) return {ftInteger, 0};
    if (has("CHAR")) return {ftString, length > 0 ? length : 255};
    if (has("CLOB") || has("TEXT")) return {ftMemo, 0};
    if (has("BLOB") || name.empty()) return {ftBlob, 0};
    return {ftFloat, 0};
}
