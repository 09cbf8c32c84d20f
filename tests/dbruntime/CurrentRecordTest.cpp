// A designed data-aware control shows its field's value in the current record of an open
// dataset, in its own form, follows the record, and never changes the database.
#include "DataAwareFixture.h"
#include "QUNLYXDBCombos.h"
#include "QUNLYXDBEdits.h"
#include "QUNLYXDBLabels.h"

#include <functional>

using namespace QUNLYXDBEdits;
using namespace QUNLYXDBCombos;
using namespace QUNLYXDBLabels;

namespace {

// Binds data-aware controls to a two-record table and compares the text they show as the current
// record moves, the data source is disabled or deleted, and the table is closed and reopened.
// SetUp leaves the table open on its first record, so a control shows a value as soon as its field
// is set. The second record holds awkward values, such as a NULL amount and a month of 13, which
// have no ordinary form in some of the controls. The last test compares the database file itself
// before and after.
class CurrentRecord : public DataAwareTest {
public:
    void SetUp() override {
        DataAwareTest::SetUp();
        File = MakeDatabase("samples.db",
                            "CREATE TABLE samples (id INTEGER, name TEXT, amount REAL, month INTEGER, day TEXT,"
                            " born DATE, re REAL, im REAL, country TEXT, web TEXT, neg INTEGER, price NUMERIC);"
                            "INSERT INTO samples VALUES (1, 'Ada', 1234.5, 3, 'Friday', '1815-12-10', 1.5, -2, 'AU',"
                            " 'https://example.org/', -5, 12.34);"
                            "INSERT INTO samples VALUES (2, 'Brian', NULL, 13, 'Sunday', '1931-01-01', 0.25, 4, 'NZ',"
                            " 'https://example.net/', 7, 0.5);");
        OpenTable(File, "samples");
    }

    // What a control shows: an edit's or combo box's text, a label's caption.
    static String Shown(const TControl* c) {
        if (const auto* edit = dynamic_cast<const TCustomEdit*>(c)) return edit->Text();
        if (const auto* combo = dynamic_cast<const TCustomComboBox*>(c)) return combo->Text();
        // The cast is to a reference, so a control that is none of the three kinds throws
        // std::bad_cast here instead of yielding an empty text.
        return dynamic_cast<const TCustomLabel&>(*c).Caption();
    }

    // The name is relative to Folder; join the two to reach the file on disk.
    String File;
};

TEST_F(CurrentRecord, EachControlShowsItsFieldInItsOwnForm) {
    const struct {
        const char* field;
        // Each row needs a different template argument for Bound, so it carries a function that
        // makes its control on the fixture passed in.
        std::function<TControl*(CurrentRecord&)> make;
        const char* first;   // what it shows on the first record
        const char* second;  // and on the second
    } cases[] = {
        {"name", [](CurrentRecord& t) { return t.Bound<TQUNLYXDbEdit>(); }, "Ada", "Brian"},
        {"id", [](CurrentRecord& t) { return t.Bound<TQUNDbIntEdit>(); }, "1", "2"},
        {"amount", [](CurrentRecord& t) { return t.Bound<TQUNDbFloatEdit>(); }, "1234.50", ""},
        {"amount", [](CurrentRecord& t) { return t.Bound<TQUNDbPercentEdit>(); }, "1234.50%", ""},
        {"amount", [](CurrentRecord& t) { return t.Bound<TQUNDbSciFloatEdit>(); }, "1.23E+03", ""},
        {"month", [](CurrentRecord& t) { return t.Bound<TQUNDbMonthEdit>(); }, "March", "13"},
        {"day", [](CurrentRecord& t) { return t.Bound<TQUNDbDOWEdit>(); }, "Friday", "Sunday"},
        {"born", [](CurrentRecord& t) { return t.Bound<TQUNDbDateEdit>(); }, "1815-12-10", "1931-01-01"},
        {"neg", [](CurrentRecord& t) { return t.Bound<TQUNDbPosEdit>(); }, "-5", "7"},
        {"re", [](CurrentRecord& t) { return t.Bound<TQUNDbFractEdit>(); }, "1 1/2", "1/4"},
        {"month", [](CurrentRecord& t) { return t.Bound<TQUNDBMonthComboBox>(); }, "March", "13"},
        {"country", [](CurrentRecord& t) { return t.Bound<TQUNDbCountryComboBox>(); }, "Australia", "New Zealand"},
        {"name", [](CurrentRecord& t) { return t.Bound<TQUNDBLabel>(); }, "Ada", "Brian"},
        {"web", [](CurrentRecord& t) { return t.Bound<TQUNDbUrlLabel>(); }, "https://example.org/", "https://example.net/"},
        {"born", [](CurrentRecord& t) { return t.Bound<TQUNDbDateTimeLabel>(); }, "1815-12-10 00:00:00", "1931-01-01 00:00:00"},
    };
    // The controls stay bound together, so the single Next below has to reach all of them. Their
    // order is that of cases, which lets the second loop pair them by index.
    std::vector<TControl*> controls;
    for (const auto& c : cases) {
        TControl* control = c.make(*this);
        SCOPED_TRACE(control->ClassName());
        // The field is set by property name because the edits, combo boxes and labels have only
        // TControl in common here.
        SetStrProp(control, GetPropInfo(control, "DataField"), c.field);
        EXPECT_EQ(Shown(control), c.first);
        controls.push_back(control);
    }
    Table->Next();
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i]->ClassName());
        EXPECT_EQ(Shown(controls[i]), cases[i].second) << "the control follows the current record";
    }
}

TEST_F(CurrentRecord, AValueTheControlCannotHoldShowsAsTheFieldsTextAndLeavesTheValue) {
    auto* pos = Bound<TQUNDbPosEdit>();
    pos->SetDataField("neg");
    EXPECT_EQ(pos->Text(), "-5");
    // The text and the value part ways: the field's -5 is shown, while Value stays at 0.
    EXPECT_EQ(GetOrdProp(pos, GetPropInfo(pos, "Value")), 0);

    auto* cents = Bound<TQUNDbCurrEdit>();
    cents->SetDataField("price");
    EXPECT_EQ(GetOrdProp(cents, GetPropInfo(cents, "Value")), 1234) << "12.34 is 1234 cents";
    // The expected text comes from the currency formatter itself, so this checks that the edit
    // uses the same form, not what that form looks like.
    EXPECT_EQ(cents->Text(), QUNLYXCurr::Currency2EStr(QUNLYXCurr::TQUNCurrency(1234)));

    auto* complex = Bound<TQUNDbComplexEdit>();
    complex->SetDataFieldReal("re");
    complex->SetDataFieldImaginary("im");
    EXPECT_EQ(complex->Text(), "1.50-2.00i");
    EXPECT_EQ(GetFloatProp(complex, GetPropInfo(complex, "Imaginary")), -2);
}

TEST_F(CurrentRecord, WithoutAnOpenDatasetOrTheFieldTheControlKeepsWhatItShows) {
    auto* edit = Bound<TQUNDbIntEdit>();
    edit->SetDataField("nosuchfield");
    EXPECT_EQ(edit->Text(), "0");
    edit->SetDataField("id");
    EXPECT_EQ(edit->Text(), "1");
    Source->SetEnabled(false);
    // The table moves to the second record while the source is disabled. The edit catches up when
    // the source is enabled again, without another move.
    Table->Next();
    EXPECT_EQ(edit->Text(), "1") << "a disabled data source shows nothing new";
    Source->SetEnabled(true);
    EXPECT_EQ(edit->Text(), "2");
    // The fixture's Source pointer dangles from here on, so nothing later in this test or in
    // TearDown may use it.
    delete Source;
    EXPECT_EQ(edit->DataSource(), nullptr) << "a data source that goes is dropped";
    // The table goes back to the record with id 1, and the edit still showing 2 proves that the
    // link is cut.
    Table->First();
    EXPECT_EQ(edit->Text(), "2");
}

TEST_F(CurrentRecord, DesigningNeverChangesTheDatabase) {
    // The bytes and the time stamp are taken after the table was opened in SetUp, so they cover
    // the typing, moving, closing and reopening below, not the opening itself.
    const String before = FileBytes(File);
    const auto stamp = std::filesystem::last_write_time(Folder / File);
    auto* edit = Bound<TQUNDbFloatEdit>();
    edit->SetDataField("amount");
    edit->SetText("99");  // the designer types a value into the control
    EXPECT_EQ(edit->Text(), "99.00");
    Table->Next();
    // Reopening puts the table back on its first record, where amount is 1234.5, so the typed 99
    // would show here if it had been stored.
    Table->Close();
    Table->Open();
    EXPECT_EQ(edit->Text(), "1234.50") << "the record still holds its own value";
    EXPECT_EQ(FileBytes(File), before);
    EXPECT_EQ(std::filesystem::last_write_time(Folder / File), stamp);
    // SQLite's rollback journal lies beside the database under this name while a write is in
    // progress.
    EXPECT_FALSE(std::filesystem::exists(Folder / (File + "-journal")));
}

} // namespace
