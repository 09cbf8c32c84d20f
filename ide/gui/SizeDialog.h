// SizeDialog: the Size… dialog, what to make the selected controls' width and height.
//
// For each of width and height: No change, Shrink to smallest, Grow to largest, or an exact
// size typed beside it, as the classic dialog has them. Its widgets are named for dialog
// scripts: WidthUnchanged, WidthSmallest, WidthLargest, WidthExact, WidthValue, and the same
// for Height; OK and Cancel.
#pragma once

#include "DesignAlign.h"

#include <QDialog>

class QRadioButton;
class QSpinBox;

namespace QunlyxIde {

class TSizeDialog : public QDialog {
public:
    explicit TSizeDialog(QWidget* Parent);

    TSizeRule Width() const { return Rule(FWidth); }
    TSizeRule Height() const { return Rule(FHeight); }

private:
    struct TAxis {
        QRadioButton* Unchanged;
        QRadioButton* Smallest;
        QRadioButton* Largest;
        QRadioButton* Exact;
        QSpinBox* Value;
    };
    QWidget* MakeAxis(const QString& Name, const QString& Title, TAxis& Axis);
    static TSizeRule Rule(const TAxis& Axis);

    TAxis FWidth{}, FHeight{};
};

} // namespace QunlyxIde
