// InspectorFilter: the Object Inspector's rows narrowed to what a reader looks for.
//
// By name: the rows whose name holds the text, ignoring case; a row that matches keeps all its
// sub-properties, and a sub-property that matches is kept with its parent (and only the
// matching ones among its siblings). Modified: the rows of the properties the form file stores
// for a selected component, which are those whose value differs from the class's default
// (published order and the writer's rules decide, so Left of a control, stored always, is
// among them); a row with sub-properties is kept when one of them is, with those alone.
#pragma once

#include "PropertyGrid.h"

#include <set>

namespace QunlyxIde {

std::vector<TPropertyRow> RowsNamed(const std::vector<TPropertyRow>& Rows, const String& Text);

// The dotted names of the properties the form file stores for the component ("Font.Name",
// "Lines.Strings"), its name among them.
std::set<String> StoredProperties(TComponent* Component, const TFormDesignerRef& Designer);

// The rows of what the form file stores for any of the selected components.
std::vector<TPropertyRow> ModifiedRows(const std::vector<TPropertyRow>& Rows, const std::vector<TPersistent*>& Selection,
                                       const TFormDesignerRef& Designer);

} // namespace QunlyxIde
