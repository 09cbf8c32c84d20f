// The designer's Edit commands as a developer uses them, through real input: the clipboard
// between two forms and from a form file's text, cut and delete taken back, the tab order
// dialog, align and space, the component tree beside the form, and the undo steps' names.
#include "GuiFixture.h"
#include "gui/ComponentTree.h"
#include "gui/DialogDriver.h"
#include "gui/GuiScript.h"
#include "vcl/StdCtrls.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolTip>

using namespace QunlyxIde;

namespace {

class DesignerEdit : public DesignerTest {
protected:
    // One script for the test, as a script file's lines run: a held drag holds across lines.
    void Run(const String& line) {
        if (!Script) Script = std::make_unique<TGuiScript>(*Window, Out, nullptr);
        Script->Run(line);
    }
    void TearDown() override {
        Script.reset();
        DesignerTest::TearDown();
    }
    std::unique_ptr<TGuiScript> Script;
    TControl* Control(const char* name) { return static_cast<TControl*>(Document().Find(name)); }
    String Clipboard() { return QApplication::clipboard()->text().toStdString(); }
    // The Edit menu's item as the menu shows it when it opens.
    String EditItem(const char* name) {
        for (QAction* top : Window->menuBar()->actions())
            if (top->menu() && top->objectName().isEmpty() && top->text() == "&Edit") {
                top->menu()->aboutToShow();
                for (QAction* a : top->menu()->actions())
                    if (a->objectName() == name) return a->text().toStdString();
            }
        return "no " + String(name);
    }
    std::vector<String> TreeSelection() {
        std::vector<String> names;
        for (QTreeWidgetItem* item : Window->Tree()->selectedItems()) names.push_back(item->text(0).toStdString());
        return names;
    }
    // Three buttons in a column, as a developer drops them.
    void DropThree() {
        for (const char* at : {"click-form 20,20", "click-form 60,70", "click-form 30,120"}) {
            Run("click-palette TButton");
            Run(at);
        }
    }
};

TEST_F(DesignerEdit, CopyAndPasteBetweenTwoForms) {
    DropThree();
    Run("set Button2 Caption \"Go on\"");
    Run("select Button1 Button2");
    const Longint left = Control("Button1")->Left();
    Run("key-form Ctrl+C");
    const String copied = Clipboard();
    EXPECT_EQ(copied.rfind("object Button1: TButton\n", 0), 0u) << copied;
    EXPECT_NE(copied.find("\nobject Button2: TButton\n"), String::npos) << copied;
    EXPECT_NE(copied.find("  Caption = 'Go on'\n"), String::npos) << "as the form file writes it: " << copied;

    std::ofstream(Folder / "Second.dfm") << "object Second: TSecond\n  ClientHeight = 200\n  ClientWidth = 300\n"
                                         << "  object Button1: TButton\n    Left = 200\n    Top = 8\n  end\nend\n";
    Run("menu \"File>Open in New Tab\" --dialog \"type fileNameEdit Second.dfm; key Enter\"");
    ASSERT_EQ(Document().Root()->Name(), "Second");
    Run("key-form Ctrl+V");
    // Button1 is taken on the second form: the pasted one is named afresh; Button2 is free.
    EXPECT_EQ(SelectedNames(), (std::vector<String>{"Button3", "Button2"}));
    EXPECT_EQ(static_cast<TButton*>(Document().Find("Button2"))->Caption(), "Go on");
    EXPECT_EQ(Control("Button3")->Left(), left) << "where it was on the first form";
    EXPECT_EQ(Control("Button1")->Left(), 200) << "the second form's own button stays";
    EXPECT_EQ(EditItem("Undo"), "&Undo paste 2 components");
    Run("menu Edit>Undo");
    EXPECT_EQ(Document().Root()->FindComponent("Button3"), nullptr);
    EXPECT_EQ(Document().Root()->FindComponent("Button2"), nullptr);
}

TEST_F(DesignerEdit, PastesTextFromAFormFileIntoTheSelectedContainer) {
    Run("click-palette TPanel");
    Run("click-form 100,40");
    QApplication::clipboard()->setText("    object Total: TEdit\n      Left = 8\n      Top = 10\n      Text = 'zero'\n    end\n"
                                       "    object Orders: TDataSource\n    end\n");
    Run("menu Edit>Paste");
    EXPECT_EQ(SelectedNames(), (std::vector<String>{"Total", "Orders"}));
    EXPECT_EQ(Control("Total")->Parent(), Document().Find("Panel1")) << "into the selected panel";
    EXPECT_EQ(Control("Total")->Left(), 8);
    EXPECT_EQ(static_cast<TEdit*>(Document().Find("Total"))->Text(), "zero");
    // Not components: an error box, and the form as it was.
    const String before = Document().Text();
    QApplication::clipboard()->setText("Dear reader,");
    Run("menu Edit>Paste --dialog \"key Enter\"");
    EXPECT_EQ(Document().Text(), before);
}

TEST_F(DesignerEdit, CutAndDeleteAreTakenBackWithTheirSelection) {
    DropThree();
    Run("select Button1 Button3");
    Run("key-form Ctrl+X");
    EXPECT_EQ(Document().Root()->FindComponent("Button1"), nullptr);
    EXPECT_EQ(Document().Root()->FindComponent("Button3"), nullptr);
    EXPECT_NE(Clipboard().find("object Button3: TButton"), String::npos);
    EXPECT_EQ(EditItem("Undo"), "&Undo cut 2 components");
    Run("menu Edit>Undo");
    EXPECT_EQ(SelectedNames(), (std::vector<String>{"Button1", "Button3"})) << "the restored components";
    EXPECT_EQ(EditItem("Redo"), "&Redo cut 2 components");

    Run("select Button2");
    const Longint top = Control("Button2")->Top();
    Run("key-form Delete");
    EXPECT_EQ(Document().Root()->FindComponent("Button2"), nullptr);
    EXPECT_EQ(EditItem("Undo"), "&Undo delete Button2");
    Run("menu Edit>Undo");
    EXPECT_EQ(SelectedNames(), std::vector<String>{"Button2"});
    EXPECT_EQ(Control("Button2")->Top(), top);
}

TEST_F(DesignerEdit, TheTabOrderDialogReordersTheControls) {
    for (const char* at : {"click-form 20,20", "click-form 20,60", "click-form 20,100"}) {
        Run("click-palette TEdit");
        Run(at);
    }
    Run("select Form1");
    // The third to the top, by the list's keys and the Up button.
    Run("menu Edit>TabOrder --dialog \"key Down; key Down; click Up; click Up; click OK\"");
    EXPECT_EQ(static_cast<TWinControl*>(Document().Find("Edit3"))->TabOrder(), 0);
    EXPECT_EQ(static_cast<TWinControl*>(Document().Find("Edit1"))->TabOrder(), 1);
    EXPECT_EQ(static_cast<TWinControl*>(Document().Find("Edit2"))->TabOrder(), 2);
    EXPECT_EQ(EditItem("Undo"), "&Undo tab order of Form1");
    // Cancel changes nothing.
    const String before = Document().Text();
    Run("menu Edit>TabOrder --dialog \"key Down; click Up; click Cancel\"");
    EXPECT_EQ(Document().Text(), before);
}

TEST_F(DesignerEdit, AlignLeftsAndSpaceEqually) {
    DropThree();
    Run("select Button2 Button1 Button3");
    const Longint left = Control("Button2")->Left(), top = Control("Button1")->Top();
    ASSERT_NE(left, Control("Button1")->Left());
    Run("menu Edit>Align>AlignLefts");
    EXPECT_EQ(Control("Button1")->Left(), left) << "the first selected one is the one they go by";
    EXPECT_EQ(Control("Button3")->Left(), left);
    EXPECT_EQ(EditItem("Undo"), "&Undo align 3 components");
    Run("set Button3 Top 200");
    Run("menu \"Edit>Align>Space Equally Vertically\"");
    const Longint gap = Control("Button2")->Top() - Control("Button1")->Top() - Control("Button1")->Height();
    EXPECT_EQ(Control("Button3")->Top() - Control("Button2")->Top() - Control("Button2")->Height(), gap);
    EXPECT_EQ(Control("Button1")->Top(), top);
    EXPECT_EQ(Control("Button3")->Top(), 200);
    Run("menu Edit>Undo");
    EXPECT_EQ(SelectedNames(), (std::vector<String>{"Button2"})) << "the one spacing moved";
}

TEST_F(DesignerEdit, TheComponentTreeFollowsTheSelectionBothWays) {
    Run("click-palette TPanel");
    Run("click-form 100,40");
    Run("click-palette TButton");
    Run("click-form 110,50");
    Run("add TDataSource");
    QTreeWidget* tree = Window->Tree();
    QTreeWidgetItem* form = tree->topLevelItem(0);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->text(0).toStdString(), "Form1: TForm1");
    ASSERT_EQ(form->childCount(), 2);
    EXPECT_EQ(form->child(0)->text(0).toStdString(), "Panel1: TPanel");
    EXPECT_EQ(form->child(0)->child(0)->text(0).toStdString(), "Button1: TButton") << "under its container";
    EXPECT_EQ(form->child(1)->text(0).toStdString(), "DataSource1: TDataSource");

    Run("click-form 105,45");
    EXPECT_EQ(TreeSelection(), std::vector<String>{"Panel1: TPanel"});
    QTreeWidgetItem* button = Window->Tree()->ItemOf(Document().Find("Button1"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(button).center());
    EXPECT_EQ(SelectedNames(), std::vector<String>{"Button1"});
    QTreeWidgetItem* source = Window->Tree()->ItemOf(Document().Find("DataSource1"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, tree->visualItemRect(source).center());
    EXPECT_EQ(SelectedNames(), (std::vector<String>{"Button1", "DataSource1"}));
    // A rename shows in the tree.
    Run("set DataSource1 Name Orders");
    form = tree->topLevelItem(0);
    ASSERT_EQ(form->childCount(), 2);
    EXPECT_EQ(form->child(1)->text(0).toStdString(), "Orders: TDataSource");
    EXPECT_EQ(TreeSelection(), (std::vector<String>{"Button1: TButton", "Orders: TDataSource"}));
}

TEST_F(DesignerEdit, UndoNamesItsStep) {
    DropThree();
    Run("select Button1 Button2 Button3");
    Run("key-form Ctrl+Right");
    EXPECT_EQ(EditItem("Undo"), "&Undo move 3 components");
    Run("type-property Caption Hello");
    EXPECT_EQ(EditItem("Undo"), "&Undo set Caption of 3 components");
    Run("select Button2");
    Run("type-property Width 99");
    EXPECT_EQ(EditItem("Undo"), "&Undo set Button2.Width");
    Run("menu Edit>Undo");
    EXPECT_EQ(EditItem("Undo"), "&Undo set Caption of 3 components");
    EXPECT_EQ(EditItem("Redo"), "&Redo set Button2.Width");
    Run("menu Edit>Undo");
    EXPECT_EQ(SelectedNames(), (std::vector<String>{"Button1", "Button2", "Button3"}));
}

// A script holds a drag to show its guides, and the drag is one step once released.
TEST_F(DesignerEdit, AHeldDragShowsItsGuidesUntilReleased) {
    DropThree();
    Run("select Form1");
    const Longint top = Control("Button1")->Top();
    const QPoint from = Window->Surface()->RectOf(Document().Find("Button2")).center();
    Run("drag-form " + std::to_string(from.x()) + "," + std::to_string(from.y()) + " " + std::to_string(from.x() + 100) +
        "," + std::to_string(from.y() - (Control("Button2")->Top() - top)) + " --hold");
    EXPECT_FALSE(Window->Surface()->Core()->Guides().empty()) << "its top meets Button1's";
    EXPECT_THROW(Run("drag-form 1,1 2,2"), EInvalidOperation);
    Run("release-form");
    EXPECT_TRUE(Window->Surface()->Core()->Guides().empty());
    EXPECT_EQ(Control("Button2")->Top(), top);
    EXPECT_EQ(EditItem("Undo"), "&Undo move Button2");
    EXPECT_THROW(Run("release-form"), EInvalidOperation);
}

// The form's context menu reads the form anew for Bring to Front, while the form's view is still
// taking the right click that opened it.
TEST_F(DesignerEdit, TheContextMenuBringsToFrontAndSendsToBack) {
    Run("click-palette TButton");
    Run("click-form 20,20");
    Run("click-palette TButton");
    Run("click-form 40,30");
    const auto order = [this] {
        std::vector<String> names;
        for (int i = 0; i < Document().Root()->ControlCount(); ++i) names.push_back(Document().Root()->Controls(i)->Name());
        return names;
    };
    ASSERT_EQ(order(), (std::vector<String>{"Button1", "Button2"}));
    const struct {
        const char* item;
        std::vector<String> order;
    } steps[] = {{"Bring to &Front", {"Button2", "Button1"}}, {"Send to &Back", {"Button1", "Button2"}}};
    for (const auto& step : steps) {
        const char* item = step.item;
        QObject watcher;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &watcher, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* a : menu->actions())
                if (a->text() == item) {
                    poll.stop();
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                }
        });
        poll.start(10);
        const QPoint at(26, 26);  // Button1, where Button2 does not cover it
        QWidget* target = View()->childAt(at) ? View()->childAt(at) : View();
        QContextMenuEvent event(QContextMenuEvent::Mouse, target->mapFrom(View(), at), target->mapToGlobal(target->mapFrom(View(), at)));
        QApplication::sendEvent(target, &event);
        Settle();
        EXPECT_EQ(order(), step.order) << item;
    }
    EXPECT_EQ(EditItem("Undo"), "&Undo send to back Button1");
    EXPECT_EQ(SelectedNames(), std::vector<String>{"Button1"});
}

// A component that is not a control shows its name under its picture and its class as a tip.
TEST_F(DesignerEdit, NonVisualComponentsTellTheirClass) {
    Run("add TDataSource");
    const QRect icon = Window->Surface()->RectOf(Document().Find("DataSource1"));
    QHelpEvent help(QEvent::ToolTip, icon.center(), View()->mapToGlobal(icon.center()));
    QApplication::sendEvent(View(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), "DataSource1: TDataSource");
}

} // namespace
