// FormPage: one form open in the designer window, as a tab of its own.
//
// A page has its own design session (the form, its selection, its undo history) and its own
// surface. The host designs one form at a time, the shown tab's: a page that is not shown keeps
// its form to itself (Park) and hands it back to the host when it is shown again (Show), so the
// session's commands always act on the shown form. Its session defers saving: the form's
// changes stay in memory until the window saves them.
#pragma once

#include "FormSurface.h"
#include "Session.h"

#include <QScrollArea>

class QLabel;

namespace QunlyxIde {

class TFormPage : public QScrollArea {
public:
    TFormPage(THost& Host, std::ostream& Out, TFormSurface::TIconOf IconOf, TFormSurface::TDropClass DropClass,
              QWidget* Parent);
    ~TFormPage() override;

    TSession& Session() { return FSession; }
    TFormSurface* Surface() const { return FSurface; }
    // The page's form, shown or parked; nullptr when it has none yet.
    TFormDocument* Document() const { return FParked ? FParked.get() : FShown ? FSession.Document() : nullptr; }
    bool Shown() const { return FShown; }
    void Show();
    void Park();
    // Lets go of the shown form, with nothing selected and nothing to undo.
    void CloseForm();

    // Brings the surface in line with the session (after a command, an undo, another form).
    void Sync();
    // A change made in the window rather than by a command: it goes into the history as a
    // command does, so that undo takes it back; Step names it for the Edit menu.
    void NoteEdit(const String& Step = {});
    // Whether the form has changes its file does not hold, as last seen while it was shown.
    bool Unsaved() const { return FUnsaved; }
    // The form file's name without its folder ("Demo.dfm"), or "Untitled".
    QString FileTitle() const;

private:
    THost& FHost;
    TSession FSession;
    TFormSurface* FSurface;
    QWidget* FFrame;
    QLabel* FCaption;
    std::unique_ptr<TFormDocument> FParked;
    bool FShown = false;
    bool FUnsaved = false;
    TFormDocument* FSynced = nullptr;
    // The form's text after the last change the page knows of: the state an edit in the window
    // leaves in the history.
    String FKnownText;
};

} // namespace QunlyxIde
