// Keys between the class library and Qt: a key a script names, sent as the Qt key a keyboard
// gives, reads back as the same key, so the window gets what the headless widget set gets.
#include "qt/QtKeys.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

TEST(QtKeys, EveryKeyAScriptNamesReadsBackFromItsQtKeyUnchanged) {
    std::vector<String> names{"Enter",  "Return", "Escape", "Esc",    "Tab",       "Shift+Tab", "Backspace", "Space",
                              "Delete", "Del",    "Insert", "Home",   "End",       "Left",      "Right",     "Up",
                              "Down",   "PageUp", "PageDown", "+",    "-",         "*",         "/",         ".",
                              "=",      "%",      "é",      "Alt+b",  "Ctrl+A",    "Shift+x",   "Ctrl+Shift+F5",
                              "Alt+Enter"};
    for (int f = 1; f <= 12; ++f) names.push_back("F" + std::to_string(f));
    for (char c = '0'; c <= '9'; ++c) names.emplace_back(1, c);
    for (char c = 'a'; c <= 'z'; ++c) names.emplace_back(1, c), names.emplace_back(1, static_cast<char>(c - 'a' + 'A'));
    for (const String& name : names) {
        SCOPED_TRACE(name);
        const std::optional<UserInput::TKeyStroke> sent = UserInput::KeyStrokeOf(name);
        ASSERT_TRUE(sent.has_value());
        const QKeyEvent event(QEvent::KeyPress, QtKeys::QtKeyOf(*sent), QtKeys::ModifiersOf(sent->Shift),
                              QString::fromStdString(sent->Character));
        const std::optional<UserInput::TKeyStroke> read = QtKeys::StrokeOf(event);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->Key, sent->Key);
        EXPECT_TRUE(read->Shift == sent->Shift);
        EXPECT_EQ(read->Character, sent->Character);
    }
}

TEST(QtKeys, WhatARealKeyboardSendsIsReadAsTheKeyItIs) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        Word code;
        const char* character;
    } cases[] = {
        // Qt gives Delete the text DEL, the keypad's Enter a key of its own, Shift+Tab Backtab.
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", VK_DELETE, ""},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", VK_RETURN, "\r"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "", VK_TAB, "\t"},
        // A keyboard gives the text with Alt held too; the key types nothing then.
        {Qt::Key_S, Qt::AltModifier, "s", 'S', ""},
        {Qt::Key_A, Qt::NoModifier, "\xc3\xa4", 'A', "\xc3\xa4"},
        {Qt::Key_Exclam, Qt::ShiftModifier, "!", 0, "!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::optional<UserInput::TKeyStroke> read =
            QtKeys::StrokeOf(QKeyEvent(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text)));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->Key, c.code);
        EXPECT_EQ(read->Character, c.character);
    }
    EXPECT_FALSE(QtKeys::StrokeOf(QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier)).has_value());
}

} // namespace
