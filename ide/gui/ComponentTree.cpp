#include "ComponentTree.h"

#include "rtl/ScopedValue.h"

#include <QHeaderView>

namespace QunlyxIde {

TComponentTree::TComponentTree(TIconOf IconOf, QWidget* Parent) : QTreeWidget(Parent), FIconOf(std::move(IconOf)) {
    setObjectName("ComponentTree");
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setIconSize(QSize(16, 16));
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { Chosen(); });
}

QTreeWidgetItem* TComponentTree::Add(QTreeWidgetItem* Parent, TComponent* Component) {
    auto* item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdString(Component->Name() + ": " + Component->ClassName()));
    item->setToolTip(0, QString::fromStdString(Component->ClassName()));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(Component)));
    if (FIconOf) item->setIcon(0, FIconOf(Component->ClassType()));
    FItems[Component] = item;
    return item;
}

void TComponentTree::Fill(const TFormDocument* Document, const std::vector<TComponent*>& Selection) {
    {
        const ScopedValue showing(FShowing, true);
        clear();
        FItems.clear();
        if (!Document) return;
        TForm* root = Document->Root();
        QTreeWidgetItem* form = Add(nullptr, root);
        // The controls by parent, each under the item of its container, which creation order
        // may list after it; the components that are not controls under the form.
        const std::vector<TComponent*> components = Document->Components();
        std::function<void(TWinControl*, QTreeWidgetItem*)> addChildren = [&](TWinControl* parent, QTreeWidgetItem* under) {
            for (TComponent* c : components)
                if (auto* control = dynamic_cast<TControl*>(c); control && control->Parent() == parent) {
                    QTreeWidgetItem* item = Add(under, c);
                    if (auto* w = dynamic_cast<TWinControl*>(c)) addChildren(w, item);
                }
        };
        addChildren(root, form);
        for (TComponent* c : components)
            if (!dynamic_cast<TControl*>(c)) Add(form, c);
        expandAll();
    }
    SetSelected(Selection);
}

void TComponentTree::SetSelected(const std::vector<TComponent*>& Selection) {
    const ScopedValue showing(FShowing, true);
    clearSelection();
    QTreeWidgetItem* current = nullptr;
    for (const TComponent* c : Selection)
        if (QTreeWidgetItem* item = ItemOf(c)) {
            item->setSelected(true);
            if (!current) current = item;
        }
    if (current) {
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
        scrollToItem(current);
    }
}

QTreeWidgetItem* TComponentTree::ItemOf(const TComponent* Component) const {
    const auto it = FItems.find(Component);
    return it == FItems.end() ? nullptr : it->second;
}

void TComponentTree::Chosen() {
    if (FShowing || !OnSelect) return;
    std::vector<TComponent*> chosen;
    // In the tree's order, the current row first: the one the others align to.
    if (QTreeWidgetItem* item = currentItem(); item && item->isSelected())
        chosen.push_back(static_cast<TComponent*>(item->data(0, Qt::UserRole).value<void*>()));
    for (QTreeWidgetItem* item : selectedItems()) {
        auto* c = static_cast<TComponent*>(item->data(0, Qt::UserRole).value<void*>());
        if (std::find(chosen.begin(), chosen.end(), c) == chosen.end()) chosen.push_back(c);
    }
    if (!chosen.empty()) OnSelect(std::move(chosen));
}

} // namespace QunlyxIde
