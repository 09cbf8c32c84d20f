// EditCommands: the designer's Edit menu and context menu commands on the selection.
//
// Cut, Copy and Paste go through the system clipboard as text (text/plain), the selected
// components' text form as the form file holds it (DesignClipboard), so a text editor shows
// what was copied and text from a form file pastes as components; pasted components are
// selected, in the container the selection names (PasteTarget). Align, Size, Bring to Front,
// Send to Back, Tab Order… and Creation Order… act on the shown form; each is one undo step
// named for the Edit menu ("paste 2 components", "align 3 components"). View as Text shows the
// selection's text form. An error is a message box, and the form stays as it was. The actions
// are the window's, shared by its Edit menu and the form's context menu, and enabled as the
// selection allows when a menu opens (Refresh).
#pragma once

#include "DesignAlign.h"

#include <QObject>

class QAction;
class QMenu;

namespace QunlyxIde {

class TDesignerWindow;
class TFormDocument;

class TEditCommands : public QObject {
public:
    explicit TEditCommands(TDesignerWindow& Window);

    // Cut, Copy, Paste (before the menu's Delete).
    void AddClipboard(QMenu& Menu, QAction* Before);
    // Align, Size, the orders and View as Text.
    void AddArrange(QMenu& Menu);
    // Enables the actions for the shown form's selection.
    void Refresh();

    void Cut();
    void Copy();
    void Paste();
    void LineUp(TLineUp How);
    void Size();
    void Arrange(bool Front);
    void TabOrder();
    void CreationOrder();
    void ViewAsText();

private:
    QAction* Add(const QString& Name, const QString& Text, const std::function<void()>& Run);
    TFormDocument* Document() const;
    // The selected components, the form left out.
    std::vector<TComponent*> Selected() const;
    std::vector<TControl*> SelectedControls() const;
    // The form changed in place: one step, and the window shows it.
    void Changed(const String& Step);
    // The form is Text now: one step, with the named components selected.
    void Rewritten(const String& Text, const String& Step, const std::vector<String>& Select);
    void ShowError(const Exception& E);

    TDesignerWindow& FWindow;
    std::map<QString, QAction*> FActions;
};

} // namespace QunlyxIde
