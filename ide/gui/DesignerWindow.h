// DesignerWindow: the designer's main window over one design session.
//
// The classic layout: the menu and the component palette along the top, the Object Inspector
// at the left, the designed form in the rest. Everything acts on the session the shell uses,
// so the form is saved to its file after every change, as the shell saves it, in the same text;
// a command run through the session (a script's) shows in the window at once. The components
// selected in the window are the session's selection.
#pragma once

#include "Session.h"

#include <QMainWindow>

#include <sstream>

namespace QunlyxIde {

class TFormSurface;
class TObjectInspector;
class TPaletteBar;

class TDesignerWindow : public QMainWindow {
public:
    // Out takes what the session's commands print.
    TDesignerWindow(THost& Host, std::ostream& Out);
    ~TDesignerWindow() override;

    TSession& Session() { return FSession; }
    TPaletteBar* Palette() const { return FPalette; }
    TFormSurface* Surface() const { return FSurface; }
    TObjectInspector* Inspector() const { return FInspector; }

    // Runs a session command and shows what it changed; exceptions go to the caller.
    void Execute(const std::vector<String>& Command);
    // Brings the window in line with the session (after a command, a package, a new form).
    void SyncFromSession(bool PackagesChanged);

    // What the user's actions start; errors are shown in a message box.
    void RunEdit(TComponent* Component);
    void RunVerb(TComponent* Component, int Index);
    void DeleteSelection();
    void InstallPackages();
    // The component editor's verbs for the component, as the context menu lists them.
    std::vector<String> VerbsOf(TComponent* Component) const;

private:
    void BuildMenu();
    void ShowError(const Exception& E);
    // Saves the form when the window's own edit changed it, and leaves that edit in the
    // session's history so that undo takes it back as it takes back a command.
    void SaveIfChanged(int ModifiedBefore);
    // A command from the menu: what it raises is a message box.
    // Runs an operation of the session, showing its error in a message box, and shows the session.
    void RunShowingErrors(const std::function<void()>& Operation);
    void UndoOrRedo(const char* Command);
    void UpdateTitle();
    void ShowContextMenu(TComponent* Component, QPoint GlobalPos);

    THost& FHost;
    // What the session prints for the commands a script runs goes to Out; the window's own
    // operations are typed calls, which print nothing.
    std::ostream FSessionOut;
    TSession FSession;
    TPaletteBar* FPalette;
    TFormSurface* FSurface;
    TObjectInspector* FInspector;
    QWidget* FFormFrame;
    TFormDocument* FShownDocument = nullptr;
    // The form's text after the last change the window knows of: the state an edit in the
    // window leaves in the history.
    String FKnownText;
};

} // namespace QunlyxIde
