// QUNLYXDBLabels (qunlyxdbrt): the data-aware forms of the suite's labels.
//
// Every data-aware label is a TQUNCustomDBLabel: the suite's label plus a field link, publishing
// DataSource and DataField beside what its counterpart in QUNLYXLabels publishes. TQUNDBLabel
// shows the field's text as its caption; the date-and-time label and the link label keep their
// counterpart as their model (QUNLYXDBModel) and take the field into its DateTime or URL. A
// value the label cannot hold shows as the field's text.
#pragma once

#include "QUNLYXDBClassRefs.h"
#include "QUNLYXDBLink.h"
#include "QUNLYXDBModel.h"
#include "QUNLYXLabels.h"

namespace QUNLYXDBLabels {

using QUNLYXDBModel::TQUNModelled;

class TQUNCustomDBLabel : public QUNLYXLabels::TQUNCustomLabel {
public:
    explicit TQUNCustomDBLabel(TComponent* AOwner);
    DECLARE_METACLASS(TQUNCustomDBLabel);

    TDataSource* DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource* Value);
    const String& DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const String& Value);
    // A value the linked field shows is the record's, not the form's: a bound control stores
    // none of it.
    bool IsValueStored() const { return !DataSource() || DataField().empty(); }

    // Shows the linked field's value in the current record, if there is one.
    virtual void DataChange();
    void Loaded() override;

protected:
    virtual void ShowField(TField& Field) { TControl::SetText(Field.AsString()); }
    QUNLYXDBLink::TQUNFieldLink FDataLink;
};

class TQUNDBLabel : public TQUNCustomDBLabel {
public:
    using TQUNCustomDBLabel::TQUNCustomDBLabel;
    DECLARE_METACLASS(TQUNDBLabel);
};

class TQUNDbDateTimeLabel : public TQUNModelled<TQUNCustomDBLabel, QUNLYXLabels::TQUNDateTimeLabel> {
public:
    using TQUNModelled::TQUNModelled;
    DECLARE_METACLASS(TQUNDbDateTimeLabel);

protected:
    void ShowField(TField& Field) override;
};

// Shows its model's link colours as well as its caption.
class TQUNDbUrlLabel : public TQUNModelled<TQUNCustomDBLabel, QUNLYXLabels::TQUNUrlLabel> {
public:
    explicit TQUNDbUrlLabel(TComponent* AOwner);
    DECLARE_METACLASS(TQUNDbUrlLabel);

    const String& URL() const { return TheModel().URL(); }
    void SetURL(const String& AValue);
    Boolean Visited() const { return TheModel().Visited(); }
    void SetVisited(Boolean AValue);
    TColor LinkColor() const { return TheModel().LinkColor(); }
    void SetLinkColor(TColor AValue);
    TColor VisitedColor() const { return TheModel().VisitedColor(); }
    void SetVisitedColor(TColor AValue);

    void Click() override;

protected:
    void ShowField(TField& Field) override { SetURL(Field.AsString()); }

private:
    void ShowLink();
};

} // namespace QUNLYXDBLabels
