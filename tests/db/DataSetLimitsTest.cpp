// Hostile statements in a form: a designing dataset reads within limits, stays closed when it
// cannot open within them and stays on its record when it cannot read on within them, and under
// TKeepDataSetsClosed no dataset opens or reaches its database at all.
#include "DbFixture.h"

#include "rtl/Filer.h"
#include "rtl/ObjectText.h"

#include <functional>

namespace {

const char* const Endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c)\n";

class TLimitsForm : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TLimitsForm);

    TQuery* Query1 = nullptr;
    TTable* Table1 = nullptr;
};

IMPLEMENT_METACLASS(TLimitsForm, TComponent,
    .Field("Query1", &TLimitsForm::Query1)
    .Field("Table1", &TLimitsForm::Table1))

// A form whose query, of these lines, and table are stored active.
String ActiveForm(const String& database, const std::vector<String>& sql, const String& table) {
    String lines;
    for (const String& line : sql) lines += (lines.empty() ? "" : "\n") + ("      '" + line + "'");
    return "object Form1: TLimitsForm\n"
           "  object Query1: TQuery\n"
           "    Active = True\n"
           "    DatabaseName = '" + database + "'\n"
           "    SQL.Strings = (\n" + lines + ")\n"
           "  end\n"
           "  object Table1: TTable\n"
           "    Active = True\n"
           "    DatabaseName = '" + database + "'\n"
           "    TableName = '" + table + "'\n"
           "  end\n"
           "end\n";
}

class DataSetLimits : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        RegisterClass(&TLimitsForm::Class());
        SetDatabaseFolder(Folder.string());
        unsetenv("VCLDB40_DESIGN_LIMITS");
        Database = MakeDatabase("hostile.db",
                                String("CREATE VIEW endless AS ") + Endless + "SELECT x FROM c;"
                                "CREATE VIEW sorted AS " + Endless + "SELECT x FROM c ORDER BY x DESC;"
                                "CREATE TABLE wide (b BLOB);"
                                "INSERT INTO wide VALUES (zeroblob(600000)), (zeroblob(600000)), (zeroblob(600000)), (zeroblob(600000));"
                                "CREATE TABLE people (id INTEGER, name TEXT);"
                                "INSERT INTO people VALUES (1, 'Ada');");
    }
    void TearDown() override {
        ResetDesignLimits();
        unsetenv("VCLDB40_DESIGN_LIMITS");
        UnRegisterClass(&TLimitsForm::Class());
        DbTest::TearDown();
    }
    // A designing dataset of the hostile database: a query of Sql over the endless rows, or the
    // table or view named Table.
    static std::unique_ptr<TDBDataSet> Hostile(const char* Sql, const char* Table) {
        std::unique_ptr<TDBDataSet> dataSet;
        if (Sql) {
            auto* query = new TQuery(nullptr);
            query->SQL()->Add(String(Endless) + Sql);
            dataSet.reset(query);
        } else {
            auto* table = new TTable(nullptr);
            table->SetTableName(Table);
            dataSet.reset(table);
        }
        dataSet->SetName("Hostile");
        dataSet->SetDatabaseName("hostile.db");
        dataSet->SetDesigning(true);
        return dataSet;
    }
    String Database;
};

} // namespace

TEST_F(DataSetLimits, ADesigningDataSetStopsAtTheLimitItReachesAndStaysClosed) {
    constexpr Int64 MiB = Int64(1) << 20;
    const struct {
        TDataSetLimits Limits;
        const char* Sql;    // a query's statement, or
        const char* Table;  // a table's name
        TDataSetLimit Reached;
        const char* Limit;
    } cases[] = {
        // One row, never given: only the clock stops it.
        {{1, 0, 0}, "SELECT count(*) FROM c", nullptr, dlTime, "1 ms"},
        // The engine's sort holds every row before it gives one.
        {{60000, 0, MiB}, "SELECT x FROM c ORDER BY x DESC", nullptr, dlBytes, "1 MiB"},
        {{60000, 0, MiB}, nullptr, "sorted", dlBytes, "1 MiB"},
        {{60000, 0, MiB}, "SELECT randomblob(2000000)", nullptr, dlBytes, "1 MiB"},
    };
    const sqlite3_int64 hardBefore = sqlite3_hard_heap_limit64(-1), softBefore = sqlite3_soft_heap_limit64(-1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sql ? c.Sql : c.Table);
        SetDesignLimits(c.Limits);
        const std::unique_ptr<TDBDataSet> dataSet = Hostile(c.Sql, c.Table);
        try {
            dataSet->Open();
            ADD_FAILURE() << "opened with " << dataSet->RecordCount() << " rows";
        } catch (const EDatabaseLimit& e) {
            EXPECT_EQ(e.Limit(), c.Reached) << e.Message();
            EXPECT_EQ(e.Message().rfind(String("Hostile: opening stopped at the designer's limit of ") + c.Limit + " (", 0), 0)
                << e.Message();
            EXPECT_NE(e.Message().find("database '" + Database + "'); the dataset stays closed"), String::npos) << e.Message();
        }
        EXPECT_FALSE(dataSet->Active());
        EXPECT_EQ(dataSet->FieldCount(), 0);
        // The engine's process-wide caps are its own again.
        EXPECT_EQ(sqlite3_hard_heap_limit64(-1), hardBefore);
        EXPECT_EQ(sqlite3_soft_heap_limit64(-1), softBefore);
    }
}

TEST_F(DataSetLimits, ADesigningDataSetThatCannotReadOnWithinTheLimitsStaysOnItsRecord) {
    constexpr Int64 MiB = Int64(1) << 20;
    const struct {
        TDataSetLimits Limits;
        const char* Sql;    // a query's statement, or
        const char* Table;  // a table's name
        TDataSetLimit Reached;
        const char* Limit;
        const char* Where;  // what the message names besides the file
    } cases[] = {
        {{60000, 10, 0}, "SELECT x FROM c", nullptr, dlRows, "10 rows", ""},
        {{60000, 10, 0}, nullptr, "endless", dlRows, "10 rows", "table 'endless' in "},
        // Each value fits; together the rows read do not.
        {{60000, 0, 2 * MiB}, nullptr, "wide", dlBytes, "2 MiB", "table 'wide' in "},
    };
    const sqlite3_int64 hardBefore = sqlite3_hard_heap_limit64(-1), softBefore = sqlite3_soft_heap_limit64(-1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sql ? c.Sql : c.Table);
        SetDesignLimits(c.Limits);
        const std::unique_ptr<TDBDataSet> dataSet = Hostile(c.Sql, c.Table);
        // Opening reads the first record only, which is within every limit.
        dataSet->Open();
        ASSERT_TRUE(dataSet->Active());
        EXPECT_EQ(dataSet->RowsRead(), 1);
        dataSet->Next();
        EXPECT_EQ(dataSet->RecNo(), 2);
        for (const auto& move : std::vector<std::function<void()>>{[&] { dataSet->Last(); },
                                                                   [&] { dataSet->RecordCount(); },
                                                                   [&] { dataSet->MoveBy(1000); }}) {
            try {
                move();
                ADD_FAILURE() << "read on to record " << dataSet->RecNo();
            } catch (const EDatabaseLimit& e) {
                EXPECT_EQ(e.Limit(), c.Reached) << e.Message();
                EXPECT_EQ(e.Message(), String("Hostile: reading stopped at the designer's limit of ") + c.Limit + " (" +
                                           c.Where + "database '" + Database +
                                           "'); the dataset stays on record 2; VCLDB40_DESIGN_LIMITS sets the designer's limits");
            }
            EXPECT_TRUE(dataSet->Active());
            EXPECT_EQ(dataSet->RecNo(), 2);
        }
        EXPECT_EQ(sqlite3_hard_heap_limit64(-1), hardBefore);
        EXPECT_EQ(sqlite3_soft_heap_limit64(-1), softBefore);
        // Within roomier limits the same dataset reads on to its end.
        if (c.Table && String(c.Table) == "wide") {
            dataSet->Close();
            SetDesignLimits({60000, 0, 4 * MiB});
            dataSet->Open();
            EXPECT_EQ(dataSet->RecordCount(), 4);
            dataSet->Last();
            EXPECT_EQ(dataSet->RecNo(), 4);
        }
    }
}

TEST_F(DataSetLimits, RowsUpToTheLimitOpenAndAFormThatRunsReadsThemAll) {
    SetDesignLimits({60000, 10, Int64(1) << 20});
    for (bool designing : {true, false}) {
        SCOPED_TRACE(designing ? "designing" : "running");
        TQuery query(nullptr);
        query.SetDatabaseName("hostile.db");
        query.SQL()->Add(String(Endless) + "SELECT x FROM c LIMIT " + (designing ? "10" : "20"));
        query.SetDesigning(designing);
        query.Open();
        EXPECT_EQ(query.RecordCount(), designing ? 10 : 20);
        query.Last();
        EXPECT_EQ(query.FieldByName("x")->AsInteger(), designing ? 10 : 20);
    }
}

TEST_F(DataSetLimits, AStoredActiveDataSetPastALimitStaysClosedInTheDesignerAndStoredActive) {
    SetDesignLimits({60000, 10, Int64(1) << 20});
    const String recursive = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c)";
    const String text = ActiveForm("hostile.db", {recursive, "SELECT x FROM c ORDER BY x DESC"}, "sorted");
    const std::unique_ptr<TLimitsForm> designed = FormFromText<TLimitsForm>(text, true);
    for (TDataSet* dataSet : {static_cast<TDataSet*>(designed->Query1), static_cast<TDataSet*>(designed->Table1)}) {
        SCOPED_TRACE(dataSet->Name());
        EXPECT_FALSE(dataSet->Active());
        EXPECT_EQ(dataSet->LoadError().rfind(dataSet->Name() + ": opening stopped at the designer's limit of 1 MiB", 0), 0)
            << dataSet->LoadError();
    }
    // An endless result past the row limit opens on its first record.
    const std::unique_ptr<TLimitsForm> endless =
        FormFromText<TLimitsForm>(ActiveForm("hostile.db", {recursive, "SELECT x FROM c"}, "endless"), true);
    for (TDataSet* dataSet : {static_cast<TDataSet*>(endless->Query1), static_cast<TDataSet*>(endless->Table1)}) {
        SCOPED_TRACE(dataSet->Name());
        EXPECT_TRUE(dataSet->Active());
        EXPECT_EQ(dataSet->LoadError(), "");
        EXPECT_EQ(dataSet->FieldByName("x")->AsInteger(), 1);
    }
    EXPECT_EQ(FormText(designed.get()), text);
    // A form that runs gets its statement's rows, all of them: past the limits is not designing.
    SetDesignLimits({60000, 10, 0});
    const String finite = ActiveForm("hostile.db", {recursive, "SELECT x FROM c LIMIT 50"}, "people");
    EXPECT_EQ(FormFromText<TLimitsForm>(finite, false)->Query1->RecordCount(), 50);
}

TEST_F(DataSetLimits, WhileDataSetsAreKeptClosedNoneOpensOrConnectsAndAFormKeepsWhatItStores) {
    // A database that opens at once: only keeping closed explains a closed dataset.
    const String text = ActiveForm("hostile.db", {"SELECT name FROM people"}, "people");
    for (bool designing : {true, false}) {
        SCOPED_TRACE(designing ? "designing" : "running");
        const TKeepDataSetsClosed closed;
        const std::unique_ptr<TLimitsForm> form = FormFromText<TLimitsForm>(text, designing);
        for (TDataSet* dataSet : {static_cast<TDataSet*>(form->Query1), static_cast<TDataSet*>(form->Table1)}) {
            EXPECT_FALSE(dataSet->Active());
            EXPECT_TRUE(dataSet->MeantActive());
            EXPECT_EQ(dataSet->LoadError(), "");
            // Asked to open, by a setter as by the reader, it is only meant to be open.
            dataSet->Open();
            EXPECT_FALSE(dataSet->Active());
            try {
                TStringList names;
                dataSet->GetFieldNames(&names);
                ADD_FAILURE() << "read the columns of " << dataSet->Name();
            } catch (const EDatabaseError& e) {
                EXPECT_NE(e.Message().find(dataSet->Name() + ": the database is not opened while the form is only read"),
                          String::npos)
                    << e.Message();
            }
        }
        EXPECT_EQ(FormText(form.get()), text);
        // Closing is the user's word: it is stored.
        form->Table1->Close();
        EXPECT_FALSE(form->Table1->MeantActive());
        String closedText = text;
        closedText.erase(closedText.find("    Active = True\n", closedText.find("object Table1")), 18);
        EXPECT_EQ(FormText(form.get()), closedText);
    }
    // Scopes nest; once the last ends, a dataset meant to be open opens when asked.
    std::unique_ptr<TLimitsForm> form;
    {
        const TKeepDataSetsClosed outer;
        {
            const TKeepDataSetsClosed inner;
        }
        EXPECT_TRUE(TKeepDataSetsClosed::Active());
        form = FormFromText<TLimitsForm>(text, true);
    }
    EXPECT_FALSE(TKeepDataSetsClosed::Active());
    EXPECT_FALSE(form->Query1->Active());
    form->Query1->Open();
    EXPECT_TRUE(form->Query1->Active());
    EXPECT_EQ(form->Query1->FieldByName("name")->AsString(), "Ada");
}

TEST_F(DataSetLimits, TheUserSetsTheLimitsInTheEnvironmentAndAValueThatSaysNothingClearIsRefused) {
    constexpr Int64 KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024;
    const struct {
        const char* Text;
        TDataSetLimits Limits;
    } good[] = {
        {"", {2000, 100000, 64 * MiB}},
        {"rows=500", {2000, 500, 64 * MiB}},
        {" time = 10s , memory = 1GiB ", {10000, 100000, GiB}},
        {"time=250ms,rows=0,memory=0,", {250, 0, 0}},
        {"TIME=0,Memory=512kib", {0, 100000, 512 * KiB}},
        {"memory=4096", {2000, 100000, 4096}},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseDesignLimits(c.Text), c.Limits);
    }
    for (const char* text : {"rows=lots", "time=2", "time=1.5s", "memory=64MB", "speed=1", "rows", "rows=-1",
                             "time=5000000s", "rows=10,time=1h"}) {
        SCOPED_TRACE(text);
        try {
            ParseDesignLimits(text);
            ADD_FAILURE() << "taken";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message().rfind("VCLDB40_DESIGN_LIMITS: '", 0), 0) << e.Message();
            EXPECT_NE(e.Message().find("' is none of time=N (s, ms), rows=N, memory=N (KiB, MiB, GiB), 0 for no limit"),
                      String::npos)
                << e.Message();
        }
    }
    setenv("VCLDB40_DESIGN_LIMITS", "rows=3", 1);
    TQuery query(nullptr);
    query.SetName("Hostile");
    query.SetDatabaseName("hostile.db");
    query.SQL()->Add(String(Endless) + "SELECT x FROM c");
    query.SetDesigning(true);
    query.Open();
    try {
        query.Last();
        ADD_FAILURE() << "read to the end";
    } catch (const EDatabaseLimit& e) {
        EXPECT_NE(e.Message().find("limit of 3 rows"), String::npos) << e.Message();
        EXPECT_NE(e.Message().find("; VCLDB40_DESIGN_LIMITS sets the designer's limits"), String::npos) << e.Message();
    }
    query.Close();
    // What the program sets holds over the environment until it lets go.
    SetDesignLimits({60000, 5, 0});
    EXPECT_EQ(DesignLimits().Rows, 5);
    ResetDesignLimits();
    EXPECT_EQ(DesignLimits().Rows, 3);
    // A value that says nothing clear opens no designing dataset, and says why.
    setenv("VCLDB40_DESIGN_LIMITS", "rows=many", 1);
    EXPECT_THROW(query.Open(), EDatabaseError);
    EXPECT_FALSE(query.Active());
}
