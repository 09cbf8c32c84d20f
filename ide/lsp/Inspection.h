// Inspection: the Object Inspector's row of a property written in a document, for hover and
// value completion alike.
#pragma once

#include "FormModel.h"
#include "PropertyGrid.h"

namespace QunlyxLsp {

struct TInspected {
    TComponent* Component = nullptr;
    std::optional<QunlyxIde::TPropertyRow> Row;  // none: the component has no such row
    TTypeKind Kind = tkUnknown;                   // of the property the path names
};

// The row of Path ("Font.Name") of the object's component; an empty answer when the object's
// class is not known.
TInspected Inspect(TFormModel& Model, const TOutlineObject& Object, const String& Path);
// The editor the Object Inspector would make for Path of the object's component (for its value
// list: of a component that offers the same values, FormModel::ValuesSource), made alone,
// without the other rows; nullptr when there is none.
std::unique_ptr<TPropertyEditor> EditorAt(TFormModel& Model, const TOutlineObject& Object, const String& Path);
// The attribute names of a row's attribute byte: "paValueList, paRevertable".
String AttributeNames(Byte Attributes);

} // namespace QunlyxLsp
