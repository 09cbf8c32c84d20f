// The platform's editors for DataField, TableName and DatabaseName, chosen through the IDE's
// registry as the host registers them.
#include "DbFixture.h"

#include "db/DBDesignEditors.h"
#include "designintf/DesignRegistry.h"
#include "rtl/Filer.h"

#include <fstream>

namespace {

// A data-aware control, as far as the designer sees one.
class TDbProbe : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TDbProbe);
    TDataSource* FDataSource = nullptr;
    String FDataField;
};
IMPLEMENT_METACLASS(TDbProbe, TComponent,
    .Property("DataSource", &TDbProbe::FDataSource)
    .Property("DataField", &TDbProbe::FDataField))

// One whose DataSource property is of a wider class, so it can hold what is no data source.
class TLooseProbe : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TLooseProbe);
    TComponent* FDataSource = nullptr;
    String FDataField;
};
IMPLEMENT_METACLASS(TLooseProbe, TComponent,
    .Property("DataSource", &TLooseProbe::FDataSource)
    .Property("DataField", &TLooseProbe::FDataField))

// DataSource as text, and one with no DataSource at all; the second has a TableName of its own.
class TTextProbe : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TTextProbe);
    String FDataSource, FDataField, FTableName;
    Longint FNumber = 0;
};
IMPLEMENT_METACLASS(TTextProbe, TComponent,
    .Property("DataSource", &TTextProbe::FDataSource)
    .Property("DataField", &TTextProbe::FDataField)
    .Property("TableName", &TTextProbe::FTableName))
class TBareProbe : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TBareProbe);
    String FDataField;
    Longint FDatabaseName = 0;
};
IMPLEMENT_METACLASS(TBareProbe, TComponent,
    .Property("DataField", &TBareProbe::FDataField)
    .Property("DatabaseName", &TBareProbe::FDatabaseName))

class DesignEditors : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        {
            const auto installed = Registry.Install(this);
            DBDesignEditors::Register();
        }
        Registry.MakeCurrent();
        SetDatabaseFolder(Folder.string());
        Table = new TTable(&Form);
        Table->SetName("Table1");
        Source = new TDataSource(&Form);
        Source->SetName("DataSource1");
    }

    std::unique_ptr<TPropertyEditor> Editor(std::vector<TPersistent*> selection, const String& name) {
        std::unique_ptr<TPropertyEditor> found;
        GetComponentProperties(selection, nullptr, [&](std::unique_ptr<TPropertyEditor> e) {
            if (SameText(e->GetName(), name)) found = std::move(e);
        });
        if (!found) throw EPropertyError("no row " + name);
        return found;
    }
    static std::vector<String> Values(TPropertyEditor& editor) {
        std::vector<String> values;
        editor.GetValues([&](const String& s) { values.push_back(s); });
        return values;
    }

    TDesignRegistry Registry;
    TComponent Form{nullptr};
    TTable* Table = nullptr;
    TDataSource* Source = nullptr;
};

using Names = std::vector<String>;

} // namespace

TEST_F(DesignEditors, EachPropertyGetsItsEditorOnTheClassesItIsRegisteredFor) {
    TQuery query(nullptr);
    TDbProbe probe(nullptr);
    TTextProbe text(nullptr);
    TBareProbe bare(nullptr);
    const struct {
        TPersistent* Component;
        const char* Property;
        const char* Editor;
    } cases[] = {
        {&probe, "DataField", "TDataFieldProperty"},
        {&text, "DataField", "TDataFieldProperty"},
        {&bare, "DataField", "TDataFieldProperty"},
        {Table, "TableName", "TTableNameProperty"},
        {&text, "TableName", "TStringProperty"},
        {Table, "DatabaseName", "TDatabaseNameProperty"},
        {&query, "DatabaseName", "TDatabaseNameProperty"},
        {&bare, "DatabaseName", "TIntegerProperty"},
        {&probe, "DataSource", "TComponentProperty"},
    };
    for (const auto& c : cases) {
        const auto editor = Editor({c.Component}, c.Property);
        EXPECT_EQ(editor->ClassName(), c.Editor) << c.Component->ClassName() << "." << c.Property;
        if (String(c.Editor).find("TData") == 0 || String(c.Editor).find("TTable") == 0) {
            EXPECT_EQ(AttributeByte(editor->GetAttributes()), 0x29) << c.Editor;
        }
    }
}

TEST_F(DesignEditors, DataFieldOffersTheFieldsOfTheFirstSelectedComponentsDataSet) {
    MakePeople();
    MakeDatabase("other.db", "CREATE TABLE t (zeta INT, alpha INT);");
    Table->SetDatabaseName("people.db");
    Table->SetTableName("people");
    auto* other = new TTable(&Form);
    other->SetDatabaseName("other.db");
    other->SetTableName("t");
    auto* otherSource = new TDataSource(&Form);
    otherSource->SetDataSet(other);
    TDbProbe first(nullptr), second(nullptr);
    first.FDataSource = Source;
    second.FDataSource = otherSource;

    EXPECT_EQ(Values(*Editor({&first}, "DataField")), Names{});  // a data source without a dataset
    auto* dropped = new TTable(&Form);  // names no database or table yet
    Source->SetDataSet(dropped);
    EXPECT_EQ(Values(*Editor({&first}, "DataField")), Names{});
    Source->SetDataSet(Table);
    EXPECT_EQ(Values(*Editor({&first}, "DataField")), (Names{"id", "name", "salary"}));
    EXPECT_EQ(Values(*Editor({&second, &first}, "DataField")), (Names{"zeta", "alpha"}));  // the IDE sorts them
    first.FDataSource = nullptr;
    EXPECT_EQ(Values(*Editor({&first}, "DataField")), Names{});

    // A text typed that names no field is stored as it stands, on every selected component.
    Editor({&first, &second}, "DataField")->SetValue("nothing such");
    EXPECT_EQ(first.FDataField, "nothing such");
    EXPECT_EQ(second.FDataField, "nothing such");
}

TEST_F(DesignEditors, DataFieldWithoutADataSourceToFollowOffersNothing) {
    MakePeople();
    Table->SetDatabaseName("people.db");
    Table->SetTableName("people");
    Source->SetDataSet(Table);
    TLooseProbe loose(nullptr);
    loose.FDataSource = Table;  // no data source, though it leads to a dataset
    TTextProbe text(nullptr);
    text.FDataSource = "DataSource1";
    TBareProbe bare(nullptr);
    for (TPersistent* component : std::vector<TPersistent*>{&loose, &text, &bare})
        EXPECT_EQ(Values(*Editor({component}, "DataField")), Names{}) << component->ClassName();
    loose.FDataSource = Source;
    EXPECT_EQ(Values(*Editor({&loose}, "DataField")).size(), 3u);
}

TEST_F(DesignEditors, TableNameOffersTheDatabasesTablesAndReportsADatabaseThatIsNotThere) {
    MakePeople();
    EXPECT_EQ(Values(*Editor({Table}, "TableName")), Names{});  // no database named yet
    Table->SetDatabaseName("people.db");
    EXPECT_EQ(Values(*Editor({Table}, "TableName")), (Names{"odd \"name\"", "people"}));
    Table->SetDatabaseName("missing.db");
    EXPECT_THROW(Values(*Editor({Table}, "TableName")), EDatabaseError);
    EXPECT_FALSE(std::filesystem::exists(Folder / "missing.db"));
}

TEST_F(DesignEditors, DatabaseNameOffersTheSQLiteFilesInTheFormsFolder) {
    MakeDatabase("b.db", "CREATE TABLE t (a INT);");
    MakeDatabase("a.SQLite", "CREATE TABLE t (a INT);");
    std::ofstream(Folder / "notes.txt") << "no database";
    std::ofstream(Folder / "db") << "no extension";
    std::filesystem::create_directories(Folder / "folder.db");
    Names values = Values(*Editor({Table}, "DatabaseName"));
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (Names{"a.SQLite", "b.db"}));
    // A dataset made while another form's folder was in force lists that folder.
    SetDatabaseFolder((Folder / "folder.db").string());
    TQuery query(nullptr);
    EXPECT_EQ(Values(*Editor({&query}, "DatabaseName")), Names{});
    SetDatabaseFolder((Folder / "nowhere").string());
    TQuery lost(nullptr);
    EXPECT_EQ(Values(*Editor({&lost}, "DatabaseName")), Names{});
}

TEST_F(DesignEditors, AFormMayNameTheDataAccessClassesOnceRegistered) {
    for (const char* name : {"TDataSource", "TTable", "TQuery", "TStringField", "TIntegerField", "TSmallintField",
                             "TFloatField", "TCurrencyField", "TBooleanField", "TDateField", "TDateTimeField",
                             "TBlobField", "TMemoField"})
        EXPECT_NE(GetClass(name), nullptr) << name;
}
