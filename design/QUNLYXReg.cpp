#include "QUNLYXReg.h"

#include "packages/Packages.h"
#include "QUNLYXClassRefs.h"
#include "QUNLYXCurr.h"
#include "QUNLYXDesignAbout.h"
#include "QUNLYXDesignGen.h"
#include "QUNLYXDesignTZ.h"

#include <iterator>

using namespace QUNLYXEdits;
using namespace QUNLYXCombos;
using namespace QUNLYXNonVis;
using namespace QUNLYXVectors;
using namespace QUNLYXLabels;
using namespace QUNLYXLines;
using namespace QUNLYXConvertors;
using namespace QUNLYXDesignAbout;
using namespace QUNLYXDesignGen;
using namespace QUNLYXDesignTZ;

namespace QUNLYXReg {

namespace {

template <size_t N>
void RegisterPage(const char* page, const TComponentClass (&classes)[N]) {
    RegisterComponents(page, classes, static_cast<int>(N) - 1);
}

void RegisterPalette() {
    const TComponentClass edits[] = {
        ClassRef<TQUNLYXEdit>(),      ClassRef<TQUNPosEdit>(),      ClassRef<TQUNIntEdit>(),
        ClassRef<TQUNPosFloatEdit>(), ClassRef<TQUNFloatEdit>(),    ClassRef<TQUNSciFloatEdit>(),
        ClassRef<TQUNPercentEdit>(),  ClassRef<TQUNIPEdit>(),       ClassRef<TQUNHexEdit>(),
        ClassRef<TQUNYearEdit>(),     ClassRef<TQUNDateEdit>(),     ClassRef<TQUNTimeEdit>(),
        ClassRef<TQUNDOWEdit>(),      ClassRef<TQUNMonthEdit>(),    ClassRef<TQUNDateTimeEdit>(),
        ClassRef<TQUNCurrEdit>(),     ClassRef<TQUNLongCurrEdit>(), ClassRef<TQUNCurrencyEdit>(),
        ClassRef<TQUNComplexEdit>(),  ClassRef<TQUNFractionEdit>(), ClassRef<TQUNFractEdit>(),
    };
    const TComponentClass spinsAndCombos[] = {
        ClassRef<TQUNPosSpinEdit>(),      ClassRef<TQUNIntSpinEdit>(),     ClassRef<TQUNFloatSpinEdit>(),
        ClassRef<TQUNYearSpinEdit>(),     ClassRef<TQUNMonthSpinEdit>(),   ClassRef<TQUNDOWSpinEdit>(),
        ClassRef<TQUNComboBox>(),         ClassRef<TQUNMonthComboBox>(),   ClassRef<TQUNDOWComboBox>(),
        ClassRef<TQUNTZComboBox>(),       ClassRef<TQUNEMUComboBox>(),     ClassRef<TQUNCountryComboBox>(),
        ClassRef<TQUNCalcEdit>(),         ClassRef<TQUNCurrCalcEdit>(),    ClassRef<TQUNLongCurrCalcEdit>(),
        ClassRef<TQUNCurrencyCalcEdit>(),
    };
    const TComponentClass nonVisual[] = {
        ClassRef<TQUNGlobalSettings>(), ClassRef<TQUNDescStats>(), ClassRef<TQUNCalculator>(),
    };
    const TComponentClass vectors[] = {
        ClassRef<TQUNVectorEdit>(), ClassRef<TQUNLabelledVectorEdit>(), ClassRef<TQUNMatrixEdit>(),
    };
    const TComponentClass misc[] = {
        ClassRef<TQUNLYXLabel>(), ClassRef<TQUNDateTimeLabel>(), ClassRef<TQUNTimeStatusLabel>(),
        ClassRef<TQUNMathLabel>(), ClassRef<TQUNUrlLabel>(),      ClassRef<TQUNHLine>(),
        ClassRef<TQUNVLine>(),    ClassRef<TQUNDLine>(),         ClassRef<TQUNSpeedBtn>(),
    };
    const TComponentClass convertors[] = {
        ClassRef<TQUNTempConvertor>(),     ClassRef<TQUNDistConvertor>(),     ClassRef<TQUNMassConvertor>(),
        ClassRef<TQUNVolConvertor>(),      ClassRef<TQUNAreaConvertor>(),     ClassRef<TQUNPressureConvertor>(),
        ClassRef<TQUNVelocityConvertor>(), ClassRef<TQUNAccelConvertor>(),    ClassRef<TQUNForceConvertor>(),
        ClassRef<TQUNEnergyConvertor>(),   ClassRef<TQUNPowerConvertor>(),    ClassRef<TQUNFuelConvertor>(),
        ClassRef<TQUNFlowConvertor>(),     ClassRef<TQUNFlowMassConvertor>(), ClassRef<TQUNTorqueConvertor>(),
        ClassRef<TQUNRActiveConvertor>(),
    };
    RegisterPage("QUNLYX", edits);
    RegisterPage("QUNLYXSpCo", spinsAndCombos);
    RegisterPage("QUNLYXNV", nonVisual);
    RegisterPage("QUNLYXVE", vectors);
    RegisterPage("QUNLYXMisc", misc);
    RegisterPage("QUNLYXConv", convertors);
}

void RegisterPropertyEditors() {
    if (DesignCalcInFloats) {
        RegisterPropertyEditor(TypeInfo<Extended>(), nullptr, "", ClassRef<TQUNCalcProperty>());
        RegisterPropertyEditor(TypeInfo<Double>(), nullptr, "", ClassRef<TQUNCalcProperty>());
        RegisterPropertyEditor(TypeInfo<Single>(), nullptr, "", ClassRef<TQUNCalcProperty>());
    }
    RegisterPropertyEditor(TypeInfo<QUNLYXCurr::TQUNCurrency>(), nullptr, "", ClassRef<TQUNCurrProperty>());
    RegisterPropertyEditor(TypeInfo<Currency>(), nullptr, "", ClassRef<TQUNCurrencyProperty>());
    RegisterPropertyEditor(TypeInfo<String>(), ClassRef<TQUNTZComboBox>(), "KeyName", ClassRef<TTZKeyNameProperty>());
    RegisterPropertyEditor(TypeInfo<String>(), ClassRef<TQUNTZComboBox>(), "DisplayName",
                           ClassRef<TTZDisplayNameProperty>());
    RegisterPropertyEditor(TypeInfo<String>(), ClassRef<TQUNTZComboBox>(), "StandardName",
                           ClassRef<TTZStandardNameProperty>());
    RegisterPropertyEditor(TypeInfo<String>(), ClassRef<TQUNTZComboBox>(), "DaylightName",
                           ClassRef<TTZDaylightNameProperty>());
    RegisterPropertyEditor(TypeInfo<String>(), ClassRef<TQUNTimeStatusLabel>(), "KeyName",
                           ClassRef<TTZKeyNameProperty>());
    RegisterPropertyEditor(TypeInfo<String>(), ClassRef<TQUNTimeStatusLabel>(), "DisplayName",
                           ClassRef<TTZDisplayNameProperty>());
}

void RegisterComponentEditors() {
    const TClass aboutTargets[] = {
        ClassRef<TQUNLYXCustomEdit>(), ClassRef<TQUNCustomLabel>(),  ClassRef<TQUNCustomPanel>(),
        ClassRef<TQUNCustomComboBox>(), ClassRef<TQUNHLine>(),        ClassRef<TQUNVLine>(),
        ClassRef<TQUNDLine>(),         ClassRef<TQUNCalculator>(),    ClassRef<TQUNBaseConvertor>(),
        ClassRef<TQUNGlobalSettings>(), ClassRef<TQUNDescStats>(),
    };
    for (TClass target : aboutTargets) RegisterComponentEditor(target, ClassRef<TQUNAboutEditor>());
}

TUnitInitialization Unit(nullptr, nullptr);

} // namespace

void Register() {
    RegisterPalette();
    RegisterPropertyEditors();
    RegisterComponentEditors();
}

void Initialization() { Unit.Enter(); }
void Finalization() { Unit.Leave(); }

} // namespace QUNLYXReg
