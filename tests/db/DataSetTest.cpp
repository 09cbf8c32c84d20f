// Datasets over SQLite files the tests make: what they read, in which order, and what they
// refuse.
#include "DbFixture.h"

#include <fstream>

using Names = std::vector<String>;

namespace {

// Counts what a data source tells the controls bound to it.
class TCountingLink : public TDataLink {
public:
    // Also counts being attached to a source or given a dataset, even when the link is inactive
    // before and after; the data link test below relies on that.
    int ActiveChanges = 0;
    // Moves of the cursor that reach the link; a move made while its source is disabled is not
    // counted.
    int RecordChanges = 0;

protected:
    void ActiveChanged() override { ++ActiveChanges; }
    void RecordChanged() override { ++RecordChanges; }
};

// The two iterators cannot become Bytes, so the braces pick the vector's range constructor and the
// whole file is copied. A file that cannot be opened gives an empty vector, not an error.
std::vector<Byte> FileBytes(const String& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// Field definitions and field objects are separate things: listing the names fills FieldDefs with
// three entries while FieldCount stays 0, because no field object is made before the table opens.
TEST_F(DbTest, AnInactiveTableGivesItsColumnsInTableOrderWithoutOpening) {
    TTable table(nullptr);
    table.SetDatabaseName(MakePeople());
    table.SetTableName("people");
    EXPECT_EQ(FieldNames(table), (Names{"id", "name", "salary"}));
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.FieldCount(), 0);
    // An assertion rather than an expectation, since the lines below index entries 1 and 2.
    ASSERT_EQ(table.FieldDefs()->Count(), 3);
    EXPECT_EQ(table.FieldDefs()->Items(1)->DataType(), ftString);
    EXPECT_EQ(table.FieldDefs()->Items(1)->Size(), 30);
    EXPECT_TRUE(table.FieldDefs()->Items(1)->Required());
    EXPECT_FALSE(table.FieldDefs()->Items(2)->Required());
}

TEST_F(DbTest, AnOpenTableReadsItsRowsThroughDefaultFieldsThatGoWhenItCloses) {
    TTable table(nullptr);
    table.SetDatabaseName(MakePeople());
    table.SetTableName("people");
    table.Open();
    ASSERT_EQ(table.FieldCount(), 3);
    EXPECT_EQ(table.Fields()->Fields(0)->ClassType()->ClassName(), "TIntegerField");
    EXPECT_EQ(table.Fields()->Fields(1)->ClassType()->ClassName(), "TStringField");
    EXPECT_EQ(table.Fields()->Fields(2)->ClassType()->ClassName(), "TFloatField");
    EXPECT_FALSE(table.Fields()->Fields(0)->IsPersistent());
    EXPECT_EQ(table.RecordCount(), 2);
    // Field names are matched without regard to case: the column is called name.
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), "Ada");
    EXPECT_EQ(table.FieldByName("salary")->AsFloat(), 1250.5);
    table.Next();
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(table.FieldByName("id")->AsInteger(), 2);
    EXPECT_TRUE(table.FieldByName("salary")->IsNull());
    EXPECT_EQ(table.FieldByName("salary")->AsString(), "");
    // With two rows, the first Next lands on row 2 and Eof stays false. Only this one, which finds
    // no further row, sets Eof, and the cursor stays on row 2, so its values can still be read.
    table.Next();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.FieldByName("id")->AsInteger(), 2);
    table.First();
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.FieldByName("id")->AsInteger(), 1);
    EXPECT_THROW(table.FieldByName("age"), EDatabaseError);
    table.Close();
    EXPECT_EQ(table.FieldCount(), 0);
    // The default fields went with Close, so the names come from the table's columns again.
    EXPECT_EQ(FieldNames(table), (Names{"id", "name", "salary"}));
}

TEST_F(DbTest, PersistentFieldsGiveTheNamesAndAreBoundToTheirColumnsByName) {
    TComponent form(nullptr);
    auto* table = new TTable(&form);
    table->SetDatabaseName(MakePeople());
    table->SetTableName("people");
    auto* salary = new TFloatField(&form);
    salary->SetFieldName("salary");
    salary->SetDataSet(table);
    auto* name = new TStringField(&form);
    name->SetFieldName("name");
    name->SetDataSet(table);
    // Once a dataset has persistent fields, they alone give the names, in the order they were
    // attached: salary before name, and no id, although the table has that column too.
    EXPECT_EQ(FieldNames(*table), (Names{"salary", "name"}));
    table->Open();
    EXPECT_TRUE(salary->IsPersistent());
    EXPECT_EQ(table->FieldCount(), 2);
    EXPECT_EQ(name->AsString(), "Ada");
    EXPECT_EQ(salary->AsString(), FloatToStrForTest(1250.5));
    EXPECT_THROW(name->SetFieldName("id"), EDatabaseError);  // not while open
    table->Close();
    // Deleting a field takes it out of its dataset's list, which leaves salary alone.
    delete name;
    EXPECT_EQ(FieldNames(*table), (Names{"salary"}));
    // A field whose column is not there keeps the table closed and names the field.
    auto* age = new TIntegerField(&form);
    age->SetFieldName("age");
    age->SetDataSet(table);
    try {
        table->Open();
        FAIL() << "opened with a field of no column";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("'age' not found"), String::npos) << e.Message();
    }
    EXPECT_FALSE(table->Active());
    // The failed Open leaves the persistent fields in place: salary and the unmatched age.
    EXPECT_EQ(table->FieldCount(), 2);
    // The form owns the fields and is destroyed last, so the table must clear their DataSet
    // pointers as it goes; otherwise they would point to a deleted table.
    delete table;  // the form's fields stay, without a dataset
    EXPECT_EQ(age->DataSet(), nullptr);
}

TEST_F(DbTest, AQueryLearnsItsColumnsWithoutRunningAndRunsOnlyWhenItReads) {
    TQuery query(nullptr);
    query.SetDatabaseName(MakePeople());
    // Running this overflows; preparing it does not.
    query.SQL()->Add("SELECT p.name, abs(-9223372036854775808) AS big, q.name");
    query.SQL()->Add("FROM people p JOIN people q ON q.id = p.id");
    EXPECT_EQ(FieldNames(query), (Names{"name", "big", "name_1"}));
    EXPECT_THROW(query.Open(), EDatabaseError);
    EXPECT_FALSE(query.Active());

    query.SQL()->Clear();
    query.SQL()->Add("SELECT name FROM people ORDER BY id DESC");
    query.Open();
    EXPECT_EQ(query.FieldByName("name")->AsString(), "Brian");
    query.SQL()->Add("LIMIT 1");  // a change of the statement closes the query
    EXPECT_FALSE(query.Active());

    const String copy = (Folder / "copy.db").string();
    // Statements that write although they may look like queries. RETURNING yields rows as a SELECT
    // does, so having result columns does not prove a statement harmless. VACUUM INTO and ATTACH
    // aim at a second file and leave the open database alone. The two ATTACH forms fail
    // differently: the URI asks for more access than the connection has, while the plain name
    // finds no file and may not create one.
    const struct {
        String Sql;
        const char* Refusal;
    } writing[] = {
        {"DELETE FROM people", "would change database"},
        {"DELETE FROM people RETURNING id", "would change database"},
        {"INSERT INTO people (name) VALUES ('Eve') RETURNING id", "would change database"},
        {"VACUUM INTO '" + copy + "'", "would change database"},
        {"ATTACH 'file:" + copy + "?mode=rwc' AS copy", "access mode not allowed"},
        {"ATTACH '" + copy + "' AS copy", "unable to open database"},
    };
    for (const auto& c : writing) {
        query.SQL()->Clear();
        query.SQL()->Add(c.Sql);
        try {
            query.Open();
            // Records the failure without leaving the test, so the remaining statements are still
            // tried.
            ADD_FAILURE() << c.Sql;
        } catch (const EDatabaseError& e) {
            EXPECT_NE(e.Message().find(c.Refusal), String::npos) << e.Message();
        }
        EXPECT_FALSE(std::filesystem::exists(copy)) << c.Sql;
    }
    // Reads the table through a separate dataset: both rows are still there, so neither DELETE
    // took effect.
    TTable table(nullptr);
    table.SetDatabaseName(query.DatabaseName());
    table.SetTableName("people");
    table.Open();
    EXPECT_EQ(table.RecordCount(), 2);
}

TEST_F(DbTest, ErrorsNameWhatWasWrongAndTheFile) {
    const String people = MakePeople();
    const String notDb = (Folder / "notes.db").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a dataset opens it.
    std::ofstream(notDb) << "these are notes, not a database, and long enough to be read as a header";
    const String missing = (Folder / "missing.db").string();
    // A case with Sql set is run through a TQuery, any other through a TTable named by Table.
    // Every text in Expected must occur in the error message.
    const struct {
        const char* What;
        String Database;
        const char* Table;
        const char* Sql;
        std::vector<String> Expected;
        // For such a case listing the fields gives an empty list without an error, and only Open
        // throws.
        bool Unnamed = false;  // names no source yet: no fields to list, nothing to open
    } cases[] = {
        {"no database name", "", "people", nullptr, {"Table1", "DatabaseName"}, true},
        {"missing file", missing, "people", nullptr, {"'" + missing + "'", "not found"}},
        {"a folder", Folder.string(), "people", nullptr, {"'" + Folder.string() + "'", "not found"}},
        {"no database", notDb, "people", nullptr, {"file is not a database", "'" + notDb + "'"}},
        {"no table name", people, "", nullptr, {"Table1", "TableName"}, true},
        {"missing table", people, "staff", nullptr, {"'staff'", "'" + people + "'"}},
        {"pasted SQL", people, "people; DROP TABLE people", nullptr, {"'people; DROP TABLE people'", "not found"}},
        {"bad SQL", people, nullptr, "SELEKT 1", {"syntax error", "'" + people + "'"}},
        {"unknown column", people, nullptr, "SELECT age FROM people", {"no such column: age", "'" + people + "'"}},
        {"two statements", people, nullptr, "SELECT 1; SELECT 2", {"more than one statement"}},
        {"empty SQL", people, nullptr, " ", {"Table1", "SQL is empty"}, true},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TDBDataSet> dataSet;
        if (c.Sql) {
            auto* query = new TQuery(nullptr);
            query->SQL()->Add(c.Sql);
            dataSet.reset(query);
        } else {
            auto* table = new TTable(nullptr);
            table->SetTableName(c.Table);
            dataSet.reset(table);
        }
        // Queries get this name too, which is why the empty SQL case also expects Table1 in its
        // message.
        dataSet->SetName("Table1");
        dataSet->SetDatabaseName(c.Database);
        if (c.Unnamed) {
            EXPECT_EQ(FieldNames(*dataSet), Names{}) << c.What;
        }
        // The first pass lists the fields, the second opens the dataset; both must fail with the
        // same texts. The eight cases that name a source run twice and the three unnamed ones
        // once, 19 attempts in all.
        for (bool open : {false, true}) {
            if (c.Unnamed && !open) continue;
            try {
                if (open) dataSet->Open();
                else FieldNames(*dataSet);
                ADD_FAILURE() << c.What;
            } catch (const EDatabaseError& e) {
                for (const String& part : c.Expected)
                    EXPECT_NE(e.Message().find(part), String::npos) << c.What << ": " << e.Message();
            }
            EXPECT_FALSE(dataSet->Active());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(missing));  // never created
    // The name with DROP TABLE in it was looked up as one table name and never run as SQL: people
    // still has its three columns.
    TTable table(nullptr);
    table.SetDatabaseName(people);
    table.SetTableName("people");
    EXPECT_EQ(FieldNames(table).size(), 3u);
}

TEST_F(DbTest, NamesThatNeedQuotingReachTheirTable) {
    TTable table(nullptr);
    table.SetDatabaseName(MakePeople());
    TStringList tables;
    // GetTableNames must replace what the list holds, so this entry has to be gone afterwards.
    tables.Add("left over");
    table.GetTableNames(&tables);
    ASSERT_EQ(tables.Count(), 2);
    EXPECT_EQ(tables[0], "odd \"name\"");
    EXPECT_EQ(tables[1], "people");
    // The name contains a blank and double quotes, so it reaches its table only if it is quoted,
    // with the inner quotes doubled, in the SQL built from it.
    table.SetTableName(tables[0]);
    EXPECT_EQ(FieldNames(table), (Names{"x"}));
    table.Open();
    EXPECT_EQ(table.RecordCount(), 0);
    // A table without rows is at its end as soon as it is open.
    EXPECT_TRUE(table.Eof());
}

TEST_F(DbTest, ViewsAreListedAndReadAsTablesAndTheEnginesOwnTablesAreNot) {
    TTable table(nullptr);
    // AUTOINCREMENT makes SQLite create sqlite_sequence, which must not be listed. The view turns
    // the column order round and keeps only the row with the highest a, so it reads b, a and the
    // single row 'y'.
    table.SetDatabaseName(MakeDatabase("view.db",
                                       "CREATE TABLE t (a INTEGER PRIMARY KEY AUTOINCREMENT, b TEXT);"
                                       "INSERT INTO t (b) VALUES ('x'), ('y');"
                                       "CREATE VIEW last AS SELECT b, a FROM t ORDER BY a DESC LIMIT 1;"));
    TStringList tables;
    table.GetTableNames(&tables);  // sqlite_sequence is the engine's
    EXPECT_EQ(tables.Text(), "last\r\nt\r\n");
    table.SetTableName("last");
    EXPECT_EQ(FieldNames(table), (Names{"b", "a"}));
    table.Open();
    EXPECT_EQ(table.FieldByName("b")->AsString(), "y");
}

TEST_F(DbTest, DesigningLeavesTheFileAsItWas) {
    // WAL is the harder case: SQLite normally puts -wal and -shm files beside such a database even
    // for a reader.
    for (const char* journal : {"DELETE", "WAL"}) {
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        // The journal mode is set before the tables are made. WAL is recorded in the database
        // file, so it still holds for later connections.
        const String path = MakeDatabase("people.db", String("PRAGMA journal_mode = ") + journal + ";");
        MakePeople();
        const std::vector<Byte> bytes = FileBytes(path);
        const auto mtime = std::filesystem::last_write_time(path);
        {
            TTable table(nullptr);
            table.SetDatabaseName(path);
            TStringList names;
            table.GetTableNames(&names);
            table.SetTableName("people");
            FieldNames(table);
            table.Open();
            while (!table.Eof()) table.Next();
            TQuery query(nullptr);
            query.SetDatabaseName(path);
            query.SQL()->Add("DROP TABLE people");
            // Listing the fields of a DROP only prepares it and raises no error; Open is what
            // refuses it.
            FieldNames(query);
            EXPECT_THROW(query.Open(), EDatabaseError);
        }
        EXPECT_EQ(FileBytes(path), bytes);
        EXPECT_EQ(std::filesystem::last_write_time(path), mtime);
        Names left;
        for (const auto& entry : std::filesystem::directory_iterator(Folder)) left.push_back(entry.path().filename());
        EXPECT_EQ(left, (Names{"people.db"})) << journal;  // no journal nor anything else beside it
    }
}

TEST_F(DbTest, ARelativeNameIsTakenFromTheFolderInForceWhenTheDataSetWasMade) {
    std::filesystem::create_directories(Folder / "forms");
    MakeDatabase("forms/local.db", "CREATE TABLE here (a INT);");
    SetDatabaseFolder((Folder / "forms").string());
    // The folder is taken here, in the constructor. The change on the next line comes before the
    // name is set and still has no effect on this table.
    TTable table(nullptr);
    SetDatabaseFolder((Folder / "elsewhere").string());
    table.SetDatabaseName("local.db");
    table.SetTableName("here");
    EXPECT_EQ(table.DatabaseFileName(), (Folder / "forms" / "local.db").string());
    EXPECT_EQ(FieldNames(table), (Names{"a"}));
    table.SetDatabaseName((Folder / "forms" / "local.db").string());  // an absolute name stays
    EXPECT_EQ(table.DatabaseFileName(), (Folder / "forms" / "local.db").string());
}

TEST_F(DbTest, AnOpenDataSetKeepsItsSource) {
    TTable table(nullptr);
    table.SetDatabaseName(MakePeople());
    table.SetTableName("people");
    table.Open();
    // A table refuses to change its source while open and keeps the old one, unlike a query, which
    // closes when its SQL changes.
    EXPECT_THROW(table.SetTableName("odd \"name\""), EDatabaseError);
    EXPECT_THROW(table.SetDatabaseName("other.db"), EDatabaseError);
    EXPECT_THROW(table.SetReadOnly(true), EDatabaseError);
    EXPECT_EQ(table.TableName(), "people");
    EXPECT_TRUE(table.Active());
}

TEST_F(DbTest, DataLinksHearOfOpeningClosingMovingAndTheirDataSetGoing) {
    TTable* table = new TTable(nullptr);
    table->SetDatabaseName(MakePeople());
    table->SetTableName("people");
    TDataSource source(nullptr);
    TCountingLink link;
    link.SetDataSource(&source);
    // Attaching counts once although the source has no dataset yet; giving it a closed table
    // counts again, with the link still inactive.
    EXPECT_EQ(link.ActiveChanges, 1);
    source.SetDataSet(table);
    EXPECT_EQ(link.ActiveChanges, 2);
    EXPECT_FALSE(link.Active());
    table->Open();
    EXPECT_TRUE(link.Active());
    EXPECT_EQ(source.State(), dsBrowse);
    EXPECT_EQ(link.ActiveChanges, 3);
    table->Next();
    table->Next();  // at the end: no move, no news
    EXPECT_EQ(link.RecordChanges, 1);
    source.SetEnabled(false);
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(source.State(), dsInactive);
    // Moves the cursor while the source is disabled, so the link is not told and the count stays
    // at 1.
    table->Prior();
    EXPECT_EQ(link.RecordChanges, 1);
    source.SetEnabled(true);
    delete table;
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_EQ(link.DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
    // The count stood at 3 after Open; disabling the source, enabling it and deleting the open
    // table bring it to 6.
    EXPECT_EQ(link.ActiveChanges, 6);
}

TEST_F(DbTest, ValuesConvertAsTheirFieldClassShowsThem) {
    TQuery query(nullptr);
    query.SetDatabaseName(MakeDatabase(
        "values.db",
        "CREATE TABLE v (d DATE, t DATETIME, b BOOLEAN, s SMALLINT, n TEXT);"
        "INSERT INTO v VALUES ('2026-12-24', '2026-12-24 05:30:15', 1, 7, '12.5'),"
        " (2461398.5, 1798090215, 'false', '7x', x'4142');"));
    query.SQL()->Add("SELECT * FROM v");
    query.Open();
    const struct {
        const char* Field;
        String First, Second;
    } shown[] = {
        {"d", "2026-12-24", "2026-12-24"},
        {"t", "2026-12-24 05:30:15", "2026-12-24 05:30:15"},
        {"b", "True", "False"},
        {"s", "7", "7x"},  // a text in an integer column is shown as it is
        {"n", "12.5", "AB"},
    };
    for (int row = 0; row < 2; ++row) {
        for (const auto& c : shown)
            EXPECT_EQ(query.FieldByName(c.Field)->AsString(), row ? c.Second : c.First) << c.Field << " row " << row;
        // Checked in both rows, so the text and the Julian day must give the same day number.
        EXPECT_DOUBLE_EQ(query.FieldByName("d")->AsDateTime(), 46380.0);  // days from 1899-12-30
        query.Next();
    }
    // The loop ended past the last row, so the cursor is brought back for the conversions of row
    // 1.
    query.First();
    EXPECT_EQ(query.FieldByName("n")->AsFloat(), 12.5);
    EXPECT_EQ(query.FieldByName("s")->AsInteger(), 7);
    query.Next();
    // On row 2 the text 7x is an error as a number, not the 7 it begins with, and AB is no float.
    EXPECT_THROW(query.FieldByName("s")->AsInteger(), EConvertError);
    EXPECT_THROW(query.FieldByName("n")->AsFloat(), EConvertError);
    EXPECT_FALSE(query.FieldByName("b")->AsBoolean());
}
