#include "CommandSyntax.h"
#include "db/DB.h"
#include "FormCheck.h"
#include "FormatCommand.h"
#include "FormMerge.h"
#include "FormReadBack.h"
#include "GitSetup.h"
#include "GuiLauncher.h"
#include "Host.h"
#include "InspectorFilter.h"
#include "Json.h"
#include "lsp/LanguageServer.h"
#include "ResourcesCommand.h"
#include "PackageReport.h"
#include "Session.h"
#include "rtl/ObjectText.h"
#include "rtl/Filer.h"
#include "rtl/Streams.h"
#include "widgetset/headless/HeadlessWidgetSet.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace QunlyxIde {

namespace {

const char* const Options =
    "usage: qunlyx-ide [--json] [--package-dir DIR] [--packages LIST] COMMAND ...\n"
    "  --json                           what a command prints as one JSON value on one line\n"
    "  --package-dir DIR                the folder the packages are loaded from (default\n"
    "                                   $QUNLYX_PACKAGE_DIR, else the host's own package\n"
    "                                   folder)\n"
    "  --packages LIST                  the design packages to install, in order, separated by\n"
    "                                   commas (default qunlyxdsgn,qunlyxdbdsgn, as an IDE with\n"
    "                                   both installed; empty: none)\n";

const char* const FileCommandsHeading =
    "form files (the file is saved after a command that changed a component or the form):\n";

const char* const FileOrClass =
    "  inspect, verbs, verb, edit and dblclick act on a form file when their first argument is\n"
    "  an existing file or ends in .dfm, and on new components of the named classes otherwise\n";

const char* const Closing =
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
    host.PrintActed(out, json,
                    host.Act(action, p.size() > 1 ? p[1] : String(), components, host.Designer(), arguments.Value("--dialog")));
}

// With json a text that is a form, or a tree of controls, goes as one JSON string.
void PutText(std::ostream& out, bool json, const String& text) {
    if (json) out << JsonText({{"text", text}}) << '\n';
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
        out << JsonText({{"converted", files[0]}, {"to", files[1]}, {"form", binary ? "text" : "binary"}}) << '\n';
    else
        out << "Wrote the " << (binary ? "text" : "binary") << " form of " << files[0] << " to " << files[1] << '\n';
}

// A single command on a form file: open the file, run the shell's command on it, and save it
// if it changed. A change reads the file and replaces it: two at once, through a link or not,
// would lose one of them without the lock.
int RunOnFile(THost& host, const String& command, const std::vector<String>& args, std::ostream& out, bool json) {
    TSession session(host, out, json, TCommandSource::CommandLine);
    std::vector<String> sessionArgs = args;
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

int ConvertCommand(TCommandLineContext& c) {
    Convert(c.Words, c.Out, c.Json);
    return 0;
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

const std::vector<TCommandSyntax>& CommandLineSyntax() {
    constexpr size_t Any = TCommandSyntax::Any;
    using K = TArgumentKind;
    const TOptionSyntax set{"--set", 1, true}, values{"--values", 1, true, K::Property}, dialog{"--dialog", 1},
        filter{"--filter", 1}, modified{"--modified"};
    const auto act = [](const char* command) {
        return [command](TCommandLineContext& c) {
            Act(*c.Host, command, c.Arguments, c.Out, c.Json);
            return 0;
        };
    };
    static const std::vector<TCommandSyntax> syntax = {
        {.Name = "palette", .Usage = "[--pages]", .Options = {{"--pages"}},
         .Help = "the component palette, page by page with the names of\n"
                 "its classes (--pages: each page with the number of its\n"
                 "classes; --json adds each class's bitmap resource)",
         .Section = "commands:",
         .RunCommand =
             [](TCommandLineContext& c) {
                 c.Host->PrintPalette(c.Out, c.Json, c.Arguments.Has("--pages"));
                 return 0;
             }},
        {.Name = "editors", .Usage = "", .Help = "the property and component editor registrations",
         .RunCommand =
             [](TCommandLineContext& c) {
                 c.Host->PrintEditors(c.Out, c.Json);
                 return 0;
             }},
        {.Name = "settings", .Usage = "", .Help = "the design settings as the loaded package holds them",
         .RunCommand =
             [](TCommandLineContext& c) {
                 c.Host->PrintSettings(c.Out, c.Json);
                 return 0;
             }},
        {.Name = "inspect", .Usage = "CLASS... [--set PROP=TEXT]... [--values PROP]... [--filter TEXT] [--modified]",
         .Options = {set, values, filter, modified}, .MinArguments = 1, .MaxArguments = Any,
         .Help = "drops one component of each class and shows the\n"
                 "Object Inspector's rows for them, selected together\n"
                 "(--filter: the rows whose name holds TEXT, any case;\n"
                 "--modified: the rows the form file stores)",
         .Arguments = {K::Class},
         .RunCommand =
             [](TCommandLineContext& c) {
                 Inspect(*c.Host, c.Arguments, c.Out, c.Json);
                 return 0;
             }},
        {.Name = "verbs", .Usage = "CLASS [--set PROP=TEXT]...", .Options = {set}, .MinArguments = 1, .MaxArguments = 1,
         .Help = "the component editor's context-menu verbs", .Arguments = {K::Class}, .RunCommand = act("verbs")},
        {.Name = "verb", .Usage = "CLASS INDEX [--dialog SCRIPT] [--set PROP=TEXT]...", .Options = {dialog, set},
         .MinArguments = 2, .MaxArguments = 2, .Help = "runs a verb (ExecuteVerb) and shows what changed",
         .Arguments = {K::Class, K::Text}, .RunCommand = act("verb")},
        {.Name = "edit", .Usage = "CLASS PROP [--dialog SCRIPT] [--set PROP=TEXT]...", .Options = {dialog, set},
         .MinArguments = 2, .MaxArguments = 2, .Help = "runs the property editor's dialog (Edit)",
         .Arguments = {K::Class, K::Property}, .RunCommand = act("edit")},
        {.Name = "dblclick", .Usage = "CLASS [--dialog SCRIPT] [--set PROP=TEXT]...", .Options = {dialog, set},
         .MinArguments = 1, .MaxArguments = 1, .Help = "double-clicks the component (the editor's Edit)",
         .Arguments = {K::Class}, .RunCommand = act("dblclick")},
        {.Name = "show-form", .Usage = "CLASS [--tree]", .Options = {{"--tree"}}, .MinArguments = 1, .MaxArguments = 1,
         .Help = "builds a package's form up to its OnCreate and prints\n"
                 "it in the text form (--tree: as laid out on screen)",
         .Arguments = {K::Class},
         .RunCommand =
             [](TCommandLineContext& c) {
                 ShowForm(*c.Host, c.Arguments, c.Out, c.Json);
                 return 0;
             }},
        {.Name = "convert", .Usage = "INPUT OUTPUT", .MinArguments = 2, .MaxArguments = 2,
         .Help = "a text form into the binary form, or back", .Arguments = {K::File}, .RunCommand = ConvertCommand, .FormsOnly = true},
        {.Name = "convert", .Usage = "--to-text FILE", .Options = {{"--to-text"}}, .MinArguments = 1, .MaxArguments = 1,
         .Help = "the text form of a form file on standard output\n"
                 "(a git textconv for binary forms)",
         .Arguments = {K::File}, .RunCommand = ConvertCommand, .FormsOnly = true},
        {.Name = "check", .Usage = "FILE... [--json]", .MinArguments = 1, .MaxArguments = Any,
         .Help = "every problem of each form file against the loaded\n"
                 "packages' classes, as FILE, line N: reason; exit 1\n"
                 "when there is one",
         .Arguments = {K::File},
         .RunCommand = [](TCommandLineContext& c) { return CheckCommand(*c.Host, c.Words, c.Out, c.Json, c.Terminal); },
         .FormsOnly = true},
        {.Name = "merge-driver", .Usage = "BASE OURS THEIRS [PATH]", .MinArguments = 3, .MaxArguments = 4,
         .Help = "git's three-way merge of a form file (%O %A %B %P) on\n"
                 "its components; conflicts are marked in OURS, exit 1",
         .Arguments = {K::File},
         .RunCommand =
             [](TCommandLineContext& c) { return MergeDriverCommand(*c.Host, c.Arguments.Positional, c.Out, c.Err); },
         .FormsOnly = true},
        {.Name = "format", .Usage = "FILE... [--check]", .Options = {{"--check"}}, .MinArguments = 1, .MaxArguments = Any,
         .Help = "rewrites form files in the canonical form the host\n"
                 "saves; --check changes nothing, lists the files that\n"
                 "are not canonical and exits 1 when there is one",
         .Arguments = {K::File},
         .RunCommand =
             [](TCommandLineContext& c) { return FormatCommand(*c.Host, c.Words, c.Out, c.Err, c.Json, c.Terminal); },
         .FormsOnly = true},
        {.Name = "resources", .Usage = "PACKAGE [--extract TYPE/NAME FILE] [--res FILE]",
         .Options = {{"--extract", 2}, {"--res", 1, false, K::File}}, .MinArguments = 1, .MaxArguments = 1,
         .Help = "the resources of a package (a name or a file), read\n"
                 "without loading it; --extract writes one (a bitmap as\n"
                 "a .bmp file), --res the whole section as a .res file",
         .Arguments = {K::Package},
         .RunCommand =
             [](TCommandLineContext& c) {
                 ResourcesCommand(c.PackageDir, c.Words, c.Out, c.Json);
                 return 0;
             },
         .WithoutPackages = true},
        {.Name = "packages", .Usage = "",
         .Help = "the loaded packages in load order, installed or\n"
                 "come along with another",
         .RunCommand =
             [](TCommandLineContext& c) {
                 PrintPackages(c.Out, c.Json, c.Host->Packages());
                 return 0;
             }},
        {.Name = "package-info", .Usage = "PACKAGE", .MinArguments = 1, .MaxArguments = 1,
         .Help = "a package's information (a name or a file), read\n"
                 "without loading it",
         .Arguments = {K::Package},
         .RunCommand =
             [](TCommandLineContext& c) {
                 PrintPackageFile(c.Out, c.Json, PackageFileOf(c.PackageDir, c.Arguments.Positional[0]));
                 return 0;
             },
         .WithoutPackages = true},
        {.Name = "git-setup", .Usage = "[DIR]", .MaxArguments = 1,
         .Help = "sets up the git repository DIR is in (default: the\n"
                 "current folder's) to merge and diff form files with\n"
                 "the host: the .gitattributes line and the drivers'\n"
                 "configuration; prints what it changed",
         .Arguments = {K::File},
         .RunCommand =
             [](TCommandLineContext& c) {
                 return GitSetupCommand(c.Arguments.Positional.empty() ? String() : c.Arguments.Positional[0], c.Out, c.Json);
             },
         .WithoutPackages = true},
        {.Name = "lsp", .Usage = "",
         .Help = "a language server for form files on standard input\n"
                 "and output (LSP 3.17, see docs/editors.md)",
         .RunCommand = [](TCommandLineContext& c) { return QunlyxLsp::LanguageServerCommand(*c.Host); }},
        // The window's library reads its own arguments; this entry is what help and usage say.
        {.Name = "gui", .Usage = "[FILE] [--script SCRIPT] [--screenshot DIR]",
         .Options = {{"--script", 1}, {"--screenshot", 1, false, K::File}}, .MaxArguments = 1,
         .Help = "the designer window on the form (see README.md)", .Arguments = {K::File},
         .RunCommand = [](TCommandLineContext& c) { return RunGui(*c.Host, c.Words, c.Out, c.Err); }},
        {.Name = "shell", .Usage = "[FILE] [--keep-going] [--echo]", .Options = {{"--keep-going"}, {"--echo"}},
         .MaxArguments = 1,
         .Help = "a design session: the form commands without FILE, and\n"
                 "open, save, select, undo, redo, undo-limit, palette,\n"
                 "editors, settings, packages, load, unload, echo, help;\n"
                 "commands come from standard input (a script stops at\n"
                 "the first error unless --keep-going; --echo shows each\n"
                 "command after the prompt before its output)",
         .Arguments = {K::File},
         .RunCommand = [](TCommandLineContext& c) { return RunShell(*c.Host, c.Words, c.Json, std::cin, c.Out, c.Err); }},
    };
    return syntax;
}

namespace {

// The commands the command line's help lists: its own, the form commands on a file, then the
// window and the shell, which work on a form file as those do.
String CommandLineHelp() {
    std::vector<const TCommandSyntax*> own, files, sessions;
    for (const TCommandSyntax& c : CommandLineSyntax())
        (String(c.Name) == "gui" || String(c.Name) == "shell" ? sessions : own).push_back(&c);
    for (const TCommandSyntax& c : ShellSyntax())
        if (c.FileUsage) files.push_back(&c);
    return Options + HelpOf(own, 35) + FileCommandsHeading + HelpOf(files, 35, true) + FileOrClass +
           HelpOf(sessions, 35) + Closing;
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
        else if (json) out << JsonText({{"help", CommandLineHelp()}}) << '\n';
        else (rest.empty() ? err : out) << CommandLineHelp();
        return rest.empty() ? 2 : 0;
    }
    try {
        const String& command = rest[0];
        const std::vector<String> commandArgs(rest.begin() + 1, rest.end());
        if (!FindSyntax(CommandLineSyntax(), command) && !FileCommand(command)) UnknownCommand(command);
        CheckCall(command, commandArgs);
        if (packageDir.empty()) packageDir = DefaultPackageDir();
        const bool terminal = &out == &std::cout && isatty(STDOUT_FILENO);
        const bool onFile = IsFileCommand(command, commandArgs);
        const TCommandSyntax* entry =
            onFile ? nullptr : command == "convert" ? &ConvertSyntax(commandArgs) : FindSyntax(CommandLineSyntax(), command);
        // The window's library reads its own arguments.
        const TArguments arguments =
            entry && command != "gui" ? ParseArguments(*entry, Prefix, commandArgs) : TArguments();
        // Before any package is loaded: the file must never reach the dynamic loader.
        if (entry && entry->WithoutPackages) {
            TCommandLineContext context{nullptr, packageDir, commandArgs, arguments, out, err, json, terminal};
            return entry->RunCommand(context);
        }
        const std::vector<String> install = packageList ? PackageNames(*packageList) : DefaultDesignPackages();
        THost host(packageDir);
        for (const String& name : install) host.Packages().Load(name);
        // The form tools read a form's text and write it again; whatever statement a dataset of
        // the form holds, they run none, so they finish however hostile the database.
        std::optional<TKeepDataSetsClosed> closed;
        if (entry && entry->FormsOnly) closed.emplace();
        if (onFile) return RunOnFile(host, command, commandArgs, out, json);
        TCommandLineContext context{&host, packageDir, commandArgs, arguments, out, err, json, terminal};
        return entry->RunCommand(context);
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
