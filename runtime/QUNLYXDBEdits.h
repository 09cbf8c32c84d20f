// QUNLYXDBEdits (qunlyxdbrt): the data-aware forms of the suite's edits.
//
// Every data-aware edit is a TQUNLYXCustomDbEdit: the suite's edit bound to a field
// (QUNLYXDBBound), publishing DataSource and DataField (the complex edit: DataFieldReal and
// DataFieldImaginary) beside what its counterpart in QUNLYXEdits publishes, with the
// counterpart's behaviour (its model, see QUNLYXDBModel). When its data source leads to an open dataset that has its field, the edit
// shows the field's value in the current record, at design time too: the value goes through the
// edit's own type (an integer field into Value, a date field into Date), so it shows in the
// edit's own form. A NULL shows as an empty text; a value the edit cannot hold (out of its
// bounds, not of its type) shows as the field's own text and leaves the edit's value as it was.
// The edit follows its link when DataSource or DataField is set, when a stored form has been
// read (Loaded) and when asked (DataChange).
#pragma once

#include "QUNLYXDBBound.h"
#include "QUNLYXDBClassRefs.h"
#include "QUNLYXDBModel.h"
#include "QUNLYXEdits.h"

// Made once, in QUNLYXDBBound.
extern template class QUNLYXDBBound::TQUNDataBound<QUNLYXEdits::TQUNLYXCustomEdit>;

namespace QUNLYXDBEdits {

using QUNLYXDBModel::TQUNModelled;

// Whether the field holds text, which names a value rather than numbering it.
bool IsTextField(const TField& Field);

class TQUNLYXCustomDbEdit : public QUNLYXDBBound::TQUNDataBound<QUNLYXEdits::TQUNLYXCustomEdit> {
public:
    using TQUNDataBound::TQUNDataBound;
    DECLARE_METACLASS(TQUNLYXCustomDbEdit);

protected:
    void ShowFieldText(const String& Text) override { SetEditText(Text); }
};

class TQUNLYXDbEdit : public TQUNLYXCustomDbEdit {
public:
    using TQUNLYXCustomDbEdit::TQUNLYXCustomDbEdit;
    DECLARE_METACLASS(TQUNLYXDbEdit);
};

// ---- whole numbers ----

class TQUNDbIntEdit : public TQUNModelled<TQUNLYXCustomDbEdit, QUNLYXEdits::TQUNIntEdit> {
public:
    using TQUNModelled::TQUNModelled;
    DECLARE_METACLASS(TQUNDbIntEdit);
    void StepUp();
    void StepDown();

protected:
    void ShowField(TField& Field) override;
};

class TQUNDbPosEdit : public TQUNDbIntEdit {
public:
    explicit TQUNDbPosEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDbPosEdit);
};

class TQUNDBIntSpinEdit : public TQUNDbIntEdit {
public:
    explicit TQUNDBIntSpinEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDBIntSpinEdit);
};

class TQUNDbYearEdit : public TQUNDbIntEdit {
public:
    explicit TQUNDbYearEdit(TComponent* AOwner, std::unique_ptr<QUNLYXEdits::TQUNIntEdit> AModel = nullptr);
    DECLARE_METACLASS(TQUNDbYearEdit);
};

class TQUNDBYearSpinEdit : public TQUNDbYearEdit {
public:
    explicit TQUNDBYearSpinEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDBYearSpinEdit);
};

class TQUNDbMonthEdit : public TQUNDbIntEdit {
public:
    explicit TQUNDbMonthEdit(TComponent* AOwner, std::unique_ptr<QUNLYXEdits::TQUNIntEdit> AModel = nullptr);
    DECLARE_METACLASS(TQUNDbMonthEdit);
};

class TQUNDBMonthSpinEdit : public TQUNDbMonthEdit {
public:
    explicit TQUNDBMonthSpinEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDBMonthSpinEdit);
};

// A numeric field gives the day by its number (Sunday 0), a text field by its name.
class TQUNDbDOWEdit : public TQUNModelled<TQUNLYXCustomDbEdit, QUNLYXEdits::TQUNDOWEdit> {
public:
    using TQUNModelled::TQUNModelled;
    DECLARE_METACLASS(TQUNDbDOWEdit);

protected:
    void ShowField(TField& Field) override;
};

class TQUNDBDOWSpinEdit : public TQUNDbDOWEdit {
public:
    explicit TQUNDBDOWSpinEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDBDOWSpinEdit);
    void StepUp();
    void StepDown();
};

class TQUNDbHexEdit : public TQUNModelled<TQUNLYXCustomDbEdit, QUNLYXEdits::TQUNHexEdit> {
public:
    using TQUNModelled::TQUNModelled;
    DECLARE_METACLASS(TQUNDbHexEdit);

protected:
    void ShowField(TField& Field) override;
};

class TQUNDbIPEdit : public TQUNModelled<TQUNLYXCustomDbEdit, QUNLYXEdits::TQUNIPEdit> {
public:
    using TQUNModelled::TQUNModelled;
    DECLARE_METACLASS(TQUNDbIPEdit);

protected:
    void ShowField(TField& Field) override;
};

// ---- floating point ----

class TQUNDbFloatEdit : public TQUNModelled<TQUNLYXCustomDbEdit, QUNLYXEdits::TQUNFloatEdit> {
public:
    using TQUNModelled::TQUNModelled;
    DECLARE_METACLASS(TQUNDbFloatEdit);
    void StepUp();
    void StepDown();

protected:
    void ShowField(TField& Field) override;
};

class TQUNDbPosFloatEdit : public TQUNDbFloatEdit {
public:
    explicit TQUNDbPosFloatEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDbPosFloatEdit);
};

class TQUNDbSciFloatEdit : public TQUNDbFloatEdit {
public:
    explicit TQUNDbSciFloatEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDbSciFloatEdit);
};

class TQUNDbPercentEdit : public TQUNDbFloatEdit {
public:
    explicit TQUNDbPercentEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDbPercentEdit);
    Double Value() const { return static_cast<Double>(TheModel().Value()); }
    void SetValue(Double AValue) { Write<&QUNLYXEdits::TQUNFloatEdit::SetValue>(AValue); }
};

class TQUNDBFloatSpinEdit : public TQUNDbFloatEdit {
public:
    explicit TQUNDBFloatSpinEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDBFloatSpinEdit);
};

// A data-aware edit whose model is a calculator edit (Model): the calculator's title is the
// model's, and after the calculator the edit shows the model's value. Not a class of its own:
// the edit's parent is Base.
template <class Base, class Model>
class TQUNDbCalculating : public Base {
public:
    using Base::Base;
    const String& CalcTitle() const { return Calc().CalcTitle(); }
    void SetCalcTitle(const String& AValue) { Calc().SetCalcTitle(AValue); }
    // Shows the calculator on Value; true when the user accepted and Value took the result.
    Boolean ShowCalc() {
        const Boolean accepted = Calc().ShowCalc();
        this->ShowModel();
        return accepted;
    }

private:
    Model& Calc() const { return static_cast<Model&>(this->TheModel()); }
};

class TQUNDBCalcEdit : public TQUNDbCalculating<TQUNDbFloatEdit, QUNLYXEdits::TQUNCalcEdit> {
public:
    explicit TQUNDBCalcEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDBCalcEdit);
};

// ---- currencies ----

// A field's amount must be whole cents to go into the suite's currency.
class TQUNDbCurrEdit : public TQUNModelled<TQUNLYXCustomDbEdit, QUNLYXEdits::TQUNCurrEdit> {
public:
    using TQUNModelled::TQUNModelled;
    DECLARE_METACLASS(TQUNDbCurrEdit);

protected:
    void ShowField(TField& Field) override;
};

class TQUNDbCurrCalcEdit : public TQUNDbCalculating<TQUNDbCurrEdit, QUNLYXEdits::TQUNCurrCalcEdit> {
public:
    explicit TQUNDbCurrCalcEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDbCurrCalcEdit);
};

class TQUNDbCurrencyEdit : public TQUNModelled<TQUNLYXCustomDbEdit, QUNLYXEdits::TQUNCurrencyEdit> {
public:
    using TQUNModelled::TQUNModelled;
    DECLARE_METACLASS(TQUNDbCurrencyEdit);

protected:
    void ShowField(TField& Field) override;
};

class TQUNDbCurrencyCalcEdit : public TQUNDbCalculating<TQUNDbCurrencyEdit, QUNLYXEdits::TQUNCurrencyCalcEdit> {
public:
    explicit TQUNDbCurrencyCalcEdit(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDbCurrencyCalcEdit);
};

// ---- dates and times ----

class TQUNDbDateEdit : public TQUNModelled<TQUNLYXCustomDbEdit, QUNLYXEdits::TQUNDateEdit> {
public:
    using TQUNModelled::TQUNModelled;
    DECLARE_METACLASS(TQUNDbDateEdit);

protected:
    void ShowField(TField& Field) override;
};

class TQUNDbTimeEdit : public TQUNModelled<TQUNLYXCustomDbEdit, QUNLYXEdits::TQUNTimeEdit> {
public:
    using TQUNModelled::TQUNModelled;
    DECLARE_METACLASS(TQUNDbTimeEdit);

protected:
    void ShowField(TField& Field) override;
};

class TQUNDbDateTimeEdit : public TQUNModelled<TQUNLYXCustomDbEdit, QUNLYXEdits::TQUNDateTimeEdit> {
public:
    using TQUNModelled::TQUNModelled;
    DECLARE_METACLASS(TQUNDbDateTimeEdit);

protected:
    void ShowField(TField& Field) override;
};

// ---- complex numbers and fractions ----

// Two fields, one for each part; DataField is not published, the two part fields are. Either
// part shows when its field is there, a NULL part as 0.
class TQUNDbComplexEdit : public TQUNModelled<TQUNLYXCustomDbEdit, QUNLYXEdits::TQUNComplexEdit> {
public:
    using TQUNModelled::TQUNModelled;
    DECLARE_METACLASS(TQUNDbComplexEdit);

    const String& DataFieldReal() const { return DataField(); }
    void SetDataFieldReal(const String& Value) { SetDataField(Value); }
    const String& DataFieldImaginary() const { return FDataFieldImaginary; }
    void SetDataFieldImaginary(const String& Value);
    bool IsImaginaryStored() const { return !DataSource() || FDataFieldImaginary.empty(); }

    void DataChange() override;

private:
    String FDataFieldImaginary;
};

class TQUNDbFractEdit : public TQUNModelled<TQUNLYXCustomDbEdit, QUNLYXEdits::TQUNFractEdit> {
public:
    using TQUNModelled::TQUNModelled;
    DECLARE_METACLASS(TQUNDbFractEdit);

protected:
    void ShowField(TField& Field) override;
};

} // namespace QUNLYXDBEdits
