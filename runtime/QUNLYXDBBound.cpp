#include "QUNLYXDBBound.h"

#include "QUNLYXCombos.h"
#include "QUNLYXEdits.h"
#include "QUNLYXLabels.h"

namespace QUNLYXDBBound {

template <class Base>
TQUNDataBound<Base>::TQUNDataBound(TComponent* AOwner) : Base(AOwner) {
    FDataLink.OnChange = [this] { DataChange(); };
}

template <class Base>
void TQUNDataBound<Base>::SetDataField(const String& Value) {
    FDataLink.SetFieldName(Value);
    DataChange();
}

// A stored form is shown once it has been read.
template <class Base>
void TQUNDataBound<Base>::DataChange() {
    if (this->ComponentState().Contains(csLoading)) return;
    TField* field = FDataLink.Field();
    if (!field) return;
    if (field->IsNull()) {
        ShowFieldText("");
        return;
    }
    try {
        ShowField(*field);
    } catch (const Exception&) {
        // The record holds what this control cannot hold; the user still sees what it holds.
        ShowFieldText(field->AsString());
    }
}

template <class Base>
void TQUNDataBound<Base>::Loaded() {
    Base::Loaded();
    DataChange();
}

template class TQUNDataBound<QUNLYXEdits::TQUNLYXCustomEdit>;
template class TQUNDataBound<QUNLYXCombos::TQUNCustomComboBox>;
template class TQUNDataBound<QUNLYXLabels::TQUNCustomLabel>;

} // namespace QUNLYXDBBound
