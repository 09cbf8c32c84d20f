// ComponentTree: the form's components as a tree by parent, beside the form, selecting with it.
//
// The form is the root; a control sits under its container, a component that is not a control
// under the form, each as "Name: TClass" with its palette picture, in the order the form holds
// them. Choosing rows (Ctrl and Shift add) selects those components (OnSelect); SetSelected
// shows a selection made elsewhere without reporting it back. Fill again after the form changed:
// the rows are made again only when a component came, went, moved to another parent or was renamed.
#pragma once

#include "FormDocument.h"

#include <QIcon>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <tuple>

namespace QunlyxIde {

class TComponentTree : public QTreeWidget {
public:
    using TIconOf = std::function<QIcon(TClass)>;
    TComponentTree(TIconOf IconOf, QWidget* Parent);

    // Shows the document's components (nullptr: none) and marks the selection.
    void Fill(const TFormDocument* Document, const std::vector<TComponent*>& Selection);
    void SetSelected(const std::vector<TComponent*>& Selection);
    // The row of the component, for whoever clicks it; nullptr when it is not shown.
    QTreeWidgetItem* ItemOf(const TComponent* Component) const;

    std::function<void(std::vector<TComponent*>)> OnSelect;

private:
    QTreeWidgetItem* Add(QTreeWidgetItem* Parent, TComponent* Component);
    void Chosen();

    TIconOf FIconOf;
    std::map<const TComponent*, QTreeWidgetItem*> FItems;
    // Each component shown, its parent and its name, to tell whether the tree must be made again.
    std::vector<std::tuple<const TComponent*, const TComponent*, String>> FShown;
    std::vector<TComponent*> FSelected;  // in the order they were selected
    bool FShowing = false;
};

} // namespace QunlyxIde
