/*
 * Converts a field's value to the type a combo box's model holds, and lists what each box
 * publishes to the designer. The bound base calls ShowField from DataChange for a field that is
 * not NULL; the overrides here convert the value and pass it to the model's setter through Write.
 * They refuse a value by throwing, since DataChange catches the exception and shows the field's
 * own text instead. The value properties are stored in a form only while the box has no data
 * source or no field name.
 */
#include "QUNLYXDBCombos.h"
#include "QUNLYXClassRefDefs.h"
#include "QUNLYXDBEdits.h"

using namespace QUNLYXCombos;

namespace QUNLYXDBCombos {

void TQUNDBMonthComboBox::ShowField(TField& Field) { Write<&TQUNMonthComboBox::SetMonth>(Field.AsInteger()); }

// The field's type decides the reading, not its content: a text field holding "3" is still looked
// up as a day name, while an integer field holding 3 is taken as a day number.
void TQUNDBDOWComboBox::ShowField(TField& Field) {
    if (QUNLYXDBEdits::IsTextField(Field)) {
        Write<&TQUNDOWComboBox::SetDayOfWeek>(QUNLYXEdits::QUNDayOfName(Field.AsString()));
        return;
    }
    const Longint day = Field.AsInteger();
    // Tested before the cast, because a cast to the enumeration checks nothing. With Sunday as 0,
    // both -1 and 7 throw here, and the box then shows the number itself.
    if (day < QUNLYXEdits::dowSunday || day > QUNLYXEdits::dowSaturday)
        throw ERangeError(IntToStr(day) + " is no day of the week");
    Write<&TQUNDOWComboBox::SetDayOfWeek>(static_cast<QUNLYXEdits::TQUNDayOfWeek>(day));
}

void TQUNDbCountryComboBox::ShowField(TField& Field) {
    Write<&TQUNCountryComboBox::SetCountryCode>(Field.AsString());
}

// ---- metaclasses ----

IMPLEMENT_METACLASS(TQUNCustomDbComboBox, TQUNCustomComboBox, .With(QUNLYXDBBound::PublishDataLink))

IMPLEMENT_METACLASS(TQUNDBComboBox, TQUNCustomDbComboBox,
    .Property("DropDownCount", &TQUNDBComboBox::DropDownCount, &TQUNDBComboBox::SetDropDownCount, 8)
    .Property("ItemIndex", &TQUNDBComboBox::ItemIndex, &TQUNDBComboBox::SetItemIndex, -1)
    .Stored(&TQUNCustomDbComboBox::IsValueStored)
    .Property("Items", &TQUNDBComboBox::Items, &TQUNDBComboBox::SetItems)
    .Property("MaxLength", &TQUNDBComboBox::MaxLength, &TQUNDBComboBox::SetMaxLength, 0)
    .Property("Sorted", &TQUNDBComboBox::Sorted, &TQUNDBComboBox::SetSorted, false)
    .Property("Style", &TQUNDBComboBox::Style, &TQUNDBComboBox::SetStyle, csDropDown)
    .Property("Text", &TQUNDBComboBox::Text, &TQUNDBComboBox::SetText)
    .Stored(&TQUNCustomDbComboBox::IsValueStored))

IMPLEMENT_METACLASS(TQUNDBMonthComboBox, TQUNCustomDbComboBox,
    .Property("Month", &TQUNDBMonthComboBox::Read<&TQUNMonthComboBox::Month>,
              &TQUNDBMonthComboBox::Write<&TQUNMonthComboBox::SetMonth>, 1)
    .Stored(&TQUNCustomDbComboBox::IsValueStored))

IMPLEMENT_METACLASS(TQUNDBDOWComboBox, TQUNCustomDbComboBox,
    .Property("DayOfWeek", &TQUNDBDOWComboBox::Read<&TQUNDOWComboBox::DayOfWeek>,
              &TQUNDBDOWComboBox::Write<&TQUNDOWComboBox::SetDayOfWeek>, QUNLYXEdits::dowMonday)
    .Stored(&TQUNCustomDbComboBox::IsValueStored))

IMPLEMENT_METACLASS(TQUNDbCountryComboBox, TQUNCustomDbComboBox,
    .Property("CountryCode", &TQUNDbCountryComboBox::Read<&TQUNCountryComboBox::CountryCode>,
              &TQUNDbCountryComboBox::Write<&TQUNCountryComboBox::SetCountryCode>)
    .Stored(&TQUNCustomDbComboBox::IsValueStored))

} // namespace QUNLYXDBCombos

QUN_CLASS_REF(QUNLYXDBCombos, TQUNCustomDbComboBox)
QUN_CLASS_REF(QUNLYXDBCombos, TQUNDBComboBox)
QUN_CLASS_REF(QUNLYXDBCombos, TQUNDBMonthComboBox)
QUN_CLASS_REF(QUNLYXDBCombos, TQUNDBDOWComboBox)
QUN_CLASS_REF(QUNLYXDBCombos, TQUNDbCountryComboBox)
