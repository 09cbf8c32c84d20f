// QUNLYXDBCombos (qunlyxdbrt): the data-aware forms of the suite's combo boxes.
//
// Every data-aware combo box is a TQUNCustomDbComboBox: the suite's combo box bound to a field
// (QUNLYXDBBound), publishing DataSource and DataField beside what its counterpart in
// QUNLYXCombos publishes.
// The special boxes keep an ownerless counterpart as their model (QUNLYXDBModel), whose list they
// show and whose value they hold. A box shows its field as the data-aware edits do (see
// QUNLYXDBEdits): the month box takes a month number, the day-of-week box a day number (Sunday
// 0) or name, the country box a country code; a value the box cannot hold shows as the field's
// text.
#pragma once

#include "QUNLYXCombos.h"
#include "QUNLYXDBBound.h"
#include "QUNLYXDBClassRefs.h"
#include "QUNLYXDBModel.h"

// Made once, in QUNLYXDBBound.
extern template class QUNLYXDBBound::TQUNDataBound<QUNLYXCombos::TQUNCustomComboBox>;

namespace QUNLYXDBCombos {

using QUNLYXDBModel::TQUNModelled;

class TQUNCustomDbComboBox : public QUNLYXDBBound::TQUNDataBound<QUNLYXCombos::TQUNCustomComboBox> {
public:
    using TQUNDataBound::TQUNDataBound;
    DECLARE_METACLASS(TQUNCustomDbComboBox);

protected:
    void ShowFieldText(const String& Text) override { SetComboText(Text); }
};

class TQUNDBComboBox : public TQUNCustomDbComboBox {
public:
    using TQUNCustomDbComboBox::TQUNCustomDbComboBox;
    DECLARE_METACLASS(TQUNDBComboBox);
};

// What a special box does with its model: shows the model's list, and a choice made in the box
// is the model's choice too.
template <class Model>
class TQUNDbListBox : public TQUNModelled<TQUNCustomDbComboBox, Model> {
public:
    explicit TQUNDbListBox(TComponent* AOwner) : TQUNModelled<TQUNCustomDbComboBox, Model>(AOwner) {
        this->SetStyle(this->TheModel().Style());
        this->SetDropDownCount(this->TheModel().DropDownCount());
    }

protected:
    void FillItems(TStrings* List) const override { List->Assign(this->TheModel().Items()); }
    // A field's text that is none of the items (shown as it is) leaves the model's choice.
    void Change() override {
        if (this->TheModel().Items()->IndexOf(this->Text()) >= 0) this->TheModel().SetText(this->Text());
        TQUNCustomDbComboBox::Change();
    }
};

class TQUNDBMonthComboBox : public TQUNDbListBox<QUNLYXCombos::TQUNMonthComboBox> {
public:
    using TQUNDbListBox::TQUNDbListBox;
    DECLARE_METACLASS(TQUNDBMonthComboBox);

protected:
    void ShowField(TField& Field) override;
};

class TQUNDBDOWComboBox : public TQUNDbListBox<QUNLYXCombos::TQUNDOWComboBox> {
public:
    using TQUNDbListBox::TQUNDbListBox;
    DECLARE_METACLASS(TQUNDBDOWComboBox);

protected:
    void ShowField(TField& Field) override;
};

class TQUNDbCountryComboBox : public TQUNDbListBox<QUNLYXCombos::TQUNCountryComboBox> {
public:
    using TQUNDbListBox::TQUNDbListBox;
    DECLARE_METACLASS(TQUNDbCountryComboBox);

protected:
    void ShowField(TField& Field) override;
};

} // namespace QUNLYXDBCombos
