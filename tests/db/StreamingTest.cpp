// Datasets, their persistent fields and data sources in a stored form: written, read back in
// text and binary, and opened once the form is read.
#include "DbFixture.h"

#include "rtl/Filer.h"
#include "rtl/ObjectText.h"

namespace {

class TDbForm : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TDbForm);

    TTable* Table1 = nullptr;
    TIntegerField* Table1id = nullptr;
    TStringField* Table1name = nullptr;
    TCurrencyField* Table1salary = nullptr;
    TQuery* Query1 = nullptr;
    TDataSource* DataSource1 = nullptr;
};

IMPLEMENT_METACLASS(TDbForm, TComponent,
    .Field("Table1", &TDbForm::Table1)
    .Field("Table1id", &TDbForm::Table1id)
    .Field("Table1name", &TDbForm::Table1name)
    .Field("Table1salary", &TDbForm::Table1salary)
    .Field("Query1", &TDbForm::Query1)
    .Field("DataSource1", &TDbForm::DataSource1))

} // namespace

TEST_F(DbTest, AFormStoresItsDataSetsFieldsAndDataSourcesAndReadsThemBack) {
    MakePeople();
    const String db = "people.db";
    SetDatabaseFolder(Folder.string());
    TDbForm form(nullptr);
    form.SetName("Form1");
    auto* table = new TTable(&form);
    table->SetName("Table1");
    table->SetDatabaseName(db);
    table->SetTableName("people");
    table->SetReadOnly(true);
    const struct {
        TField* Field;
        const char* Name;
        const char* Column;
    } fields[] = {
        {new TIntegerField(&form), "Table1id", "id"},
        {new TStringField(&form), "Table1name", "name"},
        {new TCurrencyField(&form), "Table1salary", "salary"},
    };
    for (const auto& f : fields) {
        f.Field->SetName(f.Name);
        f.Field->SetFieldName(f.Column);
        f.Field->SetDataSet(table);
    }
    static_cast<TStringField*>(fields[1].Field)->SetSize(30);
    fields[1].Field->SetDisplayLabel("Full name");
    fields[2].Field->SetVisible(false);
    auto* query = new TQuery(&form);
    query->SetName("Query1");
    query->SetDatabaseName(db);
    query->SQL()->Add("SELECT name");
    query->SQL()->Add("FROM people WHERE name <> 'Zoë'");
    auto* source = new TDataSource(&form);
    source->SetName("DataSource1");
    source->SetDataSet(table);
    table->Open();
    query->Open();

    const String text = FormText(&form);
    EXPECT_EQ(text,
              "object Form1: TDbForm\n"
              "  object Table1: TTable\n"
              "    Active = True\n"
              "    DatabaseName = '" + db + "'\n"
              "    ReadOnly = True\n"
              "    TableName = 'people'\n"
              "    object Table1id: TIntegerField\n"
              "      FieldName = 'id'\n"
              "    end\n"
              "    object Table1name: TStringField\n"
              "      DisplayLabel = 'Full name'\n"
              "      FieldName = 'name'\n"
              "      Size = 30\n"
              "    end\n"
              "    object Table1salary: TCurrencyField\n"
              "      FieldName = 'salary'\n"
              "      Visible = False\n"
              "    end\n"
              "  end\n"
              "  object Query1: TQuery\n"
              "    Active = True\n"
              "    DatabaseName = '" + db + "'\n"
              "    SQL.Strings = (\n"
              "      'SELECT name'\n"
              "      'FROM people WHERE name <> ''Zo'#235'''')\n"
              "  end\n"
              "  object DataSource1: TDataSource\n"
              "    DataSet = Table1\n"
              "  end\n"
              "end\n");

    for (bool designing : {false, true}) {
        const std::unique_ptr<TDbForm> read = FormFromText<TDbForm>(text, designing);
        ASSERT_NE(read->Table1, nullptr);
        EXPECT_TRUE(read->Table1->Active());
        EXPECT_TRUE(read->Table1->ReadOnly());
        EXPECT_EQ(read->Table1->FieldCount(), 3);
        EXPECT_EQ(read->Table1->Fields()->Fields(1), read->Table1name);
        EXPECT_EQ(read->Table1name->DataSet(), read->Table1);
        EXPECT_EQ(read->Table1name->AsString(), "Ada");
        EXPECT_EQ(read->Table1name->DisplayLabel(), "Full name");
        EXPECT_TRUE(read->Table1salary->Currency());
        EXPECT_FALSE(read->Table1salary->Visible());
        EXPECT_EQ(read->Query1->SQL()->Count(), 2);
        EXPECT_EQ(read->Query1->SQL()->Get(1), "FROM people WHERE name <> 'Zoë'");
        EXPECT_TRUE(read->Query1->Active());
        EXPECT_EQ(read->DataSource1->DataSet(), read->Table1);
        EXPECT_EQ(FormText(read.get()), text);
    }
}

TEST_F(DbTest, AStoredActiveDataSetThatCannotOpenStaysClosedInTheDesignerStoredActiveAndFailsTheReadOtherwise) {
    const String text =
        "object Form1: TDbForm\n"
        "  object Table1: TTable\n"
        "    Active = True\n"
        "    DatabaseName = 'gone.db'\n"
        "    TableName = 'people'\n"
        "  end\n"
        "end\n";
    SetDatabaseFolder(Folder.string());
    const std::unique_ptr<TDbForm> designed = FormFromText<TDbForm>(text, true);
    ASSERT_NE(designed->Table1, nullptr);
    EXPECT_FALSE(designed->Table1->Active());
    EXPECT_NE(designed->Table1->LoadError().find("gone.db' not found"), String::npos) << designed->Table1->LoadError();
    // Saved where its database is missing, the form still holds what was stored; the user
    // closing the dataset is what drops it.
    EXPECT_EQ(FormText(designed.get()), text);
    EXPECT_TRUE(GetOrdProp(designed->Table1, GetPropInfo(designed->Table1, "Active")));
    designed->Table1->Close();
    EXPECT_TRUE(designed->Table1->LoadError().empty());
    EXPECT_EQ(FormText(designed.get()), String(text).replace(text.find("    Active = True\n"), 18, ""));
    EXPECT_THROW(FormFromText<TDbForm>(text, false), EDatabaseError);
}
