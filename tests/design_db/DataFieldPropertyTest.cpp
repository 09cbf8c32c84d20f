// The field-name editor of the complex edit's two field properties. It is the package's own
// and not exported, so the tests reach it as the IDE does: through the editor the registrations
// choose for the property.
#include "DataAwareFixture.h"
#include "designintf/PropertyEditors.h"

using namespace QUNLYXDBEdits;

IMPLEMENT_METACLASS(TNamedColumns, TDataSet)

namespace {

// Components that publish the field properties beside a DataSource that is not a data source:
// of another class type, of a type that is not a class, or none at all.
class TComponentSource : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TComponentSource);
    TComponent* FDataSource = nullptr;
    String FDataFieldReal;
};
IMPLEMENT_METACLASS(TComponentSource, TComponent,
    .Property("DataSource", &TComponentSource::FDataSource)
    .Property("DataFieldReal", &TComponentSource::FDataFieldReal))

class TTextSource : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TTextSource);
    String FDataSource = "DataSource1";
    String FDataFieldReal;
};
IMPLEMENT_METACLASS(TTextSource, TComponent,
    .Property("DataSource", &TTextSource::FDataSource)
    .Property("DataFieldReal", &TTextSource::FDataFieldReal))

class TNoSource : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TNoSource);
    String FDataFieldReal;
};
IMPLEMENT_METACLASS(TNoSource, TComponent, .Property("DataFieldReal", &TNoSource::FDataFieldReal))

// A class-typed DataSource holding an object that is not even persistent.
class TObjectSource : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TObjectSource);
    TObject* FDataSource = nullptr;
    String FDataFieldReal;
};
IMPLEMENT_METACLASS(TObjectSource, TComponent,
    .Property("DataSource", &TObjectSource::FDataSource)
    .Property("DataFieldReal", &TObjectSource::FDataFieldReal))

class DataFieldProperty : public DataAwareTest {
protected:
    // The editor registered for the property of the complex edit, set up on the selection.
    std::unique_ptr<TPropertyEditor> Editor(const std::vector<TPersistent*>& selection, const String& prop = "DataFieldReal") {
        const TPropInfo* registered = GetPropInfo(ClassRef<TQUNDbComplexEdit>()->ClassInfo(), prop);
        const TPropertyEditorClass editorClass = Registry.EditorClassFor(registered, ClassRef<TQUNDbComplexEdit>());
        auto editor = std::unique_ptr<TPropertyEditor>(
            static_cast<TPropertyEditor*>(editorClass->Create(TFormDesignerRef(), static_cast<Integer>(selection.size())).release()));
        for (size_t i = 0; i < selection.size(); ++i)
            editor->SetPropEntry(static_cast<Integer>(i), selection[i], GetPropInfo(selection[i], prop));
        editor->Initialize();
        return editor;
    }
    std::vector<String> Values(const std::vector<TPersistent*>& selection, const String& prop = "DataFieldReal") {
        std::vector<String> values;
        Editor(selection, prop)->GetValues([&](const String& v) { values.push_back(v); });
        return values;
    }
    TQUNDbComplexEdit* EditOn(TDataSource* source) {
        auto* edit = Make<TQUNDbComplexEdit>();
        edit->FDataSource = source;
        return edit;
    }
};

TEST_F(DataFieldProperty, ServesTheTwoFieldPropertiesWithAValueListSortedByTheInspector) {
    auto* edit = EditOn(nullptr);
    for (const char* prop : {"DataFieldReal", "DataFieldImaginary"}) {
        SCOPED_TRACE(prop);
        const auto editor = Editor({edit}, prop);
        EXPECT_EQ(editor->ClassName(), "TQUNDataFieldProperty");
        EXPECT_TRUE(editor->InheritsFrom(&TStringProperty::Class()));
        EXPECT_EQ(AttributeByte(editor->GetAttributes()), 0x29);
    }
    // Its DataField, and every other property, keeps the platform's editor.
    EXPECT_NE(Registry.EditorClassFor(GetPropInfo(edit, "DataField"), edit->ClassType())->ClassName(), "TQUNDataFieldProperty");
    EXPECT_NE(Registry.EditorClassFor(GetPropInfo(edit, "Name"), edit->ClassType())->ClassName(), "TQUNDataFieldProperty");
}

// Whatever is missing on the way to the dataset, the list is empty and nothing is raised.
TEST_F(DataFieldProperty, AMissingPieceGivesAnEmptyList) {
    const struct {
        const char* name;
        TPersistent* component;
    } cases[] = {
        {"unassigned data source", EditOn(nullptr)},
        {"data source without dataset", EditOn(SourceOf(nullptr))},
        {"DataSource of a type that is not a class", Make<TTextSource>()},
        {"no DataSource at all", Make<TNoSource>()},
        {"class-typed DataSource left nil", Make<TComponentSource>()},
        {"dataset without columns", EditOn(SourceOf(Columns({})))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Values({c.component}).empty());
    }
}

TEST_F(DataFieldProperty, OffersTheFieldsInTheDatasetsOrder) {
    auto* edit = EditOn(SourceOf(Columns({"Taken", "ImpedanceRe", "Cost"})));
    EXPECT_EQ(Values({edit}), (std::vector<String>{"Taken", "ImpedanceRe", "Cost"}));
    EXPECT_EQ(Values({edit}, "DataFieldImaginary"), (std::vector<String>{"Taken", "ImpedanceRe", "Cost"}));
}

TEST_F(DataFieldProperty, OnlyTheFirstSelectedComponentsDatasetCounts) {
    auto* first = EditOn(SourceOf(Columns({"Re", "Im"})));
    auto* second = EditOn(SourceOf(Columns({"Name", "Opened", "Latitude"})));
    EXPECT_EQ(Values({first, second}), (std::vector<String>{"Re", "Im"}));
    EXPECT_EQ(Values({second, first}), (std::vector<String>{"Name", "Opened", "Latitude"}));
    // Also when the first has nothing to offer.
    EXPECT_TRUE(Values({EditOn(nullptr), first}).empty());
}

// A DataSource that holds an object of another class is an invalid cast that reaches the
// IDE; the sanitizer run checks that the editor's list is freed on the way out.
TEST_F(DataFieldProperty, ADataSourceOfTheWrongClassIsAnInvalidCast) {
    auto* other = Make<TComponentSource>();
    other->FDataSource = Columns({"Re"});  // a dataset, not a data source
    EXPECT_THROW(Values({other}), EInvalidCast);
    auto* plain = Make<TObjectSource>();
    TObject notPersistent;
    plain->FDataSource = &notPersistent;
    EXPECT_THROW(Values({plain}), EInvalidCast);
}

TEST_F(DataFieldProperty, ACallbackThatRaisesStopsTheListAndReachesTheCaller) {
    auto* edit = EditOn(SourceOf(Columns({"A", "B", "C"})));
    std::vector<String> seen;
    EXPECT_THROW(Editor({edit})->GetValues([&](const String& v) {
        seen.push_back(v);
        if (seen.size() == 2) throw EAbort("list closed");
    }),
                 EAbort);
    EXPECT_EQ(seen, (std::vector<String>{"A", "B"}));
}

// The value itself is a plain string: shown as stored, and a typed name that no field has is
// stored as typed, into every selected component.
TEST_F(DataFieldProperty, ATypedNameIsStoredAsTyped) {
    auto* a = EditOn(SourceOf(Columns({"Re", "Im"})));
    auto* b = EditOn(nullptr);
    const auto editor = Editor({a, b});
    editor->SetValue("NoSuchColumn");
    EXPECT_EQ(a->FDataFieldReal, "NoSuchColumn");
    EXPECT_EQ(b->FDataFieldReal, "NoSuchColumn");
    EXPECT_EQ(editor->GetValue(), "NoSuchColumn");
    EXPECT_TRUE(editor->AllEqual());
    b->FDataFieldReal = "Re";
    EXPECT_FALSE(editor->AllEqual());
}

} // namespace
