#include "Session.h"

#include "CommandSyntax.h"
#include "db/DB.h"
#include "designintf/ComponentEditors.h"
#include "InspectorFilter.h"
#include "Json.h"
#include "PackageReport.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>

namespace QunlyxIde {

namespace {

const char* const HelpText =
    "form commands (on the open form, saved to its file after every change):\n"
    "  new FILE [--replace]              start a new form, saved as FILE (which must not exist, or\n"
    "                                    with --replace is replaced once the new form is written)\n"
    "  open FILE                         open a form file\n"
    "  save [FILE]                       save the form (under a new name: from then on)\n"
    "  undo, redo                        take back the last change to the form, or redo it\n"
    "  undo-limit [STEPS]                how many changes undo keeps (100 unless set)\n"
    "  add CLASS [--name NAME] [--parent NAME] [--at LEFT,TOP]\n"
    "                                    drop a component of a palette class on the form\n"
    "                                    (--parent: into a control that takes controls)\n"
    "  remove NAME                       delete a component and what it holds\n"
    "  select NAME...                    select components for inspect, set, values and edit\n"
    "  inspect [NAME...] [--values PROP]... [--filter TEXT] [--modified]\n"
    "                                    the Object Inspector's rows for the components (those\n"
    "                                    whose name holds TEXT; those the form file stores)\n"
    "  set [NAME...] PROP TEXT           type TEXT into a property (PROP may be Font.Name)\n"
    "  get [NAME...] PROP                what the Object Inspector shows for a property\n"
    "  values [NAME...] PROP             the values a property's editor offers\n"
    "  edit [NAME...] PROP [--dialog SCRIPT]\n"
    "                                    run a property's dialog\n"
    "  verbs NAME                        the component editor's verbs\n"
    "  verb NAME INDEX [--dialog SCRIPT] run a verb\n"
    "  dblclick NAME [--dialog SCRIPT]   double-click a component\n"
    "IDE commands:\n"
    "  palette [--pages]                 the palette, page by page (--pages: only the counts)\n"
    "  editors, settings                 as the single commands show them\n"
    "  packages                          the loaded packages, in load order\n"
    "  load PACKAGE, unload PACKAGE      load or unload a design package\n"
    "  echo TEXT                         print the text (for scripts that say what they do)\n"
    "  help                              this text\n"
    "  quit, exit                        end the session (so does the end of the input, Ctrl-D)\n"
    "an argument that starts with -- goes after a -- that ends the options\n";

std::pair<Longint, Longint> ParsePosition(const String& text) {
    const size_t comma = text.find(',');
    try {
        if (comma != String::npos)
            return {StrToInt(Trim(text.substr(0, comma))), StrToInt(Trim(text.substr(comma + 1)))};
    } catch (const EConvertError&) {
    }
    throw EConvertError(QuotedStr(text) + " is not a position LEFT,TOP");
}

// The file a class's code lives in, as the dynamic loader has it.
String ModuleFileOf(TClass cls) {
    Dl_info info;
    if (!dladdr(cls->ModuleAddress(), &info) || !info.dli_fname) return {};
    return std::filesystem::path(info.dli_fname).filename().string();
}

// The datasets of the form that are stored active but did not open (their database is not
// where the form says), with why: the user sees at once what the designer could not show.
std::vector<std::pair<String, String>> UnopenedDataSets(const TForm& Root) {
    std::vector<std::pair<String, String>> unopened;
    for (int i = 0; i < Root.ComponentCount(); ++i)
        if (const auto* dataSet = dynamic_cast<const TDataSet*>(Root.Components(i)); dataSet && !dataSet->LoadError().empty())
            unopened.emplace_back(dataSet->Name(), dataSet->LoadError());
    return unopened;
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

const char* TSession::Help() { return HelpText; }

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
    FHost.SetDocument(std::move(Document));
    FHistory.Clear();
}

void TSession::SaveIfChanged(int ModifiedBefore) {
    TFormDocument* document = Document();
    if (!document) return;
    // A form the writer refuses (a value it cannot store) is as unsaved as one the file
    // refuses; either way the file keeps the form as it was, so the form in memory goes back to
    // it: otherwise the next command that saves would write this change along with its own,
    // unasked, or fail on it for ever.
    try {
        if (!(document->Changed() || document->FormDesigner().ModifiedCount() != ModifiedBefore)) return;
        document->Save();
    } catch (const EInOutError& e) {
        TakeBackToSaved();
        throw EInOutError(e.Message() + ", and the change is taken back");
    } catch (const EFilerError& e) {
        TakeBackToSaved();
        throw EWriteError(e.Message() + "; the change is taken back");
    }
}

void TSession::TakeBackToSaved() {
    const TFormDocument& document = Form();
    const std::vector<String> selected = FSelection.Names();
    FHost.SetDocument(TFormDocument::Read(document.FileName(), document.SavedText(), FHost.PaletteClasses()));
    FSelection.Rebind(*Form().Root(), selected);
}

// Each of these leaves an undo step when it changed the form.
bool MayChangeForm(const String& command) {
    for (const char* c : {"add", "remove", "set", "edit", "verb", "dblclick"})
        if (command == c) return true;
    return false;
}

namespace {

// Holds what a command prints until it is done, so that a result is shown only once the form
// that has it is saved; a command that fails shows only its error.
class THeldOutput {
public:
    explicit THeldOutput(std::ostream& Out) : FOut(Out), FShown(Out.rdbuf(&FHeld)) {}
    ~THeldOutput() { FOut.rdbuf(FShown); }
    THeldOutput(const THeldOutput&) = delete;
    THeldOutput& operator=(const THeldOutput&) = delete;

    void Show() {
        FOut.rdbuf(FShown);
        FOut << FHeld.str();
    }

private:
    std::ostream& FOut;
    std::stringbuf FHeld;
    std::streambuf* FShown;
};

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
    std::optional<TFormSnapshot> before;
    std::optional<THeldOutput> held;
    if (Document() && MayChangeForm(Args[0])) {
        // A form that cannot be saved is refused before the command changes it.
        Document()->CheckSavable();
        before = TFormSnapshot{Document()->Text(), CommandText(Args)};
        held.emplace(FOut);
    }
    // A command that failed half-way may still have changed the form; that too can be undone.
    // One that left the form with what its file cannot hold is taken back instead, so that the
    // history only ever holds forms that can be written.
    const auto remember = [&] {
        if (!before || !Document()) return;
        std::optional<String> after;
        try {
            after = Document()->Text();
        } catch (const EFilerError&) {
            TakeBackToSaved();
            return;
        }
        if (*after != before->Text) FHistory.Record(std::move(*before));
    };
    try {
        Run(Args);
    } catch (...) {
        remember();
        throw;
    }
    remember();
    if (held) held->Show();
}

// The file first: a step that cannot be saved leaves the form as it was, in memory too.
void TSession::Restore(const TFormSnapshot& State) {
    std::unique_ptr<TFormDocument> document = TFormDocument::Read(Form().FileName(), State.Text, FHost.PaletteClasses());
    document->Save();
    const std::vector<String> selected = FSelection.Names();
    FHost.SetDocument(std::move(document));
    FSelection.Rebind(*Form().Root(), selected);
}

bool TSession::Undo() {
    const auto state = FHistory.Undo(TFormSnapshot{Form().Text(), {}});
    if (!state) return false;
    try {
        Restore(*state);
    } catch (...) {
        // The step goes back where it was, so that the next undo takes this one again.
        FHistory.Redo(*state);
        throw;
    }
    FLastStep = state->Command;
    return true;
}

bool TSession::Redo() {
    const auto state = FHistory.Redo(TFormSnapshot{Form().Text(), {}});
    if (!state) return false;
    try {
        Restore(*state);
    } catch (...) {
        FHistory.Undo(*state);
        throw;
    }
    FLastStep = state->Command;
    return true;
}

void TSession::Run(const std::vector<String>& Args) {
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
    const int modifiedBefore = Document() ? Document()->FormDesigner().ModifiedCount() : 0;
    if (command == "help") {
        // A script reads one line per command, so the text goes as one JSON string.
        if (FJson) FOut << "{\"help\": " << JsonQuote(HelpText) << "}\n";
        else FOut << HelpText;
    } else if (command == "palette") {
        FHost.PrintPalette(FOut, FJson, o.Has("--pages"));
    } else if (command == "editors") {
        FHost.PrintEditors(FOut, FJson);
    } else if (command == "settings") {
        FHost.PrintSettings(FOut, FJson);
    } else if (command == "packages") {
        PrintPackages();
    } else if (command == "load") {
        const size_t before = FHost.Packages().Packages().size();
        const TLoadedPackage& package = FHost.Packages().Load(p[0]);
        // What this load brought along: the packages added before the one asked for.
        std::vector<String> along;
        const std::vector<TLoadedPackage>& loaded = FHost.Packages().Packages();
        for (size_t i = before; i + 1 < loaded.size(); ++i) along.push_back(loaded[i].Name);
        if (FJson) {
            TJsonWriter w;
            w.BeginObject().Key("loaded").Value(package.Name).Key("file").Value(package.FileName).Key("cameAlong").BeginArray();
            for (const String& name : along) w.Value(name);
            FOut << w.EndArray().EndObject().Text() << '\n';
        } else {
            FOut << "Loaded " << package.Name << " from " << package.FileName;
            if (!along.empty()) FOut << ", with " << PackageList(along) << ", which it requires";
            FOut << '\n';
        }
    } else if (command == "unload") {
        Unload(p[0]);
    } else if (command == "new" || command == "open") {
        if (command == "new" && !o.Has("--replace") && std::filesystem::exists(p[0]))
            throw EInOutError("File " + p[0] + " already exists; open it, choose another name, or replace it with --replace");
        if (command == "open" && !std::filesystem::exists(p[0])) throw EInOutError("File " + p[0] + " does not exist");
        if (command == "new") Create(p[0]);
        else Open(p[0]);
        TForm* root = Form().Root();
        const auto unopened = UnopenedDataSets(*root);
        if (FJson) {
            FOut << "{\"file\": " << JsonQuote(p[0]) << ", \"form\": " << JsonQuote(root->Name())
                 << ", \"class\": " << JsonQuote(root->ClassName()) << ", \"components\": " << root->ComponentCount();
            if (!unopened.empty()) {
                FOut << ", \"unopened\": [";
                for (size_t i = 0; i < unopened.size(); ++i)
                    FOut << (i ? ", " : "") << "{\"name\": " << JsonQuote(unopened[i].first)
                         << ", \"error\": " << JsonQuote(unopened[i].second) << "}";
                FOut << "]";
            }
            FOut << "}\n";
        } else {
            FOut << (command == "new" ? "Created " : "Opened ") << p[0] << ": " << root->Name() << ": "
                 << root->ClassName() << " with " << root->ComponentCount() << " components\n";
            for (const auto& [name, error] : unopened)
                FOut << "  " << name << " does not open and stays stored active: " << error << "\n";
        }
        return;
    } else if (command == "undo" || command == "redo") {
        if (!(command == "undo" ? Undo() : Redo()))
            throw EInvalidOperation(command == "undo" ? "Nothing to undo" : "Nothing to redo");
        if (FJson) FOut << "{\"" << (command == "undo" ? "undone" : "redone") << "\": " << JsonQuote(FLastStep) << "}\n";
        else FOut << (command == "undo" ? "Undone: " : "Redone: ") << FLastStep << '\n';
        return;
    } else if (command == "undo-limit") {
        if (!p.empty()) {
            const Integer steps = StrToInt(p[0]);
            FHistory.SetLimit(steps < 0 ? 0 : static_cast<size_t>(steps));
        }
        if (FJson) FOut << "{\"undoLimit\": " << FHistory.Limit() << ", \"undo\": " << FHistory.UndoCount() << ", \"redo\": " << FHistory.RedoCount() << "}\n";
        else FOut << "The history keeps " << FHistory.Limit() << " steps; " << FHistory.UndoCount() << " to undo, " << FHistory.RedoCount() << " to redo\n";
        return;
    } else if (command == "save") {
        Form().Save(p.empty() ? String() : p[0]);
        if (FJson) FOut << "{\"saved\": " << JsonQuote(Form().FileName()) << "}\n";
        else FOut << "Saved " << Form().FileName() << '\n';
        return;
    } else if (command == "add") {
        const TClass cls = FHost.FindPaletteClass(p[0]);
        const std::optional<String> parentName = o.Value("--parent"), position = o.Value("--at");
        TComponent* parent = parentName ? Form().Find(*parentName) : nullptr;
        const std::optional<std::pair<Longint, Longint>> at =
            position ? std::optional(ParsePosition(*position)) : std::nullopt;
        TComponent* added = Form().Add(cls, o.Value("--name").value_or(""), parent, at);
        if (FJson) FOut << "{\"name\": " << JsonQuote(added->Name()) << ", \"class\": " << JsonQuote(added->ClassName()) << "}\n";
        else FOut << "Added " << added->Name() << ": " << added->ClassName() << '\n';
    } else if (command == "remove") {
        const String name = Form().Find(p[0])->Name();
        Form().Remove(name);  // the selection lets go of what it took
        FSelection.Flush();
        if (FJson) FOut << "{\"removed\": " << JsonQuote(name) << "}\n";
        else FOut << "Removed " << name << '\n';
    } else if (command == "select") {
        std::vector<String> names;
        std::vector<TComponent*> components;
        for (const String& n : p) {
            components.push_back(Form().Find(n));
            names.push_back(components.back()->Name());
        }
        FSelection.Set(components);
        if (FJson) {
            TJsonWriter w;
            w.BeginArray();
            for (const String& n : names) w.Value(n);
            w.EndArray();
            FOut << "{\"selected\": " << w.Text() << "}\n";
        } else {
            FOut << "Selected";
            for (size_t i = 0; i < names.size(); ++i) FOut << (i ? ", " : " ") << names[i];
            FOut << '\n';
        }
    } else if (command == "inspect") {
        const std::vector<TPersistent*> selection = Components(p);
        std::vector<TPropertyRow> rows = TPropertyGrid(selection, Form().Designer()).Rows(o.Values("--values"));
        if (o.Has("--modified")) rows = ModifiedRows(rows, selection, Form().Designer());
        if (const std::optional<String> filter = o.Value("--filter")) rows = RowsNamed(rows, *filter);
        FHost.PrintRows(FOut, FJson, rows);
    } else if (command == "set") {
        const TPropertyGrid inspector(Components({p.begin(), p.end() - 2}), Form().Designer());
        const String& path = p[p.size() - 2];
        inspector.SetValue(path, p.back());
        PrintRowAt(inspector, path);
    } else if (command == "echo") {
        String text;
        for (size_t i = 1; i < Args.size(); ++i) text += (i > 1 ? " " : "") + Args[i];
        if (FJson) FOut << "{\"echo\": " << JsonQuote(text) << "}\n";
        else FOut << text << '\n';
        return;
    } else if (command == "get") {
        PrintRowAt(TPropertyGrid(Components({p.begin(), p.end() - 1}), Form().Designer()), p.back());
    } else if (command == "values") {
        const TPropertyGrid inspector(Components({p.begin(), p.end() - 1}), Form().Designer());
        const std::vector<String> values = inspector.Values(p.back());
        if (FJson) {
            TJsonWriter w;
            w.BeginArray();
            for (const String& v : values) w.Value(v);
            w.EndArray();
            FOut << w.Text() << '\n';
        } else {
            for (const String& v : values) FOut << v << '\n';
        }
    } else if (command == "verbs") {
        FHost.PrintVerbs(FOut, FJson, Form().Find(p[0]), Form().Designer());
    } else if (command == "verb" || command == "edit" || command == "dblclick") {
        const std::vector<TPersistent*> components =
            Components(command == "edit" ? std::vector<String>(p.begin(), p.end() - 1) : std::vector<String>{p[0]});
        const TFormDesignerRef& designer = Form().Designer();
        const std::vector<TPropertyRow> before = TPropertyGrid(components, designer).Rows();
        const THost::TSettingsState settingsBefore = FHost.SettingsState();
        WithDialog(o.Value("--dialog"), [&] {
            auto* first = static_cast<TComponent*>(components[0]);
            if (command == "verb") ExecuteVerb(first, designer, p[1]);
            else if (command == "edit") TPropertyGrid(components, designer).Edit(p.back());
            else GetComponentEditor(first, designer)->Edit();
        });
        const bool modified = Form().FormDesigner().ModifiedCount() != modifiedBefore;
        FHost.PrintActed(FOut, FJson, modified, settingsBefore, before, TPropertyGrid(components, designer).Rows());
    }
    SaveIfChanged(modifiedBefore);
}

// The row of a property, found along its path (Font.Name), shown under that path.
void TSession::PrintRowAt(const TPropertyGrid& Inspector, const String& Path) const {
    const std::vector<TPropertyRow> rows = Inspector.Rows();
    const TPropertyRow* row = FindRow(rows, Path);
    if (!row) throw EPropertyError("The selection has no property " + Path);
    TPropertyRow shown = *row;
    shown.Name = Path;
    FHost.PrintRow(FOut, FJson, shown);
}

void TSession::PrintPackages() const { QunlyxIde::PrintPackages(FOut, FJson, FHost.Packages()); }

// A package takes the packages that came along with it when nothing else requires them; the
// form's components must not lose the code of their classes.
void TSession::Unload(const String& Package) {
    TPackageManager& packages = FHost.Packages();
    std::set<String> leaving;
    for (const TLoadedPackage* p : packages.UnloadOrder(Package)) leaving.insert(std::filesystem::path(p->FileName).filename().string());
    // The host is built on the class library, so its code stays however often it is unloaded.
    leaving.erase(ModuleFileOf(&TComponent::Class()));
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
    if (FJson) {
        TJsonWriter w;
        w.BeginObject().Key("unloaded").Value(Package).Key("cameAlong").BeginArray();
        for (const String& name : along) w.Value(name);
        FOut << w.EndArray().EndObject().Text() << '\n';
    } else {
        FOut << "Unloaded " << Package;
        if (!along.empty()) FOut << ", and " << PackageList(along) << ", which came along with it";
        FOut << '\n';
    }
}

std::vector<String> TSession::Completions(const std::vector<String>& WordsBefore) const {
    if (WordsBefore.empty()) return CommandNames();
    const String& command = WordsBefore[0];
    std::vector<String> words;
    if (command == "add" && WordsBefore.size() == 1) {
        for (TClass c : FHost.PaletteClasses()) words.push_back(c->ClassName());
        return words;
    }
    if (command == "load" || command == "unload") {
        if (command == "unload")
            for (const TLoadedPackage& p : FHost.Packages().Packages()) words.push_back(p.Name);
        else
            words = DefaultDesignPackages();
        return words;
    }
    if (!Document()) return words;
    std::vector<String> named;
    for (const TComponent* c : Document()->Components()) {
        words.push_back(c->Name());
        for (size_t i = 1; i < WordsBefore.size(); ++i)
            if (SameText(WordsBefore[i], c->Name())) named.push_back(c->Name());
    }
    if (command == "set" || command == "get" || command == "values" || command == "edit" || command == "inspect") {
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
            // Nothing selected yet: only the names complete.
        }
    }
    return words;
}

} // namespace QunlyxIde
