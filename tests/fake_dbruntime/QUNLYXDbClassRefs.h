// The class references of the data-aware runtime's classes, as the fake provides them.
#pragma once

#include "rtl/MetaClass.h"

namespace QUNLYXDbEdits {
// Names are enough here: ClassRef takes the class as a template argument and returns a TClass, so
// code that asks for a reference need not see the class itself.
class TQUNLYXCustomDbEdit;
class TQUNLYXDbEdit;
class TQUNDbPosEdit;
class TQUNDbIntEdit;
class TQUNDbPosFloatEdit;
class TQUNDbFloatEdit;
class TQUNDbPercentEdit;
class TQUNDbSciFloatEdit;
class TQUNDbIPEdit;
class TQUNDbHexEdit;
class TQUNDbDOWEdit;
class TQUNDbMonthEdit;
class TQUNDbYearEdit;
class TQUNDbDateEdit;
class TQUNDbTimeEdit;
class TQUNDbDateTimeEdit;
class TQUNDbCurrEdit;
class TQUNDbCurrencyEdit;
// The fake gives this edit properties of its own; the other edits add nothing to their base.
class TQUNDbComplexEdit;
class TQUNDbFractEdit;
class TQUNDBIntSpinEdit;
class TQUNDBFloatSpinEdit;
class TQUNDBYearSpinEdit;
class TQUNDBMonthSpinEdit;
class TQUNDBDOWSpinEdit;
class TQUNDBCalcEdit;
class TQUNDbCurrCalcEdit;
class TQUNDbCurrencyCalcEdit;
} // namespace QUNLYXDbEdits

namespace QUNLYXDbCombos {
// The base that the fake's combo boxes derive from; it can be asked for like its descendants.
class TQUNCustomDbComboBox;
class TQUNDBComboBox;
class TQUNDBMonthComboBox;
class TQUNDBDOWComboBox;
class TQUNDbCountryComboBox;
} // namespace QUNLYXDbCombos

namespace QUNLYXDbNonVis {
// These two derive from TComponent directly in the fake, so there is no common base to name.
class TQUNDBDescStats;
class TQUNDBHypMean;
} // namespace QUNLYXDbNonVis

namespace QUNLYXDbLabels {
class TQUNCustomDBLabel;
class TQUNDBLabel;
class TQUNDbDateTimeLabel;
class TQUNDbUrlLabel;
} // namespace QUNLYXDbLabels

// A full specialization has to be declared before a use that would instantiate the template
// implicitly, so code asking for one of these references must include this header first. It is an
// ordinary function and not inline, so its body belongs in a single source file: a body here would
// be defined again by each file that includes the header.
template <> TClass ClassRef<QUNLYXDbEdits::TQUNLYXCustomDbEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNLYXDbEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbPosEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbIntEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbPosFloatEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbFloatEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbPercentEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbSciFloatEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbIPEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbHexEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbDOWEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbMonthEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbYearEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbDateEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbTimeEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbDateTimeEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbCurrEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbCurrencyEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbComplexEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbFractEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDBIntSpinEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDBFloatSpinEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDBYearSpinEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDBMonthSpinEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDBDOWSpinEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDBCalcEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbCurrCalcEdit>();
template <> TClass ClassRef<QUNLYXDbEdits::TQUNDbCurrencyCalcEdit>();
// A declaration whose definition is forgotten still compiles; the mistake shows at the link, and
// then only if something uses that reference.
template <> TClass ClassRef<QUNLYXDbCombos::TQUNCustomDbComboBox>();
template <> TClass ClassRef<QUNLYXDbCombos::TQUNDBComboBox>();
template <> TClass ClassRef<QUNLYXDbCombos::TQUNDBMonthComboBox>();
template <> TClass ClassRef<QUNLYXDbCombos::TQUNDBDOWComboBox>();
template <> TClass ClassRef<QUNLYXDbCombos::TQUNDbCountryComboBox>();
// A new class needs its name in the namespace above, a line in this list and a definition made
// with CLASS_REF.
template <> TClass ClassRef<QUNLYXDbNonVis::TQUNDBDescStats>();
template <> TClass ClassRef<QUNLYXDbNonVis::TQUNDBHypMean>();
// The label base has its own line, because a specialization for a base does not serve the classes
// derived from it.
template <> TClass ClassRef<QUNLYXDbLabels::TQUNCustomDBLabel>();
template <> TClass ClassRef<QUNLYXDbLabels::TQUNDBLabel>();
template <> TClass ClassRef<QUNLYXDbLabels::TQUNDbDateTimeLabel>();
template <> TClass ClassRef<QUNLYXDbLabels::TQUNDbUrlLabel>();
