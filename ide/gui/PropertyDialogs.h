// PropertyDialogs: the Object Inspector's own dialogs for the rows of a colour and of a font.
//
// A TColor row and a TFont row get a "..." button in the window, as the classic inspector gives
// them, although their editors have no dialog of their own (the headless host has no colour or
// font to show). The dialogs start from what the row shows and answer with the texts to apply,
// each named by its path below the row: the colour as the class library writes it (clRed,
// $00336699), the font as its Name, Size and the elements of Style.
#pragma once

#include "PropertyGrid.h"

class QWidget;

namespace QunlyxIde::PropertyDialogs {

bool HasDialog(const TPropertyRow& Row);

struct TAssignment {
    String SubPath;  // empty for the row itself, else "Name" or "Style.fsBold"
    String Text;
};

// Shows the row's dialog; what the choice applies, or nothing when it was cancelled.
std::vector<TAssignment> Run(QWidget* Parent, const TPropertyRow& Row);

} // namespace QunlyxIde::PropertyDialogs
