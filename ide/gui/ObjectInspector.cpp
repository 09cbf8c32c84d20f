#include "ObjectInspector.h"

#include "qt/QtGraphics.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>

namespace QunlyxIde {

namespace {

const int PathRole = Qt::UserRole + 1;

using QtGraphics::ToQString;
String S(const QString& s) { return s.toStdString(); }

bool Has(const TPropertyRow& row, TPropertyAttribute a) { return row.Attributes & (1u << a); }

// A property's value while it is being typed: a line, or a list to choose from, and the
// dialog button.
class TValueEditor : public QWidget {
public:
    TValueEditor(const TPropertyRow& Row, const std::vector<String>& Values, QWidget* Parent) : QWidget(Parent) {
        setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        const bool readOnly = Has(Row, paReadOnly);
        if (Has(Row, paValueList)) {
            Combo = new QComboBox(this);
            Combo->setObjectName("ValueList");
            Combo->setEditable(!readOnly);
            for (const String& v : Values) Combo->addItem(ToQString(v));
            Combo->setCurrentIndex(Combo->findText(ToQString(Row.Value)));
            if (Combo->isEditable()) {
                Line = Combo->lineEdit();
                Line->setText(ToQString(Row.Value));
            }
            layout->addWidget(Combo);
            setFocusProxy(Combo);
        } else {
            Line = new QLineEdit(this);
            Line->setFrame(false);
            Line->setText(ToQString(Row.Value));
            Line->setReadOnly(readOnly);
            layout->addWidget(Line);
            setFocusProxy(Line);
        }
        if (Line) {
            Line->setObjectName("ValueEdit");
            if (Row.EditLimit > 0) Line->setMaxLength(Row.EditLimit);
        }
        if (Has(Row, paDialog)) {
            Ellipsis = new QToolButton(this);
            Ellipsis->setObjectName("EllipsisButton");
            Ellipsis->setText("...");
            Ellipsis->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(Ellipsis);
        }
    }
    QString Text() const { return Line ? Line->text() : Combo ? Combo->currentText() : QString(); }

    QLineEdit* Line = nullptr;
    QComboBox* Combo = nullptr;
    QToolButton* Ellipsis = nullptr;
};

} // namespace

class TObjectInspector::TDelegate : public QStyledItemDelegate {
public:
    explicit TDelegate(TObjectInspector& Inspector) : QStyledItemDelegate(&Inspector), FInspector(Inspector) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const String path = S(index.siblingAtColumn(0).data(PathRole).toString());
        const TPropertyRow* row = FInspector.RowOf(path);
        if (!row) return nullptr;
        std::vector<String> values;
        if (Has(*row, paValueList)) {
            try {
                values = TPropertyGrid(FInspector.FSelection, FInspector.FDesigner).Values(path);
            } catch (const Exception& e) {
                FInspector.ShowError(e);
            }
        }
        auto* editor = new TValueEditor(*row, values, parent);
        const String original = row->Value;
        const bool autoUpdate = Has(*row, paAutoUpdate);
        auto* self = const_cast<TDelegate*>(this);
        if (editor->Line) {
            connect(editor->Line, &QLineEdit::returnPressed, editor, [self, editor] {
                emit self->commitData(editor);
                emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
            });
            if (autoUpdate)
                connect(editor->Line, &QLineEdit::textEdited, editor, [this, path](const QString& text) {
                    FInspector.Apply(path, S(text));
                });
        }
        if (editor->Combo)
            connect(editor->Combo, &QComboBox::activated, editor, [self, editor] {
                emit self->commitData(editor);
                emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
            });
        if (editor->Ellipsis)
            connect(editor->Ellipsis, &QToolButton::clicked, editor, [this, self, editor, path] {
                emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
                QTimer::singleShot(0, &FInspector, [this, path] { FInspector.EditDialog(path); });
            });
        editor->setProperty("originalValue", ToQString(original));
        return editor;
    }
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* value = static_cast<TValueEditor*>(editor);
        const String path = S(index.siblingAtColumn(0).data(PathRole).toString());
        const TPropertyRow* row = FInspector.RowOf(path);
        if (!row || (Has(*row, paReadOnly) && !value->Combo)) return;
        const QString text = value->Text();
        if (text == editor->property("originalValue").toString() && !Has(*row, paAutoUpdate)) return;
        if (text == ToQString(row->Value) && Has(*row, paAutoUpdate)) return;
        editor->setProperty("originalValue", text);
        // After the editor has gone: the rows are read again from the models.
        if (FInspector.Apply(path, S(text))) QTimer::singleShot(0, &FInspector, [this] { FInspector.Refresh(); });
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        editor->setGeometry(option.rect);
    }

private:
    TObjectInspector& FInspector;
};

TObjectInspector::TObjectInspector(QWidget* Parent) : QWidget(Parent) {
    setObjectName("ObjectInspector");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FInstances = new QComboBox(this);
    FInstances->setObjectName("InstanceList");
    layout->addWidget(FInstances);
    FTree = new QTreeWidget(this);
    FTree->setObjectName("PropertyGrid");
    FTree->setColumnCount(2);
    FTree->setHeaderLabels({"Property", "Value"});
    FTree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    FTree->header()->resizeSection(0, 130);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTree->setItemDelegateForColumn(1, new TDelegate(*this));
    FTree->setAlternatingRowColors(true);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    FTree->setIndentation(12);
    layout->addWidget(FTree);
    // A row opens for typing when it is chosen, as the Object Inspector's rows do.
    connect(FTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 1) FTree->editItem(item, 1);
    });
    connect(FTree, &QTreeWidget::customContextMenuRequested, this, [this](QPoint at) {
        QTreeWidgetItem* item = FTree->itemAt(at);
        if (!item) return;
        const String path = S(item->data(0, PathRole).toString());
        const TPropertyRow* row = RowOf(path);
        QMenu menu(this);
        QAction* revert = menu.addAction("&Revert to inherited");
        revert->setEnabled(row && Has(*row, paRevertable) && !Has(*row, paReadOnly));
        QAction* expand = menu.addAction("&Expand");
        expand->setEnabled(item->childCount() > 0);
        QAction* chosen = menu.exec(FTree->viewport()->mapToGlobal(at));
        if (chosen == revert) Revert(path);
        else if (chosen == expand) item->setExpanded(true);
    });
    connect(FInstances, &QComboBox::activated, this, [this](int index) {
        if (!FForm) return;
        const String name = S(FInstances->itemData(index).toString());
        TComponent* c = SameText(name, FForm->Name()) ? FForm : FForm->FindComponent(name);
        if (c && OnInstanceChosen) OnInstanceChosen(c);
    });
}

void TObjectInspector::Inspect(TComponent* Form, std::vector<TPersistent*> Selection, TFormDesignerRef Designer) {
    FForm = Form;
    FSelection = std::move(Selection);
    FDesigner = std::move(Designer);
    Refresh();
}

void TObjectInspector::Refresh() {
    std::set<QString> expanded;
    QString current;
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        if ((*it)->isExpanded()) expanded.insert((*it)->data(0, PathRole).toString());
    if (FTree->currentItem()) current = FTree->currentItem()->data(0, PathRole).toString();
    FTree->clear();
    FRows.clear();
    if (!FSelection.empty()) {
        try {
            FRows = TPropertyGrid(FSelection, FDesigner).Rows();
        } catch (const Exception& e) {
            ShowError(e);
        }
    }
    Fill(nullptr, FRows, "");
    for (QTreeWidgetItemIterator it(FTree); *it; ++it) {
        const QString path = (*it)->data(0, PathRole).toString();
        if (expanded.count(path)) (*it)->setExpanded(true);
        if (path == current) FTree->setCurrentItem(*it);
    }
    FInstances->clear();
    if (FForm) {
        std::vector<TComponent*> all{FForm};
        for (int i = 0; i < FForm->ComponentCount(); ++i) all.push_back(FForm->Components(i));
        for (TComponent* c : all) FInstances->addItem(ToQString(c->Name() + ": " + c->ClassName()), ToQString(c->Name()));
        if (FSelection.size() == 1)
            FInstances->setCurrentIndex(FInstances->findData(ToQString(static_cast<TComponent*>(FSelection[0])->Name())));
        else
            FInstances->setCurrentIndex(-1);
    }
    if (OnRefreshed) OnRefreshed();
}

void TObjectInspector::Fill(QTreeWidgetItem* Parent, const std::vector<TPropertyRow>& Rows, const String& Prefix) {
    for (const TPropertyRow& row : Rows) {
        auto* item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FTree);
        const String path = Prefix + row.Name;
        item->setText(0, ToQString(row.Name));
        item->setText(1, ToQString(row.Value));
        item->setData(0, PathRole, ToQString(path));
        // Only the value opens, and only when the row is chosen (the tree has no edit triggers).
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setToolTip(0, ToQString(row.Type + " (" + row.Editor + ")"));
        if (Has(row, paReadOnly) && !Has(row, paDialog)) item->setForeground(1, palette().color(QPalette::Disabled, QPalette::Text));
        Fill(item, row.SubProperties, path + ".");
    }
}

const TPropertyRow* TObjectInspector::RowOf(const String& Path) const { return FindRow(FRows, Path); }

QTreeWidgetItem* TObjectInspector::ItemOf(const String& Path) const {
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        if (SameText(S((*it)->data(0, PathRole).toString()), Path)) return *it;
    return nullptr;
}

bool TObjectInspector::Apply(const String& Path, const String& Text) {
    try {
        TPropertyGrid(FSelection, FDesigner).SetValue(Path, Text);
    } catch (const Exception& e) {
        ShowError(e);
        // The row shows what the component kept, once the box has been seen.
        QTimer::singleShot(0, this, [this] { Refresh(); });
        return false;
    }
    if (OnModified) OnModified();
    return true;
}

void TObjectInspector::EditDialog(const String& Path) {
    try {
        TPropertyGrid(FSelection, FDesigner).Edit(Path);
    } catch (const Exception& e) {
        ShowError(e);
    }
    if (OnModified) OnModified();
    Refresh();
}

void TObjectInspector::Revert(const String& Path) {
    if (FSelection.empty()) return;
    try {
        // What a component of the class has before anyone changed it.
        const TClass cls = FSelection[0]->ClassType();
        const std::unique_ptr<TComponent> fresh(CreateComponent(cls, nullptr));
        fresh->SetDesigning(true);
        TPropertyGrid grid({fresh.get()}, FDesigner);
        String value;
        bool found = false;
        for (const TPropertyRow& row : grid.Rows()) {
            std::vector<const TPropertyRow*> stack{&row};
            std::vector<String> prefixes{""};
            while (!stack.empty()) {
                const TPropertyRow* r = stack.back();
                const String path = prefixes.back() + r->Name;
                stack.pop_back();
                prefixes.pop_back();
                if (SameText(path, Path)) {
                    value = r->Value;
                    found = true;
                }
                for (const TPropertyRow& sub : r->SubProperties) {
                    stack.push_back(&sub);
                    prefixes.push_back(path + ".");
                }
            }
        }
        if (!found) throw EPropertyError("A new " + cls->ClassName() + " has no property " + Path);
        if (Apply(Path, value)) Refresh();
    } catch (const Exception& e) {
        ShowError(e);
    }
}

void TObjectInspector::ShowError(const Exception& E) {
    const QString text = ToQString(E.Message());
    // Shown once the caller has finished: an open editor closes first.
    QTimer::singleShot(0, this, [this, text] {
        QMessageBox box(QMessageBox::Critical, "Error", text, QMessageBox::Ok, this);
        box.setObjectName("ErrorBox");
        box.exec();
    });
}

} // namespace QunlyxIde
