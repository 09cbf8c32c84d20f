// The published properties of the data-aware edits and their class references: the field link,
// then what the counterpart publishes, with the counterpart's defaults.
#include "QUNLYXDBEdits.h"
#include "QUNLYXClassRefDefs.h"

using namespace QUNLYXEdits;

// A property of the edit's model, published on the edit: QUN_MODEL(TQUNDbIntEdit, TQUNIntEdit, Value).
#define QUN_MODEL(T, M, Name) &T::Read<&M::Name>, &T::Write<&M::Set##Name>

namespace QUNLYXDBEdits {

using QUNLYXDBBound::PublishDataField;

// DataField is published below, by every edit but the complex edit, which binds two fields.
IMPLEMENT_METACLASS(TQUNLYXCustomDbEdit, TQUNLYXCustomEdit, .With(QUNLYXDBBound::PublishDataSource))

IMPLEMENT_METACLASS(TQUNLYXDbEdit, TQUNLYXCustomDbEdit,
    .With(PublishDataField)
    .Property("CharCase", &TQUNLYXDbEdit::CharCase, &TQUNLYXDbEdit::SetCharCase, ecNormal)
    .Property("MaxLength", &TQUNLYXDbEdit::MaxLength, &TQUNLYXDbEdit::SetMaxLength, 0)
    .Property("Text", &TQUNLYXDbEdit::Text, &TQUNLYXDbEdit::SetText)
    .Stored(&TQUNLYXCustomDbEdit::IsValueStored))

IMPLEMENT_METACLASS(TQUNDbIntEdit, TQUNLYXCustomDbEdit,
    .With(PublishDataField)
    .Property("Alignment", &TQUNDbIntEdit::Alignment, &TQUNDbIntEdit::SetAlignment, taRightJustify)
    .Property("Value", QUN_MODEL(TQUNDbIntEdit, TQUNIntEdit, Value))
    .Stored(&TQUNLYXCustomDbEdit::IsValueStored)
    .Property("MinValue", QUN_MODEL(TQUNDbIntEdit, TQUNIntEdit, MinValue), 0)
    .Property("MaxValue", QUN_MODEL(TQUNDbIntEdit, TQUNIntEdit, MaxValue), 0)
    .Property("ZeroBlank", QUN_MODEL(TQUNDbIntEdit, TQUNIntEdit, ZeroBlank), false)
    .Property("ThousandSeparators", QUN_MODEL(TQUNDbIntEdit, TQUNIntEdit, ThousandSeparators), false))

IMPLEMENT_METACLASS(TQUNDbPosEdit, TQUNDbIntEdit)

IMPLEMENT_METACLASS(TQUNDBIntSpinEdit, TQUNDbIntEdit,
    .Property("Increment", QUN_MODEL(TQUNDBIntSpinEdit, TQUNIntEdit, Increment), 1))

IMPLEMENT_METACLASS(TQUNDbYearEdit, TQUNDbIntEdit)

IMPLEMENT_METACLASS(TQUNDBYearSpinEdit, TQUNDbYearEdit,
    .Property("Increment", QUN_MODEL(TQUNDBYearSpinEdit, TQUNIntEdit, Increment), 1))

IMPLEMENT_METACLASS(TQUNDbMonthEdit, TQUNDbIntEdit,
    .Property("Alignment", &TQUNDbMonthEdit::Alignment, &TQUNDbMonthEdit::SetAlignment, taLeftJustify))

IMPLEMENT_METACLASS(TQUNDBMonthSpinEdit, TQUNDbMonthEdit,
    .Property("Increment", QUN_MODEL(TQUNDBMonthSpinEdit, TQUNIntEdit, Increment), 1))

IMPLEMENT_METACLASS(TQUNDbDOWEdit, TQUNLYXCustomDbEdit,
    .With(PublishDataField)
    .Property("Value", QUN_MODEL(TQUNDbDOWEdit, TQUNDOWEdit, Value), dowMonday)
    .Stored(&TQUNLYXCustomDbEdit::IsValueStored))

IMPLEMENT_METACLASS(TQUNDBDOWSpinEdit, TQUNDbDOWEdit)

IMPLEMENT_METACLASS(TQUNDbHexEdit, TQUNLYXCustomDbEdit,
    .With(PublishDataField)
    .Property("Alignment", &TQUNDbHexEdit::Alignment, &TQUNDbHexEdit::SetAlignment, taRightJustify)
    .Property("Value", QUN_MODEL(TQUNDbHexEdit, TQUNHexEdit, Value), 0)
    .Stored(&TQUNLYXCustomDbEdit::IsValueStored)
    .Property("Digits", QUN_MODEL(TQUNDbHexEdit, TQUNHexEdit, Digits), 0))

IMPLEMENT_METACLASS(TQUNDbIPEdit, TQUNLYXCustomDbEdit,
    .With(PublishDataField)
    .Property("Value", QUN_MODEL(TQUNDbIPEdit, TQUNIPEdit, Value))
    .Stored(&TQUNLYXCustomDbEdit::IsValueStored))

IMPLEMENT_METACLASS(TQUNDbFloatEdit, TQUNLYXCustomDbEdit,
    .With(PublishDataField)
    .Property("Alignment", &TQUNDbFloatEdit::Alignment, &TQUNDbFloatEdit::SetAlignment, taRightJustify)
    .Property("Value", QUN_MODEL(TQUNDbFloatEdit, TQUNFloatEdit, Value))
    .Stored(&TQUNLYXCustomDbEdit::IsValueStored)
    .Property("MinValue", QUN_MODEL(TQUNDbFloatEdit, TQUNFloatEdit, MinValue))
    .Property("MaxValue", QUN_MODEL(TQUNDbFloatEdit, TQUNFloatEdit, MaxValue))
    .Property("Decimals", QUN_MODEL(TQUNDbFloatEdit, TQUNFloatEdit, Decimals), 2)
    .Property("ZeroBlank", QUN_MODEL(TQUNDbFloatEdit, TQUNFloatEdit, ZeroBlank), false)
    .Property("ThousandSeparators", QUN_MODEL(TQUNDbFloatEdit, TQUNFloatEdit, ThousandSeparators), false))

IMPLEMENT_METACLASS(TQUNDbPosFloatEdit, TQUNDbFloatEdit)

IMPLEMENT_METACLASS(TQUNDbSciFloatEdit, TQUNDbFloatEdit)

IMPLEMENT_METACLASS(TQUNDbPercentEdit, TQUNDbFloatEdit,
    .Property("Value", &TQUNDbPercentEdit::Value, &TQUNDbPercentEdit::SetValue)
    .Stored(&TQUNLYXCustomDbEdit::IsValueStored))

IMPLEMENT_METACLASS(TQUNDBFloatSpinEdit, TQUNDbFloatEdit,
    .Property("Increment", QUN_MODEL(TQUNDBFloatSpinEdit, TQUNFloatEdit, Increment)))

IMPLEMENT_METACLASS(TQUNDBCalcEdit, TQUNDbFloatEdit,
    .Property("CalcTitle", &TQUNDBCalcEdit::CalcTitle, &TQUNDBCalcEdit::SetCalcTitle))

IMPLEMENT_METACLASS(TQUNDbCurrEdit, TQUNLYXCustomDbEdit,
    .With(PublishDataField)
    .Property("Alignment", &TQUNDbCurrEdit::Alignment, &TQUNDbCurrEdit::SetAlignment, taRightJustify)
    .Property("Value", QUN_MODEL(TQUNDbCurrEdit, TQUNCurrEdit, Value))
    .Stored(&TQUNLYXCustomDbEdit::IsValueStored)
    .Property("MinValue", QUN_MODEL(TQUNDbCurrEdit, TQUNCurrEdit, MinValue))
    .Property("MaxValue", QUN_MODEL(TQUNDbCurrEdit, TQUNCurrEdit, MaxValue))
    .Property("ZeroBlank", QUN_MODEL(TQUNDbCurrEdit, TQUNCurrEdit, ZeroBlank), false)
    .Property("ThousandSeparators", QUN_MODEL(TQUNDbCurrEdit, TQUNCurrEdit, ThousandSeparators), false))

IMPLEMENT_METACLASS(TQUNDbCurrCalcEdit, TQUNDbCurrEdit,
    .Property("CalcTitle", &TQUNDbCurrCalcEdit::CalcTitle, &TQUNDbCurrCalcEdit::SetCalcTitle))

IMPLEMENT_METACLASS(TQUNDbCurrencyEdit, TQUNLYXCustomDbEdit,
    .With(PublishDataField)
    .Property("Alignment", &TQUNDbCurrencyEdit::Alignment, &TQUNDbCurrencyEdit::SetAlignment, taRightJustify)
    .Property("Value", QUN_MODEL(TQUNDbCurrencyEdit, TQUNCurrencyEdit, Value))
    .Stored(&TQUNLYXCustomDbEdit::IsValueStored)
    .Property("MinValue", QUN_MODEL(TQUNDbCurrencyEdit, TQUNCurrencyEdit, MinValue))
    .Property("MaxValue", QUN_MODEL(TQUNDbCurrencyEdit, TQUNCurrencyEdit, MaxValue))
    .Property("ZeroBlank", QUN_MODEL(TQUNDbCurrencyEdit, TQUNCurrencyEdit, ZeroBlank), false)
    .Property("ThousandSeparators", QUN_MODEL(TQUNDbCurrencyEdit, TQUNCurrencyEdit, ThousandSeparators), false))

IMPLEMENT_METACLASS(TQUNDbCurrencyCalcEdit, TQUNDbCurrencyEdit,
    .Property("CalcTitle", &TQUNDbCurrencyCalcEdit::CalcTitle, &TQUNDbCurrencyCalcEdit::SetCalcTitle))

IMPLEMENT_METACLASS(TQUNDbDateEdit, TQUNLYXCustomDbEdit,
    .With(PublishDataField)
    .Property("Date", QUN_MODEL(TQUNDbDateEdit, TQUNDateEdit, Date))
    .Stored(&TQUNLYXCustomDbEdit::IsValueStored))

IMPLEMENT_METACLASS(TQUNDbTimeEdit, TQUNLYXCustomDbEdit,
    .With(PublishDataField)
    .Property("Time", QUN_MODEL(TQUNDbTimeEdit, TQUNTimeEdit, Time))
    .Stored(&TQUNLYXCustomDbEdit::IsValueStored)
    .Property("ShowSeconds", QUN_MODEL(TQUNDbTimeEdit, TQUNTimeEdit, ShowSeconds), true))

IMPLEMENT_METACLASS(TQUNDbDateTimeEdit, TQUNLYXCustomDbEdit,
    .With(PublishDataField)
    .Property("DateTime", QUN_MODEL(TQUNDbDateTimeEdit, TQUNDateTimeEdit, DateTime))
    .Stored(&TQUNLYXCustomDbEdit::IsValueStored))

IMPLEMENT_METACLASS(TQUNDbComplexEdit, TQUNLYXCustomDbEdit,
    .Property("DataFieldReal", &TQUNDbComplexEdit::DataFieldReal, &TQUNDbComplexEdit::SetDataFieldReal)
    .Property("DataFieldImaginary", &TQUNDbComplexEdit::DataFieldImaginary, &TQUNDbComplexEdit::SetDataFieldImaginary)
    .Property("Alignment", &TQUNDbComplexEdit::Alignment, &TQUNDbComplexEdit::SetAlignment, taRightJustify)
    .Property("Real", QUN_MODEL(TQUNDbComplexEdit, TQUNComplexEdit, Real))
    .Stored(&TQUNLYXCustomDbEdit::IsValueStored)
    .Property("Imaginary", QUN_MODEL(TQUNDbComplexEdit, TQUNComplexEdit, Imaginary))
    .Stored(&TQUNDbComplexEdit::IsImaginaryStored)
    .Property("Decimals", QUN_MODEL(TQUNDbComplexEdit, TQUNComplexEdit, Decimals), 2))

IMPLEMENT_METACLASS(TQUNDbFractEdit, TQUNLYXCustomDbEdit,
    .With(PublishDataField)
    .Property("Alignment", &TQUNDbFractEdit::Alignment, &TQUNDbFractEdit::SetAlignment, taRightJustify)
    .Property("Value", QUN_MODEL(TQUNDbFractEdit, TQUNFractEdit, Value))
    .Stored(&TQUNLYXCustomDbEdit::IsValueStored)
    .Property("Denominator", QUN_MODEL(TQUNDbFractEdit, TQUNFractEdit, Denominator), 16))

} // namespace QUNLYXDBEdits

QUN_CLASS_REF(QUNLYXDBEdits, TQUNLYXCustomDbEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNLYXDbEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbPosEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbIntEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbPosFloatEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbFloatEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbPercentEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbSciFloatEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbIPEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbHexEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbDOWEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbMonthEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbYearEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbDateEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbTimeEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbDateTimeEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbCurrEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbCurrencyEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbComplexEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbFractEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDBIntSpinEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDBFloatSpinEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDBYearSpinEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDBMonthSpinEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDBDOWSpinEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDBCalcEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbCurrCalcEdit)
QUN_CLASS_REF(QUNLYXDBEdits, TQUNDbCurrencyCalcEdit)
