#include "db/DBDriver.h"

#include "db/SQLiteDriver.h"

namespace {
TDbDriver* CurrentDriver = nullptr;
}

TDbDriver& DbDriver() {
    static TSQLiteDriver sqlite;
    return CurrentDriver ? *CurrentDriver : sqlite;
}

void SetDbDriver(TDbDriver* Driver) { CurrentDriver = Driver; }
