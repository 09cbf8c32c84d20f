#include "db/SQLiteDriver.h"

#include "rtl/Streams.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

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
    String quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

bool OnlyBlanksAndComments(const char* p) {
    while (*p) {
        if (std::isspace(static_cast<unsigned char>(*p)) || *p == ';') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n') ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            p += 2;
            while (*p && !(p[0] == '*' && p[1] == '/')) ++p;
            if (*p) p += 2;
        } else {
            return false;
        }
    }
    return true;
}

class TSQLiteConnection : public TDbConnection {
public:
    TSQLiteConnection(String fileName, TDbHandle db) : FFileName(std::move(fileName)), FDb(std::move(db)) {}

    String FileName() const override { return FFileName; }

    std::vector<String> TableNames() override {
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
            const char* type = sqlite3_column_decltype(stmt.get(), i);
            columns.push_back(TDbColumn{name ? name : "", type ? type : "", false});
        }
        return columns;
    }

    TDbRows TableRows(const String& Table) override {
        TableColumns(Table);  // a table that is not there is named as such, not as a syntax error
        TStatement stmt = Prepare("SELECT * FROM " + QuoteIdentifier(Table), Table);
        return Rows(stmt.get(), Table);
    }

    TDbRows QueryRows(const String& Sql) override {
        TStatement stmt = PrepareQuery(Sql);
        if (!sqlite3_stmt_readonly(stmt.get()))
            throw EDatabaseError("The statement would change database " + QuotedStr(FFileName) +
                                 "; a dataset only runs statements that read");
        return Rows(stmt.get(), "");
    }

private:
    [[noreturn]] void Fail(const String& table) const {
        String message = sqlite3_errmsg(FDb.get());
        if (!table.empty()) message += " (table " + QuotedStr(table) + ")";
        throw EDatabaseError(message + " in database " + QuotedStr(FFileName));
    }

    TStatement Prepare(const String& sql, const String& table) const {
        sqlite3_stmt* raw = nullptr;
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
        if (!stmt) throw EDatabaseError("The statement is empty (database " + QuotedStr(FFileName) + ")");
        if (tail && !OnlyBlanksAndComments(tail))
            throw EDatabaseError("The statement holds more than one statement (database " + QuotedStr(FFileName) + ")");
        return stmt;
    }

    bool Step(sqlite3_stmt* stmt, const String& table) const {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(table);
    }

    static String Text(sqlite3_stmt* stmt, int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return text ? String(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : String();
    }

    TDbRows Rows(sqlite3_stmt* stmt, const String& table) const {
        TDbRows rows;
        const int count = sqlite3_column_count(stmt);
        while (Step(stmt, table)) {
            std::vector<TFieldValue>& row = rows.emplace_back();
            row.reserve(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER: row.emplace_back(static_cast<Int64>(sqlite3_column_int64(stmt, i))); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt, i)); break;
                case SQLITE_TEXT: row.emplace_back(Text(stmt, i)); break;
                case SQLITE_BLOB: {
                    const auto* data = static_cast<const Byte*>(sqlite3_column_blob(stmt, i));
                    const int size = sqlite3_column_bytes(stmt, i);
                    row.emplace_back(std::vector<Byte>(data, data + size));
                    break;
                }
                default: row.emplace_back(std::monostate{});
                }
            }
        }
        return rows;
    }

    String FFileName;
    TDbHandle FDb;
};

String UpperAscii(const String& s) {
    String u = s;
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
    TDbHandle db(raw);
    if (rc != SQLITE_OK)
        throw EDatabaseError(String(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)) + " in database " + QuotedStr(FileName));
    // The file is read only when asked; this finds a file that is no database at once.
    sqlite3_stmt* probe = nullptr;
    const int prc = sqlite3_prepare_v2(db.get(), "SELECT 1 FROM sqlite_master LIMIT 1", -1, &probe, nullptr);
    TStatement guard(probe);
    if (prc != SQLITE_OK) throw EDatabaseError(String(sqlite3_errmsg(db.get())) + " in database " + QuotedStr(FileName));
    return std::make_unique<TSQLiteConnection>(FileName, std::move(db));
}

TFieldTypeAndSize FieldTypeOfDeclaredType(const String& DeclaredType) {
    const String upper = UpperAscii(Trim(DeclaredType));
    const size_t paren = upper.find('(');
    const String name = Trim(upper.substr(0, paren));
    Longint length = 0;
    if (paren != String::npos) {
        const size_t close = upper.find_first_of(",)", paren);
        try {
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
    for (const TNamed& n : named)
        if (name == n.Name) return {n.Type, 0};
    const auto has = [&](const char* part) { return name.find(part) != String::npos; };
    if (has("INT")) return {ftInteger, 0};
    if (has("CHAR")) return {ftString, length > 0 ? length : 255};
    if (has("CLOB") || has("TEXT")) return {ftMemo, 0};
    if (has("BLOB") || name.empty()) return {ftBlob, 0};
    return {ftFloat, 0};
}
