// A fake of the data-aware runtime package qunlyxdbrt, linked into the data-aware design tests
// in place of the real one. Its classes carry nothing but their place in the hierarchy, except
// the complex edit, which publishes the data source and the two field names the field editor
// serves, and a DataField that the package leaves to the platform.
#pragma once

#include "db/DB.h"
#include "QUNLYXDBClassRefs.h"

namespace QUNLYXDBEdits {
class TQUNLYXCustomDbEdit : public TComponent {
public:
    using TComponent::TComponent;
    DECLARE_METACLASS(TQUNLYXCustomDbEdit);
};
class TQUNDbComplexEdit : public TQUNLYXCustomDbEdit {
public:
    using TQUNLYXCustomDbEdit::TQUNLYXCustomDbEdit;
    DECLARE_METACLASS(TQUNDbComplexEdit);
    TDataSource* FDataSource = nullptr;
    String FDataFieldReal, FDataFieldImaginary, FDataField;
};
} // namespace QUNLYXDBEdits
