#include "QUNLYXDesignGen.h"

#include "packages/Packages.h"
#include "QUNLYXCalc.h"
#include "QUNLYXCurr.h"
#include "rtl/ScopedValue.h"

using namespace QUNLYXCurr;

namespace QUNLYXDesignGen {

// Static data of the package: no code runs before the settings are loaded.
extern "C" {
Boolean DesignThousandSeparators = false;
Boolean DesignCurrencySymbol = true;
Boolean DesignCalcInFloats = true;
}

IMPLEMENT_METACLASS(TQUNCurrProperty, TPropertyEditor)

IMPLEMENT_METACLASS(TQUNCurrencyProperty, TPropertyEditor)

IMPLEMENT_METACLASS(TQUNCalcProperty, TFloatProperty)

// TQUNCurrProperty

// The platform's text of an ordinal property is its plain number, which Str2QUNCurrency would
// read as whole currency units: a hundred times the amount, and out of range for amounts above
// 214,748.36. So the selection is compared by the 32-bit values themselves, which is what the
// text comparison means to say.
Boolean TQUNCurrProperty::AllEqual() {
    if (PropCount() <= 1) return true;
    const Longint first = GetOrdValue();
    for (Integer i = 1; i < PropCount(); ++i)
        if (GetOrdValueAt(i) != first) return false;
    return true;
}

TPropertyAttributes TQUNCurrProperty::GetAttributes() { return {paMultiSelect, paAutoUpdate, paRevertable}; }

Integer TQUNCurrProperty::GetEditLimit() { return 19; }

String TQUNCurrProperty::GetValue() {
    const ScopedValue keep(QUNUseCurrencySymbol, DesignCurrencySymbol);
    const auto value = static_cast<TQUNCurrency>(GetOrdValue());
    return DesignThousandSeparators ? Currency2CEStr(value) : Currency2EStr(value);
}

void TQUNCurrProperty::SetValue(const String& Value) { SetOrdValue(static_cast<Longint>(Str2QUNCurrency(Value))); }

// TQUNCurrencyProperty

Boolean TQUNCurrencyProperty::AllEqual() {
    if (PropCount() <= 1) return true;
    String text = GetStrValue();
    const Currency first = Str2Currency(text);
    for (Integer i = 1; i < PropCount(); ++i) {
        text = GetStrValueAt(i);
        if (Str2Currency(text) != first) return false;
    }
    return true;
}

TPropertyAttributes TQUNCurrencyProperty::GetAttributes() { return {paMultiSelect, paAutoUpdate, paRevertable}; }

Integer TQUNCurrencyProperty::GetEditLimit() { return 32; }

String TQUNCurrencyProperty::GetValue() {
    const ScopedValue keep(QUNUseCurrencySymbol, DesignCurrencySymbol);
    // The float accessor hands over the scaled integer divided by 10000; scaling back and
    // rounding to nearest (ties to even) recovers it exactly.
    const Currency value = ExtendedToCurrency(GetFloatValue());
    return DesignThousandSeparators ? Currency2CEStr(value) : Currency2EStr(value);
}

void TQUNCurrencyProperty::SetValue(const String& Value) { SetFloatValue(CurrencyToExtended(Str2Currency(Value))); }

// TQUNCalcProperty

void TQUNCalcProperty::Edit() {
    Extended value = GetFloatValue();
    if (QUNLYXCalc::DisplayCalc("QUN Calc", value, 4)) SetFloatValue(value);
}

TPropertyAttributes TQUNCalcProperty::GetAttributes() { return {paDialog, paMultiSelect, paRevertable}; }

namespace {
TUnitInitialization Unit(nullptr, nullptr);
}

void Initialization() { Unit.Enter(); }
void Finalization() { Unit.Leave(); }

} // namespace QUNLYXDesignGen
