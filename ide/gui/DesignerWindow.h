// DesignerWindow: the designer's main window over the forms open in it.
//
// The classic layout: the menu and the component palette along the top, the Object Inspector
// at the left, the designed forms in the rest, one tab each (FormPage). Everything acts on the
// shown tab's design session, the one a script's commands go to; the components selected in
// the window are that session's selection. The window keeps a form's changes in memory until
// File > Save, the title showing a "*" while there are some; closing the window or a tab,
// opening another form in a tab or starting a new one there first asks whether to save them
// ("Save changes to Demo.dfm?", its buttons named Save, Discard and Cancel). The File menu lists
// the forms last opened or saved under a new name (RecentFiles). A data field that the dataset of
// its data source does not have is red in the Object Inspector (DataFields).
#pragma once

#include "Session.h"

#include <QMainWindow>

#include <sstream>

class QTabWidget;

namespace QunlyxIde {

class TComponentTree;
class TEditCommands;
class TFormPage;
class TFormSurface;
class TObjectInspector;
class TPaletteBar;
class TRecentFiles;

class TDesignerWindow : public QMainWindow {
public:    // The item data of an inspector value whose data field the dataset does not have.
    static constexpr int MissingFieldRole = Qt::UserRole + 40;

    // Out takes what the session's commands print.
    TDesignerWindow(THost& Host, std::ostream& Out);
    ~TDesignerWindow() override;

    // The shown tab's.
    TSession& Session();
    TFormPage* Page() const;
    TFormSurface* Surface() const;
    TPaletteBar* Palette() const { return FPalette; }
    TObjectInspector* Inspector() const { return FInspector; }
    QTabWidget* Tabs() const { return FTabs; }
    TComponentTree* Tree() const { return FTree; }
    TEditCommands* Edits() const { return FEdits; }

    // Runs a session command and shows what it changed; exceptions go to the caller.
    void Execute(const std::vector<String>& Command);
    // Brings the window in line with the session (after a command, a package, a new form).
    void SyncFromSession(bool PackagesChanged);
    // The shown form was changed in the window (not by a command): one step to undo, named Step.
    void NoteEdit(const String& Step = {});

    // What the user's actions start; errors are shown in a message box.
    void RunEdit(TComponent* Component);
    void RunVerb(TComponent* Component, int Index);
    void DeleteSelection();
    void InstallPackages();
    // The component editor's verbs for the component, as the context menu lists them.
    std::vector<String> VerbsOf(TComponent* Component) const;
    // Opens the form in a tab of its own (in the shown tab when that has no form yet).
    void OpenInNewTab(const String& FileName);
    // Whether the shown form's changes may go: saved, or discarded, at the user's word; false
    // when the user cancels (or saving fails).
    bool MayLeaveForm();

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    TFormPage* AddPage();
    void ShowPage(TFormPage* Page);
    void BuildMenu();
    void FillRecentMenu();
    void ShowError(const Exception& E);
    // The name of a form file the user picks; empty when cancelled. A name typed without an
    // extension gets ".dfm".
    QString AskFileName(const char* ObjectName, const QString& Title, bool Saving);
    bool Save();
    bool SaveAs();
    void OpenHere(const String& FileName);
    void CloseTab(int Index);
    // Runs an operation of the session, showing its error in a message box, and shows the session.
    void RunShowingErrors(const std::function<void()>& Operation);
    void UndoOrRedo(const char* Command);
    void UpdateTitle();
    // The Edit menu's Undo and Redo name the steps they would take ("Undo move 3 components").
    void UpdateUndoNames();
    QIcon IconOf(TClass Class) const;
    void ShowContextMenu(TComponent* Component, QPoint GlobalPos);
    void MarkDataFields();

    THost& FHost;
    // What the session prints for the commands a script runs goes to Out; the window's own
    // operations are typed calls, which print nothing.
    std::ostream FSessionOut;
    TPaletteBar* FPalette;
    TObjectInspector* FInspector;
    TEditCommands* FEdits;
    TComponentTree* FTree;
    QAction* FUndo = nullptr;
    QAction* FRedo = nullptr;
    QTabWidget* FTabs;
    QMenu* FFileMenu = nullptr;
    QAction* FRecentStart = nullptr;
    std::unique_ptr<TRecentFiles> FRecent;
    TFormPage* FShown = nullptr;
};

} // namespace QunlyxIde
