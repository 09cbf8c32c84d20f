// The shell's commands: each one entry, with its call, its help and its handler.
//
// The help of the shell and of the command line's form file commands, completion, usage errors
// and whether a command leaves an undo step are read from these entries; the session runs the
// handler once the words fit the entry (CommandSyntax), and saves the form after it when it
// changed.
#include "CommandSyntax.h"
#include "db/DB.h"
#include "InspectorFilter.h"
#include "Json.h"
#include "PackageReport.h"
#include "Session.h"

#include <filesystem>
#include <ostream>
#include <sstream>

namespace QunlyxIde {

namespace {

using K = TArgumentKind;

const TOptionSyntax Values{"--values", 1, true, K::Property}, Dialog{"--dialog", 1}, Filter{"--filter", 1},
    Modified{"--modified"};

std::pair<Longint, Longint> ParsePosition(const String& text) {
    const size_t comma = text.find(',');
    try {
        if (comma != String::npos)
            return {StrToInt(Trim(text.substr(0, comma))), StrToInt(Trim(text.substr(comma + 1)))};
    } catch (const EConvertError&) {
    }
    throw EConvertError(QuotedStr(text) + " is not a position LEFT,TOP");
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

String NamesJson(const std::vector<String>& Names) {
    return JsonText(Names);
}

// The plain arguments before the last Count: the components a command names.
std::vector<String> Named(const TCommandContext& c, size_t Count) {
    const std::vector<String>& p = c.Arguments.Positional;
    return {p.begin(), p.end() - static_cast<std::ptrdiff_t>(Count)};
}

THost& HostOf(const TCommandContext& c) { return c.Session.Host(); }

// "Total.Value", or "Value of 3 components": the property after the components named before
// Count arguments, or with none named the selected ones.
String OfComponents(const TStepContext& s, size_t Count) {
    const std::vector<String>& a = s.Arguments;
    std::vector<String> names(a.begin(), a.end() - static_cast<std::ptrdiff_t>(Count));
    if (names.empty()) names = s.Selected;
    const String& property = a[a.size() - Count];
    return names.size() == 1 ? names[0] + "." + property : property + " of " + std::to_string(names.size()) + " components";
}

String FirstOr(const std::vector<String>& Names, const String& Otherwise) { return Names.empty() ? Otherwise : Names[0]; }

// The row of a property, found along its path (Font.Name), shown under that path.
TResult RowAt(const TCommandContext& c, const TPropertyGrid& Inspector, const String& Path) {
    const std::vector<TPropertyRow> rows = Inspector.Rows();
    const TPropertyRow* row = FindRow(rows, Path);
    if (!row) throw EPropertyError("The selection has no property " + Path);
    TPropertyRow shown = *row;
    shown.Name = Path;
    return TResult::Written([&](std::ostream& out, bool json) { HostOf(c).PrintRow(out, json, shown); });
}

TResult OpenForm(TCommandContext& c, bool New) {
    const String& file = c.Arguments.Positional[0];
    if (New && !c.Arguments.Has("--replace") && std::filesystem::exists(file))
        throw EInOutError("File " + file + " already exists; open it, choose another name, or replace it with --replace");
    if (!New && !std::filesystem::exists(file)) throw EInOutError("File " + file + " does not exist");
    if (New) c.Session.Create(file);
    else c.Session.Open(file);
    TForm* root = c.Session.Form().Root();
    const auto unopened = UnopenedDataSets(*root);
    std::ostringstream text;
    TJson json = {{"file", file}, {"form", root->Name()}, {"class", root->ClassName()}, {"components", root->ComponentCount()}};
    if (!unopened.empty()) {
        TJson& list = json["unopened"] = TJson::array();
        for (const auto& [name, error] : unopened) list.push_back({{"name", name}, {"error", error}});
    }
    text << (New ? "Created " : "Opened ") << file << ": " << root->Name() << ": " << root->ClassName() << " with "
         << root->ComponentCount() << " components\n";
    for (const auto& [name, error] : unopened)
        text << "  " << name << " does not open and stays stored active: " << error << "\n";
    return {text.str(), JsonText(json) + "\n"};
}

TResult Step(TCommandContext& c, bool Undo) {
    if (!(Undo ? c.Session.Undo() : c.Session.Redo()))
        throw EInvalidOperation(Undo ? "Nothing to undo" : "Nothing to redo");
    const String& step = c.Session.LastStep();
    return {(Undo ? "Undone: " : "Redone: ") + step + "\n", TResult::Member(Undo ? "undone" : "redone", step)};
}

// A verb, a property's dialog or a double click on the named components (or the selection).
TResult Act(TCommandContext& c, THost::TAction Action, const std::vector<String>& Names, const String& Argument) {
    const THost::TActed acted = HostOf(c).Act(Action, Argument, c.Session.Components(Names), c.Session.Form().Designer(),
                                              c.Arguments.Value("--dialog"));
    return TResult::Written([&](std::ostream& out, bool json) { HostOf(c).PrintActed(out, json, acted); });
}

} // namespace

const std::vector<TCommandSyntax>& ShellSyntax() {
    constexpr size_t Any = TCommandSyntax::Any;
    static const std::vector<TCommandSyntax> syntax = {
        {.Name = "new", .Usage = "FILE [--replace]", .Options = {{"--replace"}}, .MinArguments = 1, .MaxArguments = 1,
         .FileUsage = "FILE [--replace]",
         .Help = "start a new form, saved as FILE (which must not exist, or\n"
                 "with --replace is replaced once the new form is written)",
         .FileHelp = "a new form, Form1: TForm1 (--replace: over an existing\n"
                     "file, which stays until the new one is written)",
         .Arguments = {K::File},
         .Section = "form commands (on the open form, saved to its file after every change):",
         .Run = [](TCommandContext& c) { return OpenForm(c, true); }},
        {.Name = "open", .Usage = "FILE", .MinArguments = 1, .MaxArguments = 1, .Help = "open a form file",
         .Arguments = {K::File}, .Run = [](TCommandContext& c) { return OpenForm(c, false); }},
        {.Name = "save", .Usage = "[FILE]", .MaxArguments = 1, .Help = "save the form (under a new name: from then on)",
         .Arguments = {K::File},
         .Run =
             [](TCommandContext& c) {
                 const std::vector<String>& p = c.Arguments.Positional;
                 TFormDocument& form = c.Session.Form();
                 c.Session.Save(p.empty() ? String() : p[0]);
                 return TResult("Saved " + form.FileName() + "\n", TResult::Member("saved", form.FileName()));
             }},
        {.Name = "undo", .Usage = "", .Help = "take back the last change to the form, or redo it",
         .Run = [](TCommandContext& c) { return Step(c, true); }},
        {.Name = "redo", .Usage = "", .Run = [](TCommandContext& c) { return Step(c, false); }},
        {.Name = "undo-limit", .Usage = "[STEPS]", .MaxArguments = 1, .Help = "how many changes undo keeps (100 unless set)",
         .Arguments = {K::Text},
         .Run =
             [](TCommandContext& c) {
                 TUndoHistory& history = c.Session.History();
                 if (!c.Arguments.Positional.empty()) {
                     const Integer steps = StrToInt(c.Arguments.Positional[0]);
                     history.SetLimit(steps < 0 ? 0 : static_cast<size_t>(steps));
                 }
                 const String limit = std::to_string(history.Limit()), undo = std::to_string(history.UndoCount()),
                              redo = std::to_string(history.RedoCount());
                 return TResult("The history keeps " + limit + " steps; " + undo + " to undo, " + redo + " to redo\n",
                                JsonText({{"undoLimit", history.Limit()}, {"undo", history.UndoCount()},
                                          {"redo", history.RedoCount()}}) + "\n");
             }},
        {.Name = "add", .Usage = "CLASS [--name NAME] [--parent NAME] [--at LEFT,TOP]",
         .Options = {{"--name", 1}, {"--parent", 1, false, K::Component}, {"--at", 1}}, .MinArguments = 1,
         .MaxArguments = 1, .FileUsage = "FILE CLASS [--name NAME] [--parent NAME] [--at LEFT,TOP]",
         .Help = "drop a component of a palette class on the form\n"
                 "(--parent: into a control that takes controls)",
         .FileHelp = "(--parent: a control that takes controls, as a panel)", .Arguments = {K::Class},
         .ChangesForm = true,
         .Run =
             [](TCommandContext& c) {
                 TFormDocument& form = c.Session.Form();
                 const TClass cls = c.Session.Host().FindPaletteClass(c.Arguments.Positional[0]);
                 const std::optional<String> parentName = c.Arguments.Value("--parent"), position = c.Arguments.Value("--at");
                 TComponent* parent = parentName ? form.Find(*parentName) : nullptr;
                 const std::optional<std::pair<Longint, Longint>> at =
                     position ? std::optional(ParsePosition(*position)) : std::nullopt;
                 TComponent* added = form.Add(cls, c.Arguments.Value("--name").value_or(""), parent, at);
                 return TResult("Added " + added->Name() + ": " + added->ClassName() + "\n",
                                JsonText({{"name", added->Name()}, {"class", added->ClassName()}}) + "\n");
             },
         .StepName = [](const TStepContext& s) { return "add " + FirstOr(s.Added, s.Arguments[0]); }},
        {.Name = "remove", .Usage = "NAME", .MinArguments = 1, .MaxArguments = 1, .FileUsage = "FILE NAME",
         .Help = "delete a component and what it holds", .Arguments = {K::Component}, .ChangesForm = true,
         .Run =
             [](TCommandContext& c) {
                 const String name = c.Session.Remove(c.Arguments.Positional[0]);
                 return TResult("Removed " + name + "\n", TResult::Member("removed", name));
             },
         .StepName = [](const TStepContext& s) { return "remove " + FirstOr(s.Removed, s.Arguments[0]); }},
        {.Name = "select", .Usage = "NAME...", .MinArguments = 1, .MaxArguments = Any,
         .Help = "select components for inspect, set, values and edit", .Arguments = {K::Component},
         .Run =
             [](TCommandContext& c) {
                 const std::vector<String> names = c.Session.Select(c.Arguments.Positional);
                 String text = "Selected";
                 for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : " ") + names[i];
                 return TResult(text + "\n", TResult::Member("selected", names));
             }},
        {.Name = "inspect", .Usage = "[NAME...] [--values PROP]... [--filter TEXT] [--modified]",
         .Options = {Values, Filter, Modified}, .MaxArguments = Any, .NamesOrSelection = true,
         .FileUsage = "FILE NAME... [--values PROP]... [--filter TEXT] [--modified]",
         .Help = "the Object Inspector's rows for the components (those\n"
                 "whose name holds TEXT; those the form file stores)",
         .Arguments = {K::Component},
         .Run =
             [](TCommandContext& c) {
                 const TFormDesignerRef& designer = c.Session.Form().Designer();
                 const std::vector<TPersistent*> selection = c.Session.Components(c.Arguments.Positional);
                 std::vector<TPropertyRow> rows = TPropertyGrid(selection, designer).Rows(c.Arguments.Values("--values"));
                 if (c.Arguments.Has("--modified")) rows = ModifiedRows(rows, selection, designer);
                 if (const std::optional<String> filter = c.Arguments.Value("--filter")) rows = RowsNamed(rows, *filter);
                 return TResult::Written([&](std::ostream& out, bool json) { HostOf(c).PrintRows(out, json, rows); });
             }},
        {.Name = "set", .Usage = "[NAME...] PROP TEXT", .MinArguments = 2, .MaxArguments = Any,
         .NamesOrSelection = true, .FileUsage = "FILE NAME... PROP TEXT",
         .Help = "type TEXT into a property (PROP may be Font.Name)", .FileHelp = "PROP may be a sub-property: Font.Name",
         .Arguments = {K::Component, K::Property, K::Text}, .ChangesForm = true,
         .Run =
             [](TCommandContext& c) {
                 const std::vector<String>& p = c.Arguments.Positional;
                 const TPropertyGrid inspector(c.Session.Components(Named(c, 2)), c.Session.Form().Designer());
                 const String& path = p[p.size() - 2];
                 inspector.SetValue(path, p.back());
                 return RowAt(c, inspector, path);
             },
         .StepName = [](const TStepContext& s) { return "set " + OfComponents(s, 2); }},
        {.Name = "get", .Usage = "[NAME...] PROP", .MinArguments = 1, .MaxArguments = Any, .NamesOrSelection = true,
         .FileUsage = "FILE NAME... PROP", .Help = "what the Object Inspector shows for a property",
         .FileHelp = "what the Object Inspector shows for the property", .Arguments = {K::Component, K::Property},
         .Run =
             [](TCommandContext& c) {
                 return RowAt(c, TPropertyGrid(c.Session.Components(Named(c, 1)), c.Session.Form().Designer()),
                              c.Arguments.Positional.back());
             }},
        {.Name = "values", .Usage = "[NAME...] PROP", .MinArguments = 1, .MaxArguments = Any,
         .NamesOrSelection = true, .FileUsage = "FILE NAME... PROP", .Help = "the values a property's editor offers",
         .Arguments = {K::Component, K::Property},
         .Run =
             [](TCommandContext& c) {
                 const TPropertyGrid inspector(c.Session.Components(Named(c, 1)), c.Session.Form().Designer());
                 const std::vector<String> values = inspector.Values(c.Arguments.Positional.back());
                 String text;
                 for (const String& v : values) text += v + "\n";
                 return TResult(text, NamesJson(values) + "\n");
             }},
        {.Name = "edit", .Usage = "[NAME...] PROP [--dialog SCRIPT]", .Options = {Dialog}, .MinArguments = 1,
         .MaxArguments = Any, .NamesOrSelection = true, .FileUsage = "FILE NAME... PROP [--dialog SCRIPT]",
         .Help = "run a property's dialog", .Arguments = {K::Component, K::Property}, .ChangesForm = true,
         .Run =
             [](TCommandContext& c) {
                 return Act(c, THost::TAction::Edit, Named(c, 1), c.Arguments.Positional.back());
             },
         .StepName = [](const TStepContext& s) { return "edit " + OfComponents(s, 1); }},
        {.Name = "verbs", .Usage = "NAME", .MinArguments = 1, .MaxArguments = 1, .FileUsage = "FILE NAME",
         .Help = "the component editor's verbs", .Arguments = {K::Component},
         .Run =
             [](TCommandContext& c) {
                 TFormDocument& form = c.Session.Form();
                 TComponent* component = form.Find(c.Arguments.Positional[0]);
                 return TResult::Written(
                     [&](std::ostream& out, bool json) { HostOf(c).PrintVerbs(out, json, component, form.Designer()); });
             }},
        {.Name = "verb", .Usage = "NAME INDEX [--dialog SCRIPT]", .Options = {Dialog}, .MinArguments = 2,
         .MaxArguments = 2, .FileUsage = "FILE NAME INDEX [--dialog SCRIPT]", .Help = "run a verb",
         .Arguments = {K::Component, K::Text}, .ChangesForm = true,
         .Run =
             [](TCommandContext& c) {
                 return Act(c, THost::TAction::Verb, {c.Arguments.Positional[0]}, c.Arguments.Positional[1]);
             },
         .StepName = [](const TStepContext& s) { return "verb " + s.Arguments[1] + " of " + s.Arguments[0]; }},
        {.Name = "dblclick", .Usage = "NAME [--dialog SCRIPT]", .Options = {Dialog}, .MinArguments = 1,
         .MaxArguments = 1, .FileUsage = "FILE NAME [--dialog SCRIPT]", .Help = "double-click a component",
         .Arguments = {K::Component}, .ChangesForm = true,
         .Run =
             [](TCommandContext& c) {
                 return Act(c, THost::TAction::DoubleClick, {c.Arguments.Positional[0]}, {});
             },
         .StepName = [](const TStepContext& s) { return "double-click " + s.Arguments[0]; }},
        {.Name = "palette", .Usage = "[--pages]", .Options = {{"--pages"}},
         .Help = "the palette, page by page (--pages: only the counts)", .Section = "IDE commands:",
         .Run =
             [](TCommandContext& c) {
                 return TResult::Written([&](std::ostream& out, bool json) {
                     HostOf(c).PrintPalette(out, json, c.Arguments.Has("--pages"));
                 });
             }},
        {.Name = "editors", .Usage = "", .Help = "as the single commands show them",
         .Run =
             [](TCommandContext& c) {
                 return TResult::Written([&](std::ostream& out, bool json) { HostOf(c).PrintEditors(out, json); });
             }},
        {.Name = "settings", .Usage = "", 
         .Run =
             [](TCommandContext& c) {
                 return TResult::Written([&](std::ostream& out, bool json) { HostOf(c).PrintSettings(out, json); });
             }},
        {.Name = "packages", .Usage = "", .Help = "the loaded packages, in load order",
         .Run =
             [](TCommandContext& c) {
                 return TResult::Written(
                     [&](std::ostream& out, bool json) { PrintPackages(out, json, HostOf(c).Packages()); });
             }},
        {.Name = "load", .Usage = "PACKAGE", .MinArguments = 1, .MaxArguments = 1,
         .Help = "load or unload a design package", .Arguments = {K::Package},
         .Run =
             [](TCommandContext& c) {
                 const TSession::TLoaded loaded = c.Session.Load(c.Arguments.Positional[0]);
                 const TLoadedPackage& package = loaded.Package;
                 const std::vector<String>& along = loaded.CameAlong;
                 String text = "Loaded " + package.Name + " from " + package.FileName;
                 if (!along.empty()) text += ", with " + PackageList(along) + ", which it requires";
                 return TResult(text + "\n",
                                JsonText({{"loaded", package.Name}, {"file", package.FileName}, {"cameAlong", along}}) + "\n");
             }},
        {.Name = "unload", .Usage = "PACKAGE", .MinArguments = 1, .MaxArguments = 1, .Arguments = {K::LoadedPackage},
         .Run =
             [](TCommandContext& c) {
                 const String& package = c.Arguments.Positional[0];
                 const std::vector<String> along = c.Session.Unload(package);
                 String text = "Unloaded " + package;
                 if (!along.empty()) text += ", and " + PackageList(along) + ", which came along with it";
                 return TResult(text + "\n", JsonText({{"unloaded", package}, {"cameAlong", along}}) + "\n");
             }},
        {.Name = "echo", .Usage = "TEXT", .MaxArguments = Any, .Verbatim = true,
         .Help = "print the text (for scripts that say what they do)", .Arguments = {K::Text},
         .Run =
             [](TCommandContext& c) {
                 String text;
                 const std::vector<String>& words = c.Arguments.Positional;
                 for (size_t i = 0; i < words.size(); ++i) text += (i ? " " : "") + words[i];
                 return TResult(text + "\n", TResult::Member("echo", text));
             }},
        {.Name = "help", .Usage = "", .Help = "this text",
         .Run =
             [](TCommandContext& c) {
                 // A script reads one line per command, so the text goes as one JSON string.
                 return TResult(TSession::Help(), TResult::Member("help", TSession::Help()));
             }},
    };
    return syntax;
}

} // namespace QunlyxIde
