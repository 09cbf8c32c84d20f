// The designer window on a form file of the test's own, with the real packages, under Qt's
// offscreen platform; mouse and keys are delivered as real events to the window's widgets.
#pragma once

#include "e2e/PackageFixture.h"
#include "gui/DesignerWindow.h"
#include "gui/FormSurface.h"
#include "gui/ObjectInspector.h"
#include "gui/PaletteBar.h"
#include "qt/QtFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <sstream>

class DesignerTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        StartHost({"qunlyxdsgn", "qunlyxdbdsgn"});
        FormFile = (Folder / "Test.dfm").string();
        std::ofstream(FormFile) << "object Form1: TForm1\n  Left = 0\n  Top = 0\n  Caption = 'Test'\n"
                                << "  ClientHeight = 240\n  ClientWidth = 360\n  Color = clBtnFace\nend\n";
        Window = std::make_unique<QunlyxIde::TDesignerWindow>(*Host, Out);
        Window->Session().OpenOrCreate(FormFile);
        Window->SyncFromSession(false);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    void TearDown() override {
        Window.reset();
        PackageTest::TearDown();
    }

    QunlyxIde::TFormDocument& Document() { return *Window->Session().Document(); }
    QWidget* View() { return Window->Surface()->InputLayer(); }
    // The widget the mouse meets at the point of the form (a control's window over the view).
    void ClickForm(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = View()->childAt(at) ? View()->childAt(at) : View();
        QTest::mouseClick(target, Qt::LeftButton, modifiers, target->mapFrom(View(), at));
    }
    void DragForm(QPoint from, QPoint to) {
        QWidget* target = View()->childAt(from) ? View()->childAt(from) : View();
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(View(), from));
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(target, target->mapFrom(View(), from + (to - from) * i / 4));
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(View(), to));
    }
    void ClickPalette(const char* className) {
        QunlyxIde::TPaletteBar* palette = Window->Palette();
        const int page = palette->PageOf(className);
        ASSERT_GE(page, 0) << className;
        QTest::mouseClick(palette->tabBar(), Qt::LeftButton, Qt::NoModifier, palette->tabBar()->tabRect(page).center());
        QTest::mouseClick(palette->ButtonOf(className), Qt::LeftButton);
    }
    std::vector<String> SelectedNames() {
        std::vector<String> names;
        for (TComponent* c : Window->Surface()->Selection()) names.push_back(c->Name());
        return names;
    }
    String Shown(const String& path) {
        QTreeWidgetItem* item = Window->Inspector()->ShowRow(path);
        EXPECT_NE(item, nullptr) << "no row " << path;
        return item ? item->text(1).toStdString() : String();
    }
    // File > Save by its keys, as the user saves the window's changes.
    void SaveByKeys() {
        // The keys go to the active window, which a closed dialog may have left inactive.
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        QTest::keyClick(Window.get(), Qt::Key_S, Qt::ControlModifier);
    }
    // The form's file once the window saved it.
    String FileText() {
        SaveByKeys();
        return FileOnDisk();
    }
    String FileOnDisk() {
        std::ifstream in(FormFile);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::ostringstream Out;
    String FormFile;
    std::unique_ptr<QunlyxIde::TDesignerWindow> Window;
};
