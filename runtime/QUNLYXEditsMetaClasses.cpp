// The published properties of the edits, their type information and their class references.
#include "QUNLYXEdits.h"
#include "QUNLYXClassRefDefs.h"

namespace QUNLYXEdits {

// Each table below ties a property name to a getter, a setter and, where a fourth argument is
// given, a default; the macro's second argument names the class whose properties are inherited. A
// class without entries of its own, such as TQUNPosEdit, publishes just what its base does.
// Repeating an inherited name changes its default: Alignment is taLeftJustify here, taRightJustify
// in TQUNIntEdit and taLeftJustify again in TQUNMonthEdit. By VCL convention a published default
// does not set the property, it states what a fresh object holds, so the constructor or field
// initializer has to agree with the value written here.
IMPLEMENT_METACLASS(TQUNLYXCustomEdit, TCustomEdit,
    .With(PublishControlProperties, clWindow, false)
    .With(PublishWinControlProperties, true)
    .Property("Alignment", &TQUNLYXCustomEdit::Alignment, &TQUNLYXCustomEdit::SetAlignment, taLeftJustify)
    .Property("AutoSelect", &TQUNLYXCustomEdit::AutoSelect, &TQUNLYXCustomEdit::SetAutoSelect, true)
    .Property("BorderStyle", &TQUNLYXCustomEdit::BorderStyle, &TQUNLYXCustomEdit::SetBorderStyle, TBorderStyle::bsSingle)
    .Property("ReadOnly", &TQUNLYXCustomEdit::ReadOnly, &TQUNLYXCustomEdit::SetReadOnly, false)
    .Property("OnChange", &TQUNLYXCustomEdit::OnChange))

IMPLEMENT_METACLASS(TQUNLYXEdit, TQUNLYXCustomEdit,
    .Property("CharCase", &TQUNLYXEdit::CharCase, &TQUNLYXEdit::SetCharCase, ecNormal)
    .Property("MaxLength", &TQUNLYXEdit::MaxLength, &TQUNLYXEdit::SetMaxLength, 0)
    .Property("Text", &TQUNLYXEdit::Text, &TQUNLYXEdit::SetText))

IMPLEMENT_METACLASS(TQUNIntEdit, TQUNLYXCustomEdit,
    .Property("Alignment", &TQUNIntEdit::Alignment, &TQUNIntEdit::SetAlignment, taRightJustify)
    .Property("Value", &TQUNIntEdit::Value, &TQUNIntEdit::SetValue)
    .Property("MinValue", &TQUNIntEdit::MinValue, &TQUNIntEdit::SetMinValue, 0)
    .Property("MaxValue", &TQUNIntEdit::MaxValue, &TQUNIntEdit::SetMaxValue, 0)
    .Property("ZeroBlank", &TQUNIntEdit::ZeroBlank, &TQUNIntEdit::SetZeroBlank, false)
    .Property("ThousandSeparators", &TQUNIntEdit::ThousandSeparators, &TQUNIntEdit::SetThousandSeparators, false))

IMPLEMENT_METACLASS(TQUNPosEdit, TQUNIntEdit)

IMPLEMENT_METACLASS(TQUNIntSpinEdit, TQUNIntEdit,
    .Property("Increment", &TQUNIntSpinEdit::Increment, &TQUNIntSpinEdit::SetIncrement, 1))

IMPLEMENT_METACLASS(TQUNPosSpinEdit, TQUNIntSpinEdit)

IMPLEMENT_METACLASS(TQUNYearEdit, TQUNIntEdit)

IMPLEMENT_METACLASS(TQUNYearSpinEdit, TQUNYearEdit,
    .Property("Increment", &TQUNYearSpinEdit::Increment, &TQUNYearSpinEdit::SetIncrement, 1))

IMPLEMENT_METACLASS(TQUNMonthEdit, TQUNIntEdit,
    .Property("Alignment", &TQUNMonthEdit::Alignment, &TQUNMonthEdit::SetAlignment, taLeftJustify))

IMPLEMENT_METACLASS(TQUNMonthSpinEdit, TQUNMonthEdit,
    .Property("Increment", &TQUNMonthSpinEdit::Increment, &TQUNMonthSpinEdit::SetIncrement, 1))

IMPLEMENT_METACLASS(TQUNDOWEdit, TQUNLYXCustomEdit,
    .Property("Value", &TQUNDOWEdit::Value, &TQUNDOWEdit::SetValue, dowMonday))

IMPLEMENT_METACLASS(TQUNDOWSpinEdit, TQUNDOWEdit)

IMPLEMENT_METACLASS(TQUNHexEdit, TQUNLYXCustomEdit,
    .Property("Alignment", &TQUNHexEdit::Alignment, &TQUNHexEdit::SetAlignment, taRightJustify)
    .Property("Value", &TQUNHexEdit::Value, &TQUNHexEdit::SetValue, 0)
    .Property("Digits", &TQUNHexEdit::Digits, &TQUNHexEdit::SetDigits, 0))

IMPLEMENT_METACLASS(TQUNIPEdit, TQUNLYXCustomEdit,
    .Property("Value", &TQUNIPEdit::Value, &TQUNIPEdit::SetValue))

IMPLEMENT_METACLASS(TQUNFloatEdit, TQUNLYXCustomEdit,
    .Property("Alignment", &TQUNFloatEdit::Alignment, &TQUNFloatEdit::SetAlignment, taRightJustify)
    .Property("Value", &TQUNFloatEdit::Value, &TQUNFloatEdit::SetValue)
    .Property("MinValue", &TQUNFloatEdit::MinValue, &TQUNFloatEdit::SetMinValue)
    .Property("MaxValue", &TQUNFloatEdit::MaxValue, &TQUNFloatEdit::SetMaxValue)
    .Property("Decimals", &TQUNFloatEdit::Decimals, &TQUNFloatEdit::SetDecimals, 2)
    .Property("ZeroBlank", &TQUNFloatEdit::ZeroBlank, &TQUNFloatEdit::SetZeroBlank, false)
    .Property("ThousandSeparators", &TQUNFloatEdit::ThousandSeparators, &TQUNFloatEdit::SetThousandSeparators, false))

IMPLEMENT_METACLASS(TQUNPosFloatEdit, TQUNFloatEdit)

IMPLEMENT_METACLASS(TQUNSciFloatEdit, TQUNFloatEdit)

IMPLEMENT_METACLASS(TQUNPercentEdit, TQUNFloatEdit,
    .Property("Value", &TQUNPercentEdit::Value, &TQUNPercentEdit::SetValue))

IMPLEMENT_METACLASS(TQUNFloatSpinEdit, TQUNFloatEdit,
    .Property("Increment", &TQUNFloatSpinEdit::Increment, &TQUNFloatSpinEdit::SetIncrement))

IMPLEMENT_METACLASS(TQUNCalcEdit, TQUNFloatEdit,
    .Property("CalcTitle", &TQUNCalcEdit::CalcTitle, &TQUNCalcEdit::SetCalcTitle))

IMPLEMENT_METACLASS(TQUNCurrEdit, TQUNLYXCustomEdit,
    .Property("Alignment", &TQUNCurrEdit::Alignment, &TQUNCurrEdit::SetAlignment, taRightJustify)
    .Property("Value", &TQUNCurrEdit::Value, &TQUNCurrEdit::SetValue)
    .Property("MinValue", &TQUNCurrEdit::MinValue, &TQUNCurrEdit::SetMinValue)
    .Property("MaxValue", &TQUNCurrEdit::MaxValue, &TQUNCurrEdit::SetMaxValue)
    .Property("ZeroBlank", &TQUNCurrEdit::ZeroBlank, &TQUNCurrEdit::SetZeroBlank, false)
    .Property("ThousandSeparators", &TQUNCurrEdit::ThousandSeparators, &TQUNCurrEdit::SetThousandSeparators, false))

IMPLEMENT_METACLASS(TQUNCurrencyEdit, TQUNLYXCustomEdit,
    .Property("Alignment", &TQUNCurrencyEdit::Alignment, &TQUNCurrencyEdit::SetAlignment, taRightJustify)
    .Property("Value", &TQUNCurrencyEdit::Value, &TQUNCurrencyEdit::SetValue)
    .Property("MinValue", &TQUNCurrencyEdit::MinValue, &TQUNCurrencyEdit::SetMinValue)
    .Property("MaxValue", &TQUNCurrencyEdit::MaxValue, &TQUNCurrencyEdit::SetMaxValue)
    .Property("ZeroBlank", &TQUNCurrencyEdit::ZeroBlank, &TQUNCurrencyEdit::SetZeroBlank, false)
    .Property("ThousandSeparators", &TQUNCurrencyEdit::ThousandSeparators, &TQUNCurrencyEdit::SetThousandSeparators, false))

IMPLEMENT_METACLASS(TQUNLongCurrEdit, TQUNCurrencyEdit,
    .Property("ThousandSeparators", &TQUNLongCurrEdit::ThousandSeparators, &TQUNLongCurrEdit::SetThousandSeparators, true))

IMPLEMENT_METACLASS(TQUNCurrCalcEdit, TQUNCurrEdit,
    .Property("CalcTitle", &TQUNCurrCalcEdit::CalcTitle, &TQUNCurrCalcEdit::SetCalcTitle))

IMPLEMENT_METACLASS(TQUNCurrencyCalcEdit, TQUNCurrencyEdit,
    .Property("CalcTitle", &TQUNCurrencyCalcEdit::CalcTitle, &TQUNCurrencyCalcEdit::SetCalcTitle))

IMPLEMENT_METACLASS(TQUNLongCurrCalcEdit, TQUNLongCurrEdit,
    .Property("CalcTitle", &TQUNLongCurrCalcEdit::CalcTitle, &TQUNLongCurrCalcEdit::SetCalcTitle))

IMPLEMENT_METACLASS(TQUNDateEdit, TQUNLYXCustomEdit,
    .Property("Date", &TQUNDateEdit::Date, &TQUNDateEdit::SetDate))

IMPLEMENT_METACLASS(TQUNTimeEdit, TQUNLYXCustomEdit,
    .Property("Time", &TQUNTimeEdit::Time, &TQUNTimeEdit::SetTime)
    .Property("ShowSeconds", &TQUNTimeEdit::ShowSeconds, &TQUNTimeEdit::SetShowSeconds, true))

IMPLEMENT_METACLASS(TQUNDateTimeEdit, TQUNLYXCustomEdit,
    .Property("DateTime", &TQUNDateTimeEdit::DateTime, &TQUNDateTimeEdit::SetDateTime))

IMPLEMENT_METACLASS(TQUNComplexEdit, TQUNLYXCustomEdit,
    .Property("Alignment", &TQUNComplexEdit::Alignment, &TQUNComplexEdit::SetAlignment, taRightJustify)
    .Property("Real", &TQUNComplexEdit::Real, &TQUNComplexEdit::SetReal)
    .Property("Imaginary", &TQUNComplexEdit::Imaginary, &TQUNComplexEdit::SetImaginary)
    .Property("Decimals", &TQUNComplexEdit::Decimals, &TQUNComplexEdit::SetDecimals, 2))

IMPLEMENT_METACLASS(TQUNFractionEdit, TQUNLYXCustomEdit,
    .Property("Alignment", &TQUNFractionEdit::Alignment, &TQUNFractionEdit::SetAlignment, taRightJustify)
    .Property("Numerator", &TQUNFractionEdit::Numerator, &TQUNFractionEdit::SetNumerator, 0)
    .Property("Denominator", &TQUNFractionEdit::Denominator, &TQUNFractionEdit::SetDenominator, 1))

IMPLEMENT_METACLASS(TQUNFractEdit, TQUNLYXCustomEdit,
    .Property("Alignment", &TQUNFractEdit::Alignment, &TQUNFractEdit::SetAlignment, taRightJustify)
    .Property("Value", &TQUNFractEdit::Value, &TQUNFractEdit::SetValue)
    .Property("Denominator", &TQUNFractEdit::Denominator, &TQUNFractEdit::SetDenominator, 16))

} // namespace QUNLYXEdits

// The tables above sit inside QUNLYXEdits, but this specialization stands after the namespace
// closes, because C++ wants a specialization in a namespace that encloses the general template,
// and TypeInfo is a global one. Moving it up into QUNLYXEdits would not compile. It must also be
// declared ahead of any use that would instantiate the general template, or the program is
// ill-formed. The enum is the one whose dowMonday serves as the default of Value in TQUNDOWEdit,
// so a renamed value has to be changed in both places.
template <> const TTypeInfo* TypeInfo<QUNLYXEdits::TQUNDayOfWeek>() {
    // The description is a local static, so it is built on the first call and once only, even when
    // several threads arrive together. That also makes it usable from the initializers of other
    // static objects, whatever order the source files are initialized in. EnumTypeInfo receives
    // names without numbers, so the position in the list is all that ties a name to a value:
    // dowSunday is at 0, dowMonday at 1 and dowSaturday at 6. The names are plain strings, so the
    // compiler will not notice a list that has drifted from the enum; keep the two in the same
    // order.
    static const TTypeInfo t = EnumTypeInfo(
        "TQUNDayOfWeek", {"dowSunday", "dowMonday", "dowTuesday", "dowWednesday", "dowThursday", "dowFriday", "dowSaturday"});
    // Callers get the address of the static itself, so repeated calls return the same pointer and
    // the object lives until the program shuts down. It belongs to this function: a caller must
    // not delete it, and may keep the pointer without copying what it points to. Returning the
    // address is sound only because t is static; an ordinary local would be gone by the time the
    // caller looked at it.
    return &t;
}

// The 32 classes with a property table above each have one entry here, the shared base
// TQUNLYXCustomEdit among them, so a new edit needs both a table and a line in this list. The
// order does not follow inheritance: TQUNPosEdit comes before TQUNIntEdit, from which it derives.
// The macro takes the namespace and the class as separate arguments and is used at file scope,
// after QUNLYXEdits has closed, which is why the namespace has to be spelled out in each line.
QUN_CLASS_REF(QUNLYXEdits, TQUNLYXCustomEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNLYXEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNPosEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNIntEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNPosFloatEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNFloatEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNSciFloatEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNPercentEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNIPEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNHexEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNYearEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNDateEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNTimeEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNDOWEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNMonthEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNDateTimeEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNCurrEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNLongCurrEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNCurrencyEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNComplexEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNFractionEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNFractEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNPosSpinEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNIntSpinEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNFloatSpinEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNYearSpinEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNMonthSpinEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNDOWSpinEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNCalcEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNCurrCalcEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNLongCurrCalcEdit)
QUN_CLASS_REF(QUNLYXEdits, TQUNCurrencyCalcEdit)
