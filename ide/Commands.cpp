#include "CommandSyntax.h"
#include "db/DB.h"
#include "designintf/ComponentEditors.h"
#include "FormCheck.h"
#include "FormatCommand.h"
#include "FormMerge.h"
#include "FormReadBack.h"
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

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace QunlyxIde {

namespace {

const char* const Usage =
    "usage: qunlyx-ide [--json] [--package-dir DIR] [--packages LIST] COMMAND ...\n"
    "  --json                           what a command prints as one JSON value on one line\n"
    "  --package-dir DIR                the folder the packages are loaded from (default\n"
    "                                   $QUNLYX_PACKAGE_DIR, else the host's own lib folder)\n"
    "  --packages LIST                  the design packages to install, in order, separated by\n"
    "                                   commas (default qunlyxdsgn,qunlyxdbdsgn, as an IDE with\n"
    "                                   both installed; empty: none)\n"
    "commands:\n"
    "  palette [--pages]                the component palette, page by page with the names of\n"
    "                                   its classes (--pages: each page with the number of its\n"
    "                                   classes; --json adds each class's bitmap resource)\n"
    "  editors                          the property and component editor registrations\n"
    "  settings                         the design settings as the loaded package holds them\n"
    "  inspect CLASS... [--set PROP=TEXT]... [--values PROP]... [--filter TEXT] [--modified]\n"
    "                                   drops one component of each class and shows the\n"
    "                                   Object Inspector's rows for them, selected together\n"
    "                                   (--filter: the rows whose name holds TEXT, any case;\n"
    "                                   --modified: the rows the form file stores)\n"
    "  verbs CLASS [--set PROP=TEXT]...\n"
    "                                   the component editor's context-menu verbs\n"
    "  verb CLASS INDEX [--dialog SCRIPT] [--set PROP=TEXT]...\n"
    "                                   runs a verb (ExecuteVerb) and shows what changed\n"
    "  edit CLASS PROP [--dialog SCRIPT] [--set PROP=TEXT]...\n"
    "                                   runs the property editor's dialog (Edit)\n"
    "  dblclick CLASS [--dialog SCRIPT] [--set PROP=TEXT]...\n"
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
    "  package-info PACKAGE             a package's information (a name or a file), read\n"
    "                                   without loading it\n"
    "form files (the file is saved after a command that changed a component or the form):\n"
    "  new FILE [--replace]             a new form, Form1: TForm1 (--replace: over an existing\n"
    "                                   file, which stays until the new one is written)\n"
    "  add FILE CLASS [--name NAME] [--parent NAME] [--at LEFT,TOP]\n"
    "                                   (--parent: a control that takes controls, as a panel)\n"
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
    "                                   open, save, select, undo, redo, undo-limit, palette,\n"
    "                                   editors, settings, packages, load, unload, echo, help;\n"
    "                                   commands come from standard input (a script stops at\n"
    "                                   the first error unless --keep-going; --echo shows each\n"
    "                                   command after the prompt before its output)\n"
    "an argument that starts with -- goes after a -- that ends the options\n"
    "dialog scripts answer modal dialogs: actions separated by ';', such as\n"
    "  click NAME, check NAME, uncheck NAME, type NAME TEXT, key Enter, key Escape, close\n";

const String Prefix = "qunlyx-ide ";

TArguments Parse(const String& command, const std::vector<String>& args) {
    return ParseArguments(*FindSyntax(CommandLineSyntax(), command), Prefix, args);
}

// The --set values as property and text.
std::vector<std::pair<String, String>> Sets(const String& command, const TArguments& arguments) {
    std::vector<std::pair<String, String>> sets;
    for (const String& v : arguments.Values("--set")) {
        const size_t eq = v.find('=');
        if (eq == String::npos || eq == 0)
            ThrowUsage("--set takes PROP=TEXT, not " + QuotedStr(v),
                       UsageLine(Prefix, *FindSyntax(CommandLineSyntax(), command)));
        sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    }
    return sets;
}

// Drops the components and types the --set values into them, as the developer would first.
std::vector<TPersistent*> Prepare(THost& host, const String& command, const std::vector<String>& classes,
                                  const TArguments& arguments) {
    const std::vector<std::pair<String, String>> sets = Sets(command, arguments);
    std::vector<TPersistent*> selection;
    for (const String& name : classes) selection.push_back(host.AddComponent(host.FindPaletteClass(name)));
    const TPropertyGrid inspector(selection, host.Designer());
    for (const auto& [prop, text] : sets) inspector.SetValue(prop, text);
    return selection;
}

void Inspect(THost& host, const TArguments& arguments, std::ostream& out, bool json) {
    const std::vector<TPersistent*> selection = Prepare(host, "inspect", arguments.Positional, arguments);
    std::vector<TPropertyRow> rows = TPropertyGrid(selection, host.Designer()).Rows(arguments.Values("--values"));
    if (arguments.Has("--modified")) rows = ModifiedRows(rows, selection, host.Designer());
    if (const std::optional<String> filter = arguments.Value("--filter")) rows = RowsNamed(rows, *filter);
    host.PrintRows(out, json, rows);
}

void Act(THost& host, const String& command, const TArguments& arguments, std::ostream& out, bool json) {
    const std::vector<String>& p = arguments.Positional;
    const std::vector<TPersistent*> components = Prepare(host, command, {p[0]}, arguments);
    if (command == "verbs") {
        host.PrintVerbs(out, json, static_cast<TComponent*>(components[0]), host.Designer());
        return;
    }
    const THost::TAction action = command == "verb"   ? THost::TAction::Verb
                                  : command == "edit" ? THost::TAction::Edit
                                                      : THost::TAction::DoubleClick;
    host.Act(out, json, action, p.size() > 1 ? p[1] : String(), components, host.Designer(), arguments.Value("--dialog"));
}

// With json a text that is a form, or a tree of controls, goes as one JSON string.
void PutText(std::ostream& out, bool json, const String& text) {
    if (json) out << "{\"text\": " << JsonQuote(text) << "}\n";
    else out << text;
}

void PutText(std::ostream& out, bool json, const TMemoryStream& text) {
    PutText(out, json, String(text.Bytes().begin(), text.Bytes().end()));
}

void ShowForm(THost& host, const TArguments& arguments, std::ostream& out, bool json) {
    const TClass formClass = host.FindPackageClass(arguments.Positional[0]);
    if (!formClass->InheritsFrom(&TCustomForm::Class()))
        throw EInvalidCast("Class " + formClass->ClassName() + " is not a form class");
    const TOwned<TComponent> form(CreateComponent(formClass, Application));
    if (arguments.Has("--tree")) {
        PutText(out, json, HeadlessWidgetSet().PrintForm(static_cast<TCustomForm&>(*form)));
        return;
    }
    TMemoryStream binary, text;
    WriteRootComponent(binary, form.get());
    binary.SetPosition(0);
    ObjectBinaryToText(binary, text);
    PutText(out, json, text);
}

// Convert has two forms, told apart by the option that only the second takes.
bool ToText(const std::vector<String>& args) { return std::find(args.begin(), args.end(), "--to-text") != args.end(); }

const TCommandSyntax& ConvertSyntax(const std::vector<String>& args) {
    const bool toText = ToText(args);
    const auto& all = CommandLineSyntax();
    return *std::find_if(all.begin(), all.end(), [&](const TCommandSyntax& s) {
        return String(s.Name) == "convert" && (String(s.Usage).rfind("--to-text", 0) == 0) == toText;
    });
}

// The class library's own converter: the direction follows from the input's first bytes.
void Convert(const std::vector<String>& args, std::ostream& out, bool json) {
    const bool toText = ToText(args);
    const std::vector<String> files = ParseArguments(ConvertSyntax(args), Prefix, args).Positional;
    TMemoryStream input, output;
    input.LoadFromFile(files[0]);
    if (toText) {
        // A text form passes as it is, so one textconv serves both kinds of form file.
        if (!IsBinaryForm(input)) {
            PutText(out, json, input);
            return;
        }
        try {
            ObjectBinaryToText(input, output);
        } catch (const Exception& e) {
            RethrowForFile(e, files[0]);
        }
        PutText(out, json, output);
        return;
    }
    const bool binary = IsBinaryForm(input);
    input.SetPosition(0);
    try {
        if (binary) ObjectBinaryToText(input, output);
        else ObjectTextToBinary(input, output);
    } catch (const Exception& e) {
        RethrowForFile(e, files[0]);
    }
    // The output must hold what the input held; read from text, the binary form's own text form
    // is what the tools read it as.
    CheckReadsBack(files[1], output.Bytes(), binary ? input.Bytes() : output.Bytes());
    output.SaveToFile(files[1]);
    if (json)
        out << "{\"converted\": " << JsonQuote(files[0]) << ", \"to\": " << JsonQuote(files[1])
            << ", \"form\": " << (binary ? "\"text\"" : "\"binary\"") << "}\n";
    else
        out << "Wrote the " << (binary ? "text" : "binary") << " form of " << files[0] << " to " << files[1] << '\n';
}

// The shell's form command that also works on a form file, or nullptr.
const TCommandSyntax* FileCommand(const String& command) {
    const TCommandSyntax* syntax = FindSyntax(ShellSyntax(), command);
    return syntax && syntax->FileUsage ? syntax : nullptr;
}

// A form file command, told from the class-based one of the same name by its first argument.
bool IsFileCommand(const String& command, const std::vector<String>& args) {
    const TCommandSyntax* syntax = FileCommand(command);
    if (!syntax) return false;
    if (!FindSyntax(CommandLineSyntax(), command)) {
        if (args.empty()) throw EUsageError(UsageLine(Prefix, command, syntax->FileUsage));
        return true;
    }
    if (args.empty() || args[0].rfind("--", 0) == 0) return false;
    const String& first = args[0];
    return (first.size() > 4 && SameText(first.substr(first.size() - 4), ".dfm")) || std::filesystem::is_regular_file(first);
}

// Checks a call against its command's syntax before any package is loaded, so that a call the
// host cannot follow is told at once, whatever the packages would do; each command reads its
// words again. The window's library reads its own.
void CheckCall(const String& command, const std::vector<String>& args) {
    if (command == "gui") return;
    if (command == "convert") {
        ParseArguments(ConvertSyntax(args), Prefix, args);
        return;
    }
    if (!IsFileCommand(command, args)) {
        Sets(command, Parse(command, args));
        return;
    }
    // The form file comes first, but for new, whose own argument it is; and with nothing ever
    // selected the components must be named.
    TCommandSyntax syntax = *FileCommand(command);
    syntax.Usage = syntax.FileUsage;
    const size_t file = command == "new" ? 0 : 1, names = syntax.NamesOrSelection ? 1 : 0;
    syntax.MinArguments += file + names;
    if (syntax.MaxArguments != TCommandSyntax::Any) syntax.MaxArguments += file;
    ParseArguments(syntax, Prefix, args);
}

// What a command name that the command line does not have gets said.
[[noreturn]] void UnknownCommand(const String& command) {
    if (FindSyntax(ShellSyntax(), command))
        throw EUsageError(QuotedStr(command) + " is a command of the shell: qunlyx-ide shell FILE starts one on a form "
                          "(qunlyx-ide --help lists the commands)");
    std::vector<String> names = {"help"};
    for (const TCommandSyntax& s : CommandLineSyntax()) names.push_back(s.Name);
    for (const TCommandSyntax& s : ShellSyntax())
        if (s.FileUsage) names.push_back(s.Name);
    throw EUsageError(UnknownCommandMessage(command, names, "qunlyx-ide --help"));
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
        // What follows a "--" is the command's, word for word.
        if (args[i] == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--package-dir" || args[i] == "--packages") {
            if (i + 1 >= args.size()) {
                const EUsageError e(args[i] + " needs a value; usage: qunlyx-ide [--json] [--package-dir DIR] "
                                              "[--packages LIST] COMMAND ...");
                // The --json may come after it, and its answer is JSON all the same.
                if (std::find(args.begin(), args.end(), "--json") != args.end()) out << JsonError(e);
                else err << "qunlyx-ide: " << e.Message() << '\n';
                return 2;
            }
            (args[i] == "--packages" ? packageList.emplace() : packageDir) = args[i + 1];
            ++i;
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.empty() || rest[0] == "help" || rest[0] == "--help" || rest[0] == "-h") {
        if (json && rest.empty()) out << JsonError(EUsageError("no command given; qunlyx-ide --help lists the commands"));
        else if (json) out << "{\"help\": " << JsonQuote(Usage) << "}\n";
        else (rest.empty() ? err : out) << Usage;
        return rest.empty() ? 2 : 0;
    }
    try {
        const String& command = rest[0];
        const std::vector<String> commandArgs(rest.begin() + 1, rest.end());
        if (!FindSyntax(CommandLineSyntax(), command) && !FileCommand(command)) UnknownCommand(command);
        CheckCall(command, commandArgs);
        if (packageDir.empty()) packageDir = DefaultPackageDir();
        // Reads the package's file only: a package need not be loadable to be looked into.
        if (command == "resources") {
            ResourcesCommand(packageDir, commandArgs, out, json);
            return 0;
        }
        // Before any package is loaded: the file must never reach the dynamic loader.
        if (command == "package-info") {
            PrintPackageFile(out, json, PackageFileOf(packageDir, Parse(command, commandArgs).Positional[0]));
            return 0;
        }
        const std::vector<String> install = packageList ? PackageNames(*packageList) : DefaultDesignPackages();
        THost host(packageDir);
        for (const String& name : install) host.Packages().Load(name);
        const bool terminal = &out == &std::cout && isatty(STDOUT_FILENO);
        // The form tools read a form's text and write it again; whatever statement a dataset of
        // the form holds, they run none, so they finish however hostile the database.
        std::optional<TKeepDataSetsClosed> closed;
        if (command == "format" || command == "check" || command == "convert" || command == "merge-driver") closed.emplace();
        if (command == "shell") return RunShell(host, commandArgs, json, std::cin, out, err);
        if (command == "format") return FormatCommand(host, commandArgs, out, err, json, terminal);
        if (command == "check") return CheckCommand(host, commandArgs, out, json, terminal);
        if (command == "merge-driver") return MergeDriverCommand(host, Parse(command, commandArgs).Positional, out, err);
        if (command == "gui") return RunGui(host, commandArgs, out, err);
        if (IsFileCommand(command, commandArgs)) {
            TSession session(host, out, json, TCommandSource::CommandLine);
            std::vector<String> sessionArgs = commandArgs;
            // A change reads the file and replaces it: two at once, through a link or not, would
            // lose one of them without the lock.
            std::optional<TFileLock> lock;
            if (command == "new" || MayChangeForm(command)) lock.emplace(sessionArgs.front());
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
        if (command == "convert") {
            Convert(commandArgs, out, json);
            return 0;
        }
        const TArguments arguments = Parse(command, commandArgs);
        if (command == "palette") host.PrintPalette(out, json, arguments.Has("--pages"));
        else if (command == "editors") host.PrintEditors(out, json);
        else if (command == "settings") host.PrintSettings(out, json);
        else if (command == "packages") PrintPackages(out, json, host.Packages());
        else if (command == "inspect") Inspect(host, arguments, out, json);
        else if (command == "verbs" || command == "verb" || command == "edit" || command == "dblclick")
            Act(host, command, arguments, out, json);
        else if (command == "show-form") ShowForm(host, arguments, out, json);
        return 0;
    } catch (const EUsageError& e) {
        // With --json the error is the answer, one JSON line where the result would have gone.
        if (json) out << JsonError(e);
        else err << "qunlyx-ide: " << e.Message() << '\n';
        return 2;
    } catch (const Exception& e) {
        if (json) out << JsonError(e);
        else err << "qunlyx-ide: " << e.ClassName() << ": " << e.Message() << '\n';
        return 1;
    }
}

int Main(int argc, char** argv) {
    std::vector<String> args(argv + 1, argv + argc);
    return Run(args, std::cout, std::cerr);
}

} // namespace QunlyxIde
