// DesignClipboard: the designer's Cut, Copy and Paste, as the text a form file holds.
//
// What is copied is the selected components' text form, each object written exactly as the
// form file writes it (TWriter's canonical form, what it holds with it), one after the other;
// a selected component inside another selected one goes with that one and is not written
// twice. Pasting reads such a text, or any run of objects cut out of a form file (also a whole
// form file, whose components are taken), into the form:
// - a component whose name the form already has, or an earlier pasted one has, is named as
//   the designer names a new one of its class; a pasted component's reference to another
//   pasted one (a DataSource, a FocusControl) follows it to its new name;
// - controls land in the container given, the others on the form, with the properties they
//   had, positions included;
// - a class no loaded package offers, a form, or text that is no objects is an error that
//   names what was wrong and where, and the form is unchanged.
// Paste hands back the whole form's new text, for the caller to take as one step; nothing here
// changes the document.
#pragma once

#include "FormDocument.h"

namespace QunlyxIde {

// The components' text form, for the clipboard; the form itself is never one of them.
String ComponentsText(const TFormDocument& Document, const std::vector<TComponent*>& Components);

struct TPasted {
    String FormText;             // the form with the pasted components, in canonical form
    std::vector<String> Names;   // the pasted components (the outermost ones), as named now
};

// The form with the components of Text in Container (a control that takes controls, or the
// form); Classes are the palette's.
TPasted PasteComponents(const TFormDocument& Document, const String& Text, const TComponent* Container,
                        const std::vector<TClass>& Classes);

// Where a paste goes with this selection: a selected container, else the container of the
// first selected control, else the form.
TComponent* PasteTarget(const TFormDocument& Document, const std::vector<TComponent*>& Selection);

// The outermost of the components: those none of the others holds (by parent), in the form's
// creation order; the form itself left out.
std::vector<TComponent*> Outermost(const TFormDocument& Document, const std::vector<TComponent*>& Components);

} // namespace QunlyxIde
