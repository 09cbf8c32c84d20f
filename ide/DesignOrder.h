// DesignOrder: the orders the designer lets a user change besides positions: which control is
// in front (z-order), the order the form creates its non-visual components in, and the tab order.
//
// The z-order and the creation order are the order the form file lists the objects in, so they
// are changed there: the functions give the form's new text, for the caller to read as the form
// of one step (the text lists the objects in the new order; reading it gives the canonical text).
// Bring to Front puts each control after the other controls of its container (graphic controls
// stay behind windowed ones, as they are drawn), Send to Back before them, keeping the order
// among the ones moved. The tab order is a property of each windowed control and is set in place.
#pragma once

#include "FormDocument.h"

namespace QunlyxIde {

String BroughtToFront(const TFormDocument& Document, const std::vector<TComponent*>& Components);
String SentToBack(const TFormDocument& Document, const std::vector<TComponent*>& Components);

// The components that are not controls, in creation order (the Creation Order dialog's list).
std::vector<TComponent*> CreationOrder(const TFormDocument& Document);
// The form with those components created in the order named; the names must be exactly the
// components CreationOrder lists, in any order and case, or it is an EComponentError.
String InCreationOrder(const TFormDocument& Document, const std::vector<String>& Names);

// The windowed controls directly in the container, in tab order (the Tab Order dialog's list).
std::vector<TWinControl*> TabOrder(const TWinControl* Container);
// Gives the controls, all of one container, the tab orders 0, 1, ... in the order listed.
void SetTabOrder(const std::vector<TWinControl*>& Controls);

} // namespace QunlyxIde
