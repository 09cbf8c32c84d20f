#include "ObjectInspector.h"

#include "InspectorFilter.h"
#include "PropertyDialogs.h"
#include "qt/QtGraphics.h"
#include "vcl/Graphics.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace QunlyxIde {

namespace {

const int PathRole = Qt::UserRole + 1;

using QtGraphics::ToQString;
String S(const QString& s) { return s.toStdString(); }

bool Has(const TPropertyRow& row, TPropertyAttribute a) { return row.Attributes & (1u << a); }

QString PathOf(const QTreeWidgetItem* item) { return item ? item->data(0, PathRole).toString() : QString(); }

// A dialog of the row's editor, or one of the window's own for its type.
bool HasDialog(const TPropertyRow& row) { return Has(row, paDialog) || PropertyDialogs::HasDialog(row); }

// A colour's name beside a square of it.
QIcon Swatch(const String& name, const QPalette& palette) {
    QPixmap square(12, 12);
    try {
        square.fill(QtGraphics::ToQColor(StringToColor(name), palette));
    } catch (const EConvertError&) {
        square.fill(Qt::transparent);
    }
    return QIcon(square);
}

bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

} // namespace

// A property's value while it is being typed: a line, or a list to choose from, and the
// dialog button.
class TObjectInspector::TValueEditor : public QWidget {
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
            Combo->setInsertPolicy(QComboBox::NoInsert);
            Combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            Combo->setMinimumContentsLength(4);
            for (const String& v : Values)
                if (Row.Type == "TColor") Combo->addItem(Swatch(v, palette()), ToQString(v));
                else Combo->addItem(ToQString(v));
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
        if (HasDialog(Row)) {
            Ellipsis = new QToolButton(this);
            Ellipsis->setObjectName("EllipsisButton");
            Ellipsis->setText("...");
            Ellipsis->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(Ellipsis);
        }
    }
    QString Text() const { return Line ? Line->text() : Combo ? Combo->currentText() : QString(); }
    void SetText(const QString& text) {
        if (Line) Line->setText(text);
        else if (Combo) Combo->setCurrentIndex(Combo->findText(text));
    }
    // The widget that has the focus while the value is typed.
    QWidget* Keys() const { return Combo ? static_cast<QWidget*>(Combo) : Line; }

    QLineEdit* Line = nullptr;
    QComboBox* Combo = nullptr;
    QToolButton* Ellipsis = nullptr;
};

struct TObjectInspector::TEditing {
    QString Path;
    TValueEditor* Editor = nullptr;
    // The row's text when typing began.
    QString Shown;
    QString Text;
    // What the components held before an auto-update row tried a typed text on them.
    std::optional<TKeptValues> Kept;
    bool Tried = false;
    // The text last refused, whose message has been seen.
    std::optional<QString> Refused;
};

TObjectInspector::TObjectInspector(QWidget* Parent) : QWidget(Parent) {
    setObjectName("ObjectInspector");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    FInstances = new QComboBox(this);
    FInstances->setObjectName("InstanceList");
    // A long component name must not make the dock wider than the screen.
    FInstances->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FInstances->setMinimumContentsLength(12);
    layout->addWidget(FInstances);
    FSearch = new QLineEdit(this);
    FSearch->setObjectName("InspectorSearch");
    FSearch->setPlaceholderText("Search properties");
    FSearch->setClearButtonEnabled(true);
    layout->addWidget(FSearch);
    FPages = new QTabBar(this);
    FPages->setObjectName("InspectorPages");
    FPages->addTab("Properties");
    FPages->addTab("Events");
    FPages->setExpanding(false);
    FPages->setDrawBase(false);
    layout->addWidget(FPages);
    FTree = new QTreeWidget(this);
    FTree->setObjectName("PropertyGrid");
    FTree->setColumnCount(2);
    FTree->setHeaderLabels({"Property", "Value"});
    FTree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    FTree->header()->setStretchLastSection(true);
    FTree->header()->setMinimumSectionSize(40);
    FTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTree->setSelectionMode(QAbstractItemView::SingleSelection);
    FTree->setAlternatingRowColors(true);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    FTree->setIndentation(12);
    FTree->setMinimumWidth(160);
    // The current row stands out also while the tree has the focus and nothing is typed in it.
    FTree->setStyleSheet("QTreeWidget:focus { border: 2px solid palette(highlight); }");
    layout->addWidget(FTree);
    FTree->installEventFilter(this);
    FTree->viewport()->installEventFilter(this);
    FSearch->installEventFilter(this);

    connect(FTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 1 && EditingPath() != S(PathOf(item))) StartEditing(S(PathOf(item)));
    });
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        if (!FEditing || FBusy || PathOf(current) == FEditing->Path) return;
        const QString stay = FEditing->Path;
        if (!Commit(TCommit::Leave))
            QTimer::singleShot(0, this, [this, stay] {
                if (QTreeWidgetItem* item = ItemOf(S(stay))) FTree->setCurrentItem(item);
            });
    });
    connect(FTree->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section != 0 || FSharing || FTree->viewport()->width() <= 0) return;
        FNameShare = std::clamp(double(size) / FTree->viewport()->width(), 0.15, 0.85);
    });
    connect(FTree, &QTreeWidget::customContextMenuRequested, this, [this](QPoint at) {
        QTreeWidgetItem* item = FTree->itemAt(at);
        if (!item) return;
        const String path = S(PathOf(item));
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
    // Another page or search leaves the row being typed in: its text is applied first.
    const auto leaveAndRefresh = [this] {
        if (FEditing && !FBusy) Commit(TCommit::Leave);
        Refresh();
    };
    connect(FSearch, &QLineEdit::textChanged, this, leaveAndRefresh);
    connect(FPages, &QTabBar::currentChanged, this, leaveAndRefresh);
}

TObjectInspector::~TObjectInspector() = default;

TPropertyGrid TObjectInspector::Grid() const { return TPropertyGrid(FSelection, FDesigner); }

void TObjectInspector::Inspect(TComponent* Form, std::vector<TPersistent*> Selection, TFormDesignerRef Designer) {
    // What was being typed belongs to the components left: they may be gone.
    if (FEditing) CloseEditor();
    FForm = Form;
    FSelection = std::move(Selection);
    FDesigner = std::move(Designer);
    Refresh();
}

std::vector<TPropertyRow> TObjectInspector::ShownRows() const {
    const bool events = FPages->currentIndex() == 1;
    std::vector<TPropertyRow> rows;
    for (const TPropertyRow& row : FRows)
        if (row.Event == events) rows.push_back(row);
    const QString search = FSearch->text().trimmed();
    return search.isEmpty() ? rows : RowsNamed(rows, S(search));
}

void TObjectInspector::Refresh() {
    std::set<QString> expanded;
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        if ((*it)->isExpanded()) expanded.insert(PathOf(*it));
    const QString current = PathOf(FTree->currentItem());
    // A row being typed in stays open with its text, as the user left it.
    std::unique_ptr<TEditing> editing;
    bool editorHadFocus = false;
    if (FEditing) {
        // The window's own focus counts too: a message box may have left it inactive.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window()->focusWidget();
        editorHadFocus = focus && (focus == FEditing->Editor || FEditing->Editor->isAncestorOf(focus));
        FEditing->Text = FEditing->Editor->Text();
        editing = std::move(FEditing);
        Discard(editing->Editor);
    }
    const QSignalBlocker quiet(FTree);
    FTree->clear();
    FRows.clear();
    if (!FSelection.empty()) {
        try {
            FRows = Grid().Rows();
        } catch (const Exception& e) {
            // Once the rows are made: a box now would run the events that read them meanwhile.
            const QString message = ToQString(e.Message());
            QTimer::singleShot(0, this, [this, message] { ShowError(EPropertyError(S(message))); });
        }
    }
    Fill(nullptr, ShownRows(), "");
    for (QTreeWidgetItemIterator it(FTree); *it; ++it) {
        const QString path = PathOf(*it);
        if (expanded.count(path)) (*it)->setExpanded(true);
        if (path == current) FTree->setCurrentItem(*it);
    }
    if (!FTree->currentItem() && FTree->topLevelItemCount() > 0) FTree->setCurrentItem(FTree->topLevelItem(0));
    if (editing) {
        if (QTreeWidgetItem* item = ItemOf(S(editing->Path))) {
            FTree->setCurrentItem(item);
            OpenEditor(item, std::move(*editing), editorHadFocus);
        } else if (editing->Tried && editing->Kept) {
            editing->Kept->Restore();
            if (OnPreviewed) OnPreviewed();
        }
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
    ShareColumns();
    if (OnRefreshed) OnRefreshed();
}

void TObjectInspector::Fill(QTreeWidgetItem* Parent, const std::vector<TPropertyRow>& Rows, const String& Prefix) {
    for (const TPropertyRow& row : Rows) {
        auto* item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FTree);
        const String path = Prefix + row.Name;
        item->setText(0, ToQString(row.Name));
        item->setText(1, ToQString(row.Value));
        item->setData(0, PathRole, ToQString(path));
        item->setToolTip(0, ToQString(row.Type + " (" + row.Editor + ")"));
        item->setToolTip(1, ToQString(row.Value));
        if (Has(row, paReadOnly) && !Has(row, paDialog)) item->setForeground(1, palette().color(QPalette::Disabled, QPalette::Text));
        Fill(item, row.SubProperties, path + ".");
    }
}

const TPropertyRow* TObjectInspector::RowOf(const String& Path) const { return FindRow(FRows, Path); }

QTreeWidgetItem* TObjectInspector::ItemOf(const String& Path) const {
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        if (SameText(S(PathOf(*it)), Path)) return *it;
    return nullptr;
}

QTreeWidgetItem* TObjectInspector::ShowRow(const String& Path) {
    if (QTreeWidgetItem* item = ItemOf(Path)) return item;
    const TPropertyRow* row = RowOf(Path);
    if (!row) return nullptr;
    const QSignalBlocker quiet(FPages);
    FPages->setCurrentIndex(row->Event ? 1 : 0);
    Refresh();
    if (!ItemOf(Path)) FSearch->clear();
    return ItemOf(Path);
}

String TObjectInspector::EditingPath() const { return FEditing ? S(FEditing->Path) : String(); }

void TObjectInspector::StartEditing(const String& Path, const QString* Typed) {
    QTreeWidgetItem* item = ItemOf(Path);
    const TPropertyRow* row = RowOf(Path);
    if (!item || !row) return;
    if (FEditing && S(FEditing->Path) != Path && !Commit(TCommit::Leave)) return;
    FTree->setCurrentItem(item);
    if (!FEditing) {
        TEditing state;
        state.Path = PathOf(item);
        state.Shown = ToQString(row->Value);
        state.Text = state.Shown;
        if (Has(*row, paAutoUpdate)) {
            try {
                state.Kept = Grid().Keep(Path);
            } catch (const Exception& e) {
                ShowError(e);
                return;
            }
        }
        OpenEditor(item, std::move(state), true);
    }
    FEditing->Editor->Keys()->setFocus(Qt::OtherFocusReason);
    if (Typed && FEditing->Editor->Line && !FEditing->Editor->Line->isReadOnly()) {
        FEditing->Editor->Line->setText(*Typed);
        TryTyped(*Typed);
    } else if (FEditing->Editor->Line) {
        FEditing->Editor->Line->selectAll();
    }
}

void TObjectInspector::OpenEditor(QTreeWidgetItem* Item, TEditing State, bool Focus) {
    const String path = S(State.Path);
    const TPropertyRow* row = RowOf(path);
    std::vector<String> values;
    if (Has(*row, paValueList)) {
        try {
            values = Grid().Values(path);
        } catch (const Exception& e) {
            ShowError(e);
        }
    }
    auto* editor = new TValueEditor(*row, values, FTree->viewport());
    FEditing = std::make_unique<TEditing>(std::move(State));
    FEditing->Editor = editor;
    editor->SetText(FEditing->Text);
    editor->Keys()->installEventFilter(this);
    if (editor->Line) {
        connect(editor->Line, &QLineEdit::textEdited, this, [this](const QString& text) { TryTyped(text); });
    }
    if (editor->Combo)
        connect(editor->Combo, &QComboBox::activated, this, [this] {
            if (!FBusy) QTimer::singleShot(0, this, [this] { if (FEditing) Commit(TCommit::Choose); });
        });
    if (editor->Ellipsis)
        connect(editor->Ellipsis, &QToolButton::clicked, this, [this, path] {
            if (!Commit(TCommit::Enter)) return;
            QTimer::singleShot(0, this, [this, path] { EditDialog(path); });
        });
    FTree->setItemWidget(Item, 1, editor);
    if (Focus) editor->Keys()->setFocus(Qt::OtherFocusReason);
}

void TObjectInspector::TryTyped(const QString& Text) {
    if (!FEditing || !FEditing->Kept) return;
    try {
        Grid().SetValue(S(FEditing->Path), S(Text));
    } catch (const Exception&) {
        // Not a value yet ("-", "1.2" on the way to "1.234,56"): the row waits for more keys.
        return;
    }
    FEditing->Tried = true;
    if (OnPreviewed) OnPreviewed();
}

void TObjectInspector::CloseEditor() {
    if (!FEditing) return;
    TValueEditor* editor = FEditing->Editor;
    FEditing.reset();
    Discard(editor);
}

void TObjectInspector::Discard(TValueEditor* Editor) {
    Editor->Keys()->removeEventFilter(this);
    // Hidden at once: it is deleted only when the outermost event loop runs again, and till then
    // it must neither take clicks nor keep the keys.
    Editor->hide();
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        if (FTree->itemWidget(*it, 1) == Editor) {
            FTree->removeItemWidget(*it, 1);
            return;
        }
    Editor->deleteLater();
}

void TObjectInspector::Cancel() {
    if (!FEditing) return;
    const bool tried = FEditing->Tried;
    if (tried && FEditing->Kept) FEditing->Kept->Restore();
    const bool hadFocus = FEditing->Editor->isAncestorOf(QApplication::focusWidget());
    CloseEditor();
    if (tried && OnPreviewed) OnPreviewed();
    if (hadFocus) FTree->setFocus(Qt::OtherFocusReason);
}

bool TObjectInspector::Commit(TCommit How) {
    if (!FEditing || FBusy) return !FEditing;
    const QString text = FEditing->Editor->Text();
    const String path = S(FEditing->Path);
    const TPropertyRow* row = RowOf(path);
    const bool hadFocus = FEditing->Editor->isAncestorOf(QApplication::focusWidget());
    const auto back = [&] {
        if (hadFocus || How != TCommit::Leave) FTree->setFocus(Qt::OtherFocusReason);
    };
    if (text == FEditing->Shown || (How == TCommit::Leave && FEditing->Refused == text)) {
        // Nothing typed, or a refused text left as it was: the row shows its value again.
        Cancel();
        back();
        return true;
    }
    if (!row || (Has(*row, paReadOnly) && !FEditing->Editor->Combo)) {
        Cancel();
        return true;
    }
    FBusy = true;
    // A name that is none is refused by the editor as any bad text is; only a real one is asked about.
    if (row->Event && IsValidIdent(S(text.trimmed())) && FEditing->Editor->Combo &&
        FEditing->Editor->Combo->findText(text.trimmed(), Qt::MatchFixedString) < 0) {
        QMessageBox ask(QMessageBox::Question, "New event handler",
                        "The form has no method " + text.trimmed() + " for " + ToQString(row->Name) +
                            ". Make a new handler of that name?",
                        QMessageBox::Yes | QMessageBox::No, this);
        ask.setObjectName("NewHandlerQuestion");
        ask.button(QMessageBox::Yes)->setObjectName("Yes");
        ask.button(QMessageBox::No)->setObjectName("No");
        const bool make = ask.exec() == QMessageBox::Yes;
        if (!make) {
            FBusy = false;
            if (FEditing) FEditing->Editor->Keys()->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    try {
        Grid().SetValue(path, S(text));
    } catch (const Exception& e) {
            if (FEditing->Tried && FEditing->Kept) FEditing->Kept->Restore();
        if (FEditing->Tried && OnPreviewed) OnPreviewed();
        FEditing->Tried = false;
        FEditing->Refused = text;
        QMessageBox box(QMessageBox::Critical, "Error", ToQString(e.Message()), QMessageBox::Ok, this);
        box.setObjectName("ErrorBox");
        box.exec();
        FBusy = false;
        // The text stays as typed, the cursor where it was, for correcting.
        if (FEditing) FEditing->Editor->Keys()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    CloseEditor();
    FBusy = false;
    back();
    if (OnModified) OnModified();
    // After the event that applied it: a click that left the row is still choosing the next one.
    QTimer::singleShot(0, this, [this] { Refresh(); });
    return true;
}

void TObjectInspector::MoveCurrent(int By) {
    QTreeWidgetItem* item = FTree->currentItem();
    if (!item) return;
    QTreeWidgetItem* next = By < 0 ? FTree->itemAbove(item) : FTree->itemBelow(item);
    if (next) FTree->setCurrentItem(next);
}

bool TObjectInspector::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FTree->viewport() && Event->type() == QEvent::Resize) {
        ShareColumns();
        return false;
    }
    if (FEditing && Watched == FEditing->Editor->Keys()) {
        if (Event->type() == QEvent::KeyPress) return EditorKey(*static_cast<QKeyEvent*>(Event));
        if (Event->type() == QEvent::FocusOut && !FBusy) {
            const auto reason = static_cast<QFocusEvent*>(Event)->reason();
            QWidget* to = QApplication::focusWidget();
            // A list that drops down, a menu or another window taking the keys is no leave.
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || QApplication::activePopupWidget())
                return false;
            if (to && (FEditing->Editor->isAncestorOf(to) || to == FEditing->Editor)) return false;
            // At once: the click that took the focus may choose other components next.
            Commit(TCommit::Leave);
        }
        return false;
    }
    if (Watched == FTree && Event->type() == QEvent::KeyPress) return TreeKey(*static_cast<QKeyEvent*>(Event));
    // From the search box the keys go down into the rows it left.
    if (Watched == FSearch && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Down || IsEnter(*key)) {
            FTree->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

bool TObjectInspector::EditorKey(QKeyEvent& Key) {
    const Qt::KeyboardModifiers mods = Key.modifiers() & ~Qt::KeypadModifier;
    if (IsEnter(Key)) {
        const String path = S(FEditing->Path);
        const TPropertyRow* row = RowOf(path);
        const bool dialog = mods == Qt::ControlModifier && row && HasDialog(*row);
        if (Commit(TCommit::Enter) && dialog) EditDialog(path);
        return true;
    }
    if (Key.key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        Cancel();
        return true;
    }
    if ((Key.key() == Qt::Key_Up || Key.key() == Qt::Key_Down) && mods == Qt::NoModifier) {
        const int by = Key.key() == Qt::Key_Up ? -1 : 1;
        if (Commit(TCommit::Enter)) MoveCurrent(by);
        return true;
    }
    return false;
}

bool TObjectInspector::TreeKey(QKeyEvent& Key) {
    QTreeWidgetItem* item = FTree->currentItem();
    if (!item) return false;
    const String path = S(PathOf(item));
    const TPropertyRow* row = RowOf(path);
    if (!row) return false;
    const Qt::KeyboardModifiers mods = Key.modifiers() & ~Qt::KeypadModifier;
    if (IsEnter(Key) && (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
        if (HasDialog(*row)) EditDialog(path);
        else if (mods == Qt::NoModifier && Has(*row, paReadOnly) && item->childCount() > 0) item->setExpanded(!item->isExpanded());
        else if (mods == Qt::NoModifier) StartEditing(path);
        return true;
    }
    if (Key.key() == Qt::Key_F2 && mods == Qt::NoModifier) {
        StartEditing(path);
        return true;
    }
    if (Key.key() == Qt::Key_Down && mods == Qt::AltModifier) {
        StartEditing(path);
        if (FEditing && FEditing->Editor->Combo) FEditing->Editor->Combo->showPopup();
        return true;
    }
    if (item->childCount() > 0 && (Key.key() == Qt::Key_Plus || Key.key() == Qt::Key_Minus) &&
        (mods & ~Qt::ShiftModifier) == Qt::NoModifier) {
        item->setExpanded(Key.key() == Qt::Key_Plus);
        return true;
    }
    const QString text = Key.text();
    if (!text.isEmpty() && text[0].isPrint() && (mods & ~Qt::ShiftModifier) == Qt::NoModifier && !Has(*row, paReadOnly)) {
        StartEditing(path, &text);
        return true;
    }
    return false;
}

void TObjectInspector::ShareColumns() {
    const int width = FTree->viewport()->width();
    if (width <= 0) return;
    FSharing = true;
    FTree->header()->resizeSection(0, static_cast<int>(width * FNameShare));
    FSharing = false;
}

bool TObjectInspector::Apply(const String& Path, const String& Text) {
    try {
        Grid().SetValue(Path, Text);
    } catch (const Exception& e) {
        ShowError(e);
        Refresh();
        return false;
    }
    if (OnModified) OnModified();
    return true;
}

void TObjectInspector::EditDialog(const String& Path) {
    if (FEditing && S(FEditing->Path) != Path && !Commit(TCommit::Leave)) return;
    if (FEditing) CloseEditor();
    const TPropertyRow* row = RowOf(Path);
    try {
        if (row && !Has(*row, paDialog) && PropertyDialogs::HasDialog(*row)) {
            // Taken into the components as typed values are, the choice being one change.
            for (const PropertyDialogs::TAssignment& a : PropertyDialogs::Run(this, *row))
                Grid().SetValue(a.SubPath.empty() ? Path : Path + "." + a.SubPath, a.Text);
        } else {
            Grid().Edit(Path);
        }
    } catch (const Exception& e) {
        ShowError(e);
    }
    if (OnModified) OnModified();
    Refresh();
    FTree->setFocus(Qt::OtherFocusReason);
}

void TObjectInspector::Revert(const String& Path) {
    if (FSelection.empty()) return;
    try {
        // What a component of the class has before anyone changed it.
        const TClass cls = FSelection[0]->ClassType();
        const std::unique_ptr<TComponent> fresh(CreateComponent(cls, nullptr));
        fresh->SetDesigning(true);
        const std::vector<TPropertyRow> rows = TPropertyGrid({fresh.get()}, FDesigner).Rows();
        const TPropertyRow* row = FindRow(rows, Path);
        if (!row) throw EPropertyError("A new " + cls->ClassName() + " has no property " + Path);
        const String value = row->Value;
        if (FEditing) CloseEditor();
        if (Apply(Path, value)) Refresh();
    } catch (const Exception& e) {
        ShowError(e);
    }
}

void TObjectInspector::ShowError(const Exception& E) {
    const bool busy = FBusy;
    FBusy = true;
    QMessageBox box(QMessageBox::Critical, "Error", ToQString(E.Message()), QMessageBox::Ok, this);
    box.setObjectName("ErrorBox");
    box.exec();
    FBusy = busy;
}

} // namespace QunlyxIde
