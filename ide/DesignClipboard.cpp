#include "DesignClipboard.h"
#include "FormTree.h"

#include "rtl/ObjectText.h"

#include <algorithm>
#include <map>
#include <set>

namespace QunlyxIde {

namespace {

TStoredObject* FindStored(TStoredObject& object, const String& name) {
    if (SameText(object.Name, name)) return &object;
    for (TStoredObject& child : object.Children)
        if (TStoredObject* found = FindStored(child, name)) return found;
    return nullptr;
}

bool Holds(const TComponent* outer, const TComponent* inner) {
    const auto* control = dynamic_cast<const TControl*>(inner);
    for (const TControl* p = control ? control->Parent() : nullptr; p; p = p->Parent())
        if (p == outer) return true;
    return false;
}

String Trimmed(const String& s) {
    const size_t start = s.find_first_not_of(" \t\r\n");
    return start == String::npos ? String() : s.substr(start);
}

bool StartsWithWord(const String& s, const char* word) {
    const String w(word);
    return s.size() > w.size() && SameText(s.substr(0, w.size()), w) && (s[w.size()] == ' ' || s[w.size()] == '\t');
}

// What the pasted text says of itself, where it says it.
String Where(const TStoredObject& object) {
    return "the pasted text, line " + IntToStr(object.Line) + ": " + object.Name + " (" + object.ClassName + ")";
}

class TPaste {
public:
    TPaste(const std::vector<TClass>& Classes, const TStoredObject& Form) : FClasses(Classes) { Take(Form); }

    TClass ClassOf(const String& name) const {
        for (TClass c : FClasses)
            if (SameText(c->ClassName(), name)) return c;
        return GetClass(name);
    }

    // Names of the pasted objects that are free on the form stay theirs, so that only those
    // that are taken are named afresh, after all of these.
    void Reserve(TStoredObject& object) {
        if (!object.Name.empty() && !FTaken.count(UpperCase(object.Name))) {
            FTaken.insert(UpperCase(object.Name));
            FKept.insert(&object);
        }
        for (TStoredObject& child : object.Children) Reserve(child);
    }

    // The object and what it holds, checked and renamed; true when it is a control.
    bool Prepare(TStoredObject& object) {
        const TClass c = ClassOf(object.ClassName);
        if (!c || !c->InheritsFrom(&TComponent::Class()))
            throw EClassNotFound(Capitalised(Where(object)) + " is of a class no loaded package offers; nothing is pasted");
        if (c->InheritsFrom(&TCustomForm::Class()))
            throw EComponentError(Capitalised(Where(object)) + " is a form, which cannot go on a form; nothing is pasted");
        Rename(object, c);
        for (TStoredObject& child : object.Children) Prepare(child);
        return c->InheritsFrom(&TControl::Class());
    }

    // A reference from one pasted component to another follows the other's new name.
    void FollowRenames(TStoredObject& object) const {
        for (TStoredProperty& prop : object.Properties) {
            if (prop.Type != vaIdent) continue;
            const auto it = FRenamed.find(UpperCase(prop.Ident));
            if (it == FRenamed.end()) continue;
            prop.Ident = it->second;
            prop.Value = {static_cast<Byte>(vaIdent), static_cast<Byte>(prop.Ident.size())};
            prop.Value.insert(prop.Value.end(), prop.Ident.begin(), prop.Ident.end());
        }
        for (TStoredObject& child : object.Children) FollowRenames(child);
    }

private:
    static String Capitalised(String s) {
        if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        return s;
    }
    void Take(const TStoredObject& object) {
        if (!object.Name.empty()) FTaken.insert(UpperCase(object.Name));
        for (const TStoredObject& child : object.Children) Take(child);
    }
    void Rename(TStoredObject& object, TClass c) {
        // An object that the form reader would take as the form's own (inherited, inline) is a
        // new component here.
        object.Prefix.clear();
        object.Flags = {};
        if (object.Name.empty() || FKept.count(&object)) return;
        {
            String base = c->ClassName();
            if (base.size() > 1 && (base[0] == 'T' || base[0] == 't')) base = base.substr(1);
            int n = 1;
            while (FTaken.count(UpperCase(base + IntToStr(n)))) ++n;
            const String fresh = base + IntToStr(n);
            FRenamed[UpperCase(object.Name)] = fresh;
            object.Name = fresh;
        }
        FTaken.insert(UpperCase(object.Name));
    }

    const std::vector<TClass>& FClasses;
    std::set<String> FTaken;
    std::set<const TStoredObject*> FKept;
    std::map<String, String> FRenamed;
};

// The objects of the text; a whole form file (its root's class named after its name, as the
// designer names a form's class, or a form class) gives its components.
std::vector<TStoredObject> ReadObjects(const String& text, const TPaste& paste) {
    const String start = Trimmed(text);
    if (!StartsWithWord(start, "object") && !StartsWithWord(start, "inherited") && !StartsWithWord(start, "inline"))
        throw EParserError("The pasted text holds no components: it does not begin with \"object\"");
    // The objects go inside one of their own, on the text's first line, so that the lines the
    // parser and the reader name are the text's.
    const String wrapped = "object Clipboard: TClipboard " + text + "\nend\n";
    TMemoryStream binary;
    try {
        TMemoryStream source(std::vector<Byte>(wrapped.begin(), wrapped.end()));
        ObjectTextToBinary(source, binary);
    } catch (const EParserError& e) {
        String message = e.Message();
        if (!message.empty()) message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
        throw EParserError("The pasted text, " + message + "; nothing is pasted");
    }
    std::vector<int> lines = FormTextLines(text);
    lines.insert(lines.begin(), 1);
    std::vector<TStoredObject> objects = ReadFormTree(binary, lines).Children;
    if (objects.size() == 1) {
        const TStoredObject& only = objects.front();
        const TClass c = paste.ClassOf(only.ClassName);
        const bool designedForm = !c && SameText(only.ClassName, "T" + only.Name);
        if (designedForm || (c && c->InheritsFrom(&TCustomForm::Class()))) {
            std::vector<TStoredObject> inner = only.Children;
            return inner;
        }
    }
    return objects;
}

} // namespace

std::vector<TComponent*> Outermost(const TFormDocument& Document, const std::vector<TComponent*>& Components) {
    std::vector<TComponent*> outermost;
    for (TComponent* c : Document.Components()) {
        if (std::find(Components.begin(), Components.end(), c) == Components.end()) continue;
        const bool held = std::any_of(Components.begin(), Components.end(),
                                      [c](const TComponent* other) { return other != c && Holds(other, c); });
        if (!held) outermost.push_back(c);
    }
    return outermost;
}

String ComponentsText(const TFormDocument& Document, const std::vector<TComponent*>& Components) {
    TStoredObject form = FormTreeOf(Document);
    String text;
    for (TComponent* c : Outermost(Document, Components))
        if (const TStoredObject* stored = FindStored(form, c->Name()); stored && stored != &form) text += FormTreeText(*stored);
    return text;
}

TComponent* PasteTarget(const TFormDocument& Document, const std::vector<TComponent*>& Selection) {
    if (Selection.size() == 1 && TakesControls(Selection.front())) return Selection.front();
    for (TComponent* c : Selection)
        if (const auto* control = dynamic_cast<const TControl*>(c); control && control->Parent())
            return control->Parent();
    return Document.Root();
}

TPasted PasteComponents(const TFormDocument& Document, const String& Text, const TComponent* Container,
                        const std::vector<TClass>& Classes) {
    TStoredObject form = FormTreeOf(Document);
    TPaste paste(Classes, form);
    std::vector<TStoredObject> objects = ReadObjects(Text, paste);
    if (objects.empty()) throw EParserError("The pasted text holds no components; nothing is pasted");
    if (!Container) Container = Document.Root();
    if (Container != Document.Root() && !TakesControls(Container))
        throw EComponentError(Container->Name() + " (" + Container->ClassName() +
                              ") cannot hold other controls; nothing is pasted");
    TStoredObject* target = Container == Document.Root() ? &form : FindStored(form, Container->Name());
    if (!target) throw EComponentError("The form has no component named " + QuotedStr(Container->Name()));
    for (TStoredObject& object : objects) paste.Reserve(object);
    std::vector<bool> controls;
    for (TStoredObject& object : objects) controls.push_back(paste.Prepare(object));
    TPasted pasted;
    std::vector<TStoredObject> others;
    for (size_t i = 0; i < objects.size(); ++i) {
        paste.FollowRenames(objects[i]);
        pasted.Names.push_back(objects[i].Name);
        (controls[i] ? target->Children : others).push_back(std::move(objects[i]));
    }
    // Only now, as the target may be one of the form's own children, which this moves.
    for (TStoredObject& other : others) form.Children.push_back(std::move(other));
    // Read back as the form it makes, so that what the reader refuses is refused here and
    // what the caller gets is the canonical text.
    const String text = FormTreeText(form);
    try {
        pasted.FormText = TFormDocument::Read(Document.FileName(), text, Classes)->Text();
    } catch (const Exception& e) {
        throw EComponentError("The pasted components cannot be placed: " + e.Message() + "; nothing is pasted");
    }
    return pasted;
}

} // namespace QunlyxIde
