// A form with data-aware components over a table is stored and read back as it was, its links
// resolved and its controls showing the record again.
#include "DataAwareFixture.h"
#include "QUNLYXDBCombos.h"
#include "QUNLYXDBEdits.h"
#include "QUNLYXDBLabels.h"
#include "QUNLYXDBNonVis.h"

#include "rtl/Filer.h"
#include "rtl/ObjectText.h"
#include "rtl/Streams.h"

using namespace QUNLYXDBEdits;
using namespace QUNLYXDBCombos;
using namespace QUNLYXDBLabels;
using namespace QUNLYXDBNonVis;

namespace {

// A form class as the designer makes one: a published field for each component it holds.
class TDataForm : public TForm {
public:
    using TForm::TForm;
    // Stores a designed form with its data-aware components, reads it into a second form and
    // checks that links, settings and displayed values survive. The test binds and names the
    // components, Write turns the form into bytes, and Text makes those bytes readable for
    // comparison. The component classes must be registered before reading, because the stream
    // refers to them by name; SetUp and TearDown add and remove them around each test. The stored
    // table reopens during reading, which is what lets the controls show the record again.
    DECLARE_METACLASS(TDataForm);
    // Each field is named after the component it stands for, so these names, the strings in the
    // table below and the SetName calls have to agree.
    TComponent *Table = nullptr, *Source = nullptr, *Id = nullptr, *Complex = nullptr, *Month = nullptr,
               *Who = nullptr, *Stats = nullptr, *Test = nullptr;
};

} // namespace

IMPLEMENT_METACLASS(TDataForm, TForm,
    .Field("Table", &TDataForm::Table)
    .Field("Source", &TDataForm::Source)
    .Field("Id", &TDataForm::Id)
    .Field("Complex", &TDataForm::Complex)
    .Field("Month", &TDataForm::Month)
    .Field("Who", &TDataForm::Who)
    .Field("Stats", &TDataForm::Stats)
    .Field("Test", &TDataForm::Test))

namespace {

// Each component class placed on the form belongs here, or the reader cannot create it. TDataForm
// is absent because the test constructs the root itself. SetUp and TearDown walk the same list, so
// nothing stays registered for later tests.
const std::initializer_list<TClass> FormClasses = {
    &TTable::Class(),          &TDataSource::Class(),        ClassRef<TQUNDbIntEdit>(),
    ClassRef<TQUNDbComplexEdit>(), ClassRef<TQUNDBMonthComboBox>(), ClassRef<TQUNDBLabel>(),
    ClassRef<TQUNDBDescStats>(), ClassRef<TQUNDBHypMean>()};

class Streaming : public DataAwareTest {
public:
    void SetUp() override {
        DataAwareTest::SetUp();
        RegisterClasses(FormClasses);
    }
    // The base SetUp calls this for the form it designs. Being called from SetUp and not from a
    // constructor, the override takes effect.
    std::unique_ptr<TForm> MakeForm() override { return std::make_unique<TDataForm>(nullptr); }
    void TearDown() override {
        for (TClass c : FormClasses) UnRegisterClass(c);
        DataAwareTest::TearDown();
    }

    static std::vector<Byte> Write(TComponent* root) {
        TMemoryStream out;
        WriteRootComponent(out, root);
        return out.Bytes();
    }
    // The conversion reads a stream made from the bytes, so the stored form itself stays unchanged
    // and can still be read back later.
    static String Text(const std::vector<Byte>& binary) {
        TMemoryStream in(binary);
        TMemoryStream out;
        ObjectBinaryToText(in, out);
        return String(out.Bytes().begin(), out.Bytes().end());
    }
};

TEST_F(Streaming, AFormOfDataAwareComponentsReadsBackAsItWasStored) {
    OpenTable(MakeDatabase("form.db", "CREATE TABLE t (id INTEGER, re REAL, im REAL, m INTEGER, name TEXT);"
                                      "INSERT INTO t VALUES (42, 1.5, 2, 7, 'Ada'), (43, 0, 1, 8, 'Brian');"),
              "t");
    auto* id = Bound<TQUNDbIntEdit>();
    id->SetName("Id");
    // The limit has to admit the id shown, 42.
    SetOrdProp(id, GetPropInfo(id, "MaxValue"), 100);
    id->SetDataField("id");
    auto* complex = Bound<TQUNDbComplexEdit>();
    complex->SetName("Complex");
    complex->SetDataFieldReal("re");
    complex->SetDataFieldImaginary("im");
    // One decimal makes the complex value show as 1.5+2.0i below, which proves that the setting
    // was stored and read too.
    SetOrdProp(complex, GetPropInfo(complex, "Decimals"), 1);
    auto* month = Bound<TQUNDBMonthComboBox>();
    month->SetName("Month");
    month->SetDataField("m");
    auto* label = Bound<TQUNDBLabel>();
    label->SetName("Who");
    label->SetDataField("name");
    auto* stats = Bound<TQUNDBDescStats>();
    stats->SetName("Stats");
    stats->SetDataField("id");
    auto* test = Bound<TQUNDBHypMean>();
    test->SetName("Test");
    test->SetDataField("re");
    test->SetHypothesisMean(0.5);
    const std::vector<Byte> stored = Write(Form.get());
    const String text = Text(stored);
    EXPECT_NE(text.find("DataSource = Source"), String::npos) << text;
    EXPECT_NE(text.find("DataFieldImaginary = 'im'"), String::npos) << text;
    // The line break and four spaces match a property of a component inside the form, and only
    // where the name begins the line.
    EXPECT_EQ(text.find("\n    Count ="), String::npos) << "a result is not stored\n" << text;

    TDataForm again(nullptr);
    // The designing state is set before reading, so the components arrive in a form that is
    // already being designed.
    again.SetDesigning(true);
    {
        TMemoryStream in(stored);
        ReadRootComponent(in, &again);
    }
    auto* source = static_cast<TDataSource*>(again.FindComponent("Source"));
    ASSERT_NE(source, nullptr);
    // The texts and the count checked further down depend on the open table, so the test stops
    // here if it is closed.
    ASSERT_TRUE(source->DataSet() && source->DataSet()->Active()) << "the stored table opens again";
    const struct {
        const char* name;
        const char* prop;
        const char* value;
    } links[] = {{"Id", "DataField", "id"},     {"Complex", "DataFieldReal", "re"}, {"Complex", "DataFieldImaginary", "im"},
                 {"Month", "DataField", "m"},   {"Who", "DataField", "name"},       {"Stats", "DataField", "id"},
                 {"Test", "DataField", "re"}};
    for (const auto& l : links) {
        SCOPED_TRACE(String(l.name) + "." + l.prop);
        TComponent* c = again.FindComponent(l.name);
        ASSERT_NE(c, nullptr);
        // The first form still exists with a Source of its own, so this also shows that the link
        // leads to the new form's data source and not to the old one.
        EXPECT_EQ(GetObjectProp(c, GetPropInfo(c, "DataSource")), source);
        EXPECT_EQ(GetStrProp(c, GetPropInfo(c, l.prop)), l.value);
    }
    EXPECT_EQ(static_cast<TCustomEdit*>(again.FindComponent("Id"))->Text(), "42");
    EXPECT_EQ(static_cast<TCustomEdit*>(again.FindComponent("Complex"))->Text(), "1.5+2.0i");
    EXPECT_EQ(static_cast<TCustomComboBox*>(again.FindComponent("Month"))->Text(), "July");
    EXPECT_EQ(static_cast<TQUNDBLabel*>(again.FindComponent("Who"))->Caption(), "Ada");
    // Both records have an id, 42 and 43, hence a count of 2.
    EXPECT_EQ(static_cast<TQUNDBDescStats*>(again.FindComponent("Stats"))->Count(), 2) << "read once the form is";
    EXPECT_EQ(static_cast<TQUNDBHypMean*>(again.FindComponent("Test"))->HypothesisMean(), 0.5);

    // Storing the second form must give the same text as the first, which covers the properties
    // not checked one by one above.
    EXPECT_EQ(Text(Write(&again)), text);
}

} // namespace
