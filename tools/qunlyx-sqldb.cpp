// qunlyx-sqldb: makes an SQLite database from an SQL script at build time.
//
//   qunlyx-sqldb SCRIPT.sql OUT.db
//
// The script runs in one transaction on a new file beside OUT.db, which then replaces OUT.db:
// a script with an error leaves no database behind, and never half of one. The new file's name
// is the process's own, as two builds of one tree may write the tree's copy at the same time.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "qunlyx-sqldb: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qunlyx-sqldb SCRIPT.sql OUT.db\n");
        return 2;
    }
    const std::filesystem::path script = argv[1], out = argv[2];
    std::ifstream in(script, std::ios::binary);
    if (!in) return Fail("cannot read " + script.string());
    std::ostringstream text;
    text << in.rdbuf();
    const std::filesystem::path temporary = out.string() + "." + std::to_string(getpid()) + ".new";
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return Fail(temporary.string() + ": " + message);
    }
    char* error = nullptr;
    const std::string sql = "BEGIN;\n" + text.str() + "\nCOMMIT;";
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        std::filesystem::remove(temporary, ignored);
        return Fail(script.string() + ": " + message);
    }
    std::filesystem::rename(temporary, out);
    return 0;
}
