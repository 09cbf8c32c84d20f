#include "ComponentTree.h"

#include "rtl/ScopedValue.h"

#include <QHeaderView>

#include <set>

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
    // What the tree shows of each component; the same as last time, only the selection is new.
    std::vector<std::tuple<const TComponent*, const TComponent*, String>> shown;
    const std::vector<TComponent*> components = Document ? Document->Components() : std::vector<TComponent*>();
    if (Document) shown.emplace_back(Document->Root(), nullptr, Document->Root()->Name() + ": " + Document->Root()->ClassName());
    for (const TComponent* c : components) {
        const auto* control = dynamic_cast<const TControl*>(c);
        shown.emplace_back(c, control ? control->Parent() : nullptr, c->Name() + ": " + c->ClassName());
    }
    if (shown != FShown) {
        const ScopedValue showing(FShowing, true);
        FShown = std::move(shown);
        clear();
        FItems.clear();
        if (Document) {
            TForm* root = Document->Root();
            QTreeWidgetItem* form = Add(nullptr, root);
            // The controls by parent, each under the item of its container, in the form's order.
            std::map<const TWinControl*, std::vector<TComponent*>> children;
            for (TComponent* c : components)
                if (auto* control = dynamic_cast<TControl*>(c)) children[control->Parent()].push_back(c);
            std::function<void(const TWinControl*, QTreeWidgetItem*)> addChildren = [&](const TWinControl* parent,
                                                                                    QTreeWidgetItem* under) {
                const auto it = children.find(parent);
                if (it == children.end()) return;
                for (TComponent* c : it->second) {
                    QTreeWidgetItem* item = Add(under, c);
                    if (auto* w = dynamic_cast<TWinControl*>(c)) addChildren(w, item);
                }
            };
            addChildren(root, form);
            for (TComponent* c : components)
                if (!dynamic_cast<TControl*>(c)) Add(form, c);
            expandAll();
        }
    }
    SetSelected(Selection);
}

void TComponentTree::SetSelected(const std::vector<TComponent*>& Selection) {
    const ScopedValue showing(FShowing, true);
    FSelected = Selection;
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
    const auto componentOf = [](const QTreeWidgetItem* item) {
        return static_cast<TComponent*>(item->data(0, Qt::UserRole).value<void*>());
    };
    // Those selected before keep their order (the first is the one the others align to); the
    // row just clicked comes next, then any others the click took in (Shift).
    std::vector<TComponent*> chosen;
    std::set<const TComponent*> selected;
    for (const QTreeWidgetItem* item : selectedItems()) selected.insert(componentOf(item));
    for (TComponent* c : FSelected)
        if (selected.count(c)) chosen.push_back(c);
    const auto add = [&](TComponent* c) {
        if (std::find(chosen.begin(), chosen.end(), c) == chosen.end()) chosen.push_back(c);
    };
    if (const QTreeWidgetItem* item = currentItem(); item && item->isSelected()) add(componentOf(item));
    for (const QTreeWidgetItem* item : selectedItems()) add(componentOf(item));
    FSelected = chosen;
    if (!chosen.empty()) OnSelect(std::move(chosen));
}

} // namespace QunlyxIde
