// PaletteBar: the component palette as the IDE's tabbed tool bar.
//
// One tab per palette page in the order the pages were made, and on it a button per class in
// registration order, showing the class's 24 x 24 bitmap (its name when the package carries
// none) with the class name as tool tip. The arrow button at the left of every page chooses no
// class. A chosen class stays chosen until a component is dropped or the arrow is pressed.
// Rebuild reads the palette again, after a package came or went.
#pragma once

#include "Host.h"

#include <QTabWidget>

#include <functional>

class QAbstractButton;
class QButtonGroup;

namespace QunlyxIde {

class TPaletteBar : public QTabWidget {
public:
    TPaletteBar(THost& Host, QWidget* Parent);

    void Rebuild();
    // The class to drop with the next click on the form; nullptr when the arrow is down.
    TClass Chosen() const { return FChosen; }
    void ClearChoice();
    // The button of the class, on whatever page; nullptr when the palette has no such class.
    QAbstractButton* ButtonOf(const String& ClassName) const;
    // The page's tab caption of that class's button (to show it before clicking it).
    int PageOf(const String& ClassName) const;
    // A double click on a class's button: the choice is given up and the class handed here.
    std::function<void(TClass)> OnDoubleClicked;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    THost& FHost;
    TClass FChosen = nullptr;
    std::vector<QButtonGroup*> FGroups;
    std::vector<std::pair<QAbstractButton*, TClass>> FButtons;
};

} // namespace QunlyxIde
