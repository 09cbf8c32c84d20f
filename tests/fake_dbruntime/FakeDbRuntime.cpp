/*
 * Gives the fake data-aware classes their metaclasses, parents and class references. The custom
 * edit and the complex edit need IMPLEMENT_METACLASS alone, being declared in a header; the others
 * are declared and implemented here by FAKE_CLASS. The macros below pair that with CLASS_REF, so
 * one line adds a class.
 */
#include "FakeDbRuntime.h"

#include "../fake_runtime/FakeClass.h"

namespace QUNLYXDBEdits {
// The base publishes nothing. The complex edit after it binds its four properties straight to
// fields, so no accessor runs when they are read or written.
IMPLEMENT_METACLASS(TQUNLYXCustomDbEdit, TComponent)
IMPLEMENT_METACLASS(TQUNDbComplexEdit, TQUNLYXCustomDbEdit,
    .Property("DataSource", &TQUNDbComplexEdit::FDataSource)
    .Property("DataFieldReal", &TQUNDbComplexEdit::FDataFieldReal)
    .Property("DataFieldImaginary", &TQUNDbComplexEdit::FDataFieldImaginary)
    .Property("DataField", &TQUNDbComplexEdit::FDataField))
} // namespace QUNLYXDBEdits


// These bases precede the lines that derive from them, as a base class must be complete.
// FAKE_CLASS makes no class reference, hence theirs at the end.
FAKE_CLASS(QUNLYXDBCombos, TQUNCustomDbComboBox, TComponent)
FAKE_CLASS(QUNLYXDBLabels, TQUNCustomDBLabel, TComponent)

#define EDIT(Name) FAKE_CLASS(QUNLYXDBEdits, Name, TQUNLYXCustomDbEdit) CLASS_REF(QUNLYXDBEdits, Name)
EDIT(TQUNLYXDbEdit) EDIT(TQUNDbPosEdit) EDIT(TQUNDbIntEdit) EDIT(TQUNDbPosFloatEdit) EDIT(TQUNDbFloatEdit)
EDIT(TQUNDbPercentEdit) EDIT(TQUNDbSciFloatEdit) EDIT(TQUNDbIPEdit) EDIT(TQUNDbHexEdit) EDIT(TQUNDbDOWEdit)
EDIT(TQUNDbMonthEdit) EDIT(TQUNDbYearEdit) EDIT(TQUNDbDateEdit) EDIT(TQUNDbTimeEdit) EDIT(TQUNDbDateTimeEdit)
EDIT(TQUNDbCurrEdit) EDIT(TQUNDbCurrencyEdit) EDIT(TQUNDbFractEdit)
EDIT(TQUNDBIntSpinEdit) EDIT(TQUNDBFloatSpinEdit) EDIT(TQUNDBYearSpinEdit) EDIT(TQUNDBMonthSpinEdit)
EDIT(TQUNDBDOWSpinEdit) EDIT(TQUNDBCalcEdit) EDIT(TQUNDbCurrCalcEdit) EDIT(TQUNDbCurrencyCalcEdit)
#define COMBO(Name) FAKE_CLASS(QUNLYXDBCombos, Name, TQUNCustomDbComboBox) CLASS_REF(QUNLYXDBCombos, Name)
COMBO(TQUNDBComboBox) COMBO(TQUNDBMonthComboBox) COMBO(TQUNDBDOWComboBox) COMBO(TQUNDbCountryComboBox)
#define NONVIS(Name) FAKE_CLASS(QUNLYXDBNonVis, Name, TComponent) CLASS_REF(QUNLYXDBNonVis, Name)
NONVIS(TQUNDBDescStats) NONVIS(TQUNDBHypMean)
#define LABEL(Name) FAKE_CLASS(QUNLYXDBLabels, Name, TQUNCustomDBLabel) CLASS_REF(QUNLYXDBLabels, Name)
LABEL(TQUNDBLabel) LABEL(TQUNDbDateTimeLabel) LABEL(TQUNDbUrlLabel)

CLASS_REF(QUNLYXDBEdits, TQUNLYXCustomDbEdit)
CLASS_REF(QUNLYXDBEdits, TQUNDbComplexEdit)
CLASS_REF(QUNLYXDBCombos, TQUNCustomDbComboBox)
CLASS_REF(QUNLYXDBLabels, TQUNCustomDBLabel)
