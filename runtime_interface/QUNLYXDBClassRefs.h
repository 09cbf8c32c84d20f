// QUNLYXDBClassRefs (qunlyxdbrt): the class references of the data-aware component classes.
//
// The design packages register these classes by their references alone, bound when a package
// loads; the classes are declared in full by the runtime, in the units named here. What the
// design packages read of TQUNDbComplexEdit, its string properties DataFieldReal and
// DataFieldImaginary and its DataSource (a TDataSource or nothing), they read as published
// properties, through its run-time type information.
#pragma once

#include "rtl/MetaClass.h"

namespace QUNLYXDBEdits {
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
} // namespace QUNLYXDBEdits

namespace QUNLYXDBCombos {
class TQUNCustomDbComboBox;
class TQUNDBComboBox;
class TQUNDBMonthComboBox;
class TQUNDBDOWComboBox;
class TQUNDbCountryComboBox;
} // namespace QUNLYXDBCombos

namespace QUNLYXDBNonVis {
class TQUNDBDescStats;
class TQUNDBHypMean;
} // namespace QUNLYXDBNonVis

namespace QUNLYXDBLabels {
class TQUNCustomDBLabel;
class TQUNDBLabel;
class TQUNDbDateTimeLabel;
class TQUNDbUrlLabel;
} // namespace QUNLYXDBLabels

template <> TClass ClassRef<QUNLYXDBEdits::TQUNLYXCustomDbEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNLYXDbEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbPosEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbIntEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbPosFloatEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbFloatEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbPercentEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbSciFloatEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbIPEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbHexEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbDOWEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbMonthEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbYearEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbDateEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbTimeEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbDateTimeEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbCurrEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbCurrencyEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbComplexEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbFractEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDBIntSpinEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDBFloatSpinEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDBYearSpinEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDBMonthSpinEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDBDOWSpinEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDBCalcEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbCurrCalcEdit>();
template <> TClass ClassRef<QUNLYXDBEdits::TQUNDbCurrencyCalcEdit>();

template <> TClass ClassRef<QUNLYXDBCombos::TQUNCustomDbComboBox>();
template <> TClass ClassRef<QUNLYXDBCombos::TQUNDBComboBox>();
template <> TClass ClassRef<QUNLYXDBCombos::TQUNDBMonthComboBox>();
template <> TClass ClassRef<QUNLYXDBCombos::TQUNDBDOWComboBox>();
template <> TClass ClassRef<QUNLYXDBCombos::TQUNDbCountryComboBox>();

template <> TClass ClassRef<QUNLYXDBNonVis::TQUNDBDescStats>();
template <> TClass ClassRef<QUNLYXDBNonVis::TQUNDBHypMean>();

template <> TClass ClassRef<QUNLYXDBLabels::TQUNCustomDBLabel>();
template <> TClass ClassRef<QUNLYXDBLabels::TQUNDBLabel>();
template <> TClass ClassRef<QUNLYXDBLabels::TQUNDbDateTimeLabel>();
template <> TClass ClassRef<QUNLYXDBLabels::TQUNDbUrlLabel>();
