#include "QUNLYXDBLabels.h"
#include "QUNLYXClassRefDefs.h"

using namespace QUNLYXLabels;

namespace QUNLYXDBLabels {

TQUNCustomDBLabel::TQUNCustomDBLabel(TComponent* AOwner) : TQUNCustomLabel(AOwner) {
    FDataLink.OnChange = [this] { DataChange(); };
}

void TQUNCustomDBLabel::SetDataSource(TDataSource* Value) { FDataLink.SetDataSource(Value); }

void TQUNCustomDBLabel::SetDataField(const String& Value) {
    FDataLink.SetFieldName(Value);
    DataChange();
}

// A stored form is shown once it has been read.
void TQUNCustomDBLabel::DataChange() {
    if (ComponentState().Contains(csLoading)) return;
    TField* field = FDataLink.Field();
    if (!field) return;
    if (field->IsNull()) {
        TControl::SetText("");
        return;
    }
    try {
        ShowField(*field);
    } catch (const Exception&) {
        // The record holds what this label cannot hold; the user still sees what it holds.
        TControl::SetText(field->AsString());
    }
}

void TQUNCustomDBLabel::Loaded() {
    TQUNCustomLabel::Loaded();
    DataChange();
}

void TQUNDbDateTimeLabel::ShowField(TField& Field) { Write<&TQUNDateTimeLabel::SetDateTime>(Field.AsDateTime()); }

TQUNDbUrlLabel::TQUNDbUrlLabel(TComponent* AOwner) : TQUNModelled(AOwner) { ShowLink(); }

void TQUNDbUrlLabel::SetURL(const String& AValue) { Write<&TQUNUrlLabel::SetURL>(AValue); }

void TQUNDbUrlLabel::SetVisited(Boolean AValue) {
    Write<&TQUNUrlLabel::SetVisited>(AValue);
    ShowLink();
}

void TQUNDbUrlLabel::SetLinkColor(TColor AValue) {
    Write<&TQUNUrlLabel::SetLinkColor>(AValue);
    ShowLink();
}

void TQUNDbUrlLabel::SetVisitedColor(TColor AValue) {
    Write<&TQUNUrlLabel::SetVisitedColor>(AValue);
    ShowLink();
}

void TQUNDbUrlLabel::ShowLink() {
    Font()->SetStyle(TheModel().Font()->Style());
    Font()->SetColor(TheModel().Font()->Color());
}

void TQUNDbUrlLabel::Click() {
    TheModel().Click();
    ShowLink();
    TQUNCustomDBLabel::Click();
}

// ---- metaclasses ----

IMPLEMENT_METACLASS(TQUNCustomDBLabel, TQUNCustomLabel,
    .Property("DataSource", &TQUNCustomDBLabel::DataSource, &TQUNCustomDBLabel::SetDataSource)
    .Property("DataField", &TQUNCustomDBLabel::DataField, &TQUNCustomDBLabel::SetDataField))

IMPLEMENT_METACLASS(TQUNDBLabel, TQUNCustomDBLabel,
    .Property("Caption", &TQUNDBLabel::Caption, &TQUNDBLabel::SetCaption)
    .Stored(&TQUNCustomDBLabel::IsValueStored))

IMPLEMENT_METACLASS(TQUNDbDateTimeLabel, TQUNCustomDBLabel,
    .Property("DateTime", &TQUNDbDateTimeLabel::Read<&TQUNDateTimeLabel::DateTime>,
              &TQUNDbDateTimeLabel::Write<&TQUNDateTimeLabel::SetDateTime>)
    .Stored(&TQUNCustomDBLabel::IsValueStored)
    .Property("Kind", &TQUNDbDateTimeLabel::Read<&TQUNDateTimeLabel::Kind>,
              &TQUNDbDateTimeLabel::Write<&TQUNDateTimeLabel::SetKind>, dtkDateTime))

IMPLEMENT_METACLASS(TQUNDbUrlLabel, TQUNCustomDBLabel,
    .Property("Caption", &TQUNDbUrlLabel::Caption, &TQUNDbUrlLabel::SetCaption)
    .Stored(&TQUNCustomDBLabel::IsValueStored)
    .Property("URL", &TQUNDbUrlLabel::URL, &TQUNDbUrlLabel::SetURL)
    .Property("Visited", &TQUNDbUrlLabel::Visited, &TQUNDbUrlLabel::SetVisited, false)
    .Property("LinkColor", &TQUNDbUrlLabel::LinkColor, &TQUNDbUrlLabel::SetLinkColor, clBlue)
    .Property("VisitedColor", &TQUNDbUrlLabel::VisitedColor, &TQUNDbUrlLabel::SetVisitedColor, clPurple))

} // namespace QUNLYXDBLabels

QUN_CLASS_REF(QUNLYXDBLabels, TQUNCustomDBLabel)
QUN_CLASS_REF(QUNLYXDBLabels, TQUNDBLabel)
QUN_CLASS_REF(QUNLYXDBLabels, TQUNDbDateTimeLabel)
QUN_CLASS_REF(QUNLYXDBLabels, TQUNDbUrlLabel)
