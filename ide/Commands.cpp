#include "designintf/ComponentEditors.h"
#include "FormCheck.h"
#include "FormatCommand.h"
#include "FormMerge.h"
#include "gui/GuiLauncher.h"
#include "Host.h"
#include "InspectorFilter.h"
#include "Json.h"
#include "ResourcesCommand.h"
#include "PackageReport.h"
#include "Session.h"
#include "rtl/ObjectText.h"
#include "rtl/Filer.h"
#include "rtl/Streams.h"
#include "widgetset/WidgetSet.h"

#include <filesystem>
#include <iostream>
#include <optional>

namespace QunlyxIde {

namespace {

const char* const Usage =
    "usage: qunlyx-ide [--json] [--package-dir DIR] [--packages LIST] COMMAND ...\n"
    "  --packages LIST                  the design packages to install, in order, separated by\n"
    "                                   commas (default qunlyxdsgn,qunlyxdbdsgn, as an IDE with\n"
    "                                   both installed; empty: none)\n"
    "commands:\n"
    "  palette [--pages]                the component palette, page by page with its classes and\n"
    "                                   their bitmaps (--pages: each page with the number of its classes)\n"
    "  editors                          the property and component editor registrations\n"
    "  settings                         the design settings as the loaded package holds them\n"
    "  inspect CLASS... [--set PROP=TEXT]... [--values PROP]... [--filter TEXT] [--modified]\n"
    "                                   drops one component of each class and shows the\n"
    "                                   Object Inspector's rows for them, selected together\n"
    "                                   (--filter: the rows whose name holds TEXT, any case;\n"
    "                                   --modified: the rows the form file stores)\n"
    "  verbs CLASS                      the component editor's context-menu verbs\n"
    "  verb CLASS INDEX [--dialog SCRIPT] [--set PROP=TEXT]...\n"
    "                                   runs a verb (ExecuteVerb) and shows what changed\n"
    "  edit CLASS PROP [--dialog SCRIPT] [--set PROP=TEXT]...\n"
    "                                   runs the property editor's dialog (Edit)\n"
    "  dblclick CLASS [--set PROP=TEXT]...\n"
    "                                   double-clicks the component (the editor's Edit)\n"
    "  show-form CLASS [--tree]         builds a package's form up to its OnCreate and prints\n"
    "                                   it in the text form (--tree: as laid out on screen)\n"
    "  convert INPUT OUTPUT             a text form into the binary form, or back\n"
    "  convert --to-text FILE           the text form of a form file on standard output\n"
    "                                   (a git textconv for binary forms)\n"
    "  check FILE... [--json]           every problem of each form file against the loaded\n"
    "                                   packages' classes, as FILE, line N: reason; exit 1\n"
    "                                   when there is one\n"
    "  merge-driver BASE OURS THEIRS [PATH]\n"
    "                                   git's three-way merge of a form file (%O %A %B %P) on\n"
    "                                   its components; conflicts are marked in OURS, exit 1\n"
    "  format FILE... [--check]         rewrites form files in the canonical form the host\n"
    "                                   saves; --check changes nothing, lists the files that\n"
    "                                   are not canonical and exits 1 when there is one\n"
    "  resources PACKAGE [--extract TYPE/NAME FILE] [--res FILE]\n"
    "                                   the resources of a package (a name or a file), read\n"
    "                                   without loading it; --extract writes one (a bitmap as\n"
    "                                   a .bmp file), --res the whole section as a .res file\n"
    "  packages                         the loaded packages in load order, installed or\n"
    "                                   come along with another\n"
    "  package-info FILE                a package file's information, read without loading it\n"
    "form files (the file is saved after a command that changed a component or the form):\n"
    "  new FILE [--replace]             a new form, Form1: TForm1 (--replace: over an existing\n"
    "                                   file, which stays until the new one is written)\n"
    "  add FILE CLASS [--name NAME] [--parent NAME] [--at LEFT,TOP]\n"
    "  remove FILE NAME\n"
    "  inspect FILE NAME... [--values PROP]... [--filter TEXT] [--modified]\n"
    "  set FILE NAME... PROP TEXT       PROP may be a sub-property: Font.Name\n"
    "  get FILE NAME... PROP            what the Object Inspector shows for the property\n"
    "  values FILE NAME... PROP\n"
    "  edit FILE NAME... PROP [--dialog SCRIPT]\n"
    "  verbs FILE NAME\n"
    "  verb FILE NAME INDEX [--dialog SCRIPT]\n"
    "  dblclick FILE NAME [--dialog SCRIPT]\n"
    "  inspect, verbs, verb, edit and dblclick act on a form file when their first argument is\n"
    "  an existing file or ends in .dfm, and on new components of the named classes otherwise\n"
    "  gui [FILE] [--script SCRIPT] [--screenshot DIR]\n"
    "                                   the designer window on the form (see README.md)\n"
    "  shell [FILE] [--keep-going] [--echo]\n"
    "                                   a design session: the form commands without FILE, and\n"
    "                                   open, save, select, packages, load, unload, help;\n"
    "                                   commands come from standard input (a script stops at\n"
    "                                   the first error unless --keep-going; --echo shows each\n"
    "                                   command after the prompt before its output)\n"
    "dialog scripts answer modal dialogs: actions separated by ';', such as\n"
    "  click NAME, check NAME, uncheck NAME, type NAME TEXT, key Enter, key Escape, close\n";

struct TRequest {
    std::vector<String> Positional;
    std::vector<std::pair<String, String>> Sets;
    std::vector<String> Values;
    std::optional<String> Dialog, Filter;
    bool Tree = false;
    bool Pages = false;
    bool Modified = false;
};

TRequest ParseRequest(const std::vector<String>& args) {
    TRequest request;
    for (size_t i = 0; i < args.size(); ++i) {
        const String& a = args[i];
        if (a == "--tree") {
            request.Tree = true;
        } else if (a == "--pages") {
            request.Pages = true;
        } else if (a == "--modified") {
            request.Modified = true;
        } else if (a == "--set" || a == "--values" || a == "--dialog" || a == "--filter") {
            if (i + 1 >= args.size()) throw EUsageError(a + " needs an argument");
            const String& v = args[++i];
            if (a == "--values") {
                request.Values.push_back(v);
            } else if (a == "--dialog") {
                request.Dialog = v;
            } else if (a == "--filter") {
                request.Filter = v;
            } else {
                const size_t eq = v.find('=');
                if (eq == String::npos || eq == 0) throw EConvertError("--set takes PROP=TEXT, not " + QuotedStr(v));
                request.Sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
            }
        } else if (a.rfind("--", 0) == 0) {
            throw EUsageError("Unknown option " + a);
        } else {
            request.Positional.push_back(a);
        }
    }
    return request;
}

void Need(const TRequest& request, size_t count, const char* usage) {
    if (request.Positional.size() != count) throw EUsageError(String("usage: qunlyx-ide ") + usage);
}

// Drops the components and types the --set values into them, as the developer would first.
std::vector<TPersistent*> Prepare(THost& host, const std::vector<String>& classes, const TRequest& request) {
    std::vector<TPersistent*> selection;
    for (const String& name : classes) selection.push_back(host.AddComponent(host.FindPaletteClass(name)));
    const TPropertyGrid inspector(selection, host.Designer());
    for (const auto& [prop, text] : request.Sets) inspector.SetValue(prop, text);
    return selection;
}

void Palette(THost& host, const std::vector<String>& args, std::ostream& out, bool json) {
    const TRequest request = ParseRequest(args);
    Need(request, 0, "palette [--pages]");
    host.PrintPalette(out, json, request.Pages);
}

void Inspect(THost& host, const std::vector<String>& args, std::ostream& out, bool json) {
    const TRequest request = ParseRequest(args);
    if (request.Positional.empty()) throw EConvertError("inspect needs at least one class name");
    const std::vector<TPersistent*> selection = Prepare(host, request.Positional, request);
    std::vector<TPropertyRow> rows = TPropertyGrid(selection, host.Designer()).Rows(request.Values);
    if (request.Modified) rows = ModifiedRows(rows, selection, host.Designer());
    if (request.Filter) rows = RowsNamed(rows, *request.Filter);
    host.PrintRows(out, json, rows);
}

void Verbs(THost& host, const std::vector<String>& args, std::ostream& out, bool json) {
    const TRequest request = ParseRequest(args);
    Need(request, 1, "verbs CLASS");
    auto* component = static_cast<TComponent*>(Prepare(host, request.Positional, request)[0]);
    host.PrintVerbs(out, json, component, host.Designer());
}

void Act(THost& host, const String& command, const std::vector<String>& args, std::ostream& out, bool json) {
    const TRequest request = ParseRequest(args);
    if (command == "verb") Need(request, 2, "verb CLASS INDEX [--dialog SCRIPT]");
    if (command == "edit") Need(request, 2, "edit CLASS PROP [--dialog SCRIPT]");
    if (command == "dblclick") Need(request, 1, "dblclick CLASS");
    auto* component = static_cast<TComponent*>(Prepare(host, {request.Positional[0]}, request)[0]);
    auto& designer = static_cast<TFormDesigner&>(*host.Designer());
    const int modifiedBefore = designer.ModifiedCount();
    const THost::TSettingsState settingsBefore = host.SettingsState();
    const std::vector<TPropertyRow> before = TPropertyGrid({component}, host.Designer()).Rows();
    WithDialog(request.Dialog, [&] {
        if (command == "verb") {
            ExecuteVerb(component, host.Designer(), request.Positional[1]);
        } else if (command == "edit") {
            TPropertyGrid({component}, host.Designer()).Edit(request.Positional[1]);
        } else {
            GetComponentEditor(component, host.Designer())->Edit();
        }
    });
    const bool modified = designer.ModifiedCount() != modifiedBefore;
    host.PrintActed(out, json, modified, settingsBefore, before, TPropertyGrid({component}, host.Designer()).Rows());
}

void ShowForm(THost& host, const std::vector<String>& args, std::ostream& out) {
    const TRequest request = ParseRequest(args);
    Need(request, 1, "show-form CLASS [--tree]");
    const TClass formClass = host.FindPackageClass(request.Positional[0]);
    if (!formClass->InheritsFrom(&TCustomForm::Class()))
        throw EInvalidCast("Class " + formClass->ClassName() + " is not a form class");
    const TOwned<TComponent> form(CreateComponent(formClass, Application));
    if (request.Tree) {
        out << HeadlessWidgetSet().PrintForm(static_cast<TCustomForm&>(*form));
        return;
    }
    TMemoryStream binary, text;
    WriteRootComponent(binary, form.get());
    binary.SetPosition(0);
    ObjectBinaryToText(binary, text);
    out.write(reinterpret_cast<const char*>(text.Bytes().data()), static_cast<std::streamsize>(text.Bytes().size()));
}

// The class library's own converter: the direction follows from the input's first bytes.
void Convert(const std::vector<String>& args, std::ostream& out) {
    if (!args.empty() && args[0] == "--to-text") {
        if (args.size() != 2) throw EUsageError("usage: qunlyx-ide convert --to-text FILE");
        TMemoryStream input, output;
        input.LoadFromFile(args[1]);
        // A text form passes as it is, so one textconv serves both kinds of form file.
        if (!IsBinaryForm(input)) {
            out.write(reinterpret_cast<const char*>(input.Bytes().data()), static_cast<std::streamsize>(input.Bytes().size()));
            return;
        }
        try {
            ObjectBinaryToText(input, output);
        } catch (const Exception& e) {
            RethrowForFile(e, args[1]);
        }
        out.write(reinterpret_cast<const char*>(output.Bytes().data()), static_cast<std::streamsize>(output.Bytes().size()));
        return;
    }
    const TRequest request = ParseRequest(args);
    Need(request, 2, "convert INPUT OUTPUT");
    TMemoryStream input, output;
    input.LoadFromFile(request.Positional[0]);
    const bool binary = IsBinaryForm(input);
    input.SetPosition(0);
    try {
        if (binary) ObjectBinaryToText(input, output);
        else ObjectTextToBinary(input, output);
    } catch (const Exception& e) {
        RethrowForFile(e, request.Positional[0]);
    }
    output.SaveToFile(request.Positional[1]);
    out << "Wrote the " << (binary ? "text" : "binary") << " form of " << request.Positional[0] << " to "
        << request.Positional[1] << '\n';
}

// A form file command, told from the class-based one of the same name by its first argument.
bool IsFileCommand(const String& command, const std::vector<String>& args) {
    if (command == "new" || command == "add" || command == "remove" || command == "set" || command == "get" ||
        command == "values") {
        if (args.empty()) throw EUsageError("usage: qunlyx-ide " + command + " FILE ... (help shows the rest)");
        return true;
    }
    if (command != "inspect" && command != "verbs" && command != "verb" && command != "edit" && command != "dblclick")
        return false;
    if (args.empty() || args[0].rfind("--", 0) == 0) return false;
    const String& first = args[0];
    return (first.size() > 4 && SameText(first.substr(first.size() - 4), ".dfm")) || std::filesystem::is_regular_file(first);
}

// "a,b": the names in order; an empty text names none.
std::vector<String> PackageNames(const String& list) {
    std::vector<String> names;
    if (list.empty()) return names;
    size_t at = 0;
    while (true) {
        const size_t comma = list.find(',', at);
        const String name = Trim(list.substr(at, comma == String::npos ? String::npos : comma - at));
        if (name.empty()) throw EUsageError("--packages takes names separated by commas, not " + QuotedStr(list));
        names.push_back(name);
        if (comma == String::npos) return names;
        at = comma + 1;
    }
}

} // namespace

const std::vector<String>& DefaultDesignPackages() {
    static const std::vector<String> names = {"qunlyxdsgn", "qunlyxdbdsgn"};
    return names;
}

int Run(const std::vector<String>& args, std::ostream& out, std::ostream& err) {
    bool json = false;
    String packageDir;
    std::optional<String> packageList;
    std::vector<String> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") json = true;
        else if (args[i] == "--package-dir" && i + 1 < args.size()) packageDir = args[++i];
        else if (args[i] == "--packages" && i + 1 < args.size()) packageList = args[++i];
        else rest.push_back(args[i]);
    }
    if (rest.empty() || rest[0] == "help" || rest[0] == "--help" || rest[0] == "-h") {
        (rest.empty() ? err : out) << Usage;
        return rest.empty() ? 2 : 0;
    }
    try {
        if (packageDir.empty()) packageDir = DefaultPackageDir();
        // Reads the package's file only: a package need not be loadable to be looked into.
        if (rest[0] == "resources") {
            ResourcesCommand(packageDir, std::vector<String>(rest.begin() + 1, rest.end()), out, json);
            return 0;
        }
        // Before any package is loaded: the file must never reach the dynamic loader.
        if (rest[0] == "package-info") {
            if (rest.size() != 2) throw EUsageError("usage: qunlyx-ide package-info FILE [--json]");
            PrintPackageFile(out, json, rest[1]);
            return 0;
        }
        const std::vector<String> install = packageList ? PackageNames(*packageList) : DefaultDesignPackages();
        THost host(packageDir);
        for (const String& name : install) host.Packages().Load(name);
        const String& command = rest[0];
        const std::vector<String> commandArgs(rest.begin() + 1, rest.end());
        if (command == "shell") return RunShell(host, commandArgs, json, std::cin, out, err);
        if (command == "format") return FormatCommand(host, commandArgs, out, err, json);
        if (command == "check") return CheckCommand(host, commandArgs, out, json);
        if (command == "merge-driver") return MergeDriverCommand(host, commandArgs, out, err);
        if (command == "gui") return RunGui(host, commandArgs, out, err);
        if (IsFileCommand(command, commandArgs)) {
            TSession session(host, out, json);
            std::vector<String> sessionArgs = commandArgs;
            if (command == "new") {
                sessionArgs.insert(sessionArgs.begin(), command);
            } else {
                const String file = sessionArgs.front();
                if (!std::filesystem::exists(file)) throw EInOutError("File " + file + " does not exist");
                session.OpenOrCreate(file);
                sessionArgs.front() = command;
            }
            session.Execute(sessionArgs);
            return 0;
        }
        if (command == "palette") Palette(host, commandArgs, out, json);
        else if (command == "editors") host.PrintEditors(out, json);
        else if (command == "settings") host.PrintSettings(out, json);
        else if (command == "packages") PrintPackages(out, json, host.Packages());
        else if (command == "inspect") Inspect(host, commandArgs, out, json);
        else if (command == "verbs") Verbs(host, commandArgs, out, json);
        else if (command == "verb" || command == "edit" || command == "dblclick") Act(host, command, commandArgs, out, json);
        else if (command == "show-form") ShowForm(host, commandArgs, out);
        else if (command == "convert") Convert(commandArgs, out);
        else {
            err << "qunlyx-ide: unknown command " << QuotedStr(command) << "\n" << Usage;
            return 2;
        }
        return 0;
    } catch (const EUsageError& e) {
        err << "qunlyx-ide: " << e.Message() << '\n';
        return 2;
    } catch (const Exception& e) {
        err << "qunlyx-ide: " << e.ClassName() << ": " << e.Message() << '\n';
        return 1;
    }
}

int Main(int argc, char** argv) {
    std::vector<String> args(argv + 1, argv + argc);
    return Run(args, std::cout, std::cerr);
}

} // namespace QunlyxIde
