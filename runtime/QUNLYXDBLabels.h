// QUNLYXDBLabels (qunlyxdbrt): the data-aware forms of the suite's labels.
//
// Every data-aware label is a TQUNCustomDBLabel: the suite's label bound to a field
// (QUNLYXDBBound), publishing DataSource and DataField beside what its counterpart in
// QUNLYXLabels publishes. TQUNDBLabel shows the field's text as its caption; the date-and-time
// label and the link label keep their counterpart as their model (QUNLYXDBModel) and take the
// field into its DateTime or URL. A value the label cannot hold shows as the field's text.
#pragma once

#include "QUNLYXDBBound.h"
#include "QUNLYXDBClassRefs.h"
#include "QUNLYXDBModel.h"
#include "QUNLYXLabels.h"

// Made once, in QUNLYXDBBound.
extern template class QUNLYXDBBound::TQUNDataBound<QUNLYXLabels::TQUNCustomLabel>;

namespace QUNLYXDBLabels {

using QUNLYXDBModel::TQUNModelled;

class TQUNCustomDBLabel : public QUNLYXDBBound::TQUNDataBound<QUNLYXLabels::TQUNCustomLabel> {
public:
    using TQUNDataBound::TQUNDataBound;
    DECLARE_METACLASS(TQUNCustomDBLabel);

protected:
    // The caption as it stands: a modelled label's SetText would read it into its model.
    void ShowFieldText(const String& Text) override { TControl::SetText(Text); }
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
