#include "DesignerWindow.h"

#include "ComponentTree.h"
#include "DataFields.h"
#include "EditCommands.h"
#include "FormChange.h"
#include "FormPage.h"
#include "FormSurface.h"
#include "ObjectInspector.h"
#include "PackagesDialog.h"
#include "PaletteBar.h"
#include "RecentFiles.h"
#include "db/DB.h"
#include "designintf/ComponentEditors.h"
#include "packages/ModuleResources.h"
#include "qt/QtGraphics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace QunlyxIde {

namespace {

using QtGraphics::ToQString;

} // namespace

TDesignerWindow::TDesignerWindow(THost& Host, std::ostream& Out)
    : FHost(Host), FSessionOut(Out.rdbuf()), FRecent(std::make_unique<TRecentFiles>()) {
    setObjectName("Designer");
    // The window fits the screen it opens on, 800 x 600 among them.
    const QRect screenArea = screen()->availableGeometry();
    resize(std::min(1000, screenArea.width()), std::min(640, screenArea.height()));
    FPalette = new TPaletteBar(Host, this);
    FPalette->setFixedHeight(FPalette->sizeHint().height());
    FInspector = new TObjectInspector(this);
    FEdits = new TEditCommands(*this);
    FTree = new TComponentTree([this](TClass cls) { return IconOf(cls); }, this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FPalette);
    FTabs = new QTabWidget(central);
    FTabs->setObjectName("FormTabs");
    FTabs->setDocumentMode(true);
    FTabs->setTabsClosable(true);
    layout->addWidget(FTabs, 1);
    setCentralWidget(central);

    auto* dock = new QDockWidget("Object Inspector", this);
    dock->setObjectName("ObjectInspectorDock");
    dock->setWidget(FInspector);
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    resizeDocks({dock}, {280}, Qt::Horizontal);
    // The tree above the inspector, as the classic designer has them.
    auto* treeDock = new QDockWidget("Components", this);
    treeDock->setObjectName("ComponentTreeDock");
    treeDock->setWidget(FTree);
    treeDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    addDockWidget(Qt::LeftDockWidgetArea, treeDock);
    splitDockWidget(treeDock, dock, Qt::Vertical);
    resizeDocks({treeDock, dock}, {160, 440}, Qt::Vertical);
    FTree->OnSelect = [this](std::vector<TComponent*> chosen) { Surface()->SetSelection(std::move(chosen)); };
    BuildMenu();
    statusBar();

    FInspector->OnModified = [this] {
        NoteEdit();
        Surface()->Refresh();
    };
    FInspector->OnInstanceChosen = [this](TComponent* c) { Surface()->SetSelection({c}); };
    FInspector->OnPreviewed = [this] { Surface()->Refresh(); };
    // F11 takes the keys from the form to the Object Inspector to the palette and round again.
    connect(new QShortcut(Qt::Key_F11, this), &QShortcut::activated, this, [this] {
        QWidget* focus = QApplication::focusWidget();
        QWidget* const stops[] = {Surface()->InputLayer(), FInspector->Tree(), FPalette};
        int at = -1;
        for (int i = 0; i < 3; ++i)
            if (focus && (focus == stops[i] || stops[i]->isAncestorOf(focus))) at = i;
        if (at < 0 && focus && Surface()->isAncestorOf(focus)) at = 0;
        stops[(at + 1) % 3]->setFocus(Qt::ShortcutFocusReason);
    });
    FInspector->OnRefreshed = [this] { MarkDataFields(); };
    FPalette->OnDoubleClicked = [this](TClass cls) { Surface()->DropAtCentre(cls); };
    ShowPage(AddPage());
    connect(FTabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto* page = static_cast<TFormPage*>(FTabs->widget(index))) ShowPage(page);
    });
    connect(FTabs, &QTabWidget::tabCloseRequested, this, [this](int index) { CloseTab(index); });
}

// The pages go first: their forms are the host's while it still has its packages.
TDesignerWindow::~TDesignerWindow() {
    FTabs->blockSignals(true);
    FInspector->Inspect(nullptr, {}, {});
    while (FTabs->count() > 0) delete FTabs->widget(0);
}

TFormPage* TDesignerWindow::AddPage() {
    auto* page = new TFormPage(
        FHost, FSessionOut, [this](TClass cls) { return IconOf(cls); }, [this] { return FPalette->Chosen(); }, FTabs);
    TFormSurface* surface = page->Surface();
    surface->OnSelectionChanged = [this, surface] {
        if (surface != Surface()) return;
        std::vector<TPersistent*> selection(surface->Selection().begin(), surface->Selection().end());
        FInspector->Inspect(surface->Document() ? surface->Document()->Root() : nullptr, selection,
                            surface->Document() ? surface->Document()->Designer() : TFormDesignerRef());
        statusBar()->showMessage(ToQString(std::to_string(selection.size()) + " selected"));
        FTree->SetSelected(surface->Selection());
    };
    surface->OnFormChanged = [this](const String& step) {
        FPalette->ClearChoice();
        NoteEdit(step);
        FInspector->Refresh();
    };
    surface->OnDropFailed = [this](const QString& message) {
        FPalette->ClearChoice();
        QMessageBox box(QMessageBox::Critical, "Error", message, QMessageBox::Ok, this);
        box.setObjectName("ErrorBox");
        box.exec();
    };
    surface->OnEditRequested = [this](TComponent* c) { RunEdit(c); };
    surface->OnContextMenuRequested = [this](TComponent* c, QPoint at) { ShowContextMenu(c, at); };
    surface->OnDeleteRequested = [this] { DeleteSelection(); };
    surface->OnChoiceCancelled = [this] { FPalette->ClearChoice(); };
    surface->OnClipboardKey = [this](char key) {
        if (key == 'X') FEdits->Cut();
        else if (key == 'C') FEdits->Copy();
        else FEdits->Paste();
    };
    FTabs->addTab(page, page->FileTitle());
    return page;
}

// The host designs the shown tab's form; the others keep theirs meanwhile.
void TDesignerWindow::ShowPage(TFormPage* Page) {
    if (Page != FShown) {
        if (FShown) FShown->Park();
        FShown = Page;
        Page->Show();
        if (FTabs->currentWidget() != Page) FTabs->setCurrentWidget(Page);
    }
    SyncFromSession(false);
    Surface()->OnSelectionChanged();
}

TSession& TDesignerWindow::Session() { return FShown->Session(); }

QIcon TDesignerWindow::IconOf(TClass Class) const {
    if (QAbstractButton* b = FPalette->ButtonOf(Class->ClassName())) return b->icon();
    return {};
}
TFormPage* TDesignerWindow::Page() const { return FShown; }
TFormSurface* TDesignerWindow::Surface() const { return FShown->Surface(); }

void TDesignerWindow::BuildMenu() {
    FFileMenu = menuBar()->addMenu("&File");
    QMenu* file = FFileMenu;
    file->addAction("&New Form...", QKeySequence::New, this, [this] {
        if (!MayLeaveForm()) return;
        const QString name = AskFileName("NewFormDialog", "New Form", true);
        if (name.isEmpty()) return;
        // The file dialog had the user confirm replacing a file of that name; the old file
        // stays until the new form is written.
        RunShowingErrors([&] { Session().Create(name.toStdString()); });
        FRecent->Add(name.toStdString());
        FillRecentMenu();
    });
    file->addAction("&Open...", QKeySequence::Open, this, [this] {
        if (!MayLeaveForm()) return;
        const QString name = AskFileName("OpenDialog", "Open Form", false);
        if (!name.isEmpty()) OpenHere(name.toStdString());
    });
    file->addAction("Open in New &Tab...", this, [this] {
            const QString name = AskFileName("OpenDialog", "Open Form in a New Tab", false);
            if (!name.isEmpty()) OpenInNewTab(name.toStdString());
        })->setObjectName("OpenInNewTab");
    file->addAction("&Save", QKeySequence::Save, this, [this] { Save(); })->setObjectName("Save");
    file->addAction("Save &As...", QKeySequence::SaveAs, this, [this] { SaveAs(); })->setObjectName("SaveAs");
    file->addAction("&Close Tab", QKeySequence::Close, this, [this] { CloseTab(FTabs->currentIndex()); })
        ->setObjectName("CloseTab");
    FRecentStart = file->addSeparator();
    file->addSeparator();
    file->addAction("E&xit", QKeySequence::Quit, this, &QWidget::close);
    FillRecentMenu();
    QMenu* edit = menuBar()->addMenu("&Edit");
    FUndo = edit->addAction("&Undo", QKeySequence::Undo, this, [this] { UndoOrRedo("undo"); });
    FUndo->setObjectName("Undo");
    FRedo = edit->addAction("&Redo", QKeySequence::Redo, this, [this] { UndoOrRedo("redo"); });
    FRedo->setObjectName("Redo");
    connect(edit, &QMenu::aboutToShow, this, [this] { UpdateUndoNames(); });
    edit->addSeparator();
    QAction* remove = edit->addAction("&Delete", this, [this] { DeleteSelection(); });
    remove->setObjectName("Delete");
    // Shown as the key, which the form takes itself: a window-wide Delete would take it from
    // the inspector's and the tree's own use of it.
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    FEdits->AddClipboard(*edit, remove);
    edit->addAction("Select &All", QKeySequence::SelectAll, this, [this] {
        if (!Surface()->Document()) return;
        std::vector<TComponent*> all = Surface()->Document()->Components();
        Surface()->SetSelection(all);
    });
    edit->addSeparator();
    FEdits->AddArrange(*edit);
    QMenu* component = menuBar()->addMenu("&Component");
    QAction* install = component->addAction("Install &Packages...", this, [this] { InstallPackages(); });
    install->setObjectName("InstallPackages");
}

// The recent files go between the file commands and Exit, numbered as the menu's accelerators.
void TDesignerWindow::FillRecentMenu() {
    for (QAction* a : FFileMenu->actions())
        if (a->objectName().startsWith("Recent")) {
            FFileMenu->removeAction(a);
            a->deleteLater();
        }
    const std::vector<String> files = FRecent->Files();
    const QList<QAction*> actions = FFileMenu->actions();
    QAction* before = actions.value(actions.indexOf(FRecentStart) + 1);
    for (size_t i = 0; i < files.size(); ++i) {
        const String file = files[i];
        auto* action = new QAction(ToQString("&" + std::to_string(i + 1) + " " +
                                             std::filesystem::path(file).filename().string()),
                                   FFileMenu);
        action->setObjectName(QString("Recent%1").arg(i + 1));
        action->setStatusTip(ToQString(file));
        action->setToolTip(ToQString(file));
        connect(action, &QAction::triggered, this, [this, file] {
            if (MayLeaveForm()) OpenHere(file);
        });
        FFileMenu->insertAction(before, action);
    }
}

QString TDesignerWindow::AskFileName(const char* ObjectName, const QString& Title, bool Saving) {
    QString folder = QDir::currentPath();
    if (TFormDocument* document = Session().Document())
        folder = QFileInfo(ToQString(document->FileName())).absolutePath();
    QFileDialog dialog(this, Title, folder, "Form files (*.dfm)");
    dialog.setObjectName(ObjectName);
    // The same dialog on every platform, whose widgets a dialog script names.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(Saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (Saving) dialog.setDefaultSuffix("dfm");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString name = dialog.selectedFiles().first();
    if (Saving && QFileInfo(name).suffix().isEmpty()) name += ".dfm";
    return name;
}

bool TDesignerWindow::Save() {
    if (!Session().Document()) return true;
    try {
        Session().Save();
    } catch (const Exception& e) {
        ShowError(e);
        return false;
    }
    SyncFromSession(false);
    return true;
}

bool TDesignerWindow::SaveAs() {
    if (!Session().Document()) return true;
    const QString name = AskFileName("SaveAsDialog", "Save Form As", true);
    if (name.isEmpty()) return false;
    try {
        Session().Save(name.toStdString());
    } catch (const Exception& e) {
        ShowError(e);
        return false;
    }
    FRecent->Add(name.toStdString());
    FillRecentMenu();
    SyncFromSession(false);
    return true;
}

bool TDesignerWindow::MayLeaveForm() {
    if (!Session().Unsaved()) return true;
    QMessageBox box(QMessageBox::Warning, "QUNLYX designer",
                    "Save changes to " + Page()->FileTitle() + "?", QMessageBox::NoButton, this);
    box.setObjectName("SaveChangesBox");
    QPushButton* save = box.addButton("&Save", QMessageBox::AcceptRole);
    save->setObjectName("Save");
    QPushButton* discard = box.addButton("&Discard", QMessageBox::DestructiveRole);
    discard->setObjectName("Discard");
    QPushButton* cancel = box.addButton("Cancel", QMessageBox::RejectRole);
    cancel->setObjectName("Cancel");
    box.setDefaultButton(save);
    // Closing the box, as an unanswered script does, is no answer to go on with.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) return Save();
    return box.clickedButton() == discard;
}

void TDesignerWindow::OpenHere(const String& FileName) {
    RunShowingErrors([&] {
        Session().Open(FileName);
        FRecent->Add(FileName);
    });
    FillRecentMenu();
}

void TDesignerWindow::OpenInNewTab(const String& FileName) {
    TFormPage* previous = FShown;
    if (Session().Document()) ShowPage(AddPage());
    try {
        Session().Open(FileName);
        FRecent->Add(FileName);
    } catch (const Exception& e) {
        // A form that cannot be read leaves no tab of its own.
        if (FShown != previous) {
            TFormPage* failed = FShown;
            ShowPage(previous);
            delete failed;
        }
        ShowError(e);
        SyncFromSession(false);
        return;
    }
    FillRecentMenu();
    SyncFromSession(false);
}

// The last tab stays, with no form, for the next one to open in.
void TDesignerWindow::CloseTab(int Index) {
    auto* page = static_cast<TFormPage*>(FTabs->widget(Index));
    if (!page) return;
    ShowPage(page);
    if (!MayLeaveForm()) return;
    FInspector->Inspect(nullptr, {}, {});
    if (FTabs->count() == 1) {
        page->CloseForm();
        ShowPage(page);
        return;
    }
    FShown = nullptr;
    delete page;
    ShowPage(static_cast<TFormPage*>(FTabs->currentWidget()));
}

// Every tab with changes asks in turn; a Cancel keeps the window open.
void TDesignerWindow::closeEvent(QCloseEvent* Event) {
    for (int i = 0; i < FTabs->count(); ++i) {
        auto* page = static_cast<TFormPage*>(FTabs->widget(i));
        if (page != FShown && !page->Unsaved()) continue;
        ShowPage(page);
        if (!MayLeaveForm()) {
            Event->ignore();
            return;
        }
    }
    Event->accept();
}

void TDesignerWindow::Execute(const std::vector<String>& Command) {
    try {
        Session().Execute(Command);
    } catch (...) {
        SyncFromSession(false);
        throw;
    }
    SyncFromSession(!Command.empty() && (Command[0] == "load" || Command[0] == "unload"));
}

void TDesignerWindow::SyncFromSession(bool PackagesChanged) {
    if (PackagesChanged) FPalette->Rebuild();
    FShown->Sync();
    FInspector->Refresh();
    UpdateTitle();
}

void TDesignerWindow::UpdateUndoNames() {
    const TUndoHistory& history = Session().History();
    const TUndoStep* undo = history.NextUndo();
    const TUndoStep* redo = history.NextRedo();
    FUndo->setText(undo ? ToQString("&Undo " + undo->Name) : QString("&Undo"));
    FRedo->setText(redo ? ToQString("&Redo " + redo->Name) : QString("&Redo"));
}

void TDesignerWindow::NoteEdit(const String& Step) {
    try {
        FShown->NoteEdit(Step);
    } catch (const Exception& e) {
        ShowError(e);
    }
    UpdateTitle();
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
        const String before = Session().Document() ? Session().Document()->Text() : String();
        const bool done = undo ? Session().Undo() : Session().Redo();
        // The components the step took back are the selection, those of them still on the form.
        if (done) {
            std::vector<String> restored;
            for (const String& name : DescribeChange(before, Session().Form().Text()).Components)
                if (Session().Form().Root()->FindComponent(name)) restored.push_back(name);
            if (!restored.empty()) Session().Select(restored);
        }
        SyncFromSession(false);
        // "Nothing to undo" is no failure worth a message box.
        statusBar()->showMessage(done ? ToQString((undo ? "Undone: " : "Redone: ") + Session().LastStep())
                                      : QString(undo ? "Nothing to undo" : "Nothing to redo"));
    } catch (const Exception& e) {
        SyncFromSession(false);
        statusBar()->showMessage(ToQString(e.Message()));
    }
}

void TDesignerWindow::UpdateTitle() {
    UpdateUndoNames();
    if (FShown) FTree->Fill(Session().Document(), Surface()->Selection());
    for (int i = 0; i < FTabs->count(); ++i) {
        auto* page = static_cast<TFormPage*>(FTabs->widget(i));
        FTabs->setTabText(i, page->FileTitle() + (page->Unsaved() ? "*" : ""));
        if (const TFormDocument* document = page->Document()) FTabs->setTabToolTip(i, ToQString(document->FileName()));
    }
    TFormDocument* document = Session().Document();
    setWindowTitle(document ? ToQString("QUNLYX designer - " + document->FileName()) + (FShown->Unsaved() ? "*" : "")
                            : QString("QUNLYX designer"));
}

// A data field its data source's dataset does not have shows in red, the reason as its tip.
void TDesignerWindow::MarkDataFields() {
    TFormDocument* document = FShown ? Session().Document() : nullptr;
    const std::vector<TComponent*>& selection = Surface()->Selection();
    if (!document || selection.size() != 1) return;
    std::vector<TMissingDataField> missing;
    try {
        missing = MissingDataFields(selection[0], document->Designer());
    } catch (const Exception&) {
        return;  // the rows say what is wrong with the component
    }
    for (const TMissingDataField& m : missing)
        if (QTreeWidgetItem* item = FInspector->ItemOf(m.Property)) {
            item->setForeground(1, QColor(Qt::red));
            item->setToolTip(1, ToQString(m.Message()));
            item->setData(1, MissingFieldRole, true);
        }
}

void TDesignerWindow::ShowError(const Exception& E) {
    QMessageBox box(QMessageBox::Critical, "Error", ToQString(E.Message()), QMessageBox::Ok, this);
    box.setObjectName("ErrorBox");
    box.exec();
}

std::vector<String> TDesignerWindow::VerbsOf(TComponent* Component) const {
    std::vector<String> verbs;
    TFormDocument* document = FShown->Session().Document();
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
    FEdits->AddArrange(menu);
    menu.addSeparator();
    QAction* remove = menu.addAction("&Delete", this, [this] { DeleteSelection(); });
    remove->setEnabled(Session().Document() && Component != Session().Document()->Root());
    menu.exec(GlobalPos);
}

// A change the designer heard of without the text changing (ModifiedCount) leaves nothing to
// save: the text is what the file holds.
void TDesignerWindow::RunEdit(TComponent* Component) {
    TFormDocument* document = Session().Document();
    if (!document) return;
    try {
        GetComponentEditor(Component, document->Designer())->Edit();
    } catch (const Exception& e) {
        ShowError(e);
    }
    NoteEdit();
    Surface()->Refresh();
    FInspector->Refresh();
}

void TDesignerWindow::RunVerb(TComponent* Component, int Index) {
    TFormDocument* document = Session().Document();
    if (!document) return;
    try {
        ExecuteVerb(Component, document->Designer(), std::to_string(Index));
    } catch (const Exception& e) {
        ShowError(e);
    }
    NoteEdit();
    Surface()->Refresh();
    FInspector->Refresh();
}

void TDesignerWindow::DeleteSelection() {
    TFormDocument* document = Session().Document();
    if (!document) return;
    std::vector<String> names;
    for (TComponent* c : Surface()->Selection())
        if (c != document->Root()) names.push_back(c->Name());
    if (names.empty()) return;
    try {
        // A container's removal takes what it holds, which may have been selected too.
        for (const String& name : names)
            if (document->Root()->FindComponent(name)) Session().Remove(name);
    } catch (const Exception& e) {
        ShowError(e);
    }
    Surface()->SetSelection({});
    Surface()->Refresh();
    NoteEdit();
    FInspector->Refresh();
}

void TDesignerWindow::InstallPackages() {
    TPackagesDialog dialog(Session(), this);
    dialog.OnChanged = [this] { SyncFromSession(true); };
    // The session sees the shown form only; a form in another tab keeps the code of its classes.
    dialog.BeforeUnload = [this](const String& package) {
        std::vector<HINSTANCE> leaving;
        // The class library's code stays, as the host is built on it (TSession::Unload).
        const HINSTANCE kept[] = {FindClassHInstance(&TComponent::Class()), FindClassHInstance(&TDataSet::Class())};
        for (const TLoadedPackage* p : FHost.Packages().UnloadOrder(package))
            if (std::find(std::begin(kept), std::end(kept), p->Module) == std::end(kept)) leaving.push_back(p->Module);
        for (int i = 0; i < FTabs->count(); ++i) {
            auto* page = static_cast<TFormPage*>(FTabs->widget(i));
            if (page == FShown || !page->Document()) continue;
            for (TComponent* c : page->Document()->Components())
                if (std::find(leaving.begin(), leaving.end(), FindClassHInstance(c->ClassType())) != leaving.end())
                    throw EPackageError("Package " + package + " cannot be unloaded: " + page->FileTitle().toStdString() +
                                        " has " + c->Name() + ", a " + c->ClassName() +
                                        " whose code is in it; close that tab first");
        }
    };
    dialog.exec();
}

} // namespace QunlyxIde
