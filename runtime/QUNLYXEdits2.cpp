// The published properties of the edits, their type information and their class references.
#include "QUNLYXEdits.h"

namespace QUNLYXEdits {

// Describes a family of edit controls to the runtime's type information. A class reaches its
// record through its own static Class(), which builds it on the first call from the class, its
// base, its name string and a chain of Property calls, then hands out the same object. ClassType()
// gives that record's address for an instance and ClassRef gives it for a type named in a
// template, so both routes yield equal pointers. A new edit needs all three pieces, and its base
// argument must match its real C++ parent.
const TMetaClass& TQUNLYXCustomEdit::Class() {
    // The nested calls run from the inside out: MetaClass creates the record,
    // PublishControlProperties and then PublishWinControlProperties take it in turn, and the
    // Property chain comes last. Being a function-local static, the result is built once even if
    // several threads arrive together. No edit instance is involved, so the trailing values such
    // as taLeftJustify describe a property and assign nothing to a control. OnChange is registered
    // with a single member pointer, unlike the getter and setter pairs above it.
    static const auto meta =
        PublishWinControlProperties(
            PublishControlProperties(MetaClass<TQUNLYXCustomEdit, TCustomEdit>("TQUNLYXCustomEdit"), clWindow, false), true)
            .Property("Alignment", &TQUNLYXCustomEdit::Alignment, &TQUNLYXCustomEdit::SetAlignment, taLeftJustify)
            .Property("AutoSelect", &TQUNLYXCustomEdit::AutoSelect, &TQUNLYXCustomEdit::SetAutoSelect, true)
            .Property("BorderStyle", &TQUNLYXCustomEdit::BorderStyle, &TQUNLYXCustomEdit::SetBorderStyle, TBorderStyle::bsSingle)
            .Property("ReadOnly", &TQUNLYXCustomEdit::ReadOnly, &TQUNLYXCustomEdit::SetReadOnly, false)
            .Property("OnChange", &TQUNLYXCustomEdit::OnChange);
    // Returning a reference is sound because the static outlives the call; making it an ordinary
    // local would leave ClassType() and ClassRef with a dangling address.
    return meta;
}
// Unqualified lookup picks the Class() of the class that defines this method. A subclass without
// its own pair of Class() and ClassType() would therefore report its parent's record.
TClass TQUNLYXCustomEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNLYXEdit::Class() {
    // Text is registered here and not in the chain of TQUNLYXCustomEdit, so the typed edits that
    // derive straight from that base do not pick up this entry; they register Value, Date, Time or
    // similar instead.
    static const auto meta = MetaClass<TQUNLYXEdit, TQUNLYXCustomEdit>("TQUNLYXEdit")
        .Property("CharCase", &TQUNLYXEdit::CharCase, &TQUNLYXEdit::SetCharCase, ecNormal)
        .Property("MaxLength", &TQUNLYXEdit::MaxLength, &TQUNLYXEdit::SetMaxLength, 0)
        .Property("Text", &TQUNLYXEdit::Text, &TQUNLYXEdit::SetText);
    return meta;
}
TClass TQUNLYXEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNIntEdit::Class() {
    // Alignment is registered again under the same name because the trailing value differs:
    // taRightJustify here, taLeftJustify in the base. Value carries no trailing value, while both
    // limits carry 0. The property names are plain strings that the compiler cannot compare with
    // the member names, so a renamed member needs its string checked by hand.
    static const auto meta = MetaClass<TQUNIntEdit, TQUNLYXCustomEdit>("TQUNIntEdit")
        .Property("Alignment", &TQUNIntEdit::Alignment, &TQUNIntEdit::SetAlignment, taRightJustify)
        .Property("Value", &TQUNIntEdit::Value, &TQUNIntEdit::SetValue)
        .Property("MinValue", &TQUNIntEdit::MinValue, &TQUNIntEdit::SetMinValue, 0)
        .Property("MaxValue", &TQUNIntEdit::MaxValue, &TQUNIntEdit::SetMaxValue, 0)
        .Property("ZeroBlank", &TQUNIntEdit::ZeroBlank, &TQUNIntEdit::SetZeroBlank, false)
        .Property("ThousandSeparators", &TQUNIntEdit::ThousandSeparators, &TQUNIntEdit::SetThousandSeparators, false);
    return meta;
}
TClass TQUNIntEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNPosEdit::Class() {
    // No properties are added, yet the separate record is still needed: without it this class
    // would be reported under the name TQUNIntEdit.
    static const auto meta = MetaClass<TQUNPosEdit, TQUNIntEdit>("TQUNPosEdit");
    return meta;
}
TClass TQUNPosEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNIntSpinEdit::Class() {
    // Increment is introduced at this level, with 1 as its trailing value, so TQUNPosSpinEdit
    // below can derive from this class without registering it again.
    static const auto meta = MetaClass<TQUNIntSpinEdit, TQUNIntEdit>("TQUNIntSpinEdit")
        .Property("Increment", &TQUNIntSpinEdit::Increment, &TQUNIntSpinEdit::SetIncrement, 1);
    return meta;
}
TClass TQUNIntSpinEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNPosSpinEdit::Class() {
    static const auto meta = MetaClass<TQUNPosSpinEdit, TQUNIntSpinEdit>("TQUNPosSpinEdit");
    return meta;
}
TClass TQUNPosSpinEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNYearEdit::Class() {
    static const auto meta = MetaClass<TQUNYearEdit, TQUNIntEdit>("TQUNYearEdit");
    return meta;
}
TClass TQUNYearEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNYearSpinEdit::Class() {
    // The parent is TQUNYearEdit and not TQUNIntSpinEdit, so the Increment entry made there is not
    // on this line of descent and has to be registered here.
    static const auto meta = MetaClass<TQUNYearSpinEdit, TQUNYearEdit>("TQUNYearSpinEdit")
        .Property("Increment", &TQUNYearSpinEdit::Increment, &TQUNYearSpinEdit::SetIncrement, 1);
    return meta;
}
TClass TQUNYearSpinEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNMonthEdit::Class() {
    // Reverses the choice made one level up: TQUNIntEdit registers Alignment with taRightJustify,
    // and this entry goes back to the taLeftJustify of TQUNLYXCustomEdit.
    static const auto meta = MetaClass<TQUNMonthEdit, TQUNIntEdit>("TQUNMonthEdit")
        .Property("Alignment", &TQUNMonthEdit::Alignment, &TQUNMonthEdit::SetAlignment, taLeftJustify);
    return meta;
}
TClass TQUNMonthEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNMonthSpinEdit::Class() {
    // As with the year pair, this class descends from the plain edit and not from TQUNIntSpinEdit,
    // so it brings its own Increment entry.
    static const auto meta = MetaClass<TQUNMonthSpinEdit, TQUNMonthEdit>("TQUNMonthSpinEdit")
        .Property("Increment", &TQUNMonthSpinEdit::Increment, &TQUNMonthSpinEdit::SetIncrement, 1);
    return meta;
}
TClass TQUNMonthSpinEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNDOWEdit::Class() {
    // The trailing value is dowMonday, which is not the first name in the enum list given to
    // TypeInfo further down; that list starts with dowSunday.
    static const auto meta = MetaClass<TQUNDOWEdit, TQUNLYXCustomEdit>("TQUNDOWEdit")
        .Property("Value", &TQUNDOWEdit::Value, &TQUNDOWEdit::SetValue, dowMonday);
    return meta;
}
TClass TQUNDOWEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNDOWSpinEdit::Class() {
    // Unlike the other spin edits that branch off a plain edit, this one registers no Increment.
    static const auto meta = MetaClass<TQUNDOWSpinEdit, TQUNDOWEdit>("TQUNDOWSpinEdit");
    return meta;
}
TClass TQUNDOWSpinEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNHexEdit::Class() {
    // Value has an explicit trailing 0 here, whereas TQUNIntEdit registers its Value without one.
    // This class derives from TQUNLYXCustomEdit, so none of the limits or separator entries of
    // TQUNIntEdit apply.
    static const auto meta = MetaClass<TQUNHexEdit, TQUNLYXCustomEdit>("TQUNHexEdit")
        .Property("Alignment", &TQUNHexEdit::Alignment, &TQUNHexEdit::SetAlignment, taRightJustify)
        .Property("Value", &TQUNHexEdit::Value, &TQUNHexEdit::SetValue, 0)
        .Property("Digits", &TQUNHexEdit::Digits, &TQUNHexEdit::SetDigits, 0);
    return meta;
}
TClass TQUNHexEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNIPEdit::Class() {
    static const auto meta = MetaClass<TQUNIPEdit, TQUNLYXCustomEdit>("TQUNIPEdit")
        .Property("Value", &TQUNIPEdit::Value, &TQUNIPEdit::SetValue);
    return meta;
}
TClass TQUNIPEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNFloatEdit::Class() {
    // Both limits are registered without a trailing value, in contrast to the 0 used for the
    // integer limits. Decimals is introduced here with 2, and the subclasses below add no Decimals
    // entry of their own.
    static const auto meta = MetaClass<TQUNFloatEdit, TQUNLYXCustomEdit>("TQUNFloatEdit")
        .Property("Alignment", &TQUNFloatEdit::Alignment, &TQUNFloatEdit::SetAlignment, taRightJustify)
        .Property("Value", &TQUNFloatEdit::Value, &TQUNFloatEdit::SetValue)
        .Property("MinValue", &TQUNFloatEdit::MinValue, &TQUNFloatEdit::SetMinValue)
        .Property("MaxValue", &TQUNFloatEdit::MaxValue, &TQUNFloatEdit::SetMaxValue)
        .Property("Decimals", &TQUNFloatEdit::Decimals, &TQUNFloatEdit::SetDecimals, 2)
        .Property("ZeroBlank", &TQUNFloatEdit::ZeroBlank, &TQUNFloatEdit::SetZeroBlank, false)
        .Property("ThousandSeparators", &TQUNFloatEdit::ThousandSeparators, &TQUNFloatEdit::SetThousandSeparators, false);
    return meta;
}
TClass TQUNFloatEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNPosFloatEdit::Class() {
    static const auto meta = MetaClass<TQUNPosFloatEdit, TQUNFloatEdit>("TQUNPosFloatEdit");
    return meta;
}
TClass TQUNPosFloatEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNSciFloatEdit::Class() {
    static const auto meta = MetaClass<TQUNSciFloatEdit, TQUNFloatEdit>("TQUNSciFloatEdit");
    return meta;
}
TClass TQUNSciFloatEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNPercentEdit::Class() {
    // Value is already registered by TQUNFloatEdit. Repeating it with pointers named through
    // TQUNPercentEdit makes the lookup start in this class, so accessors declared here are chosen
    // over inherited ones of the same name.
    static const auto meta = MetaClass<TQUNPercentEdit, TQUNFloatEdit>("TQUNPercentEdit")
        .Property("Value", &TQUNPercentEdit::Value, &TQUNPercentEdit::SetValue);
    return meta;
}
TClass TQUNPercentEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNFloatSpinEdit::Class() {
    // Increment is registered without a trailing value, while the integer, year and month spin
    // edits all pass 1.
    static const auto meta = MetaClass<TQUNFloatSpinEdit, TQUNFloatEdit>("TQUNFloatSpinEdit")
        .Property("Increment", &TQUNFloatSpinEdit::Increment, &TQUNFloatSpinEdit::SetIncrement);
    return meta;
}
TClass TQUNFloatSpinEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNCalcEdit::Class() {
    // CalcTitle is registered separately in four classes, because the calculator edits descend
    // from four different value edits and share no calculator base.
    static const auto meta = MetaClass<TQUNCalcEdit, TQUNFloatEdit>("TQUNCalcEdit")
        .Property("CalcTitle", &TQUNCalcEdit::CalcTitle, &TQUNCalcEdit::SetCalcTitle);
    return meta;
}
TClass TQUNCalcEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNCurrEdit::Class() {
    static const auto meta = MetaClass<TQUNCurrEdit, TQUNLYXCustomEdit>("TQUNCurrEdit")
        .Property("Alignment", &TQUNCurrEdit::Alignment, &TQUNCurrEdit::SetAlignment, taRightJustify)
        .Property("Value", &TQUNCurrEdit::Value, &TQUNCurrEdit::SetValue)
        .Property("MinValue", &TQUNCurrEdit::MinValue, &TQUNCurrEdit::SetMinValue)
        .Property("MaxValue", &TQUNCurrEdit::MaxValue, &TQUNCurrEdit::SetMaxValue)
        .Property("ZeroBlank", &TQUNCurrEdit::ZeroBlank, &TQUNCurrEdit::SetZeroBlank, false)
        .Property("ThousandSeparators", &TQUNCurrEdit::ThousandSeparators, &TQUNCurrEdit::SetThousandSeparators, false);
    return meta;
}
TClass TQUNCurrEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNCurrencyEdit::Class() {
    // Repeats the six property names of TQUNCurrEdit, but the two classes are siblings under
    // TQUNLYXCustomEdit. A property added to one does not reach the other, nor the subclasses of
    // the other.
    static const auto meta = MetaClass<TQUNCurrencyEdit, TQUNLYXCustomEdit>("TQUNCurrencyEdit")
        .Property("Alignment", &TQUNCurrencyEdit::Alignment, &TQUNCurrencyEdit::SetAlignment, taRightJustify)
        .Property("Value", &TQUNCurrencyEdit::Value, &TQUNCurrencyEdit::SetValue)
        .Property("MinValue", &TQUNCurrencyEdit::MinValue, &TQUNCurrencyEdit::SetMinValue)
        .Property("MaxValue", &TQUNCurrencyEdit::MaxValue, &TQUNCurrencyEdit::SetMaxValue)
        .Property("ZeroBlank", &TQUNCurrencyEdit::ZeroBlank, &TQUNCurrencyEdit::SetZeroBlank, false)
        .Property("ThousandSeparators", &TQUNCurrencyEdit::ThousandSeparators, &TQUNCurrencyEdit::SetThousandSeparators, false);
    return meta;
}
TClass TQUNCurrencyEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNLongCurrEdit::Class() {
    // Derives from TQUNCurrencyEdit, not TQUNCurrEdit, and registers ThousandSeparators again only
    // to change the trailing value from false to true.
    static const auto meta = MetaClass<TQUNLongCurrEdit, TQUNCurrencyEdit>("TQUNLongCurrEdit")
        .Property("ThousandSeparators", &TQUNLongCurrEdit::ThousandSeparators, &TQUNLongCurrEdit::SetThousandSeparators, true);
    return meta;
}
TClass TQUNLongCurrEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNCurrCalcEdit::Class() {
    static const auto meta = MetaClass<TQUNCurrCalcEdit, TQUNCurrEdit>("TQUNCurrCalcEdit")
        .Property("CalcTitle", &TQUNCurrCalcEdit::CalcTitle, &TQUNCurrCalcEdit::SetCalcTitle);
    return meta;
}
TClass TQUNCurrCalcEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNCurrencyCalcEdit::Class() {
    static const auto meta = MetaClass<TQUNCurrencyCalcEdit, TQUNCurrencyEdit>("TQUNCurrencyCalcEdit")
        .Property("CalcTitle", &TQUNCurrencyCalcEdit::CalcTitle, &TQUNCurrencyCalcEdit::SetCalcTitle);
    return meta;
}
TClass TQUNCurrencyCalcEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNLongCurrCalcEdit::Class() {
    // With TQUNLongCurrEdit as parent, the nearest ThousandSeparators entry is the one with true,
    // unlike the other two currency calculators, whose parents use false.
    static const auto meta = MetaClass<TQUNLongCurrCalcEdit, TQUNLongCurrEdit>("TQUNLongCurrCalcEdit")
        .Property("CalcTitle", &TQUNLongCurrCalcEdit::CalcTitle, &TQUNLongCurrCalcEdit::SetCalcTitle);
    return meta;
}
TClass TQUNLongCurrCalcEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNDateEdit::Class() {
    static const auto meta = MetaClass<TQUNDateEdit, TQUNLYXCustomEdit>("TQUNDateEdit")
        .Property("Date", &TQUNDateEdit::Date, &TQUNDateEdit::SetDate);
    return meta;
}
TClass TQUNDateEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNTimeEdit::Class() {
    static const auto meta = MetaClass<TQUNTimeEdit, TQUNLYXCustomEdit>("TQUNTimeEdit")
        .Property("Time", &TQUNTimeEdit::Time, &TQUNTimeEdit::SetTime)
        .Property("ShowSeconds", &TQUNTimeEdit::ShowSeconds, &TQUNTimeEdit::SetShowSeconds, true);
    return meta;
}
TClass TQUNTimeEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNDateTimeEdit::Class() {
    static const auto meta = MetaClass<TQUNDateTimeEdit, TQUNLYXCustomEdit>("TQUNDateTimeEdit")
        .Property("DateTime", &TQUNDateTimeEdit::DateTime, &TQUNDateTimeEdit::SetDateTime);
    return meta;
}
TClass TQUNDateTimeEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNComplexEdit::Class() {
    static const auto meta = MetaClass<TQUNComplexEdit, TQUNLYXCustomEdit>("TQUNComplexEdit")
        .Property("Alignment", &TQUNComplexEdit::Alignment, &TQUNComplexEdit::SetAlignment, taRightJustify)
        .Property("Real", &TQUNComplexEdit::Real, &TQUNComplexEdit::SetReal)
        .Property("Imaginary", &TQUNComplexEdit::Imaginary, &TQUNComplexEdit::SetImaginary)
        .Property("Decimals", &TQUNComplexEdit::Decimals, &TQUNComplexEdit::SetDecimals, 2);
    return meta;
}
TClass TQUNComplexEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNFractionEdit::Class() {
    // The trailing values 0 and 1 together describe the fraction 0/1, which is zero with a valid
    // denominator.
    static const auto meta = MetaClass<TQUNFractionEdit, TQUNLYXCustomEdit>("TQUNFractionEdit")
        .Property("Alignment", &TQUNFractionEdit::Alignment, &TQUNFractionEdit::SetAlignment, taRightJustify)
        .Property("Numerator", &TQUNFractionEdit::Numerator, &TQUNFractionEdit::SetNumerator, 0)
        .Property("Denominator", &TQUNFractionEdit::Denominator, &TQUNFractionEdit::SetDenominator, 1);
    return meta;
}
TClass TQUNFractionEdit::ClassType() const { return &Class(); }

const TMetaClass& TQUNFractEdit::Class() {
    // A sibling of TQUNFractionEdit and not a subclass: it registers one Value in place of a
    // Numerator, and its Denominator carries 16 instead of 1.
    static const auto meta = MetaClass<TQUNFractEdit, TQUNLYXCustomEdit>("TQUNFractEdit")
        .Property("Alignment", &TQUNFractEdit::Alignment, &TQUNFractEdit::SetAlignment, taRightJustify)
        .Property("Value", &TQUNFractEdit::Value, &TQUNFractEdit::SetValue)
        .Property("Denominator", &TQUNFractEdit::Denominator, &TQUNFractEdit::SetDenominator, 16);
    return meta;
}
TClass TQUNFractEdit::ClassType() const { return &Class(); }

} // namespace QUNLYXEdits

// Explicit specializations at global scope, here and in the macro below, must be declared before
// any use that would otherwise instantiate the primary template.
template <> const TTypeInfo* TypeInfo<QUNLYXEdits::TQUNDayOfWeek>() {
    // The names are passed without numbers, so position is their only tie to the enum: dowSunday
    // is at index 0, dowMonday at 1 and dowSaturday at 6. Reordering or inserting an enumerator
    // means changing this list in step.
    static const TTypeInfo t = EnumTypeInfo(
        "TQUNDayOfWeek", {"dowSunday", "dowMonday", "dowTuesday", "dowWednesday", "dowThursday", "dowFriday", "dowSaturday"});
    return &t;
}

// Takes the bare class name and adds the namespace itself. For example, QUN_CLASS_REF(TQUNHexEdit)
// defines ClassRef for QUNLYXEdits::TQUNHexEdit, returning the address of that class's Class()
// record.
#define QUN_CLASS_REF(C) \
    template <> TClass ClassRef<QUNLYXEdits::C>() { return &QUNLYXEdits::C::Class(); }
// One entry stands here for each class with a Class() above. The order is free, since these lines
// only define functions and build no record until one is called; repeating a class is a
// redefinition error.
QUN_CLASS_REF(TQUNLYXCustomEdit)
QUN_CLASS_REF(TQUNLYXEdit)
QUN_CLASS_REF(TQUNPosEdit)
QUN_CLASS_REF(TQUNIntEdit)
QUN_CLASS_REF(TQUNPosFloatEdit)
QUN_CLASS_REF(TQUNFloatEdit)
QUN_CLASS_REF(TQUNSciFloatEdit)
QUN_CLASS_REF(TQUNPercentEdit)
QUN_CLASS_REF(TQUNIPEdit)
QUN_CLASS_REF(TQUNHexEdit)
QUN_CLASS_REF(TQUNYearEdit)
QUN_CLASS_REF(TQUNDateEdit)
QUN_CLASS_REF(TQUNTimeEdit)
QUN_CLASS_REF(TQUNDOWEdit)
QUN_CLASS_REF(TQUNMonthEdit)
QUN_CLASS_REF(TQUNDateTimeEdit)
QUN_CLASS_REF(TQUNCurrEdit)
QUN_CLASS_REF(TQUNLongCurrEdit)
QUN_CLASS_REF(TQUNCurrencyEdit)
QUN_CLASS_REF(TQUNComplexEdit)
QUN_CLASS_REF(TQUNFractionEdit)
QUN_CLASS_REF(TQUNFractEdit)
QUN_CLASS_REF(TQUNPosSpinEdit)
QUN_CLASS_REF(TQUNIntSpinEdit)
QUN_CLASS_REF(TQUNFloatSpinEdit)
QUN_CLASS_REF(TQUNYearSpinEdit)
QUN_CLASS_REF(TQUNMonthSpinEdit)
QUN_CLASS_REF(TQUNDOWSpinEdit)
QUN_CLASS_REF(TQUNCalcEdit)
QUN_CLASS_REF(TQUNCurrCalcEdit)
QUN_CLASS_REF(TQUNLongCurrCalcEdit)
QUN_CLASS_REF(TQUNCurrencyCalcEdit)
#undef QUN_CLASS_REF
