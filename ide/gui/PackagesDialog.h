// PackagesDialog: "Component > Install Packages", the loaded design packages and their details.
//
// The list shows the packages in load order as `packages` reports them (an installed package is
// ticked, one that only came along is not); the text below it is the chosen package's report.
// Add installs the package named in the edit box, Remove unloads the chosen one; both go through
// the session's load and unload, so the same rules hold (a package whose classes are on the form
// stays), and the palette follows at once (Changed).
#pragma once

#include "Session.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

namespace QunlyxIde {

class TPackagesDialog : public QDialog {
public:
    TPackagesDialog(TSession& Session, QWidget* Parent);

    std::function<void()> OnChanged;
    // Asked before a package is unloaded; what it raises refuses the unload (the window's other
    // tabs hold forms the session does not see).
    std::function<void(const String& Package)> BeforeUnload;

private:
    void Fill();
    void ShowDetails();
    // Loads or unloads through the session; an error goes to a message box.
    void Run(const std::function<void()>& Change);

    TSession& FSession;
    QTreeWidget* FList;
    QPlainTextEdit* FDetails;
    QLineEdit* FName;
};

} // namespace QunlyxIde
