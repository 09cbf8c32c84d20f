/*
 * Moves field values into the typed models behind the data-aware edits. Most edits override
 * ShowField, which converts the field and hands the result to the model through Write; a
 * conversion that throws ends in the bound base's DataChange, which shows the field's text.
 * Derived edits mostly differ just in the model their constructor passes up, and so inherit the
 * conversion. The complex edit is the exception: it reads two fields and replaces DataChange
 * itself.
 */
#include "QUNLYXDBEdits.h"

#include <cmath>

using namespace QUNLYXEdits;

namespace QUNLYXDBEdits {

// The day-of-week combo box relies on this as well. A field type missing from the list is read as
// a number by the callers, so a further text type has to be added here.
bool IsTextField(const TField& Field) {
    switch (Field.DataType()) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo: return true;
    default: return false;
    }
}

// ---- whole numbers ----

void TQUNDbIntEdit::ShowField(TField& Field) { Write<&TQUNIntEdit::SetValue>(Field.AsInteger()); }

// The model does the step, so its own rules decide the new value; ShowModel then brings that value
// into the edit. The field is not written here.
void TQUNDbIntEdit::StepUp() {
    TheModel().StepUp();
    ShowModel();
}

void TQUNDbIntEdit::StepDown() {
    TheModel().StepDown();
    ShowModel();
}

// The model is created without an owner component; the unique_ptr hands it over to the base class.
TQUNDbPosEdit::TQUNDbPosEdit(TComponent* AOwner) : TQUNDbIntEdit(AOwner, std::make_unique<TQUNPosEdit>(nullptr)) {}

TQUNDBIntSpinEdit::TQUNDBIntSpinEdit(TComponent* AOwner)
    : TQUNDbIntEdit(AOwner, std::make_unique<TQUNIntSpinEdit>(nullptr)) {}

// A derived edit may pass its own model, as the spin edit below does; with a null pointer the
// plain year model is made.
TQUNDbYearEdit::TQUNDbYearEdit(TComponent* AOwner, std::unique_ptr<TQUNIntEdit> AModel)
    : TQUNDbIntEdit(AOwner, AModel ? std::move(AModel) : std::make_unique<TQUNYearEdit>(nullptr)) {}

TQUNDBYearSpinEdit::TQUNDBYearSpinEdit(TComponent* AOwner)
    : TQUNDbYearEdit(AOwner, std::make_unique<TQUNYearSpinEdit>(nullptr)) {}

TQUNDbMonthEdit::TQUNDbMonthEdit(TComponent* AOwner, std::unique_ptr<TQUNIntEdit> AModel)
    : TQUNDbIntEdit(AOwner, AModel ? std::move(AModel) : std::make_unique<TQUNMonthEdit>(nullptr)) {}

TQUNDBMonthSpinEdit::TQUNDBMonthSpinEdit(TComponent* AOwner)
    : TQUNDbMonthEdit(AOwner, std::make_unique<TQUNMonthSpinEdit>(nullptr)) {}

void TQUNDbDOWEdit::ShowField(TField& Field) {
    if (IsTextField(Field)) {
        // A day name goes in through the edit's own text, whereas a number goes to the model's
        // setter below.
        SetText(Field.AsString());
        return;
    }
    const Longint day = Field.AsInteger();
    if (day < dowSunday || day > dowSaturday) throw ERangeError(IntToStr(day) + " is no day of the week");
    Write<&TQUNDOWEdit::SetValue>(static_cast<TQUNDayOfWeek>(day));
}

TQUNDBDOWSpinEdit::TQUNDBDOWSpinEdit(TComponent* AOwner)
    : TQUNDbDOWEdit(AOwner, std::make_unique<TQUNDOWSpinEdit>(nullptr)) {}

// Stepping is declared on the spin edit here, while the integer and float families have it in
// their base edit.
void TQUNDBDOWSpinEdit::StepUp() {
    TheModel().StepUp();
    ShowModel();
}

void TQUNDBDOWSpinEdit::StepDown() {
    TheModel().StepDown();
    ShowModel();
}

void TQUNDbHexEdit::ShowField(TField& Field) {
    const Int64 value = Field.AsLargeInt();
    // Read as 64 bits so that the upper half of the unsigned range arrives intact: 4294967295 is
    // accepted, 4294967296 and -1 throw. Without the test the cast would wrap -1 to FFFFFFFF.
    if (value < 0 || value > 0xFFFFFFFFLL) throw ERangeError(IntToStr(value) + " does not fit in 32 bits");
    Write<&TQUNHexEdit::SetValue>(static_cast<Cardinal>(value));
}

void TQUNDbIPEdit::ShowField(TField& Field) { Write<&TQUNIPEdit::SetValue>(Field.AsString()); }

// ---- floating point ----

void TQUNDbFloatEdit::ShowField(TField& Field) { Write<&TQUNFloatEdit::SetValue>(Field.AsFloat()); }

void TQUNDbFloatEdit::StepUp() {
    TheModel().StepUp();
    ShowModel();
}

void TQUNDbFloatEdit::StepDown() {
    TheModel().StepDown();
    ShowModel();
}

TQUNDbPosFloatEdit::TQUNDbPosFloatEdit(TComponent* AOwner)
    : TQUNDbFloatEdit(AOwner, std::make_unique<TQUNPosFloatEdit>(nullptr)) {}

TQUNDbSciFloatEdit::TQUNDbSciFloatEdit(TComponent* AOwner)
    : TQUNDbFloatEdit(AOwner, std::make_unique<TQUNSciFloatEdit>(nullptr)) {}

TQUNDbPercentEdit::TQUNDbPercentEdit(TComponent* AOwner)
    : TQUNDbFloatEdit(AOwner, std::make_unique<TQUNPercentEdit>(nullptr)) {}

TQUNDBFloatSpinEdit::TQUNDBFloatSpinEdit(TComponent* AOwner)
    : TQUNDbFloatEdit(AOwner, std::make_unique<TQUNFloatSpinEdit>(nullptr)) {}

// The model must be a TQUNCalcEdit, because TQUNDbCalculating casts it to that type without a
// check. The two currency calculator edits below are bound by the same rule.
TQUNDBCalcEdit::TQUNDBCalcEdit(TComponent* AOwner) : TQUNDbCalculating(AOwner, std::make_unique<TQUNCalcEdit>(nullptr)) {}

// ---- currencies ----

void TQUNDbCurrEdit::ShowField(TField& Field) {
    const Extended amount = static_cast<Extended>(Field.AsFloat()) * 100;
    const Extended cents = std::round(amount);
    // The tolerance absorbs binary rounding: 19.99 times 100 may come out a hair off 1999 and
    // still passes, while 19.995 gives 1999.5, half a cent from the rounded value, and throws.
    if (std::fabs(amount - cents) > 1e-6L) throw EConvertError(Field.AsString() + " is not a whole number of cents");
    // Must come before the cast, since converting a floating value beyond Longint's range is
    // undefined in C++.
    if (cents < std::numeric_limits<Longint>::min() || cents > std::numeric_limits<Longint>::max())
        throw ERangeError(Field.AsString() + " is beyond the suite's currency");
    Write<&TQUNCurrEdit::SetValue>(QUNLYXCurr::TQUNCurrency(static_cast<Longint>(cents)));
}

TQUNDbCurrCalcEdit::TQUNDbCurrCalcEdit(TComponent* AOwner)
    : TQUNDbCalculating(AOwner, std::make_unique<TQUNCurrCalcEdit>(nullptr)) {}

// Unlike TQUNDbCurrEdit, this makes no demand for whole cents before converting.
void TQUNDbCurrencyEdit::ShowField(TField& Field) { Write<&TQUNCurrencyEdit::SetValue>(ExtendedToCurrency(Field.AsFloat())); }

TQUNDbCurrencyCalcEdit::TQUNDbCurrencyCalcEdit(TComponent* AOwner)
    : TQUNDbCalculating(AOwner, std::make_unique<TQUNCurrencyCalcEdit>(nullptr)) {}

// ---- dates and times ----

void TQUNDbDateEdit::ShowField(TField& Field) { Write<&TQUNDateEdit::SetDate>(Field.AsDateTime()); }

// A time field, or the time of day of a date and time.
void TQUNDbTimeEdit::ShowField(TField& Field) {
    const Double value = Field.AsDateTime();
    // Dropping the whole days leaves the time of day: 2.75 becomes 0.75, which is 18:00.
    Write<&TQUNTimeEdit::SetTime>(value - std::floor(value));
}

void TQUNDbDateTimeEdit::ShowField(TField& Field) { Write<&TQUNDateTimeEdit::SetDateTime>(Field.AsDateTime()); }

// ---- complex numbers and fractions ----

void TQUNDbComplexEdit::SetDataFieldImaginary(const String& Value) {
    FDataFieldImaginary = Value;
    // During loading the name is just kept; Loaded calls DataChange once the form has been read.
    if (!ComponentState().Contains(csLoading)) DataChange();
}

// ShowField plays no part here. Each part is tried on its own, so a missing or unreadable real
// field does not keep the imaginary one from being written; with neither field present the edit
// stays as it is.
void TQUNDbComplexEdit::DataChange() {
    if (ComponentState().Contains(csLoading)) return;
    TField* real = FDataLink.Field();
    TField* imaginary = FDataLink.FieldNamed(FDataFieldImaginary);
    const auto show = [this](TField* field, void (TQUNDbComplexEdit::*set)(Extended)) {
        if (!field) return;
        try {
            (this->*set)(field->IsNull() ? 0 : field->AsFloat());
        } catch (const Exception&) {
            // Caught inside the helper, so a failure in the first call still lets the second one
            // run.
            SetEditText(field->AsString());
        }
    };
    show(real, &TQUNDbComplexEdit::Write<&TQUNComplexEdit::SetReal>);
    show(imaginary, &TQUNDbComplexEdit::Write<&TQUNComplexEdit::SetImaginary>);
}

void TQUNDbFractEdit::ShowField(TField& Field) { Write<&TQUNFractEdit::SetValue>(Field.AsFloat()); }

} // namespace QUNLYXDBEdits
