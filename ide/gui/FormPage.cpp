#include "FormPage.h"

#include "qt/QtGraphics.h"
#include "rtl/TypInfo.h"

#include <QLabel>
#include <QVBoxLayout>

#include <filesystem>

namespace QunlyxIde {

namespace {

String CaptionOf(const TComponent* form) {
    if (const TPropInfo* prop = GetPropInfo(form, "Caption"); prop && IsStringKind(prop->PropType()->Kind))
        return GetStrProp(form, prop);
    return form->Name();
}

} // namespace

TFormPage::TFormPage(THost& Host, std::ostream& Out, TFormSurface::TIconOf IconOf, TFormSurface::TDropClass DropClass,
                     QWidget* Parent)
    : QScrollArea(Parent), FHost(Host), FSession(Host, Out, false) {
    FSession.SetDeferredSave(true);
    setObjectName("FormArea");
    setBackgroundRole(QPalette::Dark);
    FFrame = new QWidget;
    FFrame->setObjectName("FormFrame");
    auto* frameLayout = new QVBoxLayout(FFrame);
    frameLayout->setContentsMargins(3, 3, 3, 3);
    frameLayout->setSpacing(0);
    FCaption = new QLabel(FFrame);
    FCaption->setObjectName("FormCaption");
    FCaption->setAutoFillBackground(true);
    FCaption->setBackgroundRole(QPalette::Highlight);
    FCaption->setForegroundRole(QPalette::HighlightedText);
    FCaption->setContentsMargins(4, 2, 4, 2);
    frameLayout->addWidget(FCaption);
    FSurface = new TFormSurface(std::move(IconOf), std::move(DropClass), FFrame);
    frameLayout->addWidget(FSurface);
    FFrame->setAutoFillBackground(true);
    FFrame->setBackgroundRole(QPalette::Window);
    setWidget(FFrame);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// The surface shares the session's selection and shows the form: it lets go of both before
// they go, and a shown form goes with its page.
TFormPage::~TFormPage() {
    FSurface->OnSelectionChanged = nullptr;
    FSurface->SetDocument(nullptr);
    if (FShown) FHost.SetDocument(nullptr);
}

void TFormPage::Show() {
    if (FShown) return;
    FShown = true;
    if (FParked) FHost.SetDocument(std::move(FParked));
    else FHost.SetDocument(nullptr);
}

void TFormPage::Park() {
    if (!FShown) return;
    FUnsaved = FSession.Unsaved();
    FParked = FHost.TakeDocument();
    FShown = false;
}

void TFormPage::CloseForm() {
    FSurface->SetDocument(nullptr);
    FSynced = nullptr;
    FSession.SelectionModel().Clear();
    FSession.History().Clear();
    if (FShown) FHost.SetDocument(nullptr);
    FParked.reset();
    FUnsaved = false;
}

void TFormPage::Sync() {
    if (!FShown) return;
    TFormDocument* document = FSession.Document();
    if (document != FSynced) {
        FSynced = document;
        FSurface->SetDocument(document, &FSession.SelectionModel());
    } else {
        FSurface->Refresh();
    }
    FCaption->setText(document ? QtGraphics::ToQString(CaptionOf(document->Root())) : QString());
    FFrame->adjustSize();
    FKnownText = document ? document->Text() : String();
    FUnsaved = document && FSession.Unsaved(FKnownText);
}

void TFormPage::NoteEdit(const String& Step) {
    TFormDocument* document = FShown ? FSession.Document() : nullptr;
    if (!document) return;
    const String text = document->Text();
    if (text != FKnownText && !FKnownText.empty()) FSession.RecordEdit(FKnownText, text, Step);
    FKnownText = text;
    FUnsaved = FSession.Unsaved(text);
}

QString TFormPage::FileTitle() const {
    const TFormDocument* document = Document();
    if (!document) return "Untitled";
    return QtGraphics::ToQString(std::filesystem::path(document->FileName()).filename().string());
}

} // namespace QunlyxIde
