// DataFields: the data fields a data-aware component names that the dataset behind its data
// source does not have, which the Object Inspector marks and check reports.
//
// A data field is a property whose editor is a TDataFieldProperty (or derives from it), its data
// source the property that editor names; or a property named DataField... whose editor (a
// package's own) offers a list of values, its data source the component's DataSource. A field is missing when the component names one,
// its data source has a dataset, that dataset lists its fields, and none of them has the name
// (ignoring case). A dataset that lists no fields (no database named, or one that cannot be read)
// marks nothing: whether the field is there cannot be told.
//
// The fields are what the data field's editor offers (the dataset's own GetFieldNames), or with
// ColumnsOnly what the dataset's persistent fields, else its table's or statement's columns,
// are: read from the driver without the dataset, for a form whose datasets are kept closed
// (TKeepDataSetsClosed), and without running a statement.
#pragma once

#include "designintf/DsgnIntf.h"

#include <vector>

namespace QunlyxIde {

struct TMissingDataField {
    String Property;  // "DataField"
    String Field;     // the field named
    String DataSet;   // the dataset without it
    String DataSource;
    // "Table2 (DataSource2's dataset) has no field 'Cost'"
    String Message() const;
};

enum class TFieldSource { Editor, ColumnsOnly };

std::vector<TMissingDataField> MissingDataFields(TComponent* Component, const TFormDesignerRef& Designer,
                                                 TFieldSource Fields = TFieldSource::Editor);

} // namespace QunlyxIde
