#include "GuiScript.h"

#include "DialogDriver.h"
#include "FormSurface.h"
#include "ObjectInspector.h"
#include "PaletteBar.h"
#include "RealInput.h"
#include "Screenshots.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabBar>
#include <QToolButton>
#include <QHeaderView>
#include <QTreeWidget>

#include <istream>

namespace QunlyxIde {

namespace {

QPoint ParsePoint(const String& text) {
    const size_t comma = text.find(',');
    try {
        if (comma != String::npos)
            return QPoint(StrToInt(Trim(text.substr(0, comma))), StrToInt(Trim(text.substr(comma + 1))));
    } catch (const EConvertError&) {
    }
    throw EConvertError(QuotedStr(text) + " is not a point X,Y");
}

void Need(bool ok, const char* usage) {
    if (!ok) throw EUsageError(String("usage: ") + usage);
}

String WithoutAccelerator(const QString& text) {
    QString plain = text;
    plain.remove('&');
    if (plain.endsWith("...")) plain.chop(3);
    return plain.trimmed().toStdString();
}

} // namespace

TGuiScript::TGuiScript(TDesignerWindow& Window, std::ostream& Out, TScreenshots* Screenshots)
    : FWindow(Window), FOut(Out), FScreenshots(Screenshots) {}

int TGuiScript::RunAll(std::istream& Lines, std::ostream& Err) {
    String line;
    for (int number = 1; std::getline(Lines, line); ++number) {
        if (Trim(line) == "quit" || Trim(line) == "exit") break;
        // A window that closed ends the designer, and its script with it.
        if (!FWindow.isVisible()) break;
        try {
            Run(line);
        } catch (const Exception& e) {
            FOut.flush();
            Err << "qunlyx-ide: line " << number << ": ";
            if (!dynamic_cast<const EUsageError*>(&e)) Err << e.ClassName() << ": ";
            Err << e.Message() << '\n';
            return 1;
        }
    }
    FOut.flush();
    return 0;
}

void TGuiScript::Run(const String& Line) {
    const std::vector<String> words = SplitCommandLine(Line);
    if (words.empty() || words[0].rfind('#', 0) == 0) return;
    Act(words);
    Settle();
}

void TGuiScript::Act(const std::vector<String>& Words) {
    std::vector<String> words;
    std::optional<String> dialog;
    for (size_t i = 0; i < Words.size(); ++i) {
        if (Words[i] == "--dialog" && i + 1 < Words.size()) dialog = Words[++i];
        else words.push_back(Words[i]);
    }
    const String& command = words[0];
    if (RunWindowAction(words, dialog)) return;
    if (command == "verb" || command == "edit" || command == "dblclick") {
        // The shell's own entry reads the words, and the host's one path runs the action, here
        // with the window's real dialogs.
        TSession& session = FWindow.Session();
        TFormDocument& document = session.Form();
        const TCommandSyntax& syntax = *FindSyntax(ShellSyntax(), command);
        const std::vector<String> p = ParseArguments(syntax, "", words, 1).Positional;
        if (syntax.NamesOrSelection && p.size() == syntax.MinArguments && session.Selection().empty())
            ThrowUsage("nothing is selected: name the components, or select them first", UsageLine("", syntax));
        const THost::TAction action = command == "verb"   ? THost::TAction::Verb
                                      : command == "edit" ? THost::TAction::Edit
                                                          : THost::TAction::DoubleClick;
        const std::vector<String> names =
            command == "edit" ? std::vector<String>(p.begin(), p.end() - 1) : std::vector<String>{p[0]};
        const THost::TActed acted = session.Host().Act(action, command == "dblclick" ? String() : p.back(),
                                                       session.Components(names), document.Designer(), dialog,
                                                       WithRealDialog);
        session.Host().PrintActed(FOut, false, acted);
        FWindow.NoteEdit();
        FWindow.SyncFromSession(false);
        return;
    }
    WithRealDialog(dialog, [&] { FWindow.Execute(words); });
}

bool TGuiScript::RunWindowAction(const std::vector<String>& words, const std::optional<String>& dialog) {
    const String& command = words[0];
    TFormSurface* surface = FWindow.Surface();
    QWidget* layer = surface->InputLayer();
    if (command == "click-palette") {
        Need(words.size() == 2, "click-palette CLASS");
        TPaletteBar* palette = FWindow.Palette();
        const int page = palette->PageOf(words[1]);
        if (page < 0) throw EClassNotFound("The palette has no class " + words[1]);
        RealInput::Click(*palette->tabBar(), palette->tabBar()->tabRect(page).center());
        RealInput::Click(*palette->ButtonOf(words[1]));
        if (!palette->Chosen() || !SameText(palette->Chosen()->ClassName(), words[1]))
            throw EInvalidOperation("Clicking the palette button of " + words[1] + " did not choose it");
    } else if (command == "click-form") {
        Need(words.size() >= 2, "click-form X,Y [--shift] [--ctrl]");
        Qt::KeyboardModifiers modifiers;
        for (size_t i = 2; i < words.size(); ++i) {
            if (words[i] == "--shift") modifiers |= Qt::ShiftModifier;
            else if (words[i] == "--ctrl") modifiers |= Qt::ControlModifier;
            else throw EUsageError("Unknown option " + words[i] + " (click-form takes --shift and --ctrl)");
        }
        WithRealDialog(dialog, [&] { RealInput::Click(*layer, ParsePoint(words[1]), modifiers); });
    } else if (command == "drag-form") {
        const bool hold = words.size() == 4 && words[3] == "--hold";
        Need(words.size() == 3 || hold, "drag-form X,Y X,Y [--hold]");
        if (FHeld) throw EInvalidOperation("The mouse button is still held from a drag-form --hold: release-form first");
        RealInput::Drag(*layer, ParsePoint(words[1]), ParsePoint(words[2]), !hold);
        // The gesture is under way: the window follows once it ends, as one step.
        if (hold) {
            FHeld = std::pair(ParsePoint(words[1]), ParsePoint(words[2]));
            return true;
        }
    } else if (command == "release-form") {
        Need(words.size() == 1, "release-form");
        if (!FHeld) throw EInvalidOperation("release-form: no drag-form --hold holds the mouse button");
        const auto [from, at] = *std::exchange(FHeld, std::nullopt);
        RealInput::ReleaseAt(*layer, from, at);
    } else if (command == "double-click-form") {
        Need(words.size() == 2, "double-click-form X,Y [--dialog SCRIPT]");
        WithRealDialog(dialog, [&] { RealInput::DoubleClick(*layer, ParsePoint(words[1])); });
    } else if (command == "key-form") {
        Need(words.size() == 2, "key-form KEY");
        layer->setFocus(Qt::OtherFocusReason);
        WithRealDialog(dialog, [&] { RealInput::Key(*layer, words[1]); });
    } else if (command == "type-property" || command == "dialog-property") {
        if (command == "type-property") Need(words.size() == 3, "type-property PROP TEXT [--dialog SCRIPT]");
        else Need(words.size() == 2, "dialog-property PROP [--dialog SCRIPT]");
        // The keys go to the active window, which a closed dialog may have left inactive.
        FWindow.activateWindow();
        Settle();
        TObjectInspector* inspector = FWindow.Inspector();
        QTreeWidget* tree = inspector->Tree();
        QTreeWidgetItem* item = inspector->ShowRow(words[1]);
        if (!item) throw EPropertyError("The Object Inspector shows no property " + words[1]);
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
        tree->scrollToItem(item);
        const QRect row = tree->visualItemRect(item);
        const QPoint valueAt(tree->header()->sectionPosition(1) + 8, row.center().y());
        RealInput::Click(*tree->viewport(), valueAt);
        QWidget& window = *FWindow.window();
        if (command == "dialog-property") {
            QToolButton* ellipsis = nullptr;
            for (QToolButton* b : tree->viewport()->findChildren<QToolButton*>("EllipsisButton"))
                if (b->isVisible()) ellipsis = b;
            if (!ellipsis) throw EPropertyError("Property " + words[1] + " has no dialog button");
            WithRealDialog(dialog, [&] { RealInput::Click(*ellipsis); });
            return true;
        }
        QWidget* focus = QApplication::focusWidget();
        auto* combo = qobject_cast<QComboBox*>(focus);
        auto* line = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(focus);
        if (!line || !tree->viewport()->isAncestorOf(line))
            throw EPropertyError("The value of " + words[1] + " did not open for typing");
        if (line->isReadOnly()) throw EPropertyError("Property " + words[1] + " is read-only");
        WithRealDialog(dialog, [&] {
            // What the row holds goes as a person takes it away, a key at a time.
            RealInput::Key(window, "End");
            for (int left = line->text().size(); left > 0; --left) RealInput::Key(window, "Backspace");
            RealInput::Type(window, words[2]);
            RealInput::Key(window, "Enter");
        });
    } else if (command == "revert-property") {
        Need(words.size() == 2, "revert-property PROP");
        WithRealDialog(dialog, [&] { FWindow.Inspector()->Revert(words[1]); });
    } else if (command == "menu") {
        Need(words.size() == 2, "menu \"MENU>ITEM\" [--dialog SCRIPT]");
        std::vector<String> path;
        for (size_t start = 0;;) {
            const size_t gt = words[1].find('>', start);
            path.push_back(Trim(words[1].substr(start, gt == String::npos ? String::npos : gt - start)));
            if (gt == String::npos) break;
            start = gt + 1;
        }
        if (path.size() < 2) throw EUsageError("usage: menu \"MENU>ITEM\"");
        // An item is found by its text without the accelerator or by its name ("Undo" is the
        // item that reads "Undo move 3 components"); a submenu is a step of the path.
        const auto named = [](const QAction* a, const String& name) {
            return SameText(WithoutAccelerator(a->text()), name) || SameText(a->objectName().toStdString(), name);
        };
        QList<QAction*> actions = FWindow.menuBar()->actions();
        QAction* found = nullptr;
        for (size_t i = 0; i < path.size(); ++i) {
            found = nullptr;
            for (QAction* a : actions)
                if (!a->isSeparator() && named(a, path[i]) && (i + 1 == path.size() || a->menu())) found = a;
            if (!found) throw EInvalidOperation("The menu has no " + words[1]);
            if (i + 1 < path.size()) {
                // The menu fills itself as it opens: its items are enabled for the selection.
                found->menu()->aboutToShow();
                actions = found->menu()->actions();
            }
        }
        if (!found->isEnabled()) throw EInvalidOperation("The menu's " + words[1] + " is not enabled now");
        WithRealDialog(dialog, [&] { found->trigger(); });
    } else if (command == "close") {
        Need(words.size() == 1, "close [--dialog SCRIPT]");
        // What the title bar's close button sends; unsaved changes ask first.
        WithRealDialog(dialog, [&] { FWindow.close(); });
        return true;
    } else if (command == "screenshot") {
        Need(words.size() == 2, "screenshot NAME");
        if (!FScreenshots) throw EInvalidOperation("screenshot needs --screenshot DIR");
        FScreenshots->Take(FWindow, words[1]);
    } else {
        return false;
    }
    FWindow.SyncFromSession(false);
    return true;
}

} // namespace QunlyxIde
