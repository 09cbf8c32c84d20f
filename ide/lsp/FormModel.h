// FormModel: the components a document describes, built as the designer builds them, for the
// answers that need what the Object Inspector knows (a value as shown, a value list).
//
// A document that reads is built whole (TFormDocument::Read, with the database folder its file
// is in), so references, a dataset's fields and the form's methods are there; the build is kept
// until the document's text changes. A document that does not read still has its objects: one
// is then a scratch component of its class, given the properties of its own lines that read,
// each on its own, so one broken value does not hide the others. Failures reading a document
// are the diagnostics' business; here they only make the model smaller.
#pragma once

#include "FormDocument.h"
#include "FormOutline.h"
#include "Host.h"

namespace QunlyxLsp {

using QunlyxIde::THost;

class TFormModel {
public:
    TFormModel(THost& Host, const String& FileName, const TText& Text);
    ~TFormModel();
    TFormModel(const TFormModel&) = delete;
    TFormModel& operator=(const TFormModel&) = delete;

    // Whether the whole document was built (which the first Component does: a form of
    // thousands of components takes a while, and completing a class or a property name needs
    // none of it).
    bool Whole() {
        Build();
        return FDocument != nullptr;
    }
    // The component the object stands for, or nullptr when its class is not known.
    TComponent* Component(const TOutlineObject& Object);
    // A component whose editor for Path offers the values the object's component would: the
    // object's component when the document is built; before that, when those values come from
    // the property's type and the object alone (no reference to another component, no event,
    // no dataset), the object read on its own, so that completing after an edit of a big form
    // does not build it all again.
    TComponent* ValuesSource(const TOutlineObject& Object, const String& Path);
    // The designer the component's Object Inspector rows go through.
    const TFormDesignerRef& DesignerOf(const TComponent* Component) const;
    // A component of the class as it is dropped, whose values are the defaults.
    TComponent* Fresh(TClass Class);
    // The class of the name the host knows (palette, packages, class library), or nullptr.
    TClass FindClass(const String& Name) const;

private:
    TComponent* Scratch(const TOutlineObject& Object);
    bool ValuesOfItsOwn(const TOutlineObject& Object, const String& Path);
    void Build();

    THost& FHost;
    String FFileName;
    bool FBuilt = false;
    const TText& FText;
    std::unique_ptr<QunlyxIde::TFormDocument> FDocument;
    std::unique_ptr<TForm> FScratchForm;
    TFormDesignerRef FScratchDesigner;
    std::map<String, TComponent*> FScratch, FFresh;
};

} // namespace QunlyxLsp
