// QUNLYXClassRefs (qunlyxrt): the class references of the runtime's component classes.
//
// The design packages use nothing of these classes but their references, bound when a package
// loads; the classes themselves are declared in full by the runtime, in the units named here.
#pragma once

#include "rtl/MetaClass.h"

namespace QUNLYXEdits {
// An incomplete class is enough as a template argument, so ClassRef can be called for these
// classes with nothing more than the declarations here. With this header alone the compiler cannot
// create an object, take its size, reach a member or convert a pointer to a base class, since no
// base is known. Names and namespaces must match the full declarations exactly: the same name in
// another namespace is another type, and so another ClassRef specialisation.
class TQUNLYXCustomEdit;
class TQUNLYXEdit;
class TQUNPosEdit;
class TQUNIntEdit;
class TQUNPosFloatEdit;
class TQUNFloatEdit;
class TQUNSciFloatEdit;
class TQUNPercentEdit;
class TQUNIPEdit;
class TQUNHexEdit;
class TQUNYearEdit;
class TQUNDateEdit;
class TQUNTimeEdit;
class TQUNDOWEdit;
class TQUNMonthEdit;
class TQUNDateTimeEdit;
// TQUNCurrEdit and TQUNCurrencyEdit are two separate types, and so are TQUNFractionEdit and
// TQUNFractEdit below. Writing one for the other still compiles, because both are declared, and
// gives the reference of the other class.
class TQUNCurrEdit;
class TQUNLongCurrEdit;
class TQUNCurrencyEdit;
class TQUNComplexEdit;
class TQUNFractionEdit;
class TQUNFractEdit;
class TQUNPosSpinEdit;
class TQUNIntSpinEdit;
class TQUNFloatSpinEdit;
class TQUNYearSpinEdit;
class TQUNMonthSpinEdit;
class TQUNDOWSpinEdit;
class TQUNCalcEdit;
class TQUNCurrCalcEdit;
class TQUNLongCurrCalcEdit;
class TQUNCurrencyCalcEdit;
} // namespace QUNLYXEdits

namespace QUNLYXCombos {
// The namespace is part of the type and so of the symbol its ClassRef function is linked by.
// Moving a class to another group here, even with its name unchanged, asks for a function that
// must then be defined under the new qualified name too.
class TQUNCustomComboBox;
class TQUNComboBox;
class TQUNMonthComboBox;
class TQUNDOWComboBox;
class TQUNTZComboBox;
class TQUNEMUComboBox;
class TQUNCountryComboBox;
} // namespace QUNLYXCombos

namespace QUNLYXNonVis {
class TQUNGlobalSettings;
class TQUNDescStats;
class TQUNCalculator;
} // namespace QUNLYXNonVis

namespace QUNLYXVectors {
class TQUNCustomPanel;
class TQUNVectorEdit;
class TQUNLabelledVectorEdit;
class TQUNMatrixEdit;
} // namespace QUNLYXVectors

namespace QUNLYXLabels {
class TQUNCustomLabel;
class TQUNLYXLabel;
class TQUNDateTimeLabel;
class TQUNTimeStatusLabel;
class TQUNMathLabel;
class TQUNUrlLabel;
} // namespace QUNLYXLabels

namespace QUNLYXLines {
class TQUNHLine;
class TQUNVLine;
class TQUNDLine;
class TQUNSpeedBtn;
} // namespace QUNLYXLines

namespace QUNLYXConvertors {
// A class may be declared any number of times, so this header can be included together with the
// full declarations, in either order, as long as both use the same namespace.
class TQUNBaseConvertor;
class TQUNTempConvertor;
class TQUNDistConvertor;
class TQUNMassConvertor;
class TQUNVolConvertor;
class TQUNAreaConvertor;
class TQUNPressureConvertor;
class TQUNVelocityConvertor;
class TQUNAccelConvertor;
class TQUNForceConvertor;
class TQUNEnergyConvertor;
class TQUNPowerConvertor;
class TQUNFuelConvertor;
class TQUNFlowConvertor;
class TQUNFlowMassConvertor;
class TQUNTorqueConvertor;
class TQUNRActiveConvertor;
} // namespace QUNLYXConvertors

// These are explicit specialisations declared without a body. They keep the compiler from
// instantiating the primary template for the class and turn a call into a reference to an external
// function, settled at link or load time. A specialisation that is defined nowhere therefore
// compiles, and fails only where it is used. It must be declared before the first use that would
// instantiate the template, so code that asks for one of these references includes this header
// first.
template <> TClass ClassRef<QUNLYXEdits::TQUNLYXCustomEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNLYXEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNPosEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNIntEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNPosFloatEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNFloatEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNSciFloatEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNPercentEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNIPEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNHexEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNYearEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNDateEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNTimeEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNDOWEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNMonthEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNDateTimeEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNCurrEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNLongCurrEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNCurrencyEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNComplexEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNFractionEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNFractEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNPosSpinEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNIntSpinEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNFloatSpinEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNYearSpinEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNMonthSpinEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNDOWSpinEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNCalcEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNCurrCalcEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNLongCurrCalcEdit>();
template <> TClass ClassRef<QUNLYXEdits::TQUNCurrencyCalcEdit>();

// A new class takes two lines: its forward declaration in its namespace and its specialisation
// here. Without the first the qualified name does not compile; without the second a call falls
// back on the primary template.
template <> TClass ClassRef<QUNLYXCombos::TQUNCustomComboBox>();
template <> TClass ClassRef<QUNLYXCombos::TQUNComboBox>();
template <> TClass ClassRef<QUNLYXCombos::TQUNMonthComboBox>();
template <> TClass ClassRef<QUNLYXCombos::TQUNDOWComboBox>();
template <> TClass ClassRef<QUNLYXCombos::TQUNTZComboBox>();
template <> TClass ClassRef<QUNLYXCombos::TQUNEMUComboBox>();
template <> TClass ClassRef<QUNLYXCombos::TQUNCountryComboBox>();

// The argument is the class itself. ClassRef of a pointer to it would be a different
// specialisation, which is not declared here.
template <> TClass ClassRef<QUNLYXNonVis::TQUNGlobalSettings>();
template <> TClass ClassRef<QUNLYXNonVis::TQUNDescStats>();
template <> TClass ClassRef<QUNLYXNonVis::TQUNCalculator>();

template <> TClass ClassRef<QUNLYXVectors::TQUNCustomPanel>();
template <> TClass ClassRef<QUNLYXVectors::TQUNVectorEdit>();
template <> TClass ClassRef<QUNLYXVectors::TQUNLabelledVectorEdit>();
template <> TClass ClassRef<QUNLYXVectors::TQUNMatrixEdit>();

template <> TClass ClassRef<QUNLYXLabels::TQUNCustomLabel>();
template <> TClass ClassRef<QUNLYXLabels::TQUNLYXLabel>();
template <> TClass ClassRef<QUNLYXLabels::TQUNDateTimeLabel>();
template <> TClass ClassRef<QUNLYXLabels::TQUNTimeStatusLabel>();
template <> TClass ClassRef<QUNLYXLabels::TQUNMathLabel>();
template <> TClass ClassRef<QUNLYXLabels::TQUNUrlLabel>();

// The template argument alone selects the function, at compile time. Code that has only a class
// name in a string cannot choose among these at run time.
template <> TClass ClassRef<QUNLYXLines::TQUNHLine>();
template <> TClass ClassRef<QUNLYXLines::TQUNVLine>();
template <> TClass ClassRef<QUNLYXLines::TQUNDLine>();
template <> TClass ClassRef<QUNLYXLines::TQUNSpeedBtn>();

// The specialisations stand outside the classes' namespaces because they belong to the scope of
// the primary template, which is why the class names are written out in full.
template <> TClass ClassRef<QUNLYXConvertors::TQUNBaseConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNTempConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNDistConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNMassConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNVolConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNAreaConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNPressureConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNVelocityConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNAccelConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNForceConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNEnergyConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNPowerConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNFuelConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNFlowConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNFlowMassConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNTorqueConvertor>();
template <> TClass ClassRef<QUNLYXConvertors::TQUNRActiveConvertor>();
