// A form whose datasets hold statements that never end: the form tools run none of them and
// keep them stored active, and the designer's own opening stops at its limits with a message.
#include "IdeFixture.h"
#include "Session.h"
#include "db/SQLiteDriver.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>

using namespace QunlyxIde;

namespace {

// SQLite, counting the connections the datasets ask for.
class TCountingDriver : public TDbDriver {
public:
    std::unique_ptr<TDbConnection> Connect(const String& FileName) override {
        ++Connects;
        return FSQLite.Connect(FileName);
    }
    int Connects = 0;

private:
    TSQLiteDriver FSQLite;
};

class HostileDatabase : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        // Small enough that a dataset opened by mistake is stopped at once rather than hanging.
        SetDesignLimits({60000, 10, Int64(1) << 20});
        SetDbDriver(&Driver);
        Database = (Folder / "hostile.db").string();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Database.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE VIEW endless AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) "
                               "SELECT x FROM c;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        Form = (Folder / "hostile.dfm").string();
        std::ofstream(Form, std::ios::binary) << Stored;
    }
    void TearDown() override {
        SetDbDriver(nullptr);
        ResetDesignLimits();
        IdeTest::TearDown();
    }

    TResult Shell(const String& script) { return ShellRun({}, script, DefaultDesignPackages()); }
    static String Read(const String& file) {
        std::ifstream in(file, std::ios::binary);
        return String((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static size_t StoredActive(const String& text) {
        size_t count = 0;
        for (size_t at = text.find("Active = True"); at != String::npos; at = text.find("Active = True", at + 1)) ++count;
        return count;
    }

    const String Stored = "object Hostile: THostile\n"
                          "  object Endless: TQuery\n"
                          "    Active = True\n"
                          "    DatabaseName = 'hostile.db'\n"
                          "    SQL.Strings = (\n"
                          "      'WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c)'\n"
                          "      'SELECT x FROM c')\n"
                          "  end\n"
                          "  object Forever: TTable\n"
                          "    Active = True\n"
                          "    DatabaseName = 'hostile.db'\n"
                          "    TableName = 'endless'\n"
                          "  end\n"
                          "  object Counting: TQuery\n"
                          "    DatabaseName = 'hostile.db'\n"
                          "    SQL.Strings = (\n"
                          "      'SELECT count(*) AS n FROM endless')\n"
                          "  end\n"
                          "  object EndlessSource: TDataSource\n"
                          "    DataSet = Endless\n"
                          "  end\n"
                          "  object Complex: TQUNDbComplexEdit\n"
                          "    DataSource = EndlessSource\n"
                          "  end\n"
                          "end\n";
    TCountingDriver Driver;
    String Database, Form;
};

} // namespace

TEST_F(HostileDatabase, TheFormToolsRunNoStatementAndKeepActiveAsStored) {
    const String database = Read(Database);
    const TResult check = Ide({"check", Form});
    EXPECT_EQ(check.Code, 0) << check.Out << check.Err;
    const TResult format = Ide({"format", Form});
    EXPECT_EQ(format.Code, 0) << format.Err;
    const String formatted = Read(Form);
    EXPECT_EQ(StoredActive(formatted), 2u) << formatted;
    const String binary = (Folder / "hostile.bin").string(), text = (Folder / "again.dfm").string();
    for (const auto& [from, to] : {std::pair{Form, binary}, std::pair{binary, text}}) {
        const TResult convert = Ide({"convert", from, to});
        EXPECT_EQ(convert.Code, 0) << convert.Err;
    }
    EXPECT_EQ(Read(text), formatted);
    // Theirs gives the form a caption; ours and the base are the formatted form.
    const String theirs = (Folder / "theirs.dfm").string(), base = (Folder / "base.dfm").string();
    std::ofstream(base, std::ios::binary) << formatted;
    String changed = formatted;
    changed.insert(changed.find('\n') + 1, "  Caption = 'Theirs'\n");
    std::ofstream(theirs, std::ios::binary) << changed;
    const TResult merge = Ide({"merge-driver", base, Form, theirs, "hostile.dfm"});
    EXPECT_EQ(merge.Code, 0) << merge.Err;
    EXPECT_NE(Read(Form).find("Caption = 'Theirs'"), String::npos) << Read(Form);
    EXPECT_EQ(StoredActive(Read(Form)), 2u) << Read(Form);
    // None of them so much as connected to the database.
    EXPECT_EQ(Driver.Connects, 0);
    EXPECT_EQ(Read(Database), database);
}

TEST_F(HostileDatabase, TheDesignersOpeningStopsAtItsLimitsAndTheFormStaysStoredActive) {
    const String database = Read(Database);
    const TResult opened = Shell("open " + Form + "\nvalues Complex DataFieldReal\nsave\n");
    ASSERT_EQ(opened.Code, 0) << opened.Err;
    // An endless result opens on its first record: the designer reads no further.
    EXPECT_EQ(opened.Out.find("does not open"), String::npos) << opened.Out;
    EXPECT_NE(opened.Out.find("\nx\n"), String::npos) << opened.Out;
    EXPECT_EQ(StoredActive(Read(Form)), 2u) << Read(Form);
    // Opened by the user, a count that never ends is stopped by the clock, and nothing is stored.
    SetDesignLimits({1, 0, 0});
    const String before = Read(Form);
    const TResult set = Ide({"set", Form, "Counting", "Active", "True"});
    EXPECT_EQ(set.Code, 1);
    EXPECT_NE(set.Err.find("EDatabaseLimit: Counting: opening stopped at the designer's limit of 1 ms"), String::npos)
        << set.Err;
    EXPECT_EQ(Read(Form), before);
    EXPECT_EQ(Read(Database), database);
}
