// ObjectInspector: the Object Inspector window's grid for the designer's selection.
//
// The rows are the session's (TPropertyGrid): the values the shell prints, blank where the
// selected components differ, sub-properties as rows that expand; properties and events on two
// pages, narrowed by the search box as `inspect --filter` narrows them. A row's value is edited
// as a text: a line, or a list to choose from (in the editor's order, sorted where it asks; a
// colour's names beside their colours), a "..." button for the editor's dialog and for the
// window's colour and font dialogs (PropertyDialogs), no typing for a read-only row, at most the
// editor's edit limit of characters. The text is applied on Enter, when the row is left, or when a value is chosen from
// the list, and one applied value is one change of the form (OnModified); Escape gives the row
// back the value it showed. An auto-update row tries each text as it is typed and shows the
// components with it at once (OnPreviewed) where it is a complete value, and says nothing where
// it is not yet one; Escape or a refused text gives back what the components held before.
// A refused text is a message box, once: the text stays in the row for correcting, and leaving
// the row with it unchanged gives the row its value back. An event's text that names none of
// the form's methods of its type is asked about before a handler of that name is made.
//
// Keys: Up and Down move between the rows (also while typing, applying the text first), Enter,
// F2 or a typed character start typing, Alt+Down opens the list, Enter on a row with a dialog or
// Ctrl+Enter on any runs the dialog, + and - expand and collapse sub-properties. Revert (in the
// row's context menu) gives a revertable row the value a new component of the class has.
#pragma once

#include "PropertyGrid.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace QunlyxIde {

class TObjectInspector : public QWidget {
public:
    explicit TObjectInspector(QWidget* Parent);
    ~TObjectInspector() override;

    // Wide enough for both columns to be read when the dock first shows.
    QSize sizeHint() const override { return {280, 480}; }

    // Shows the rows of the components; Form lists the instances to choose from.
    void Inspect(TComponent* Form, std::vector<TPersistent*> Selection, TFormDesignerRef Designer);
    // Reads the rows again, keeping what is expanded, the current row and a row being typed in.
    void Refresh();

    // Applies the text to the row at once; false (after the message box) when SetValue refused it.
    bool Apply(const String& Path, const String& Text);
    void EditDialog(const String& Path);
    void Revert(const String& Path);

    // Opens the row for typing; Typed, when given, replaces its text as a typed key does.
    void StartEditing(const String& Path, const QString* Typed = nullptr);
    // The path of the row being typed in, empty when none is.
    String EditingPath() const;

    QTreeWidget* Tree() const { return FTree; }
    QComboBox* Instances() const { return FInstances; }
    QLineEdit* Search() const { return FSearch; }
    // Properties (0) and Events (1).
    QTabBar* Pages() const { return FPages; }
    // The row of the property path, or nullptr.
    QTreeWidgetItem* ItemOf(const String& Path) const;
    const TPropertyRow* RowOf(const String& Path) const;
    // The row of the path, its page shown and the search cleared where they hid it; nullptr
    // when the selection has no such property.
    QTreeWidgetItem* ShowRow(const String& Path);

    // A value was applied to the selection's components: one change of the form.
    std::function<void()> OnModified;
    // The components show a value being typed, or have been given back the one they had.
    std::function<void()> OnPreviewed;
    // The user chose another component in the instance list.
    std::function<void(TComponent* Component)> OnInstanceChosen;
    // The rows were made again: the window marks what it checks of them.
    std::function<void()> OnRefreshed;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    class TValueEditor;
    struct TEditing;
    enum class TCommit { Enter, Leave, Choose };

    TPropertyGrid Grid() const;
    void ShowError(const Exception& E);
    void Fill(QTreeWidgetItem* Parent, const std::vector<TPropertyRow>& Rows, const String& Prefix);
    // The rows the page and the search box leave.
    std::vector<TPropertyRow> ShownRows() const;
    bool TreeKey(QKeyEvent& Key);
    bool EditorKey(QKeyEvent& Key);
    void OpenEditor(QTreeWidgetItem* Item, TEditing State, bool Focus);
    void TryTyped(const QString& Text);
    // Applies the typed text; false when the row stays open (refused, or a new handler declined).
    bool Commit(TCommit How);
    void Cancel();
    void CloseEditor();
    void Discard(TValueEditor* Editor);
    void MoveCurrent(int By);
    void ShareColumns();

    QComboBox* FInstances;
    QLineEdit* FSearch;
    QTabBar* FPages;
    QTreeWidget* FTree;
    TComponent* FForm = nullptr;
    std::vector<TPersistent*> FSelection;
    TFormDesignerRef FDesigner;
    std::vector<TPropertyRow> FRows;
    std::unique_ptr<TEditing> FEditing;
    // While a message box or an apply is under way the editor's losing the focus is no leave.
    bool FBusy = false;
    // The name column's share of the width, as the user last dragged it.
    double FNameShare = 0.45;
    bool FSharing = false;
};

} // namespace QunlyxIde
