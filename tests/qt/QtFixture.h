// The Qt widget set under Qt's offscreen platform, installed once for the test program, and
// helpers that deliver real mouse and key events to a form's widgets.
#pragma once

#include "qt/QtWidgetSet.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Never a window on the desktop of whoever runs the tests.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "qt_tests";
        static char* argv[] = {name, nullptr};
        QtWidgetSet::InstallQtWidgetSet(argc, argv);
    }
    void TearDown() override { QtWidgetSet::UninstallQtWidgetSet(); }
};

// Once for the whole program, whichever test files it holds.
inline ::testing::Environment* const InstalledQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The widget of the control named Name in Window; a test fails when there is none.
inline QWidget* Child(QWidget* Window, const char* Name) {
    QWidget* w = Window ? Window->findChild<QWidget*>(QString::fromUtf8(Name)) : nullptr;
    EXPECT_NE(w, nullptr) << "no widget named " << Name;
    return w;
}

// A left click on the control's widget, as the mouse delivers it: in its middle, or on a check
// box's box.
inline void ClickOn(QWidget* Window, const char* Name) {
    QWidget* w = Child(Window, Name);
    if (!w) return;
    const QPoint at = w->inherits("QCheckBox") ? QPoint(7, w->height() / 2) : w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

// The colour at a point of an image, for messages.
inline std::string ColourAt(const QImage& image, int x, int y) { return image.pixelColor(x, y).name().toStdString(); }
