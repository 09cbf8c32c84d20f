#include "QUNLYXDBLabels.h"
#include "QUNLYXClassRefDefs.h"

using namespace QUNLYXLabels;

namespace QUNLYXDBLabels {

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

IMPLEMENT_METACLASS(TQUNCustomDBLabel, TQUNCustomLabel, .With(QUNLYXDBBound::PublishDataLink))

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
