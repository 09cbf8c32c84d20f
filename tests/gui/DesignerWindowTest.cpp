// The designer window as a developer uses it: the mouse on the palette and the form, the keys
// in the Object Inspector; File > Save writes the form's file as the shell writes it.
#include "GuiFixture.h"

#include "gui/PackagesDialog.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <sys/stat.h>

using namespace QunlyxIde;

namespace {

class Designer : public DesignerTest {
protected:
    TControl& Control(const char* name) { return *dynamic_cast<TControl*>(Document().Find(name)); }

    void TypeIntoRow(const String& path, const char* text, bool enter = true) {
        // What the last value left to do (the rows read again) is done first; the keys go to
        // the active window, which a closed message box may have left inactive.
        QTest::qWait(20);
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        QTreeWidget* tree = Window->Inspector()->Tree();
        QTreeWidgetItem* item = Window->Inspector()->ShowRow(path);
        ASSERT_NE(item, nullptr) << path;
        for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent()) parent->setExpanded(true);
        tree->scrollToItem(item);
        const QRect row = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(tree->header()->sectionPosition(1) + 8, row.center().y()));
        QWidget* focus = QApplication::focusWidget();
        auto* combo = qobject_cast<QComboBox*>(focus);
        auto* line = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(focus);
        ASSERT_NE(line, nullptr) << "the value of " << path << " did not open for typing";
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, text);
        if (enter) QTest::keyClick(line, Qt::Key_Return);
        QTest::qWait(30);
    }

    // Answers the next message box with Enter and gives its text.
    String AnswerMessageBox(const std::function<void()>& action) {
        String text;
        bool seen = false;
        // Its timers go with it, whatever happens to the test.
        QObject watcher;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &watcher, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen = true;
            text = box->text().toStdString();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        poll.start(10);
        action();
        for (int i = 0; i < 100 && !seen; ++i) QTest::qWait(10);
        EXPECT_TRUE(seen) << "no message box";
        QTest::qWait(30);
        return text;
    }
};

TEST_F(Designer, APaletteClassDropsWhereTheFormIsClickedNamedAsTheIdeNamesIt) {
    ClickPalette("TQUNCurrEdit");
    ASSERT_NE(Window->Palette()->Chosen(), nullptr);
    ClickForm({40, 56});
    ClickPalette("TQUNCurrEdit");
    ClickForm({200, 120});
    EXPECT_EQ(Window->Palette()->Chosen(), nullptr) << "the arrow is down again after a drop";
    const TControl& first = Control("QUNCurrEdit1");
    const TControl& second = Control("QUNCurrEdit2");
    EXPECT_EQ(first.Left(), 40);
    EXPECT_EQ(first.Top(), 56);
    EXPECT_EQ(second.Left(), 200);
    EXPECT_EQ(second.Top(), 120);
    EXPECT_EQ(SelectedNames(), std::vector<String>{"QUNCurrEdit2"});
    EXPECT_EQ(Shown("Name"), "QUNCurrEdit2");
    EXPECT_EQ(FileText(), Document().Text()) << "the file is the shell's text of the form";
    EXPECT_NE(FileText().find("object QUNCurrEdit1: TQUNCurrEdit\n    Left = 40\n    Top = 56"), String::npos) << FileText();
    // Dropped on an edit, which takes no controls, a component goes on the form under it.
    ClickPalette("TQUNCurrEdit");
    ClickForm({50, 60});
    EXPECT_EQ(Control("QUNCurrEdit3").Parent(), Document().Root());
    EXPECT_EQ(Control("QUNCurrEdit3").Left(), 48) << "on the designer's grid of 8 pixels";
}

TEST_F(Designer, ShiftAddsToTheSelectionAndDraggingMovesAllOfIt) {
    Window->Execute({"add", "TQUNCurrEdit", "--at", "16,16"});
    Window->Execute({"add", "TQUNCurrEdit", "--at", "16,64"});
    ClickForm({20, 20});
    ClickForm({20, 68}, Qt::ShiftModifier);
    EXPECT_EQ(SelectedNames(), (std::vector<String>{"QUNCurrEdit1", "QUNCurrEdit2"}));
    EXPECT_EQ(Window->Session().Selection(), (std::vector<String>{"QUNCurrEdit1", "QUNCurrEdit2"}))
        << "the window's selection is the session's";
    DragForm({20, 20}, {52, 36});
    EXPECT_EQ(Control("QUNCurrEdit1").Left(), 48);
    EXPECT_EQ(Control("QUNCurrEdit1").Top(), 32);
    EXPECT_EQ(Control("QUNCurrEdit2").Left(), 48);
    EXPECT_EQ(Control("QUNCurrEdit2").Top(), 80);
    EXPECT_EQ(FileText(), Document().Text());
    // A component's own parts select the component.
    Window->Execute({"add", "TQUNVectorEdit", "--at", "160,120"});
    const TControl& vector = Control("QUNVectorEdit1");
    for (const QPoint at : {QPoint(164, 124), QPoint(160 + vector.Width() / 2, 120 + vector.Height() / 2)}) {
        ClickForm(at);
        EXPECT_EQ(SelectedNames(), std::vector<String>{"QUNVectorEdit1"}) << at.x() << "," << at.y();
    }
    ClickForm({20, 20});
    ClickForm({52, 84}, Qt::ShiftModifier);
    // A plain click on one of them selects it alone; Ctrl takes one away again.
    ClickForm({52, 84});
    EXPECT_EQ(SelectedNames(), std::vector<String>{"QUNCurrEdit2"});
    ClickForm({52, 36}, Qt::ControlModifier);
    ClickForm({52, 84}, Qt::ControlModifier);
    EXPECT_EQ(SelectedNames(), std::vector<String>{"QUNCurrEdit1"});
}

// The designer's marks are drawn over the form by the window, where its core says, and follow
// the control they mark.
TEST_F(Designer, GrabHandlesFollowTheSelectedControlAndGoWithIt) {
    Window->Execute({"add", "TQUNCurrEdit", "--at", "10,160"});
    QWidget* surface = Window->Surface();
    const QColor handle = View()->palette().color(QPalette::Highlight);
    const auto handleAt = [&](int x, int y) { return surface->grab().toImage().pixelColor(x, y) == handle; };
    const TControl& edit = Control("QUNCurrEdit1");
    const int width = edit.Width();
    ClickForm({20, 170});
    EXPECT_TRUE(handleAt(10, 160));  // the top-left corner
    EXPECT_TRUE(handleAt(10 + edit.Width() - 1, 160 + edit.Height() - 1));  // the bottom-right one
    Window->Execute({"set", "QUNCurrEdit1", "Left", "50"});
    EXPECT_TRUE(handleAt(50, 160));
    EXPECT_FALSE(handleAt(10, 160));
    // Dragging the bottom-right handle sizes the edit, and the handles go with its corner.
    DragForm({50 + edit.Width() - 1, 160 + edit.Height() - 1}, {50 + edit.Width() + 19, 160 + edit.Height() + 9});
    EXPECT_EQ(Control("QUNCurrEdit1").Left(), 50);
    EXPECT_EQ(Control("QUNCurrEdit1").Left() + Control("QUNCurrEdit1").Width(), (50 + width + 20 + 4) / 8 * 8)
        << "the dragged edge lands on the grid";
    EXPECT_TRUE(handleAt(50 + edit.Width() - 1, 160 + edit.Height() - 1));
    EXPECT_EQ(FileText(), Document().Text());
    Window->Execute({"remove", "QUNCurrEdit1"});
    EXPECT_FALSE(handleAt(50, 160));
}

// While a palette class is chosen, the container a click would drop into is outlined.
TEST_F(Designer, AChosenPaletteClassOutlinesWhereItWouldDrop) {
    QWidget* surface = Window->Surface();
    const QColor mark = View()->palette().color(QPalette::Highlight);
    const auto outlined = [&] { return surface->grab().toImage().pixelColor(1, 100) == mark; };
    QTest::mouseMove(View(), {100, 100});
    EXPECT_FALSE(outlined());
    ClickPalette("TQUNCurrEdit");
    QTest::mouseMove(View(), {110, 100});
    EXPECT_TRUE(outlined()) << "the form's edge";
    ClickForm({110, 100});
    QTest::mouseMove(View(), {120, 90});
    EXPECT_FALSE(outlined()) << "the drop took the choice";
}

TEST_F(Designer, ARubberBandSelectsWhatItTouchesAndTheInspectorIsBlankWhereValuesDiffer) {
    Window->Execute({"add", "TQUNCurrEdit", "--at", "16,16"});
    Window->Execute({"add", "TQUNCurrEdit", "--at", "16,64"});
    Window->Execute({"add", "TQUNCurrEdit", "--at", "200,160"});
    Window->Execute({"set", "QUNCurrEdit1", "Value", "1"});
    Window->Execute({"set", "QUNCurrEdit2", "Value", "2"});
    DragForm({180, 8}, {8, 70});
    EXPECT_EQ(SelectedNames(), (std::vector<String>{"QUNCurrEdit1", "QUNCurrEdit2"}));
    EXPECT_EQ(Shown("Value"), "") << "the two values differ";
    EXPECT_EQ(Shown("Width"), std::to_string(Control("QUNCurrEdit1").Width())) << "the widths are the same";
    // A band over the bare ground selects the form.
    DragForm({340, 8}, {350, 20});
    EXPECT_EQ(SelectedNames(), std::vector<String>{"Form1"});
}

TEST_F(Designer, TypedValuesReachTheComponentAndARefusedOneIsAMessageBoxWhileTheRowKeepsItsValue) {
    Window->Execute({"add", "TQUNCurrEdit", "--at", "16,16"});
    ClickForm({20, 20});
    TypeIntoRow("Value", "12.5");
    EXPECT_EQ(Shown("Value"), "$12.50");
    EXPECT_NE(FileText().find("Value = 1250\n"), String::npos) << FileText();
    // The currency row updates as it is typed, before Enter.
    TypeIntoRow("Value", "7", false);
    String shownNow;
    for (const TPropertyRow& row : TPropertyGrid({Document().Find("QUNCurrEdit1")}, Document().Designer()).Rows())
        if (row.Name == "Value") shownNow = row.Value;
    EXPECT_EQ(shownNow, "$7.00");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(30);
    const String before = FileText();
    const String message = AnswerMessageBox([&] { TypeIntoRow("Left", "4x"); });
    EXPECT_NE(message.find("4x"), String::npos) << message;
    EXPECT_EQ(Shown("Left"), "16");
    EXPECT_EQ(Control("QUNCurrEdit1").Left(), 16);
    EXPECT_EQ(FileText(), before);
    // A sub-property expands and takes typing like any row.
    TypeIntoRow("Font.Name", "Arial");
    EXPECT_EQ(Shown("Font.Name"), "Arial");
    EXPECT_NE(FileText().find("Font.Name = 'Arial'"), String::npos) << FileText();
    // A form file without write bits is read-only to root as well: the save is a message box.
    const String saved = FileText();
    ::chmod(FormFile.c_str(), 0444);
    TypeIntoRow("Top", "30");
    EXPECT_EQ(AnswerMessageBox([&] { SaveByKeys(); }), FormFile + " is read-only; the form is unchanged on disk");
    EXPECT_EQ(FileOnDisk(), saved);
    ::chmod(FormFile.c_str(), 0644);
}

TEST_F(Designer, ArrowKeysNudgeTheSelectionAndDeleteRemovesItFromTheFormAndItsFile) {
    Window->Execute({"add", "TQUNCurrEdit", "--at", "16,16"});
    Window->Execute({"add", "TQUNCurrEdit", "--at", "16,64"});
    Window->Execute({"add", "TQUNCurrEdit", "--at", "200,160"});
    DragForm({180, 8}, {8, 70});
    View()->setFocus();
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : View();
    QTest::keyClick(keys, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Control("QUNCurrEdit1").Left(), 17) << "Ctrl+Right moves by a pixel";
    EXPECT_EQ(Control("QUNCurrEdit2").Height(), Control("QUNCurrEdit3").Height() + 1) << "Shift+Down makes it taller";
    EXPECT_EQ(Control("QUNCurrEdit3").Left(), 200) << "what is not selected stays";
    QTest::keyClick(keys, Qt::Key_Delete);
    EXPECT_EQ(Document().Root()->FindComponent("QUNCurrEdit1"), nullptr);
    EXPECT_EQ(Document().Root()->FindComponent("QUNCurrEdit2"), nullptr);
    EXPECT_NE(Document().Root()->FindComponent("QUNCurrEdit3"), nullptr);
    EXPECT_EQ(SelectedNames(), std::vector<String>{"Form1"});
    // The session's selection, which a command without names acts on, names nothing deleted.
    EXPECT_EQ(Window->Session().Selection(), std::vector<String>{"Form1"});
    EXPECT_EQ(FileText().find("QUNCurrEdit1"), String::npos) << FileText();
}

// The window's own edits are steps of the session's history, beside its commands.
TEST_F(Designer, UndoAndRedoTakeBackTheWindowsEditsAndTheSessionsCommands) {
    const String original = Document().Text();
    ClickPalette("TQUNCurrEdit");
    ClickForm({40, 56});
    Window->Execute({"set", "QUNCurrEdit1", "Left", "90"});
    DragForm({95, 60}, {135, 60});
    ASSERT_EQ(Control("QUNCurrEdit1").Left(), 128);  // 130 on the grid
    const String moved = FileText();
    QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Control("QUNCurrEdit1").Left(), 90) << "the drag is undone";
    Window->findChild<QAction*>("Undo")->trigger();
    EXPECT_EQ(Control("QUNCurrEdit1").Left(), 40) << "the command is undone";
    Window->findChild<QAction*>("Undo")->trigger();
    EXPECT_EQ(Document().Root()->FindComponent("QUNCurrEdit1"), nullptr) << "the drop is undone";
    EXPECT_EQ(FileText(), original);
    Window->findChild<QAction*>("Undo")->trigger();
    EXPECT_NE(Window->statusBar()->currentMessage().indexOf("Nothing to undo"), -1);
    for (int i = 0; i < 3; ++i) Window->findChild<QAction*>("Redo")->trigger();
    EXPECT_EQ(FileText(), moved);
    EXPECT_EQ(Control("QUNCurrEdit1").Left(), 128);
}

TEST_F(Designer, TheContextMenuOffersTheEditorsVerbsAndADoubleClickRunsItsEdit) {
    Window->Execute({"add", "TQUNCurrEdit", "--at", "16,16"});
    std::vector<String> offered;
    bool aboutShown = false;
    QtWidgetSet::SetFormShownHook([&](TCustomForm& form, QWidget* window) {
        aboutShown = form.Name() == "DesAboutForm";
        QTest::keyClick(window, Qt::Key_Escape);
    });
    QObject watcher;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &watcher, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !offered.empty()) return;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) offered.push_back(a->text().toStdString());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions()[0]).center());
    });
    poll.start(10);
    QWidget* target = View()->childAt(QPoint(20, 20)) ? View()->childAt(QPoint(20, 20)) : View();
    QContextMenuEvent event(QContextMenuEvent::Mouse, target->mapFrom(View(), QPoint(20, 20)),
                            target->mapToGlobal(target->mapFrom(View(), QPoint(20, 20))));
    QApplication::sendEvent(target, &event);
    QtWidgetSet::SetFormShownHook({});
    EXPECT_EQ(offered, (std::vector<String>{"Abo&ut/Config QUNLYX", "&Align", "Si&ze...", "Bring to &Front", "Send to &Back",
                                            "Tab &Order...", "Creation O&rder...", "View as Te&xt", "&Delete"}));
    EXPECT_TRUE(aboutShown) << "the verb opened the About/Config dialog";
    EXPECT_EQ(SelectedNames(), std::vector<String>{"QUNCurrEdit1"});
    // The default editor's Edit makes the default event's handler, as the IDE does.
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(View(), QPoint(20, 20)));
    QTest::qWait(20);
    EXPECT_EQ(Shown("OnChange"), "QUNCurrEdit1Change");
    EXPECT_NE(FileText().find("OnChange = QUNCurrEdit1Change"), String::npos) << FileText();
}

TEST_F(Designer, RemovingAPackageInTheInstallDialogTakesItsPageOffThePaletteAtOnce) {
    const auto pages = [&] {
        std::vector<String> names;
        for (int i = 0; i < Window->Palette()->count(); ++i) names.push_back(Window->Palette()->tabText(i).toStdString());
        return names;
    };
    const size_t before = pages().size();
    ASSERT_GE(Window->Palette()->PageOf("TQUNLYXDbEdit"), 0);
    bool acted = false;
    QTimer::singleShot(30, [&] {
        auto* dialog = dynamic_cast<TPackagesDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QTreeWidget*>("PackageList");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == "qunlyxdbdsgn") {
                const QRect r = list->visualItemRect(list->topLevelItem(i));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            }
        QTest::mouseClick(dialog->findChild<QPushButton*>("RemoveButton"), Qt::LeftButton);
        acted = true;
        // While the dialog is still open the palette has followed.
        EXPECT_LT(Window->Palette()->PageOf("TQUNLYXDbEdit"), 0);
        dialog->reject();
    });
    Window->InstallPackages();
    EXPECT_TRUE(acted);
    EXPECT_LT(pages().size(), before);
    EXPECT_FALSE(Host->Packages().IsLoaded("qunlyxdbdsgn"));
}

} // namespace
