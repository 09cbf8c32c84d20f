// A designed dataset reads its first record when it opens and reads on only as its current
// record moves: a bound control follows First, Next, Prior, Last and MoveBy, a component that
// reads a whole column still gets all of it, and between moves no lock keeps another program
// from writing the database.
#include "DataAwareFixture.h"
#include "QUNLYXDBLabels.h"
#include "QUNLYXDBNonVis.h"
#include "db/SQLiteDriver.h"

#include <functional>

using namespace QUNLYXDBLabels;
using namespace QUNLYXDBNonVis;

namespace {

// SQLite, counting the rows its cursors hand to the datasets.
class TRowCountingDriver : public TDbDriver {
public:
    Int64 Rows = 0;

    std::unique_ptr<TDbConnection> Connect(const String& FileName) override {
        return std::make_unique<TConnection>(*this, FSQLite.Connect(FileName));
    }

private:
    class TCursor : public TDataSetCursor {
    public:
        TCursor(TRowCountingDriver& driver, std::unique_ptr<TDataSetCursor> cursor)
            : FDriver(driver), FCursor(std::move(cursor)) {}
        TPiece Read(Int64 Skip, Int64 Need, Int64 Want) override {
            TPiece piece = FCursor->Read(Skip, Need, Want);
            FDriver.Rows += static_cast<Int64>(piece.Rows.size());
            return piece;
        }

    private:
        TRowCountingDriver& FDriver;
        std::unique_ptr<TDataSetCursor> FCursor;
    };

    class TConnection : public TDbConnection {
    public:
        TConnection(TRowCountingDriver& driver, std::unique_ptr<TDbConnection> sqlite)
            : FDriver(driver), FSQLite(std::move(sqlite)) {}
        String FileName() const override { return FSQLite->FileName(); }
        std::vector<String> TableNames() override { return FSQLite->TableNames(); }
        std::vector<TDbColumn> TableColumns(const String& Table) override { return FSQLite->TableColumns(Table); }
        std::vector<TDbColumn> QueryColumns(const String& Sql) override { return FSQLite->QueryColumns(Sql); }
        TDbRows TableRows(const String& Table, const TDataSetLimits& Limits) override {
            TDbRows rows = FSQLite->TableRows(Table, Limits);
            FDriver.Rows += static_cast<Int64>(rows.size());
            return rows;
        }
        TDbRows QueryRows(const String& Sql, const TDataSetLimits& Limits) override {
            TDbRows rows = FSQLite->QueryRows(Sql, Limits);
            FDriver.Rows += static_cast<Int64>(rows.size());
            return rows;
        }
        std::unique_ptr<TDataSetCursor> OpenTable(const String& Table, const TDataSetLimits& Limits) override {
            return std::make_unique<TCursor>(FDriver, FSQLite->OpenTable(Table, Limits));
        }
        std::unique_ptr<TDataSetCursor> OpenQuery(const String& Sql, const TDataSetLimits& Limits) override {
            return std::make_unique<TCursor>(FDriver, FSQLite->OpenQuery(Sql, Limits));
        }

    private:
        TRowCountingDriver& FDriver;
        std::unique_ptr<TDbConnection> FSQLite;
    };

    TSQLiteDriver FSQLite;
};

constexpr int TableRows = 5000;

class ReadingOn : public DataAwareTest {
public:
    void SetUp() override {
        DataAwareTest::SetUp();
        SetDbDriver(&Driver);
        // Record n holds n in id and n / 4 in x; the file is in the rollback journal's mode.
        File = MakeDatabase("many.db", "CREATE TABLE many (id INTEGER, x REAL);"
                                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                           std::to_string(TableRows) + ") INSERT INTO many SELECT i, i / 4.0 FROM n;");
        OpenTable(File, "many");
        // The fixture's table opened running, reading every row; the designer's reads from here.
        Table->Close();
        Table->SetDesigning(true);
        Driver.Rows = 0;
        Table->Open();
        Label = Bound<TQUNDBLabel>();
        Label->SetDataField("id");
    }
    void TearDown() override {
        Form.reset();
        SetDbDriver(nullptr);
        ResetDesignLimits();
        DataAwareTest::TearDown();
    }

    TRowCountingDriver Driver;
    String File;
    TQUNDBLabel* Label = nullptr;
};

} // namespace

TEST_F(ReadingOn, OpeningReadsTheFirstRecordAndTheControlFollowsEveryMove) {
    EXPECT_EQ(Driver.Rows, 1) << "opening read more than the current record";
    EXPECT_EQ(Table->RowsRead(), 1);
    EXPECT_EQ(Label->Caption(), "1");
    const struct {
        const char* Move;
        std::function<void(TDataSet&)> Do;
        int RecNo;
        bool Eof, Bof;
    } moves[] = {
        {"Next", [](TDataSet& t) { t.Next(); }, 2, false, false},
        {"MoveBy(98)", [](TDataSet& t) { EXPECT_EQ(t.MoveBy(98), 98); }, 100, false, false},
        {"Prior", [](TDataSet& t) { t.Prior(); }, 99, false, false},
        {"First", [](TDataSet& t) { t.First(); }, 1, false, true},
        {"Prior on the first", [](TDataSet& t) { t.Prior(); }, 1, false, true},
        {"MoveBy(-5) on the first", [](TDataSet& t) { EXPECT_EQ(t.MoveBy(-5), 0); }, 1, false, true},
        {"Last", [](TDataSet& t) { t.Last(); }, TableRows, true, false},
        {"Prior from the last", [](TDataSet& t) { t.Prior(); }, TableRows - 1, false, false},
        {"Next onto the last", [](TDataSet& t) { t.Next(); }, TableRows, false, false},
        {"Next past the last", [](TDataSet& t) { t.Next(); }, TableRows, true, false},
        {"MoveBy(-10) from the last", [](TDataSet& t) { EXPECT_EQ(t.MoveBy(-10), -10); }, TableRows - 10, false, false},
        {"MoveBy(20) past the last", [](TDataSet& t) { EXPECT_EQ(t.MoveBy(20), 10); }, TableRows, true, false},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.Move);
        m.Do(*Table);
        EXPECT_EQ(Table->RecNo(), m.RecNo);
        EXPECT_EQ(Label->Caption(), IntToStr(static_cast<Int64>(m.RecNo)));
        EXPECT_EQ(Table->FieldByName("x")->AsFloat(), m.RecNo / 4.0);
        EXPECT_EQ(Table->Eof(), m.Eof);
        EXPECT_EQ(Table->Bof(), m.Bof);
    }
    EXPECT_EQ(Table->RecordCount(), TableRows);
    // Every row was read from the database once, however often the dataset started its
    // statement again to read on.
    EXPECT_EQ(Driver.Rows, TableRows);
}

TEST_F(ReadingOn, MovingReadsNoFurtherThanTheRecordItMovesTo) {
    Table->MoveBy(9);
    EXPECT_EQ(Table->RecNo(), 10);
    // Reading on takes a piece that grows with what has been read, never the rest of the table.
    EXPECT_LE(Table->RowsRead(), 65);
    EXPECT_EQ(Driver.Rows, Table->RowsRead());
    while (Table->RecNo() < 200) Table->Next();
    EXPECT_LT(Table->RowsRead(), 2 * 200 + 64);
    EXPECT_FALSE(Table->Eof());
}

TEST_F(ReadingOn, AColumnComponentReadsTheWholeColumnAndPutsTheRecordBack) {
    Table->MoveBy(2);
    auto* stats = Bound<TQUNDBDescStats>();
    stats->SetDataField("x");
    EXPECT_EQ(stats->Count(), TableRows);
    EXPECT_DOUBLE_EQ(stats->Mean(), (TableRows + 1) / 8.0);
    EXPECT_EQ(Table->RecNo(), 3);
    EXPECT_EQ(Label->Caption(), "3");
}

TEST_F(ReadingOn, AnOpenDataSetLetsAnotherProgramWriteAndNeverWritesItself) {
    Table->MoveBy(70);  // past the first piece, the statement's result not read to its end
    const String before = FileBytes(File);
    Table->Next();
    EXPECT_EQ(FileBytes(File), before) << "reading on wrote the database";
    // Another program writes at once, without waiting: the dataset holds no lock between moves.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((Folder / File).string().c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 0);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(other, "UPDATE many SET x = -1 WHERE id = 4000", nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(other);
    // What was written is seen by the rows read after it.
    Table->MoveBy(4000 - Table->RecNo());
    EXPECT_EQ(Table->FieldByName("x")->AsFloat(), -1);
}

TEST_F(ReadingOn, AColumnLongerThanTheDesignerReadsHasNoValuesThereAndTheRecordStays) {
    SetDesignLimits({60000, 100, 0});
    Table->Close();
    Table->Open();
    Table->Next();
    auto* stats = Bound<TQUNDBDescStats>();
    stats->SetDataField("x");  // as a stored form sets it: nothing raises
    EXPECT_EQ(stats->Count(), 0);
    EXPECT_TRUE(Table->Active());
    EXPECT_EQ(Table->RecNo(), 2);
    EXPECT_EQ(Label->Caption(), "2");
    // The user's own move past the limits is told why it stops.
    EXPECT_THROW(Table->Last(), EDatabaseLimit);
}
