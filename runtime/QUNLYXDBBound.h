// QUNLYXDBBound (qunlyxdbrt): what makes a control of the suite data-aware.
//
// A data-aware family base is TQUNDataBound over its family's base (an edit, a combo box, a
// label): the family's control plus a field link, with DataSource and DataField. The control
// shows its field's value in the current record when DataSource or DataField is set, when a
// stored form has been read (Loaded), when the link says the dataset or its record changed, and
// when asked (DataChange); while a stored form is read it shows nothing. A NULL shows as an empty
// text. ShowField puts a value into the control, by default the field's text; what it raises
// makes the control show the field's own text and leaves the control's value as it was. Each
// family says through ShowFieldText how its control shows a text.
//
// TQUNDataBound has no metaclass of its own: the family base declares one whose parent is the
// family's base, so the designer sees the same class hierarchy as without it. The family base
// publishes the link with .With(PublishDataLink), or its parts with PublishDataSource and
// PublishDataField where its descendants publish their fields themselves. The mixin's code is
// this unit's, made once for each family base (the edit, the combo box, the label) in
// QUNLYXDBBound.cpp, which a further family joins; the family's header declares it made there.
#pragma once

#include "QUNLYXDBLink.h"

namespace QUNLYXDBBound {

template <class Base>
class TQUNDataBound : public Base {
public:
    explicit TQUNDataBound(TComponent* AOwner);

    TDataSource* DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource* Value) { FDataLink.SetDataSource(Value); }
    const String& DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const String& Value);
    // A value the linked field shows is the record's, not the form's: a bound control stores
    // none of it.
    bool IsValueStored() const { return !DataSource() || DataField().empty(); }

    // Shows the linked field's value in the current record, if there is one.
    virtual void DataChange();
    void Loaded() override;

protected:
    // Puts the field's value into the control; what it raises makes the control show the field's text.
    virtual void ShowField(TField& Field) { ShowFieldText(Field.AsString()); }
    // Shows a text in the control as it stands, without reading it as a value.
    virtual void ShowFieldText(const String& Text) = 0;

    QUNLYXDBLink::TQUNFieldLink FDataLink;
};

// What a bound control publishes of its link, for .With: its data source, its field, or both.
inline constexpr auto PublishDataSource = []<class T, class P>(TClassBuilder<T, P>&& b) -> TClassBuilder<T, P>&& {
    return std::move(std::move(b).Property("DataSource", &T::DataSource, &T::SetDataSource));
};
inline constexpr auto PublishDataField = []<class T, class P>(TClassBuilder<T, P>&& b) -> TClassBuilder<T, P>&& {
    return std::move(std::move(b).Property("DataField", &T::DataField, &T::SetDataField));
};
inline constexpr auto PublishDataLink = []<class T, class P>(TClassBuilder<T, P>&& b) -> TClassBuilder<T, P>&& {
    return std::move(std::move(b).With(PublishDataSource).With(PublishDataField));
};

} // namespace QUNLYXDBBound
