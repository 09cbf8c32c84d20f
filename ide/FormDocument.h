// FormDocument: a designed form kept in a text form file (.dfm).
//
// The file holds one root, "object Form1: TForm1", and the components dropped on it. The root's
// class is the one the developer named; as the IDE makes a class for every form it designs, the
// document makes a class of that name deriving from TForm, with a published field for each
// component the file names, and builds the root from it without its stored layout (the file is
// the layout). Reading goes text -> binary -> TReader; every component is designing, and event
// handler names become the designer's design-time handlers. Writing is TTextWriter -> text, the
// class library's canonical form (published order, defaults left out), so a form read and written
// unchanged gives the same bytes back.
//
// A document sets the database folder (DatabaseFolder) to its file's folder before it builds the
// form, so the form's datasets find their database files beside the form file.
//
// A file is saved by way of a file beside it that then replaces it, so an error leaves the old
// file whole. A file that cannot be read is an exception naming the file and the line (for what
// the reader objects to, the line of the object or property it was reading) and the reason, and
// no document is made.
#pragma once

#include "FormDesigner.h"
#include "rtl/Filer.h"
#include "vcl/Forms.h"

#include <optional>

namespace QunlyxIde {

class TDesignRootClass;

class TFormDocument {
public:
    // An empty form, Form1 of class TForm1, to be saved as FileName.
    explicit TFormDocument(String FileName);
    ~TFormDocument();
    TFormDocument(const TFormDocument&) = delete;
    TFormDocument& operator=(const TFormDocument&) = delete;

    // Reads the file; Classes are the component classes the IDE knows (its palette), which the
    // file may name besides those the class library registers.
    static std::unique_ptr<TFormDocument> Open(const String& FileName, const std::vector<TClass>& Classes);
    // The same for a text already read; FileName names it in errors and is where it saves.
    static std::unique_ptr<TFormDocument> Read(const String& FileName, const String& Text,
                                               const std::vector<TClass>& Classes);

    const String& FileName() const { return FFileName; }
    TForm* Root() const { return FRoot.get(); }
    const TFormDesignerRef& Designer() const { return FDesigner; }
    TFormDesigner& FormDesigner() const { return static_cast<TFormDesigner&>(*FDesigner); }

    // The form in its canonical text form.
    String Text() const;
    // The form as TWriter stores it, of which Text is the text form.
    std::vector<Byte> Binary() const;
    // Writes the text to FileName (or to the document's file); a new name becomes the document's.
    // A file that cannot be written keeps what it had, and the error says so.
    void Save(const String& FileName = {});
    // Saves Text, which the caller has just had from Text(), to the document's file, so that a
    // change that needs the text for more than the file writes the form once.
    void SaveText(const String& Text);
    // Raises what Save would raise for a read-only file or a folder the user may not write in,
    // so that a change can be refused before it is made.
    void CheckSavable() const;
    // Whether the form's text differs from what was last read or saved.
    bool Changed() const { return Text() != FSavedText; }
    // The text last read or saved, for a caller that has the form's text at hand already.
    const String& SavedText() const { return FSavedText; }

    // The component of that name (the form's own name gives the form); EComponentError if none.
    TComponent* Find(const String& Name) const;
    // Drops a new component of the class, named as the IDE names it (or Name), inside Parent
    // (a control that takes controls, see TakesControls; nullptr: the form) at Left, Top when
    // given. Any other parent is an EComponentError naming both, and nothing is added.
    TComponent* Add(TClass ComponentClass, const String& Name = {}, TComponent* Parent = nullptr,
                    const std::optional<std::pair<Longint, Longint>>& At = std::nullopt);
    // Deletes the component and whatever it holds.
    void Remove(const String& Name);
    // Every component of the form, in creation order.
    std::vector<TComponent*> Components() const;

private:
    TFormDocument(String FileName, const String& ClassName);
    void Write(const String& Target, const String& Text);

    String FFileName;
    std::unique_ptr<TDesignRootClass> FClass;
    std::unique_ptr<TForm> FRoot;
    TFormDesignerRef FDesigner;
    String FSavedText;
};

// Whether controls may be placed inside the component, as the designer places them on a drop or
// an add: a windowed control whose style says it accepts controls (the form, a panel, a tab
// sheet), not an edit or a button, though they too are windowed.
bool TakesControls(const TComponent* Component);

// Reads past the value at the reader's position, whatever its tag.
void SkipFormValue(TReader& Reader);

// The line numbers of a text form's objects and properties, in the order the binary form lists
// them (a collection's items are part of their property).
std::vector<int> FormTextLines(const String& Text);

// The error again, of the same kind, told of the form file it came from: "Line 2, column 13: x"
// becomes "bad.dfm, line 2, column 13: x", as every command names the file it read.
[[noreturn]] void RethrowForFile(const Exception& E, const String& FileName);

} // namespace QunlyxIde
