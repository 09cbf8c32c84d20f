// The datasets reach their data only through the driver: another engine in its place serves
// them unchanged.
#include "DbFixture.h"

namespace {

// An engine of one table, "pets", that remembers what it was asked.
class TOneTableDriver : public TDbDriver {
public:
    std::vector<String> Asked;

    std::unique_ptr<TDbConnection> Connect(const String& FileName) override {
        Asked.push_back("connect " + FileName);
        return std::make_unique<TConnection>(*this, FileName);
    }

private:
    class TConnection : public TDbConnection {
    public:
        TConnection(TOneTableDriver& driver, String file) : FDriver(driver), FFile(std::move(file)) {}
        String FileName() const override { return FFile; }
        std::vector<String> TableNames() override { return {"pets"}; }
        std::vector<TDbColumn> TableColumns(const String& Table) override {
            FDriver.Asked.push_back("columns " + Table);
            if (Table != "pets") throw EDatabaseError("no table " + Table);
            return {{"name", "VARCHAR(10)", true}, {"legs", "SMALLINT", false}};
        }
        std::vector<TDbColumn> QueryColumns(const String& Sql) override {
            FDriver.Asked.push_back("prepare " + Sql);
            return {{"legs", "INT", false}};
        }
        TDbRows TableRows(const String& Table, const TDataSetLimits&) override {
            FDriver.Asked.push_back("rows " + Table);
            return {{String("Rex"), Int64(4)}, {String("Tweety"), Int64(2)}};
        }
        TDbRows QueryRows(const String& Sql, const TDataSetLimits&) override {
            FDriver.Asked.push_back("run " + Sql);
            return {{Int64(6)}};
        }

    private:
        TOneTableDriver& FDriver;
        String FFile;
    };
};

class DriverSeam : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        SetDbDriver(&Driver);
    }
    void TearDown() override {
        SetDbDriver(nullptr);
        DbTest::TearDown();
    }
    TOneTableDriver Driver;
};

} // namespace

TEST_F(DriverSeam, TablesAndQueriesAskTheDriverInPlaceOfSQLite) {
    TTable table(nullptr);
    table.SetDatabaseName("/nowhere/zoo.db");
    table.SetTableName("pets");
    EXPECT_EQ(FieldNames(table), (std::vector<String>{"name", "legs"}));
    table.Open();
    EXPECT_EQ(table.Fields()->Fields(1)->ClassType()->ClassName(), "TSmallintField");
    table.Next();
    EXPECT_EQ(table.FieldByName("name")->AsString(), "Tweety");
    TQuery query(nullptr);
    query.SetDatabaseName("/nowhere/zoo.db");
    query.SQL()->Add("SELECT sum(legs) AS legs FROM pets");
    query.Open();
    EXPECT_EQ(query.FieldByName("legs")->AsInteger(), 6);
    EXPECT_EQ(Driver.Asked, (std::vector<String>{
                                "connect /nowhere/zoo.db", "columns pets",            // the inactive table's names
                                "connect /nowhere/zoo.db", "columns pets",            // opening: the definitions,
                                "connect /nowhere/zoo.db", "rows pets",               // then the rows
                                "connect /nowhere/zoo.db", "prepare SELECT sum(legs) AS legs FROM pets",
                                "connect /nowhere/zoo.db", "run SELECT sum(legs) AS legs FROM pets",
                            }));
    SetDbDriver(nullptr);  // SQLite again, which finds no such file
    TTable again(nullptr);
    again.SetDatabaseName("/nowhere/zoo.db");
    again.SetTableName("pets");
    EXPECT_THROW(again.Open(), EDatabaseError);
}
