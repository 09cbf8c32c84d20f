#include "FakeDbRuntime.h"

namespace QUNLYXDbEdits {
IMPLEMENT_METACLASS(TQUNLYXCustomDbEdit, TComponent)
IMPLEMENT_METACLASS(TQUNDbComplexEdit, TQUNLYXCustomDbEdit,
    .Property("DataSource", &TQUNDbComplexEdit::FDataSource)
    .Property("DataFieldReal", &TQUNDbComplexEdit::FDataFieldReal)
    .Property("DataFieldImaginary", &TQUNDbComplexEdit::FDataFieldImaginary)
    .Property("DataField", &TQUNDbComplexEdit::FDataField))
} // namespace QUNLYXDbEdits

#define FAKE_CLASS(Unit, Name, Parent)                                   \
    namespace Unit {                                                     \
    class Name : public Parent {                                         \
    public:                                                              \
        using Parent::Parent;                                            \
        DECLARE_METACLASS(Name);                                         \
    };                                                                   \
    IMPLEMENT_METACLASS(Name, Parent)                                    \
    }

#define CLASS_REF(Unit, Name) \
    template <> TClass ClassRef<Unit::Name>() { return &Unit::Name::Class(); }

FAKE_CLASS(QUNLYXDbCombos, TQUNCustomDbComboBox, TComponent)
FAKE_CLASS(QUNLYXDbLabels, TQUNCustomDBLabel, TComponent)

#define EDIT(Name) FAKE_CLASS(QUNLYXDbEdits, Name, TQUNLYXCustomDbEdit) CLASS_REF(QUNLYXDbEdits, Name)
EDIT(TQUNLYXDbEdit) EDIT(TQUNDbPosEdit) EDIT(TQUNDbIntEdit) EDIT(TQUNDbPosFloatEdit) EDIT(TQUNDbFloatEdit)
EDIT(TQUNDbPercentEdit) EDIT(TQUNDbSciFloatEdit) EDIT(TQUNDbIPEdit) EDIT(TQUNDbHexEdit) EDIT(TQUNDbDOWEdit)
EDIT(TQUNDbMonthEdit) EDIT(TQUNDbYearEdit) EDIT(TQUNDbDateEdit) EDIT(TQUNDbTimeEdit) EDIT(TQUNDbDateTimeEdit)
EDIT(TQUNDbCurrEdit) EDIT(TQUNDbCurrencyEdit) EDIT(TQUNDbFractEdit)
EDIT(TQUNDBIntSpinEdit) EDIT(TQUNDBFloatSpinEdit) EDIT(TQUNDBYearSpinEdit) EDIT(TQUNDBMonthSpinEdit)
EDIT(TQUNDBDOWSpinEdit) EDIT(TQUNDBCalcEdit) EDIT(TQUNDbCurrCalcEdit) EDIT(TQUNDbCurrencyCalcEdit)
#define COMBO(Name) FAKE_CLASS(QUNLYXDbCombos, Name, TQUNCustomDbComboBox) CLASS_REF(QUNLYXDbCombos, Name)
COMBO(TQUNDBComboBox) COMBO(TQUNDBMonthComboBox) COMBO(TQUNDBDOWComboBox) COMBO(TQUNDbCountryComboBox)
#define NONVIS(Name) FAKE_CLASS(QUNLYXDbNonVis, Name, TComponent) CLASS_REF(QUNLYXDbNonVis, Name)
NONVIS(TQUNDBDescStats) NONVIS(TQUNDBHypMean)
#define LABEL(Name) FAKE_CLASS(QUNLYXDbLabels, Name, TQUNCustomDBLabel) CLASS_REF(QUNLYXDbLabels, Name)
LABEL(TQUNDBLabel) LABEL(TQUNDbDateTimeLabel) LABEL(TQUNDbUrlLabel)

CLASS_REF(QUNLYXDbEdits, TQUNLYXCustomDbEdit)
CLASS_REF(QUNLYXDbEdits, TQUNDbComplexEdit)
CLASS_REF(QUNLYXDbCombos, TQUNCustomDbComboBox)
CLASS_REF(QUNLYXDbLabels, TQUNCustomDBLabel)
