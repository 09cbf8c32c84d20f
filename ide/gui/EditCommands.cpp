#include "EditCommands.h"

#include "DesignClipboard.h"
#include "DesignOrder.h"
#include "DesignerWindow.h"
#include "FormChange.h"
#include "FormSurface.h"
#include "ObjectInspector.h"
#include "OrderDialog.h"
#include "SizeDialog.h"
#include "TextDialog.h"
#include "qt/QtGraphics.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>

namespace QunlyxIde {

using QtGraphics::ToQString;

namespace {

std::vector<String> NamesOf(const auto& components) {
    std::vector<String> names;
    for (const auto* c : components) names.push_back(c->Name());
    return names;
}

} // namespace

TEditCommands::TEditCommands(TDesignerWindow& Window) : QObject(&Window), FWindow(Window) {
    Add("Cut", "Cu&t", [this] { Cut(); })->setShortcut(QKeySequence::Cut);
    Add("Copy", "&Copy", [this] { Copy(); })->setShortcut(QKeySequence::Copy);
    Add("Paste", "&Paste", [this] { Paste(); })->setShortcut(QKeySequence::Paste);
    const struct {
        const char* name;
        const char* text;
        TLineUp how;
    } lineUps[] = {
        {"AlignLefts", "&Lefts", TLineUp::Lefts},       {"AlignCentres", "&Centres", TLineUp::Centres},
        {"AlignRights", "&Rights", TLineUp::Rights},    {"AlignTops", "&Tops", TLineUp::Tops},
        {"AlignMiddles", "&Middles", TLineUp::Middles}, {"AlignBottoms", "&Bottoms", TLineUp::Bottoms},
        {"SpaceAcross", "Space Equally &Horizontally", TLineUp::SpaceAcross},
        {"SpaceDown", "Space Equally &Vertically", TLineUp::SpaceDown},
    };
    for (const auto& l : lineUps) {
        const TLineUp how = l.how;
        Add(l.name, l.text, [this, how] { LineUp(how); });
    }
    Add("Size", "Si&ze...", [this] { Size(); });
    Add("BringToFront", "Bring to &Front", [this] { Arrange(true); });
    Add("SendToBack", "Send to &Back", [this] { Arrange(false); });
    Add("TabOrder", "Tab &Order...", [this] { TabOrder(); });
    Add("CreationOrder", "Creation O&rder...", [this] { CreationOrder(); });
    Add("ViewAsText", "View as Te&xt", [this] { ViewAsText(); });
}

QAction* TEditCommands::Add(const QString& Name, const QString& Text, const std::function<void()>& Run) {
    auto* action = new QAction(Text, this);
    action->setObjectName(Name);
    connect(action, &QAction::triggered, this, Run);
    FActions[Name] = action;
    return action;
}

void TEditCommands::AddClipboard(QMenu& Menu, QAction* Before) {
    for (const char* name : {"Cut", "Copy", "Paste"}) Menu.insertAction(Before, FActions.at(name));
    connect(&Menu, &QMenu::aboutToShow, this, [this] { Refresh(); });
}

void TEditCommands::AddArrange(QMenu& Menu) {
    QMenu* align = Menu.addMenu("&Align");
    align->setObjectName("AlignMenu");
    for (const char* name : {"AlignLefts", "AlignCentres", "AlignRights", "AlignTops", "AlignMiddles", "AlignBottoms"})
        align->addAction(FActions.at(name));
    align->addSeparator();
    align->addAction(FActions.at("SpaceAcross"));
    align->addAction(FActions.at("SpaceDown"));
    for (const char* name : {"Size", "BringToFront", "SendToBack", "TabOrder", "CreationOrder", "ViewAsText"})
        Menu.addAction(FActions.at(name));
    connect(&Menu, &QMenu::aboutToShow, this, [this] { Refresh(); });
}

void TEditCommands::Refresh() {
    const TFormDocument* document = Document();
    const size_t selected = Selected().size(), controls = SelectedControls().size();
    for (const char* name : {"Cut", "Copy", "ViewAsText"}) FActions.at(name)->setEnabled(selected > 0);
    FActions.at("Paste")->setEnabled(document != nullptr);
    for (const char* name : {"AlignLefts", "AlignCentres", "AlignRights", "AlignTops", "AlignMiddles", "AlignBottoms"})
        FActions.at(name)->setEnabled(controls >= 2);
    for (const char* name : {"SpaceAcross", "SpaceDown"}) FActions.at(name)->setEnabled(controls >= 3);
    for (const char* name : {"Size", "BringToFront", "SendToBack"}) FActions.at(name)->setEnabled(controls > 0);
    FActions.at("TabOrder")->setEnabled(document != nullptr);
    FActions.at("CreationOrder")->setEnabled(document && !QunlyxIde::CreationOrder(*document).empty());
}

TFormDocument* TEditCommands::Document() const { return FWindow.Session().Document(); }

std::vector<TComponent*> TEditCommands::Selected() const {
    std::vector<TComponent*> selected;
    const TFormDocument* document = Document();
    if (!document) return selected;
    for (TComponent* c : FWindow.Surface()->Selection())
        if (c != document->Root()) selected.push_back(c);
    return selected;
}

std::vector<TControl*> TEditCommands::SelectedControls() const {
    std::vector<TControl*> controls;
    for (TComponent* c : Selected())
        if (auto* control = dynamic_cast<TControl*>(c)) controls.push_back(control);
    return controls;
}

void TEditCommands::ShowError(const Exception& E) {
    QMessageBox box(QMessageBox::Critical, "Error", ToQString(E.Message()), QMessageBox::Ok, &FWindow);
    box.setObjectName("ErrorBox");
    box.exec();
}

void TEditCommands::Changed(const String& Step) {
    FWindow.Surface()->Refresh();
    FWindow.NoteEdit(Step);
    FWindow.Inspector()->Refresh();
}

void TEditCommands::Rewritten(const String& Text, const String& Step, const std::vector<String>& Select) {
    TSession& session = FWindow.Session();
    session.Replace(Text);
    // The step first, from the text the page last knew; the page then shows the new form.
    FWindow.NoteEdit(Step);
    if (!Select.empty()) session.Select(Select);
    FWindow.SyncFromSession(false);
}

void TEditCommands::Copy() {
    TFormDocument* document = Document();
    const std::vector<TComponent*> selected = Selected();
    if (!document || selected.empty()) return;
    try {
        const String text = ComponentsText(*document, selected);
        QApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        FWindow.statusBar()->showMessage(ToQString(StepName("Copied", NamesOf(Outermost(*document, selected)))));
    } catch (const Exception& e) {
        ShowError(e);
    }
}

void TEditCommands::Cut() {
    TFormDocument* document = Document();
    const std::vector<TComponent*> selected = Selected();
    if (!document || selected.empty()) return;
    const std::vector<String> names = NamesOf(Outermost(*document, selected));
    Copy();
    try {
        for (const String& name : names) FWindow.Session().Remove(name);
    } catch (const Exception& e) {
        ShowError(e);
    }
    FWindow.Surface()->SetSelection({});
    Changed(StepName("cut", names));
}

void TEditCommands::Paste() {
    TFormDocument* document = Document();
    if (!document) return;
    const QByteArray text = QApplication::clipboard()->text().toUtf8();
    try {
        const TPasted pasted = PasteComponents(*document, String(text.constData(), static_cast<size_t>(text.size())),
                                               PasteTarget(*document, FWindow.Surface()->Selection()),
                                               FWindow.Session().Host().PaletteClasses());
        Rewritten(pasted.FormText, StepName("paste", pasted.Names), pasted.Names);
    } catch (const Exception& e) {
        ShowError(e);
    }
}

void TEditCommands::LineUp(TLineUp How) {
    TFormDocument* document = Document();
    TDesignerCore* core = FWindow.Surface()->Core();
    const std::vector<TControl*> controls = SelectedControls();
    if (!document || !core || controls.size() < 2) return;
    std::vector<TRect> before;
    for (const TControl* c : controls) before.push_back(core->RectOf(c));
    try {
        ApplyRects(controls, before, Aligned(before, How));
    } catch (const Exception& e) {
        ShowError(e);
    }
    const bool spacing = How == TLineUp::SpaceAcross || How == TLineUp::SpaceDown;
    Changed(StepName(spacing ? "space" : "align", NamesOf(controls)));
}

void TEditCommands::Size() {
    TDesignerCore* core = FWindow.Surface()->Core();
    const std::vector<TControl*> controls = SelectedControls();
    if (!core || controls.empty()) return;
    TSizeDialog dialog(&FWindow);
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<TRect> before;
    for (const TControl* c : controls) before.push_back(core->RectOf(c));
    try {
        ApplyRects(controls, before, Sized(before, dialog.Width(), dialog.Height()));
    } catch (const Exception& e) {
        ShowError(e);
    }
    Changed(StepName("size", NamesOf(controls)));
}

void TEditCommands::Arrange(bool Front) {
    TFormDocument* document = Document();
    const std::vector<TControl*> controls = SelectedControls();
    if (!document || controls.empty()) return;
    const std::vector<TComponent*> components(controls.begin(), controls.end());
    try {
        const String text = Front ? BroughtToFront(*document, components) : SentToBack(*document, components);
        Rewritten(text, StepName(Front ? "bring to front" : "send to back", NamesOf(controls)), NamesOf(controls));
    } catch (const Exception& e) {
        ShowError(e);
    }
}

void TEditCommands::TabOrder() {
    TFormDocument* document = Document();
    if (!document) return;
    auto* container = static_cast<TWinControl*>(PasteTarget(*document, FWindow.Surface()->Selection()));
    const std::vector<TWinControl*> present = QunlyxIde::TabOrder(container);
    const std::vector<TComponent*> listed(present.begin(), present.end());
    TOrderDialog dialog("TabOrderDialog", "Edit Tab Order",
                        ToQString("Controls in " + container->Name() + ", in tab order:"), listed, &FWindow);
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<TWinControl*> ordered;
    for (const String& name : dialog.Order())
        for (TWinControl* c : present)
            if (c->Name() == name) ordered.push_back(c);
    try {
        SetTabOrder(ordered);
    } catch (const Exception& e) {
        ShowError(e);
    }
    Changed("tab order of " + container->Name());
}

void TEditCommands::CreationOrder() {
    TFormDocument* document = Document();
    if (!document) return;
    const std::vector<TComponent*> present = QunlyxIde::CreationOrder(*document);
    TOrderDialog dialog("CreationOrderDialog", "Creation Order", "Non-visual components, in the order they are created:",
                        present, &FWindow);
    if (dialog.exec() != QDialog::Accepted) return;
    try {
        Rewritten(InCreationOrder(*document, dialog.Order()), "creation order", NamesOf(Selected()));
    } catch (const Exception& e) {
        ShowError(e);
    }
}

void TEditCommands::ViewAsText() {
    TFormDocument* document = Document();
    const std::vector<TComponent*> selected = Selected();
    if (!document || selected.empty()) return;
    try {
        const std::vector<TComponent*> outermost = Outermost(*document, selected);
        TTextDialog dialog(ToQString(StepName("Text of", NamesOf(outermost))), ComponentsText(*document, outermost), &FWindow);
        dialog.exec();
    } catch (const Exception& e) {
        ShowError(e);
    }
}

} // namespace QunlyxIde
