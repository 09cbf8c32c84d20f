#include "db/DBDriver.h"

#include "db/SQLiteDriver.h"

namespace {

TDbDriver* CurrentDriver = nullptr;

} // namespace

std::unique_ptr<TDataSetCursor> TDbConnection::OpenTable(const String& Table, const TDataSetLimits& Limits) {
    return WholeResultCursor([this, Table, Limits] { return TableRows(Table, Limits); });
}

std::unique_ptr<TDataSetCursor> TDbConnection::OpenQuery(const String& Sql, const TDataSetLimits& Limits) {
    return WholeResultCursor([this, Sql, Limits] { return QueryRows(Sql, Limits); });
}

TDbDriver& DbDriver() {
    static TSQLiteDriver sqlite;
    return CurrentDriver ? *CurrentDriver : sqlite;
}

void SetDbDriver(TDbDriver* Driver) { CurrentDriver = Driver; }
