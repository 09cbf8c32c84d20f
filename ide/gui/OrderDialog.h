// OrderDialog: the Tab Order… and Creation Order… dialogs, a list to put in order.
//
// The list shows the components in their present order, as "Name: TClass"; Up and Down (and
// Ctrl+Up, Ctrl+Down in the list) move the chosen one. OK accepts the order shown, which Order
// then gives by name; Cancel or Escape leaves it. The dialog changes nothing itself: the window
// applies the order as one step.
#pragma once

#include "rtl/Classes.h"

#include <QDialog>

class QListWidget;

namespace QunlyxIde {

class TOrderDialog : public QDialog {
public:
    // Name is the dialog's object name (TabOrderDialog, CreationOrderDialog), which a dialog
    // script sees; Prompt the line above the list.
    TOrderDialog(const QString& Name, const QString& Title, const QString& Prompt,
                 const std::vector<TComponent*>& Components, QWidget* Parent);

    std::vector<String> Order() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void MoveChosen(int By);

    QListWidget* FList;
};

} // namespace QunlyxIde
