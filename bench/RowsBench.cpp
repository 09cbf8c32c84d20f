// The designer reads one record: the values of a data-aware control's field property, listed by
// the host on a form whose table is stored active, cost the same for a table of a million rows as
// for one of ten, in time and in peak memory. Both databases are made here, in a scratch folder,
// each with the same form beside it; the pairs run in turn, so a drift of the machine falls on both.
#include "BigForms.h"
#include "Figures.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace {

using namespace QunlyxBench;

constexpr int RowsPairs = 41;

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("cannot make the benchmark's database: " + message);
    }
}

// A table of readings as the example's, of `rows` rows with distinct values.
void WriteDatabase(const std::string& path, int rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot make " + path);
    }
    try {
        Exec(db, "CREATE TABLE Readings (ReadingId INTEGER PRIMARY KEY, Taken DATETIME NOT NULL, Temperature DOUBLE,"
                 " ImpedanceRe DOUBLE, ImpedanceIm DOUBLE, Cost CURRENCY);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) + ")"
                 " INSERT INTO Readings SELECT i, datetime(1798761600 + i * 600, 'unixepoch'), 10 + (i % 250) / 10.0,"
                 " 50 + (i % 97) / 4.0, -12 + (i % 31) / 2.0, (i % 1000) / 100.0 FROM n;");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

// A form with the table stored active, a data source and a complex edit bound to two of its fields.
void WriteForm(const std::string& path, const std::string& database) {
    std::ofstream(path, std::ios::binary) << "object RowsForm: TForm\n"
                                             "  object Impedance: TQUNDbComplexEdit\n"
                                             "    Left = 16\n"
                                             "    Top = 16\n"
                                             "    Width = 160\n"
                                             "    Height = 21\n"
                                             "    DataSource = ReadingsSource\n"
                                             "    DataFieldReal = 'ImpedanceRe'\n"
                                             "    DataFieldImaginary = 'ImpedanceIm'\n"
                                             "  end\n"
                                             "  object Readings: TTable\n"
                                             "    Active = True\n"
                                             "    DatabaseName = '"
                                          << database
                                          << "'\n"
                                             "    TableName = 'Readings'\n"
                                             "  end\n"
                                             "  object ReadingsSource: TDataSource\n"
                                             "    DataSet = Readings\n"
                                             "  end\n"
                                             "end\n";
}

std::vector<std::pair<TFigure, TSamples>> ListValues() {
    const TScratchFolder folder;
    const TScratchRegistry registry;
    const std::string run = BinDir() + "/qunlyx-bench-run", ide = BinDir() + "/qunlyx-ide";
    std::vector<std::string> commands[2];
    for (int side = 0; side < 2; ++side) {
        const std::string name = side == 0 ? "Million" : "Ten";
        WriteDatabase(folder.File(name + ".db"), side == 0 ? 1000000 : 10);
        WriteForm(folder.File(name + ".dfm"), name + ".db");
        commands[side] = {run, ide, "values", folder.File(name + ".dfm"), "Impedance", "DataFieldReal"};
        // Once each before the samples: the files are then in the page cache for both alike.
        const std::string listed = RunProgram({ide, "values", folder.File(name + ".dfm"), "Impedance", "DataFieldReal"});
        if (listed.find("ImpedanceRe") == std::string::npos)
            throw std::runtime_error("the host did not list the table's fields: " + listed);
    }
    TSamples time, memory;
    for (int i = 0; i < RowsPairs; ++i) {
        for (int side = 0; side < 2; ++side) {
            std::istringstream figures(RunProgram(commands[side]));
            double wall = 0, peak = 0;
            figures >> wall >> peak;
            (side == 0 ? time.Ours : time.Base).push_back(wall);
            (side == 0 ? memory.Ours : memory.Base).push_back(peak);
        }
    }
    return {{{"S5-rows", 1.5}, time}, {{"S5-rows-memory", 1.5}, memory}};
}

const bool Registered = [] {
    AddProcessFigures("S5-rows", ListValues);
    return true;
}();

} // namespace
