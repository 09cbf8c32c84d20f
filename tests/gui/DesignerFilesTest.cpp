// The designer window's files, as a developer handles them: changes stay in the window until
// File > Save, a form with changes asks before it goes, Save As keeps the original, each tab is a
// form with its own undo, and the class library's components are on the palette. Every action is
// real input, through the script actions the window's scripts use.
#include "GuiFixture.h"

#include "gui/DialogDriver.h"
#include "gui/GuiScript.h"

#include <QAction>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

using namespace QunlyxIde;

namespace {

class DesignerFiles : public DesignerTest {
protected:
    void Run(const String& line) {
        TGuiScript script(*Window, Out, nullptr);
        script.Run(line);
    }
    String Tab(int index) const { return Window->Tabs()->tabText(index).toStdString(); }
    void ClickTab(int index) {
        QTabBar* bar = Window->Tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }
    void Undo() {
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
    }
    static String Slurp(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(DesignerFiles, ChangesStayInTheWindowUntilSavedAndTheTitleShowsThem) {
    const String original = FileOnDisk();
    EXPECT_EQ(Window->windowTitle().toStdString(), "QUNLYX designer - " + FormFile);
    Run("set Form1 Caption Changed");
    Run("click-palette TQUNCurrEdit");
    Run("click-form 40,40");
    EXPECT_EQ(FileOnDisk(), original) << "a change is not saved by itself";
    EXPECT_EQ(Window->windowTitle().toStdString(), "QUNLYX designer - " + FormFile + "*");
    EXPECT_EQ(Tab(0), "Test.dfm*");
    Run("menu \"File>Save\"");
    EXPECT_EQ(FileOnDisk(), Document().Text());
    EXPECT_NE(FileOnDisk().find("Caption = 'Changed'"), String::npos) << FileOnDisk();
    EXPECT_EQ(Tab(0), "Test.dfm");
    // Undoing back past the save is a change again; redoing to it is none.
    Undo();
    EXPECT_EQ(Tab(0), "Test.dfm*");
    Window->findChild<QAction*>("Redo")->trigger();
    EXPECT_EQ(Tab(0), "Test.dfm");
}

// Closing with changes asks, its buttons named for a script; Cancel keeps the window and the
// changes, Discard leaves the file as it was, Save writes it. Without an answer the close fails.
TEST_F(DesignerFiles, ClosingWithChangesAsksToSaveThemDiscardThemOrCancel) {
    const String original = FileOnDisk();
    const std::filesystem::path shots = Folder / "shots";
    String asked;
    QObject watcher;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &watcher, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) asked = box->text().toStdString();
    });
    poll.start(5);
    Run("set Form1 Caption Changed");
    Run("close --dialog \"click Cancel\"");
    EXPECT_EQ(asked, "Save changes to Test.dfm?");
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Tab(0), "Test.dfm*");
    try {
        Run("close");
        ADD_FAILURE() << "an unanswered close passed";
    } catch (const EInvalidOperation& e) {
        EXPECT_NE(e.Message().find("no dialog script answers it"), String::npos) << e.Message();
    }
    EXPECT_TRUE(Window->isVisible()) << "the unanswered question keeps the window";
    Run("close --dialog \"click Discard\"");
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(FileOnDisk(), original);

    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Run("close --dialog \"click Save\"");
    EXPECT_FALSE(Window->isVisible());
    EXPECT_NE(FileOnDisk().find("Caption = 'Changed'"), String::npos) << FileOnDisk();

    // Nothing to save: nothing to ask.
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Run("close");
    EXPECT_FALSE(Window->isVisible());
}

// Opening another form in the tab asks too; Save As adds .dfm to a name without an extension,
// keeps the original as it was saved, and goes on under the new name.
TEST_F(DesignerFiles, SaveAsAddsTheExtensionAndKeepsTheOriginal) {
    const String original = FileOnDisk();
    Run("set Form1 Caption Copied");
    Run("menu \"File>Save As\" --dialog \"type fileNameEdit Copy; key Enter\"");
    const std::filesystem::path copy = Folder / "Copy.dfm";
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_NE(Slurp(copy).find("Caption = 'Copied'"), String::npos) << Slurp(copy);
    EXPECT_EQ(FileOnDisk(), original);
    EXPECT_EQ(Document().FileName(), copy.string());
    EXPECT_EQ(Tab(0), "Copy.dfm");
    // The recent files list it.
    QAction* recent = Window->findChild<QAction*>("Recent1");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->text().toStdString(), "&1 Copy.dfm");
    EXPECT_EQ(recent->statusTip().toStdString(), copy.string());

    Run("set Form1 Caption Again");
    Run("menu \"File>Open\" --dialog \"click Cancel\"");
    EXPECT_EQ(Document().FileName(), copy.string()) << "asked first, and cancelled";
    Run("menu \"File>Open\" --dialog \"click Discard; type fileNameEdit Test.dfm; key Enter\"");
    EXPECT_EQ(Document().FileName(), (Folder / "Test.dfm").string());
    EXPECT_EQ(Slurp(copy).find("Again"), String::npos) << "the change was discarded";
    EXPECT_EQ(Window->findChild<QAction*>("Recent1")->text().toStdString(), "&1 Test.dfm");
    EXPECT_EQ(Window->findChild<QAction*>("Recent2")->text().toStdString(), "&2 Copy.dfm");
}

// Each tab is a form of its own with its own history: undo in one leaves the other as it is.
TEST_F(DesignerFiles, TwoFormsInTabsEachUndoTheirOwnChanges) {
    std::ofstream(Folder / "Second.dfm") << "object Second: TSecond\n  Caption = 'Second'\n"
                                         << "  ClientHeight = 200\n  ClientWidth = 300\nend\n";
    Run("click-palette TQUNCurrEdit");
    Run("click-form 40,40");
    Run("menu \"File>Open in New Tab\" --dialog \"type fileNameEdit Second.dfm; key Enter\"");
    ASSERT_EQ(Window->Tabs()->count(), 2);
    EXPECT_EQ(Window->Tabs()->currentIndex(), 1);
    EXPECT_EQ(Document().Root()->Name(), "Second");
    Run("click-palette TButton");
    Run("click-form 20,20");
    Run("click-palette TButton");
    Run("click-form 20,80");
    EXPECT_NE(Document().Root()->FindComponent("Button2"), nullptr);
    EXPECT_EQ(Tab(0), "Test.dfm*");
    EXPECT_EQ(Tab(1), "Second.dfm*");

    ClickTab(0);
    EXPECT_EQ(Document().Root()->Name(), "Form1");
    EXPECT_NE(Document().Root()->FindComponent("QUNCurrEdit1"), nullptr);
    Undo();
    EXPECT_EQ(Document().Root()->FindComponent("QUNCurrEdit1"), nullptr);
    Undo();
    EXPECT_NE(Window->statusBar()->currentMessage().indexOf("Nothing to undo"), -1) << "the other tab's steps are its own";

    ClickTab(1);
    EXPECT_EQ(Document().Root()->Name(), "Second");
    EXPECT_NE(Document().Root()->FindComponent("Button2"), nullptr) << "the hidden tab kept its form";
    Undo();
    EXPECT_EQ(Document().Root()->FindComponent("Button2"), nullptr);
    EXPECT_NE(Document().Root()->FindComponent("Button1"), nullptr);
    // A script's command goes to the shown tab.
    Run("set Second Caption Changed");
    Run("menu \"File>Save\"");
    EXPECT_NE(Slurp(Folder / "Second.dfm").find("Caption = 'Changed'"), String::npos);
    EXPECT_EQ(FileOnDisk().find("QUNCurrEdit"), String::npos);
    // Closing the tab that has no changes asks nothing; the other is shown.
    Run("menu \"File>Close Tab\"");
    ASSERT_EQ(Window->Tabs()->count(), 1);
    EXPECT_EQ(Document().Root()->Name(), "Form1");
}

// The session sees the shown tab's form only; a package whose code a form in another tab holds
// stays loaded.
TEST_F(DesignerFiles, APackageThatAFormInAnotherTabNeedsStaysLoaded) {
    std::ofstream(Folder / "Second.dfm") << "object Second: TSecond\nend\n";
    Run("click-palette TQUNLYXDbEdit");
    Run("click-form 40,40");
    Run("menu \"File>Open in New Tab\" --dialog \"type fileNameEdit Second.dfm; key Enter\"");
    String error;
    QObject watcher;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &watcher, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->objectName() != "ErrorBox") return;
        error = box->text().toStdString();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    poll.start(10);
    QTimer::singleShot(30, [&] {
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QTreeWidget*>("PackageList");
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == "qunlyxdbdsgn")
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  list->visualItemRect(list->topLevelItem(i)).center());
        QTest::mouseClick(dialog->findChild<QPushButton*>("RemoveButton"), Qt::LeftButton);
        QTest::qWait(50);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Window->InstallPackages();
    EXPECT_EQ(error, "Package qunlyxdbdsgn cannot be unloaded: Test.dfm has QUNLYXDbEdit1, a TQUNLYXDbEdit whose code "
                     "is in it; close that tab first");
    EXPECT_TRUE(Host->Packages().IsLoaded("qunlyxdbdsgn"));
}

// The class library's own components are on the palette with their pictures: a form is built
// from them without a package's.
TEST_F(DesignerFiles, TheClassLibrarysPageDropsAButton) {
    TPaletteBar* palette = Window->Palette();
    ASSERT_GE(palette->PageOf("TButton"), 0);
    EXPECT_EQ(palette->tabText(palette->PageOf("TButton")).toStdString(), "Standard");
    EXPECT_EQ(palette->tabText(palette->PageOf("TTable")).toStdString(), "Data Access");
    EXPECT_FALSE(palette->ButtonOf("TButton")->icon().isNull());
    Run("click-palette TButton");
    Run("click-form 64,48");
    TComponent* button = Document().Root()->FindComponent("Button1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->ClassName(), "TButton");
    EXPECT_EQ(dynamic_cast<TControl*>(button)->Left(), 64);
    EXPECT_EQ(SelectedNames(), std::vector<String>{"Button1"});
    Run("type-property Caption Go");
    // A group box takes the controls dropped on it, below its caption.
    Run("click-palette TGroupBox");
    Run("click-form 120,100");
    Run("click-palette TButton");
    Run("click-form 140,130");
    auto* inside = dynamic_cast<TControl*>(Document().Root()->FindComponent("Button2"));
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(inside->Parent(), nullptr);
    EXPECT_EQ(inside->Parent()->Name(), "GroupBox1");
    Run("menu \"File>Save\"");
    EXPECT_NE(FileOnDisk().find("object Button1: TButton\n    Left = 64\n"), String::npos) << FileOnDisk();
    EXPECT_NE(FileOnDisk().find("Caption = 'Go'"), String::npos) << FileOnDisk();
    EXPECT_NE(FileOnDisk().find("object GroupBox1: TGroupBox\n"), String::npos) << FileOnDisk();
}

// A data source whose dataset lacks the stored data field marks that row, and the mark goes
// with a data source that has it.
TEST_F(DesignerFiles, ADataSourceWithoutTheDataFieldMarksTheRow) {
    std::filesystem::copy_file(std::filesystem::path(QUNLYX_SOURCE_DIR) / "examples" / "Readings.dfm", Folder / "Readings.dfm");
    std::filesystem::copy_file(QUNLYX_EXAMPLE_DATABASE, Folder / "Measurements.db");
    Window->Session().Open((Folder / "Readings.dfm").string());
    Window->SyncFromSession(false);
    Run("select Cost");
    const auto marked = [&] {
        QTreeWidgetItem* item = Window->Inspector()->ItemOf("DataField");
        EXPECT_NE(item, nullptr);
        return item && item->data(1, TDesignerWindow::MissingFieldRole).toBool() ? item->toolTip(1).toStdString() : String();
    };
    EXPECT_EQ(marked(), "");
    // A command, not typing: typing a whole name into a listed row is the inspector's to settle.
    Run("set DataSource StationsSource");
    EXPECT_EQ(Shown("DataSource"), "StationsSource");
    EXPECT_EQ(marked(), "Stations (StationsSource's dataset) has no field 'Cost'");
    EXPECT_EQ(Window->Inspector()->ItemOf("DataField")->foreground(1).color(), QColor(Qt::red));
    Run("set DataSource ReadingsSource");
    EXPECT_EQ(marked(), "");
}

} // namespace
