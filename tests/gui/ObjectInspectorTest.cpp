// The Object Inspector as a developer types into it: the mouse on a row's value, then keys, in
// the locale the test sets; message boxes are counted and answered as they come.
#include "GuiFixture.h"

#include "gui/RealInput.h"
#include "qt/QtWidgetSet.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>

using namespace QunlyxIde;

namespace {

class Inspector : public DesignerTest {
protected:
    void SetUp() override {
        DesignerTest::SetUp();
        Boxes.clear();
        // Every message box is seen, its text kept, and answered with the button Answer names.
        QObject::connect(&Poll, &QTimer::timeout, &Watcher, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            Boxes.push_back(box->text().toStdString());
            QAbstractButton* button = box->findChild<QAbstractButton*>(QString::fromStdString(Answer));
            if (!button) button = box->button(QMessageBox::Ok);
            if (!button) button = box->buttons().value(0);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        Poll.start(10);
    }
    void TearDown() override {
        Poll.stop();
        setenv("LC_ALL", "en_US.UTF-8", 1);
        ResetFormatSettings();
        DesignerTest::TearDown();
    }

    void InLocale(const char* locale) {
        setenv("LC_ALL", locale, 1);
        ResetFormatSettings();
        Window->Inspector()->Refresh();
    }
    TObjectInspector& Oi() { return *Window->Inspector(); }
    QTreeWidget& Tree() { return *Oi().Tree(); }
    TComponent& Component(const char* name) { return *Document().Find(name); }
    NativeInt Ord(const char* name, const char* prop) {
        return GetOrdProp(&Component(name), GetPropInfo(&Component(name), prop));
    }

    // Clicks the row's value, which opens it for typing, and gives the widget with the keys.
    QWidget* OpenRow(const String& path) {
        QTest::qWait(20);
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        QTreeWidgetItem* item = Oi().ShowRow(path);
        EXPECT_NE(item, nullptr) << path;
        if (!item) return nullptr;
        for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent()) parent->setExpanded(true);
        Tree().scrollToItem(item);
        const QRect row = Tree().visualItemRect(item);
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(Tree().header()->sectionPosition(1) + 8, row.center().y()));
        EXPECT_EQ(Oi().EditingPath(), path);
        return QApplication::focusWidget();
    }
    // The list of the row being typed in.
    QComboBox* ValueList() {
        for (QComboBox* c : Tree().viewport()->findChildren<QComboBox*>("ValueList"))
            if (c->isVisible()) return c;
        return nullptr;
    }
    QLineEdit* LineOf(QWidget* keys) {
        auto* combo = qobject_cast<QComboBox*>(keys);
        return combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(keys);
    }
    // Types the text into the row key by key, after taking away what it held.
    QWidget* Type(const String& path, const char* text) {
        QWidget* keys = OpenRow(path);
        if (!keys) return nullptr;
        QTest::keyClick(keys, Qt::Key_End);
        for (int n = LineOf(keys)->text().size(); n > 0; --n) QTest::keyClick(keys, Qt::Key_Backspace);
        // As the keyboard gives each character, the euro sign among them.
        RealInput::Type(*Window, text);
        return keys;
    }
    void Settle() { QTest::qWait(30); }
    // The widget with the keys, once the window is active again after a message box.
    QWidget* Keys() {
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        return QApplication::focusWidget();
    }
    // The keys of the tree, the row current.
    QWidget* OnRow(const String& path) {
        QTreeWidgetItem* item = Oi().ShowRow(path);
        EXPECT_NE(item, nullptr) << path;
        Keys();
        Tree().setFocus();
        Tree().setCurrentItem(item);
        return &Tree();
    }
    String Current() { return Tree().currentItem() ? Tree().currentItem()->data(0, Qt::UserRole + 1).toString().toStdString() : ""; }

    QObject Watcher;
    QTimer Poll;
    std::vector<String> Boxes;
    String Answer = "Ok";
};

// An amount is typed as a person types it: every key on its way, no message box for the texts
// that are not an amount yet, and the value applied on Enter is one step that undo takes back.
TEST_F(Inspector, ACurrencyRowTakesAmountsTypedInTheUsersLocale) {
    Window->Execute({"add", "TQUNCurrEdit", "--name", "Price", "--at", "16,16"});
    Window->Execute({"add", "TQUNCurrencyEdit", "--name", "Total", "--at", "16,64"});
    const struct {
        const char* locale;
        const char* component;
        const char* typed;
        const char* stored;
    } cases[] = {
        {"en_US.UTF-8", "Price", "-5", "Value = -500\n"},
        {"en_US.UTF-8", "Price", "($5.00)", "Value = -500\n"},
        {"en_US.UTF-8", "Price", "1,234.56", "Value = 123456\n"},
        {"de_DE.UTF-8", "Price", "-5", "Value = -500\n"},
        {"de_DE.UTF-8", "Price", "1.234,56 €", "Value = 123456\n"},
        {"de_DE.UTF-8", "Total", "1.234,56 €", "Value = 12345600c\n"},
        {"en_US.UTF-8", "Total", "($5.00)", "Value = -50000c\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.locale) + " " + c.component + " <- " + c.typed);
        InLocale(c.locale);
        Window->Execute({"select", c.component});
        const String before = Document().Text();
        QWidget* keys = Type("Value", c.typed);
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(Boxes, std::vector<String>{}) << "a text on its way to an amount is no error";
        QTest::keyClick(keys, Qt::Key_Return);
        Settle();
        EXPECT_EQ(Boxes, std::vector<String>{});
        EXPECT_EQ(Oi().EditingPath(), "");
        EXPECT_NE(FileText().find(c.stored), String::npos) << FileText();
        Window->findChild<QAction*>("Undo")->trigger();
        EXPECT_EQ(Document().Text(), before) << "one undo takes the amount back, and nothing typed on the way";
    }
}

TEST_F(Inspector, EscapeGivesTheRowAndTheComponentsBackWhatTheyShowed) {
    Window->Execute({"add", "TQUNCurrEdit", "--name", "Price", "--at", "16,16"});
    Window->Execute({"set", "Price", "Value", "2"});
    Window->Execute({"select", "Price"});
    const String before = Document().Text();
    QWidget* keys = Type("Value", "7");
    EXPECT_EQ(Ord("Price", "Value"), 700) << "an auto-update row shows a complete value at once";
    QTest::keyClick(keys, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Ord("Price", "Value"), 200);
    EXPECT_EQ(Shown("Value"), "$2.00");
    keys = Type("Left", "99");
    QTest::keyClick(keys, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(Ord("Price", "Left"), 16);
    EXPECT_EQ(Oi().EditingPath(), "");
    EXPECT_EQ(Document().Text(), before);
    EXPECT_EQ(FileText().find("Value = 700"), String::npos);
    EXPECT_EQ(Boxes, std::vector<String>{});
}

TEST_F(Inspector, ARefusedValueIsOneMessageBoxAndStaysInTheRowForCorrecting) {
    Window->Execute({"add", "TQUNCurrEdit", "--name", "Price", "--at", "16,16"});
    Window->Execute({"select", "Price"});
    const String before = Document().Text();
    // "12" is an amount on the way, and the component shows it until the text is refused.
    QWidget* keys = Type("Value", "12x");
    QTest::keyClick(keys, Qt::Key_Return);
    Settle();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find("12x"), String::npos) << Boxes[0];
    EXPECT_EQ(Oi().EditingPath(), "Value");
    QWidget* focus = Keys();
    ASSERT_NE(LineOf(focus), nullptr) << "the keys are with " << (focus ? focus->metaObject()->className() : "nobody");
    EXPECT_EQ(LineOf(focus)->text().toStdString(), "12x");
    EXPECT_EQ(Ord("Price", "Value"), 0) << "nothing changed";
    EXPECT_EQ(Document().Text(), before);
    // Corrected, it is taken.
    QTest::keyClick(focus, Qt::Key_Backspace);
    QTest::keyClick(focus, Qt::Key_Return);
    Settle();
    EXPECT_EQ(Ord("Price", "Value"), 1200);
    // Left with the refused text still in it, the row gives it up without a second box.
    keys = Type("Left", "4x");
    QTest::keyClick(keys, Qt::Key_Return);
    Settle();
    ASSERT_EQ(Boxes.size(), 2u);
    OpenRow("Top");
    Settle();
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Ord("Price", "Left"), 16);
    EXPECT_EQ(Shown("Left"), "16");
}

TEST_F(Inspector, TheKeyboardMovesBetweenRowsTypesOpensListsAndDialogsAndExpands) {
    Window->Execute({"add", "TQUNCurrEdit", "--name", "Price", "--at", "16,16"});
    Window->Execute({"add", "TQUNFloatEdit", "--name", "Rate", "--at", "16,64"});
    Window->Execute({"select", "Price"});
    QWidget* keys = OnRow("Left");
    const String below = Tree().itemBelow(Tree().currentItem())->text(0).toStdString();
    QTest::keyClick(keys, Qt::Key_Down);
    EXPECT_EQ(Current(), below);
    QTest::keyClick(keys, Qt::Key_Up);
    EXPECT_EQ(Current(), "Left");
    // F2 opens the row, Enter applies, and the keys are back in the tree on the same row.
    QTest::keyClick(keys, Qt::Key_F2);
    ASSERT_EQ(Oi().EditingPath(), "Left");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "40");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Ord("Price", "Left"), 40);
    EXPECT_EQ(QApplication::focusWidget(), &Tree());
    EXPECT_EQ(Current(), "Left");
    // A typed key starts the text; Down while typing applies it and goes on to the next row.
    keys = OnRow("Top");
    QTest::keyClick(keys, Qt::Key_2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
    EXPECT_EQ(Oi().EditingPath(), "Top");
    const String afterTop = Tree().itemBelow(Tree().currentItem())->text(0).toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    Settle();
    EXPECT_EQ(Ord("Price", "Top"), 24);
    EXPECT_EQ(Current(), afterTop);
    // Alt+Down drops the list down; the value chosen in it is applied.
    keys = OnRow("Align");
    QTest::keyClick(keys, Qt::Key_Down, Qt::AltModifier);
    QComboBox* combo = ValueList();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Shown("Align"), "alTop");
    EXPECT_EQ(Oi().EditingPath(), "");
    // + and - open and close the sub-properties.
    keys = OnRow("Font");
    QTest::keyClick(keys, Qt::Key_Plus);
    EXPECT_TRUE(Tree().currentItem()->isExpanded());
    QTest::keyClick(keys, Qt::Key_Minus);
    EXPECT_FALSE(Tree().currentItem()->isExpanded());
    // Enter on a row with a dialog runs it, and so does Ctrl+Enter while typing.
    Window->Execute({"select", "Rate"});
    std::vector<String> shown;
    QtWidgetSet::SetFormShownHook([&](TCustomForm& form, QWidget* window) {
        shown.push_back(form.Name());
        QTest::keyClick(window, Qt::Key_Escape);
    });
    keys = OnRow("Value");
    QTest::keyClick(keys, Qt::Key_Return);
    QTest::keyClick(Keys(), Qt::Key_F2);
    QTest::keyClick(Keys(), Qt::Key_Return, Qt::ControlModifier);
    Settle();
    QtWidgetSet::SetFormShownHook({});
    EXPECT_EQ(shown, (std::vector<String>{"QUNCalcForm", "QUNCalcForm"}));
    EXPECT_EQ(Boxes, std::vector<String>{});
}

TEST_F(Inspector, EnumerationsAreListedInDeclarationOrder) {
    Window->Execute({"add", "TQUNCurrEdit", "--name", "Price", "--at", "16,16"});
    Window->Execute({"select", "Price"});
    QTest::keyClick(OnRow("Align"), Qt::Key_Down, Qt::AltModifier);
    QComboBox* combo = ValueList();
    ASSERT_NE(combo, nullptr);
    std::vector<String> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    EXPECT_EQ(items, (std::vector<String>{"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}));
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    QTest::keyClick(combo, Qt::Key_Escape);
}

// Events have a page of their own, offer the form's handlers, and a new name is asked about.
TEST_F(Inspector, EventsAreAPageOfTheirOwnAndANewHandlerIsMadeOnlyWhenConfirmed) {
    Window->Execute({"add", "TQUNCurrEdit", "--name", "Price", "--at", "16,16"});
    Window->Execute({"select", "Price"});
    EXPECT_EQ(Oi().Pages()->currentIndex(), 0);
    EXPECT_EQ(Oi().ItemOf("OnChange"), nullptr) << "no event among the properties";
    Oi().Pages()->setCurrentIndex(1);
    EXPECT_EQ(Oi().ItemOf("Left"), nullptr) << "no property among the events";
    ASSERT_NE(Oi().ItemOf("OnChange"), nullptr);
    Answer = "No";
    QWidget* keys = Type("OnChange", "PriceChanged");
    QTest::keyClick(keys, Qt::Key_Return);
    Settle();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find("PriceChanged"), String::npos) << Boxes[0];
    EXPECT_EQ(Oi().EditingPath(), "OnChange") << "declined, the text stays";
    EXPECT_EQ(FileText().find("PriceChanged"), String::npos);
    Answer = "Yes";
    QTest::keyClick(Keys(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_NE(FileText().find("OnChange = PriceChanged"), String::npos) << FileText();
    // A handler the form has is taken without a question, and not a text that is no name.
    Window->Execute({"add", "TQUNCurrEdit", "--name", "Cost", "--at", "16,64"});
    Window->Execute({"select", "Cost"});
    Oi().Pages()->setCurrentIndex(1);
    keys = OpenRow("OnChange");
    auto* combo = qobject_cast<QComboBox*>(keys);
    ASSERT_NE(combo, nullptr);
    EXPECT_NE(combo->findText("PriceChanged"), -1) << "the form's handlers of the event's type are offered";
    QTest::keyClick(keys, Qt::Key_End);
    QTest::keyClicks(keys, "PriceChanged");
    QTest::keyClick(keys, Qt::Key_Return);
    Settle();
    EXPECT_EQ(Boxes, (std::vector<String>{Boxes[0], Boxes[1]}));
    EXPECT_EQ(Shown("OnChange"), "PriceChanged");
    keys = Type("OnChange", "no name");
    QTest::keyClick(keys, Qt::Key_Return);
    Settle();
    ASSERT_EQ(Boxes.size(), 3u);
    EXPECT_NE(Boxes[2].find("not a valid method name"), String::npos) << Boxes[2];
}

TEST_F(Inspector, TheSearchBoxNarrowsTheRows) {
    Window->Execute({"add", "TQUNCurrEdit", "--name", "Price", "--at", "16,16"});
    Window->Execute({"select", "Price"});
    QTest::keyClicks(Oi().Search(), "nam");
    std::vector<String> rows;
    for (QTreeWidgetItemIterator it(&Tree()); *it; ++it) rows.push_back((*it)->data(0, Qt::UserRole + 1).toString().toStdString());
    EXPECT_EQ(rows, (std::vector<String>{"Font", "Font.Name", "Name"}));
    QTest::keyClick(Oi().Search(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), &Tree()) << "Down goes from the search box to the rows";
    Oi().Search()->clear();
    EXPECT_NE(Oi().ItemOf("Left"), nullptr);
}

// At 800 x 600 the window fits, and the inspector's value column can be read and clicked.
TEST_F(Inspector, AtEightHundredBySixHundredTheValueColumnIsVisible) {
    Window->Execute({"add", "TQUNCurrEdit", "--name", "Price", "--at", "16,16"});
    Window->Execute({"select", "Price"});
    for (const QSize size : {QSize(800, 600), QSize(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(size.width()));
        Window->resize(size);
        Settle();
        EXPECT_LE(Window->width(), size.width());
        EXPECT_LE(Window->height(), size.height());
        QWidget* dock = Window->findChild<QWidget*>("ObjectInspectorDock");
        ASSERT_NE(dock, nullptr);
        const QRect inWindow(dock->mapTo(Window.get(), QPoint(0, 0)), dock->size());
        EXPECT_TRUE(Window->rect().contains(inWindow));
        const int nameWidth = Tree().header()->sectionSize(0);
        const int valueWidth = Tree().header()->sectionSize(1);
        EXPECT_GE(valueWidth, 80);
        EXPECT_LE(Tree().header()->sectionPosition(1) + valueWidth, Tree().viewport()->width() + 1);
        EXPECT_NEAR(double(nameWidth) / Tree().viewport()->width(), 0.45, 0.05) << "the columns share the width";
        Type("Left", "30");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Settle();
        EXPECT_EQ(Ord("Price", "Left"), 30);
        Window->Execute({"set", "Price", "Left", "16"});
    }
}

} // namespace

namespace {

// Dates and times are shown and typed as the user's locale writes them, never as day numbers.
TEST_F(Inspector, DatesAndTimesAreShownAndTypedAsTheLocaleWritesThem) {
    Window->Execute({"add", "TQUNDateTimeEdit", "--name", "Taken", "--at", "16,16"});
    Window->Execute({"add", "TQUNDateEdit", "--name", "Due", "--at", "16,64"});
    Window->Execute({"add", "TQUNTimeEdit", "--name", "Alarm", "--at", "16,112"});
    InLocale("de_DE.UTF-8");
    const struct {
        const char* component;
        const char* prop;
        const char* typed;
        const char* shownDe;
        const char* shownUs;
        const char* stored;
    } cases[] = {
        {"Taken", "DateTime", "1.12.2026 6:00", "01.12.2026 06:00:00", "12/1/2026 6:00:00 AM", "DateTime = 46357.25\n"},
        {"Due", "Date", "31.12.27", "31.12.2027", "12/31/2027", "Date = 46752.0\n"},
        {"Alarm", "Time", "18:30", "18:30:00", "6:30:00 PM", "Time = 0.7708333333333334\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        InLocale("de_DE.UTF-8");
        Window->Execute({"select", c.component});
        QTest::keyClick(Type(c.prop, c.typed), Qt::Key_Return);
        Settle();
        EXPECT_EQ(Shown(c.prop), c.shownDe);
        EXPECT_NE(FileText().find(c.stored), String::npos) << FileText();
        InLocale("en_US.UTF-8");
        EXPECT_EQ(Shown(c.prop), c.shownUs);
    }
    EXPECT_EQ(Boxes, std::vector<String>{});
    // A day number is no date a user writes.
    Window->Execute({"select", "Taken"});
    QTest::keyClick(Type("DateTime", "46357.25"), Qt::Key_Return);
    Settle();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find("is not a valid date and time (write it as 12/31/2027 1:45:00 PM)"), String::npos) << Boxes[0];
}

} // namespace

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QToolButton>

namespace {

// The "..." of a colour and of a font open the window's dialogs; a choice is one change.
TEST_F(Inspector, AColourAndAFontAreChosenInTheirDialogs) {
    Window->Execute({"add", "TQUNCurrEdit", "--name", "Price", "--at", "16,16"});
    Window->Execute({"select", "Price"});
    const String before = Document().Text();
    // The dialog is answered as a person does: a choice in it, then its OK button.
    std::function<void(QDialog&)> choose;
    QObject watcher;
    QTimer poll;
    int seen = 0;
    QObject::connect(&poll, &QTimer::timeout, &watcher, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || qobject_cast<QMessageBox*>(dialog)) return;
        ++seen;
        choose(*dialog);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    poll.start(10);
    const auto ellipsis = [&](const String& path) {
        OpenRow(path);
        QToolButton* button = nullptr;
        for (QToolButton* b : Tree().viewport()->findChildren<QToolButton*>("EllipsisButton"))
            if (b->isVisible()) button = b;
        return button;
    };
    choose = [](QDialog& d) { static_cast<QColorDialog&>(d).setCurrentColor(QColor(0x33, 0x66, 0x99)); };
    QToolButton* button = ellipsis("Color");
    ASSERT_NE(button, nullptr) << "a colour row has a dialog button";
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Shown("Color"), "$00996633");
    choose = [](QDialog& d) {
        QFont font("Liberation Serif", 14);
        font.setBold(true);
        static_cast<QFontDialog&>(d).setCurrentFont(font);
    };
    // Enter on the font's row runs its dialog, as on any row with one.
    QTest::keyClick(OnRow("Font"), Qt::Key_Return);
    Settle();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(Shown("Font.Name"), "Liberation Serif");
    EXPECT_EQ(Shown("Font.Size"), "14");
    EXPECT_EQ(Shown("Font.Style"), "[fsBold]");
    Window->findChild<QAction*>("Undo")->trigger();
    EXPECT_EQ(Shown("Font.Name"), "MS Sans Serif") << "the font's choice is one step";
    Window->findChild<QAction*>("Undo")->trigger();
    EXPECT_EQ(Document().Text(), before);
    EXPECT_EQ(Boxes, std::vector<String>{});
}

} // namespace

namespace {

// F11 takes the keys round the form, the Object Inspector and the palette.
TEST_F(Inspector, FElevenMovesTheKeysBetweenFormInspectorAndPalette) {
    Window->Execute({"add", "TQUNCurrEdit", "--name", "Price", "--at", "16,16"});
    Window->Execute({"select", "Price"});
    Keys();
    View()->setFocus();
    const auto within = [](QWidget* area) {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == area || area->isAncestorOf(focus));
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    EXPECT_TRUE(within(&Tree()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    EXPECT_TRUE(within(Window->Palette()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    EXPECT_TRUE(within(View()));
}

} // namespace
