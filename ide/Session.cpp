#include "Session.h"

#include "CommandSyntax.h"
#include "FormChange.h"
#include "db/DB.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <iostream>
#include <set>

namespace QunlyxIde {

namespace {

// The file a class's code lives in, as the dynamic loader has it.
String ModuleFileOf(TClass cls) {
    Dl_info info;
    if (!dladdr(cls->ModuleAddress(), &info) || !info.dli_fname) return {};
    return std::filesystem::path(info.dli_fname).filename().string();
}

} // namespace

std::vector<String> SplitCommandLine(const String& Line) {
    std::vector<String> words;
    String word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < Line.size(); ++i) {
        const char c = Line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < Line.size() && (Line[i + 1] == '"' || Line[i + 1] == '\\')) word += Line[++i];
            else if (c == '"') quoted = false;
            else word += c;
        } else if (c == '"') {
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) throw EConvertError("The quote is not closed in " + QuotedStr(Line));
    if (inWord) words.push_back(word);
    return words;
}

TSession::TSession(THost& Host, std::ostream& Out, bool Json, TCommandSource Source)
    : FHost(Host), FOut(Out), FJson(Json), FSource(Source) {}

const std::vector<String>& TSession::CommandNames() {
    static const std::vector<String> names = [] {
        std::vector<String> all;
        for (const TCommandSyntax& c : ShellSyntax()) all.push_back(c.Name);
        std::sort(all.begin(), all.end());
        return all;
    }();
    return names;
}

const char* TSession::Help() {
    static const String text = [] {
        std::vector<const TCommandSyntax*> commands;
        for (const TCommandSyntax& c : ShellSyntax()) commands.push_back(&c);
        return HelpOf(commands, 36) +
               "  quit, exit                        end the session (so does the end of the input, Ctrl-D)\n"
               "an argument that starts with -- goes after a -- that ends the options\n";
    }();
    return text.c_str();
}

TFormDocument& TSession::Form() const {
    if (!Document()) throw EInvalidOperation("No form is open: open FILE or new FILE first");
    return *Document();
}

std::vector<TPersistent*> TSession::Components(const std::vector<String>& Names) const {
    const std::vector<String> names = Names.empty() ? FSelection.Names() : Names;
    if (names.empty()) throw EInvalidOperation("Nothing is selected: name the components, or select them first");
    std::vector<TPersistent*> components;
    for (const String& name : names) components.push_back(Form().Find(name));
    return components;
}

std::vector<String> TSession::Select(const std::vector<String>& Names) {
    std::vector<String> names;
    std::vector<TComponent*> components;
    for (const String& n : Names) {
        components.push_back(Form().Find(n));
        names.push_back(components.back()->Name());
    }
    FSelection.Set(components);
    return names;
}

String TSession::Remove(const String& Name) {
    const String name = Form().Find(Name)->Name();
    Form().Remove(name);  // the selection lets go of what it took
    FSelection.Flush();
    return name;
}

void TSession::OpenOrCreate(const String& FileName) {
    if (std::filesystem::exists(FileName)) Open(FileName);
    else Create(FileName);
}

void TSession::Open(const String& FileName) { Take(TFormDocument::Open(FileName, FHost.PaletteClasses())); }

// The save replaces a file of that name in one step, so a form that cannot be written leaves
// the old file as it was.
void TSession::Create(const String& FileName) {
    auto document = std::make_unique<TFormDocument>(FileName);
    document->Save();
    Take(std::move(document));
}

// Another form: nothing selected on it yet, and nothing of the last one to undo.
void TSession::Take(std::unique_ptr<TFormDocument> Document) {
    FSelection.Clear();
    FFileText = Document->SavedText();
    FHost.SetDocument(std::move(Document));
    FHistory.Clear();
    KnowPresent(this->Document()->SavedText());
}

const String& TSession::PresentText() {
    if (FPresentOf != &Form()) KnowPresent(Form().Text());
    return FPresent;
}

void TSession::Save(const String& FileName) {
    Form().Save(FileName);
    FFileText = Form().SavedText();
}

// A form the writer refuses has changes that cannot be saved.
bool TSession::Unsaved() const {
    if (!Document()) return false;
    try {
        return Document()->Text() != FFileText;
    } catch (const EFilerError&) {
        return true;
    }
}

void TSession::SaveIfChanged(int ModifiedBefore) {
    TFormDocument* document = Document();
    if (!document) return;
    // A form the writer refuses (a value it cannot store) is as unsaved as one the file
    // refuses; either way the file keeps the form as it was, so the form in memory goes back to
    // it: otherwise the next command that saves would write this change along with its own,
    // unasked, or fail on it for ever.
    // Deferred, the writer is asked all the same, and Execute takes the form back to before the
    // command.
    try {
        const String& text = PresentText();
        if (FDeferredSave) return;
        if (text == document->SavedText() && document->FormDesigner().ModifiedCount() == ModifiedBefore) return;
        document->SaveText(text);
        FFileText = document->SavedText();
    } catch (const EInOutError& e) {
        TakeBack(FFileText);
        throw EInOutError(e.Message() + ", and the change is taken back");
    } catch (const EFilerError& e) {
        if (!FDeferredSave) TakeBack(FFileText);
        throw EWriteError(e.Message() + "; the change is taken back");
    }
}

void TSession::TakeBack(const String& Text) {
    const TFormDocument& document = Form();
    const std::vector<String> selected = FSelection.Names();
    FHost.SetDocument(TFormDocument::Read(document.FileName(), Text, FHost.PaletteClasses()));
    KnowPresent(Form().SavedText());
    FSelection.Rebind(*Form().Root(), selected);
}

bool MayChangeForm(const String& command) {
    const TCommandSyntax* syntax = FindSyntax(ShellSyntax(), command);
    return syntax && syntax->ChangesForm;
}

namespace {

String CommandText(const std::vector<String>& args) {
    String text;
    for (const String& a : args) {
        if (!text.empty()) text += ' ';
        if (!a.empty() && a.find_first_of(" \t\"\\") == String::npos) {
            text += a;
            continue;
        }
        text += '"';
        for (char c : a) text += (c == '"' || c == '\\') ? String("\\") + c : String(1, c);
        text += '"';
    }
    return text;
}

} // namespace

void TSession::Execute(const std::vector<String>& Args) {
    if (Args.empty()) return;
    std::optional<String> before;
    if (Document() && MayChangeForm(Args[0])) {
        // A form that cannot be saved is refused before the command changes it, unless it is
        // saved later (perhaps under another name).
        if (!FDeferredSave) Document()->CheckSavable();
        before = PresentText();
    }
    FArguments.clear();
    FSelected = FSelection.Names();
    // A command that failed half-way may still have changed the form; that too can be undone.
    // One that left the form with what its file cannot hold is taken back instead, so that the
    // history only ever holds forms that can be written.
    const auto remember = [&] {
        if (!before || !Document()) return;
        try {
            const String& after = PresentText();
            if (after != *before) Record(*before, after, Args[0], CommandText(Args));
        } catch (const EFilerError&) {
            TakeBack(FDeferredSave ? *before : FFileText);
        }
    };
    std::optional<TResult> result;
    try {
        result = Run(Args);
    } catch (...) {
        remember();
        throw;
    }
    remember();
    // Only now, with the form that has the change saved: a command that fails shows its error only.
    result->Print(FOut, FJson);
}

void TSession::Record(const String& Before, const String& After, const String& Verb, const String& Command,
                      const String& Name) {
    const TTextDelta change = TTextDelta::Between(Before, After);
    std::vector<String> changed = ChangedComponents(Before, After, change);
    const TCommandSyntax* syntax = Verb.empty() ? nullptr : FindSyntax(ShellSyntax(), Verb);
    String name = Name;
    if (name.empty() && syntax && syntax->StepName) {
        const std::vector<String> added = AddedComponents(change), removed = AddedComponents(change.Inverse());
        name = syntax->StepName({FArguments, FSelected, added, removed});
    } else if (name.empty()) {
        name = "change " + (changed.size() == 1 ? changed[0] : std::to_string(changed.size()) + " components") +
               (Verb.empty() ? " in the designer" : "");
    }
    FHistory.Record(Before, After, TUndoStep{std::move(name), std::move(changed), Command});
}

void TSession::RecordEdit(const String& Before, const String& After, const String& Name) {
    FArguments.clear();
    FSelected.clear();
    Record(Before, After, {}, "an edit in the designer window", Name.empty() ? DescribeChange(Before, After).Name : Name);
    if (Document()) KnowPresent(After);
}

// The file first: a step that cannot be saved leaves the form as it was, in memory too.
void TSession::Restore(const String& Text) {
    std::unique_ptr<TFormDocument> document = TFormDocument::Read(Form().FileName(), Text, FHost.PaletteClasses());
    if (!FDeferredSave) {
        document->SaveText(document->SavedText());
        FFileText = document->SavedText();
    }
    const std::vector<String> selected = FSelection.Names();
    FHost.SetDocument(std::move(document));
    KnowPresent(Form().SavedText());
    FSelection.Rebind(*Form().Root(), selected);
}

bool TSession::Undo() {
    const auto state = FHistory.Undo(PresentText());
    if (!state) return false;
    try {
        Restore(state->Text);
    } catch (...) {
        // The step goes back where it was, so that the next undo takes this one again.
        FHistory.Redo(state->Text);
        throw;
    }
    FLastStep = state->Step;
    return true;
}

bool TSession::Redo() {
    const auto state = FHistory.Redo(PresentText());
    if (!state) return false;
    try {
        Restore(state->Text);
    } catch (...) {
        FHistory.Undo(state->Text);
        throw;
    }
    FLastStep = state->Step;
    return true;
}

TResult TSession::Run(const std::vector<String>& Args) {
    const String& command = Args[0];
    const TCommandSyntax* found = FindSyntax(ShellSyntax(), command);
    if (!found) {
        // A command of the command line that the shell does not have is no slip of the fingers.
        if (FindSyntax(CommandLineSyntax(), command))
            throw EUsageError(QuotedStr(command) + " is not a command of the shell: run qunlyx-ide " + command +
                              " outside it (help lists the shell's commands)");
        throw EUsageError(UnknownCommandMessage(command, CommandNames(), "help"));
    }
    TCommandSyntax syntax = *found;
    if (FSource == TCommandSource::CommandLine && syntax.FileUsage) syntax.Usage = syntax.FileUsage;
    const String prefix = FSource == TCommandSource::Shell ? "" : "qunlyx-ide ";
    const TArguments o = ParseArguments(syntax, prefix, Args, 1);
    const std::vector<String>& p = o.Positional;
    // The components named before the command's own arguments; none: the selection, which a
    // single command never has.
    if (syntax.NamesOrSelection && p.size() == syntax.MinArguments && FSelection.Empty())
        ThrowUsage(FSource == TCommandSource::Shell ? "nothing is selected: name the components, or select them first"
                                                    : "",
                   UsageLine(prefix, syntax));
    TFormDocument* document = Document();
    const int modifiedBefore = document ? document->FormDesigner().ModifiedCount() : 0;
    FArguments = p;
    TCommandContext context{*this, o};
    // Any command may change the form; what it leaves is written once, after it. A command that
    // put another form in its place (open, new, undo, redo) wrote that one itself.
    std::optional<TResult> result;
    try {
        result = found->Run(context);
    } catch (...) {
        if (Document() == document) FPresentOf = nullptr;
        throw;
    }
    if (Document() == document) {
        FPresentOf = nullptr;
        SaveIfChanged(modifiedBefore);
    }
    return std::move(*result);
}

// A package takes the packages that came along with it when nothing else requires them; the
// form's components must not lose the code of their classes.
TSession::TLoaded TSession::Load(const String& Package) {
    TPackageManager& packages = FHost.Packages();
    const size_t before = packages.Packages().size();
    const TLoadedPackage& package = packages.Load(Package);
    // What this load brought along: the packages added before the one asked for.
    std::vector<String> along;
    const std::vector<TLoadedPackage>& loaded = packages.Packages();
    for (size_t i = before; i + 1 < loaded.size(); ++i) along.push_back(loaded[i].Name);
    return {package, along};
}

std::vector<String> TSession::Unload(const String& Package) {
    TPackageManager& packages = FHost.Packages();
    std::set<String> leaving;
    for (const TLoadedPackage* p : packages.UnloadOrder(Package)) leaving.insert(std::filesystem::path(p->FileName).filename().string());
    // The host is built on the class library and its data access, so their code stays however
    // often they are unloaded.
    leaving.erase(ModuleFileOf(&TComponent::Class()));
    leaving.erase(ModuleFileOf(&TDataSet::Class()));
    std::vector<TComponent*> inUse;
    if (Document()) inUse = Document()->Components();
    for (int i = 0; i < FHost.Form()->ComponentCount(); ++i) inUse.push_back(FHost.Form()->Components(i));
    for (TComponent* c : inUse) {
        const String file = ModuleFileOf(c->ClassType());
        if (leaving.count(file))
            throw EPackageError("Package " + Package + " cannot be unloaded: the form's " + c->Name() + " is a " +
                                c->ClassName() + ", whose code is in " + file + "; remove it first");
    }
    std::vector<String> along;
    for (const TLoadedPackage* p : packages.UnloadOrder(Package))
        if (!SameText(p->Name, Package)) along.push_back(p->Name);
    packages.Unload(Package);
    return along;
}

namespace {

// The word being typed is an option's value, or the next plain argument: what that names, as the
// command's entry says, completes it. Options is whether an option may still come.
std::vector<TArgumentKind> NextWordKinds(const TCommandSyntax& Syntax, const std::vector<String>& WordsBefore,
                                         bool& Options) {
    size_t given = 0;
    Options = !Syntax.Verbatim;
    for (size_t i = 1; i < WordsBefore.size(); ++i) {
        const String& word = WordsBefore[i];
        if (Options && word == "--") {
            Options = false;
            continue;
        }
        const auto option = std::find_if(Syntax.Options.begin(), Syntax.Options.end(),
                                         [&](const TOptionSyntax& o) { return Options && word == o.Name; });
        if (option == Syntax.Options.end()) {
            ++given;
            continue;
        }
        if (i + static_cast<size_t>(option->Words) >= WordsBefore.size()) {
            Options = false;
            return {option->Kind};
        }
        i += static_cast<size_t>(option->Words);
    }
    if (Syntax.Arguments.empty() || given >= Syntax.MaxArguments) return {};
    // Components that may be left out may also go on: the names, and what they have.
    if (Syntax.NamesOrSelection) return {TArgumentKind::Component, TArgumentKind::Property};
    return {Syntax.Arguments[std::min(given, Syntax.Arguments.size() - 1)]};
}

} // namespace

bool TSession::CompletesFileName(const std::vector<String>& WordsBefore) {
    const TCommandSyntax* syntax = WordsBefore.empty() ? nullptr : FindSyntax(ShellSyntax(), WordsBefore[0]);
    bool options = false;
    if (!syntax) return false;
    const std::vector<TArgumentKind> kinds = NextWordKinds(*syntax, WordsBefore, options);
    return kinds.size() == 1 && kinds[0] == TArgumentKind::File;
}

// An option of the command may always come, and completes as itself.
std::vector<String> TSession::Completions(const std::vector<String>& WordsBefore) const {
    if (WordsBefore.empty()) return CommandNames();
    const TCommandSyntax* syntax = FindSyntax(ShellSyntax(), WordsBefore[0]);
    if (!syntax) return {};
    bool options = false;
    const std::vector<TArgumentKind> kinds = NextWordKinds(*syntax, WordsBefore, options);
    std::vector<String> words;
    if (options)
        for (const TOptionSyntax& o : syntax->Options) words.push_back(o.Name);
    for (const TArgumentKind kind : kinds) {
        if (kind == TArgumentKind::Class) {
            for (TClass c : FHost.PaletteClasses()) words.push_back(c->ClassName());
        } else if (kind == TArgumentKind::Package) {
            for (const String& p : DefaultDesignPackages()) words.push_back(p);
        } else if (kind == TArgumentKind::LoadedPackage) {
            for (const TLoadedPackage& p : FHost.Packages().Packages()) words.push_back(p.Name);
        } else if (kind == TArgumentKind::Component && Document()) {
            for (const TComponent* c : Document()->Components()) words.push_back(c->Name());
        } else if (kind == TArgumentKind::Property && Document()) {
            std::vector<String> named;
            for (size_t i = 1; i < WordsBefore.size(); ++i)
                for (const TComponent* c : Document()->Components())
                    if (SameText(WordsBefore[i], c->Name())) named.push_back(c->Name());
            try {
                const TPropertyGrid inspector(Components(named), Document()->Designer());
                const std::function<void(const std::vector<TPropertyRow>&, const String&)> add =
                    [&](const std::vector<TPropertyRow>& rows, const String& prefix) {
                        for (const TPropertyRow& r : rows) {
                            words.push_back(prefix + r.Name);
                            add(r.SubProperties, prefix + r.Name + ".");
                        }
                    };
                add(inspector.Rows(), "");
            } catch (const Exception&) {
                // Nothing named or selected yet: only the names complete.
            }
        }
    }
    return words;
}

} // namespace QunlyxIde
