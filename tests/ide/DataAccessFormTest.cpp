// A form file with datasets, designed through the host: its database beside it, whatever the
// current folder, the platform's database editors' lists, and a database left as it was.
#include "IdeFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

namespace {

class DataAccessForm : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        std::filesystem::create_directories(Folder / "forms");
        Database = (Folder / "forms" / "shop.db").string();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Database.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE items (id INTEGER, title VARCHAR(40), price CURRENCY);"
                               "CREATE TABLE orders (id INTEGER, item INTEGER);"
                               "INSERT INTO items VALUES (1, 'Tea', 2.5);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        std::ofstream(Folder / "forms" / "archive.sqlite") << "";
        Form = (Folder / "forms" / "shop.dfm").string();
        std::ofstream(Form, std::ios::binary) << "object ShopForm: TShopForm\n"
                                                 "  object Items: TTable\n"
                                                 "    Active = True\n"
                                                 "    DatabaseName = 'shop.db'\n"
                                                 "    TableName = 'items'\n"
                                                 "    object Itemstitle: TStringField\n"
                                                 "      FieldName = 'title'\n"
                                                 "      Size = 40\n"
                                                 "    end\n"
                                                 "  end\n"
                                                 "  object Cheap: TQuery\n"
                                                 "    DatabaseName = 'shop.db'\n"
                                                 "    SQL.Strings = (\n"
                                                 "      'SELECT title FROM items WHERE price < 3')\n"
                                                 "  end\n"
                                                 "  object ItemsSource: TDataSource\n"
                                                 "    DataSet = Items\n"
                                                 "  end\n"
                                                 "end\n";
    }
    String Database, Form;
};

std::vector<Byte> Bytes(const String& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST_F(DataAccessForm, TheEditorsListWhatTheDatabaseBesideTheFormHolds) {
    const std::vector<Byte> before = Bytes(Database);
    const auto stamp = std::filesystem::last_write_time(Database);
    const struct {
        const char* Component;
        const char* Property;
        const char* Values;
    } cases[] = {
        {"Items", "TableName", "[\"items\", \"orders\"]\n"},
        {"Items", "DatabaseName", "[\"archive.sqlite\", \"shop.db\"]\n"},
        {"Cheap", "DatabaseName", "[\"archive.sqlite\", \"shop.db\"]\n"},
    };
    for (const auto& c : cases) {
        const auto r = Ide({"values", Form, c.Component, c.Property, "--json"});
        EXPECT_EQ(r.Code, 0) << r.Err;
        EXPECT_EQ(r.Out, c.Values) << c.Component << "." << c.Property;
    }
    EXPECT_EQ(Ide({"get", Form, "Items", "Active"}).Out, "Active = True\n");
    EXPECT_EQ(Ide({"get", Form, "Cheap", "SQL"}).Code, 0);
    EXPECT_EQ(Bytes(Database), before);
    EXPECT_EQ(std::filesystem::last_write_time(Database), stamp);
}

TEST_F(DataAccessForm, ADatabaseThatIsNotThereIsStoredAsTypedAndReportedWhenTheQueryOpens) {
    const auto set = Ide({"set", Form, "Cheap", "DatabaseName", "nowhere.db"});
    EXPECT_EQ(set.Code, 0) << set.Err;
    const std::vector<Byte> saved = Bytes(Form);
    EXPECT_NE(String(saved.begin(), saved.end()).find("    DatabaseName = 'nowhere.db'\n    SQL.Strings"), String::npos);
    const auto open = Ide({"set", Form, "Cheap", "Active", "True"});
    EXPECT_EQ(open.Code, 1);
    EXPECT_NE(open.Err.find("EDatabaseError: Database file '" + (Folder / "forms" / "nowhere.db").string() + "' not found"),
              String::npos)
        << open.Err;
    EXPECT_FALSE(std::filesystem::exists(Folder / "forms" / "nowhere.db"));
    EXPECT_EQ(Bytes(Form), saved);
}
