// ObjectInspector: the Object Inspector window's grid for the designer's selection.
//
// The rows are the session's (TPropertyGrid): the values the shell prints, blank where the
// selected components differ, sub-properties as rows that expand. Choosing a row opens its
// value for typing: a drop-down list for a value list (sorted where the editor asks), a "..."
// button for a dialog, no typing for a read-only row, at most the editor's edit limit of
// characters. The value goes to SetValue on Enter or when the row is left, or on every keystroke
// for an auto-update row; a value that SetValue refuses is a message box, and the row shows the
// value it kept. Revert (in the row's context menu) gives a revertable row the value a new
// component of the class has.
#pragma once

#include "PropertyGrid.h"

#include <QWidget>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace QunlyxIde {

class TObjectInspector : public QWidget {
public:
    explicit TObjectInspector(QWidget* Parent);

    // Shows the rows of the components; Form lists the instances to choose from.
    void Inspect(TComponent* Form, std::vector<TPersistent*> Selection, TFormDesignerRef Designer);
    // Reads the rows again, keeping what is expanded and the current row.
    void Refresh();

    // Types the text into the row as if typed and entered; false (after the message box) when
    // SetValue refused it.
    bool Apply(const String& Path, const String& Text);
    void EditDialog(const String& Path);
    void Revert(const String& Path);

    QTreeWidget* Tree() const { return FTree; }
    QComboBox* Instances() const { return FInstances; }
    // The row of the property path, or nullptr.
    QTreeWidgetItem* ItemOf(const String& Path) const;
    const TPropertyRow* RowOf(const String& Path) const;

    // A value changed the selection's components.
    std::function<void()> OnModified;
    // The user chose another component in the instance list.
    std::function<void(TComponent* Component)> OnInstanceChosen;
    // The rows were made again: the window marks what it checks of them.
    std::function<void()> OnRefreshed;

private:
    class TDelegate;
    void ShowError(const Exception& E);
    void Fill(QTreeWidgetItem* Parent, const std::vector<TPropertyRow>& Rows, const String& Prefix);

    QComboBox* FInstances;
    QTreeWidget* FTree;
    TComponent* FForm = nullptr;
    std::vector<TPersistent*> FSelection;
    TFormDesignerRef FDesigner;
    std::vector<TPropertyRow> FRows;
};

} // namespace QunlyxIde
