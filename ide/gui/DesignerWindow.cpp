#include "DesignerWindow.h"

#include "FormSurface.h"
#include "ObjectInspector.h"
#include "PackagesDialog.h"
#include "PaletteBar.h"
#include "designintf/ComponentEditors.h"
#include "qt/QtGraphics.h"
#include "rtl/TypInfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace QunlyxIde {

namespace {

using QtGraphics::ToQString;

String CaptionOf(const TComponent* form) {
    if (const TPropInfo* prop = GetPropInfo(form, "Caption"); prop && IsStringKind(prop->PropType()->Kind))
        return GetStrProp(form, prop);
    return form->Name();
}

} // namespace

TDesignerWindow::TDesignerWindow(THost& Host, std::ostream& Out)
    : FHost(Host), FSessionOut(Out.rdbuf()), FSession(Host, FSessionOut, false) {
    setObjectName("Designer");
    resize(1000, 640);
    FPalette = new TPaletteBar(Host, this);
    FPalette->setFixedHeight(FPalette->sizeHint().height());
    FSurface = new TFormSurface(
        [this](TClass cls) -> QIcon {
            if (QAbstractButton* b = FPalette->ButtonOf(cls->ClassName())) return b->icon();
            return {};
        },
        [this] { return FPalette->Chosen(); }, nullptr);
    FInspector = new TObjectInspector(this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FPalette);
    auto* scroll = new QScrollArea(central);
    scroll->setObjectName("FormArea");
    scroll->setBackgroundRole(QPalette::Dark);
    FFormFrame = new QWidget;
    FFormFrame->setObjectName("FormFrame");
    auto* frameLayout = new QVBoxLayout(FFormFrame);
    frameLayout->setContentsMargins(3, 3, 3, 3);
    frameLayout->setSpacing(0);
    auto* caption = new QLabel(FFormFrame);
    caption->setObjectName("FormCaption");
    caption->setAutoFillBackground(true);
    caption->setBackgroundRole(QPalette::Highlight);
    caption->setForegroundRole(QPalette::HighlightedText);
    caption->setContentsMargins(4, 2, 4, 2);
    frameLayout->addWidget(caption);
    FSurface->setParent(FFormFrame);
    frameLayout->addWidget(FSurface);
    FFormFrame->setAutoFillBackground(true);
    FFormFrame->setBackgroundRole(QPalette::Window);
    scroll->setWidget(FFormFrame);
    scroll->setWidgetResizable(false);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(scroll, 1);
    setCentralWidget(central);

    auto* dock = new QDockWidget("Object Inspector", this);
    dock->setObjectName("ObjectInspectorDock");
    dock->setWidget(FInspector);
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    resizeDocks({dock}, {280}, Qt::Horizontal);
    BuildMenu();
    statusBar();

    FSurface->OnSelectionChanged = [this] {
        std::vector<TPersistent*> selection(FSurface->Selection().begin(), FSurface->Selection().end());
        FInspector->Inspect(FSurface->Document() ? FSurface->Document()->Root() : nullptr, selection,
                            FSurface->Document() ? FSurface->Document()->Designer() : TFormDesignerRef());
        statusBar()->showMessage(ToQString(std::to_string(selection.size()) + " selected"));
    };
    FSurface->OnFormChanged = [this] {
        FPalette->ClearChoice();
        SaveIfChanged(-1);
        FInspector->Refresh();
    };
    FSurface->OnDropFailed = [this](const QString& message) {
        FPalette->ClearChoice();
        QMessageBox box(QMessageBox::Critical, "Error", message, QMessageBox::Ok, this);
        box.setObjectName("ErrorBox");
        box.exec();
    };
    FSurface->OnEditRequested = [this](TComponent* c) { RunEdit(c); };
    FSurface->OnContextMenuRequested = [this](TComponent* c, QPoint at) { ShowContextMenu(c, at); };
    FSurface->OnDeleteRequested = [this] { DeleteSelection(); };
    FSurface->OnChoiceCancelled = [this] { FPalette->ClearChoice(); };
    FPalette->OnDoubleClicked = [this](TClass cls) { FSurface->DropAtCentre(cls); };
    FInspector->OnModified = [this] {
        SaveIfChanged(-1);
        FSurface->Refresh();
        UpdateTitle();
    };
    FInspector->OnInstanceChosen = [this](TComponent* c) { FSurface->SetSelection({c}); };
    SyncFromSession(false);
}

// The surface shares the session's selection, and the session goes before Qt deletes the window's
// children: the surface lets go of it first.
TDesignerWindow::~TDesignerWindow() {
    FSurface->OnSelectionChanged = nullptr;
    FSurface->SetDocument(nullptr);
}

void TDesignerWindow::BuildMenu() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&New Form...", this, [this] {
        const QString name = QFileDialog::getSaveFileName(this, "New Form", {}, "Form files (*.dfm)");
        if (name.isEmpty()) return;
        // The file dialog had the user confirm replacing a file of that name; the old file
        // stays until the new form is written.
        RunShowingErrors([&] { FSession.Create(name.toStdString()); });
    });
    file->addAction("&Open...", QKeySequence::Open, this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, "Open Form", {}, "Form files (*.dfm)");
        if (name.isEmpty()) return;
        RunShowingErrors([&] { FSession.Open(name.toStdString()); });
    });
    file->addAction("&Save", QKeySequence::Save, this, [this] {
        RunShowingErrors([&] { FSession.Form().Save(); });
    });
    file->addAction("Save &As...", QKeySequence::SaveAs, this, [this] {
        const QString name = QFileDialog::getSaveFileName(this, "Save Form As", {}, "Form files (*.dfm)");
        if (name.isEmpty()) return;
        RunShowingErrors([&] { FSession.Form().Save(name.toStdString()); });
    });
    file->addSeparator();
    file->addAction("E&xit", QKeySequence::Quit, this, &QWidget::close);
    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->addAction("&Undo", QKeySequence::Undo, this, [this] { UndoOrRedo("undo"); })->setObjectName("Undo");
    edit->addAction("&Redo", QKeySequence::Redo, this, [this] { UndoOrRedo("redo"); })->setObjectName("Redo");
    edit->addSeparator();
    edit->addAction("&Delete", this, [this] { DeleteSelection(); });
    edit->addAction("Select &All", QKeySequence::SelectAll, this, [this] {
        if (!FSurface->Document()) return;
        std::vector<TComponent*> all = FSurface->Document()->Components();
        FSurface->SetSelection(all);
    });
    QMenu* component = menuBar()->addMenu("&Component");
    QAction* install = component->addAction("Install &Packages...", this, [this] { InstallPackages(); });
    install->setObjectName("InstallPackages");
}

void TDesignerWindow::Execute(const std::vector<String>& Command) {
    try {
        FSession.Execute(Command);
    } catch (...) {
        SyncFromSession(false);
        throw;
    }
    SyncFromSession(!Command.empty() && (Command[0] == "load" || Command[0] == "unload"));
}

void TDesignerWindow::SyncFromSession(bool PackagesChanged) {
    if (PackagesChanged) FPalette->Rebuild();
    TFormDocument* document = FSession.Document();
    if (document != FShownDocument) {
        FShownDocument = document;
        FSurface->SetDocument(document, &FSession.SelectionModel());
    } else {
        FSurface->Refresh();
    }
    FInspector->Refresh();
    FFormFrame->adjustSize();
    UpdateTitle();
    FKnownText = document ? document->Text() : String();
}

void TDesignerWindow::RunShowingErrors(const std::function<void()>& Operation) {
    try {
        Operation();
    } catch (const Exception& e) {
        ShowError(e);
    }
    SyncFromSession(false);
}

void TDesignerWindow::UndoOrRedo(const char* Command) {
    const bool undo = String(Command) == "undo";
    try {
        const bool done = undo ? FSession.Undo() : FSession.Redo();
        SyncFromSession(false);
        // "Nothing to undo" is no failure worth a message box.
        statusBar()->showMessage(done ? ToQString((undo ? "Undone: " : "Redone: ") + FSession.LastStep())
                                      : QString(undo ? "Nothing to undo" : "Nothing to redo"));
    } catch (const Exception& e) {
        SyncFromSession(false);
        statusBar()->showMessage(ToQString(e.Message()));
    }
}

void TDesignerWindow::UpdateTitle() {
    TFormDocument* document = FSession.Document();
    setWindowTitle(document ? ToQString("QUNLYX designer - " + document->FileName()) : QString("QUNLYX designer"));
    if (auto* caption = FFormFrame->findChild<QLabel*>("FormCaption"))
        caption->setText(document ? ToQString(CaptionOf(document->Root())) : QString());
    FSurface->Refresh();
    FFormFrame->adjustSize();
}

void TDesignerWindow::SaveIfChanged(int ModifiedBefore) {
    TFormDocument* document = FSession.Document();
    if (!document) return;
    const String text = document->Text();
    if (text != FKnownText && !FKnownText.empty()) FSession.RecordEdit(FKnownText, text);
    FKnownText = text;
    try {
        if (text != document->SavedText() ||
            (ModifiedBefore >= 0 && document->FormDesigner().ModifiedCount() != ModifiedBefore))
            document->Save();
    } catch (const Exception& e) {
        ShowError(e);
    }
}

void TDesignerWindow::ShowError(const Exception& E) {
    QMessageBox box(QMessageBox::Critical, "Error", ToQString(E.Message()), QMessageBox::Ok, this);
    box.setObjectName("ErrorBox");
    box.exec();
}

std::vector<String> TDesignerWindow::VerbsOf(TComponent* Component) const {
    std::vector<String> verbs;
    TFormDocument* document = FSession.Document();
    if (!document) return verbs;
    const auto editor = GetComponentEditor(Component, document->Designer());
    for (Integer i = 0; i < editor->GetVerbCount(); ++i) verbs.push_back(editor->GetVerb(i));
    return verbs;
}

void TDesignerWindow::ShowContextMenu(TComponent* Component, QPoint GlobalPos) {
    QMenu menu(this);
    menu.setObjectName("DesignContextMenu");
    std::vector<String> verbs;
    try {
        verbs = VerbsOf(Component);
    } catch (const Exception& e) {
        ShowError(e);
        return;
    }
    for (size_t i = 0; i < verbs.size(); ++i)
        menu.addAction(ToQString(verbs[i]), this, [this, Component, i] { RunVerb(Component, static_cast<int>(i)); });
    if (!verbs.empty()) menu.addSeparator();
    QAction* remove = menu.addAction("&Delete", this, [this] { DeleteSelection(); });
    remove->setEnabled(FSession.Document() && Component != FSession.Document()->Root());
    menu.exec(GlobalPos);
}

void TDesignerWindow::RunEdit(TComponent* Component) {
    TFormDocument* document = FSession.Document();
    if (!document) return;
    const int before = document->FormDesigner().ModifiedCount();
    try {
        GetComponentEditor(Component, document->Designer())->Edit();
    } catch (const Exception& e) {
        ShowError(e);
    }
    SaveIfChanged(before);
    FSurface->Refresh();
    FInspector->Refresh();
}

void TDesignerWindow::RunVerb(TComponent* Component, int Index) {
    TFormDocument* document = FSession.Document();
    if (!document) return;
    const int before = document->FormDesigner().ModifiedCount();
    try {
        ExecuteVerb(Component, document->Designer(), std::to_string(Index));
    } catch (const Exception& e) {
        ShowError(e);
    }
    SaveIfChanged(before);
    FSurface->Refresh();
    FInspector->Refresh();
}

void TDesignerWindow::DeleteSelection() {
    TFormDocument* document = FSession.Document();
    if (!document) return;
    std::vector<String> names;
    for (TComponent* c : FSurface->Selection())
        if (c != document->Root()) names.push_back(c->Name());
    if (names.empty()) return;
    try {
        // A container's removal takes what it holds, which may have been selected too.
        for (const String& name : names)
            if (document->Root()->FindComponent(name)) FSession.Remove(name);
    } catch (const Exception& e) {
        ShowError(e);
    }
    FSurface->SetSelection({});
    FSurface->Refresh();
    SaveIfChanged(-1);
    FInspector->Refresh();
}

void TDesignerWindow::InstallPackages() {
    TPackagesDialog dialog(FSession, this);
    dialog.OnChanged = [this] { SyncFromSession(true); };
    dialog.exec();
}

} // namespace QunlyxIde
