// CommandSyntax: the host's commands, each described once, and the one parser of their words.
//
// A command's entry is its usage (what follows its name in a usage line), its help, the options
// it takes, each with the number of words that make its value, how many plain arguments it takes
// and what each names, whether it may change the form, and the handler that runs it. The host's
// commands are listed twice: as single commands on the command line (Commands.cpp), and as the
// shell's commands (ShellCommands.cpp); a shell form command that is also a single command on a
// form file gives that usage too, and runs the same handler on the file's form. Help texts,
// completion, usage errors, the undo rule and the word for a misspelled command come from these
// lists. A shell command's handler returns its answer (TResult) and leaves how it is written,
// as text or as JSON, to the session.
//
// Our own parser rather than a library's: the calls follow the platform's conventions as the
// host has always read them (options anywhere among the arguments, "--" ending them, echo taking
// its words verbatim, components that may be left out in front of a command's own arguments when
// some are selected), and each usage error ends with the command's own usage line.
//
// ParseArguments checks a call against its syntax: an option the command does not take, an option
// given twice that is not meant to repeat, an option without its value, too few or too many
// arguments, each is an EUsageError that ends with the command's usage line. Options may stand
// anywhere among the arguments; a "--" ends them, so that an argument may start with "--".
#pragma once

#include "Host.h"
#include "Json.h"

#include <functional>
#include <iosfwd>
#include <limits>

namespace QunlyxIde {

class TArguments;
class TSession;

// What a word of a command names, which is what completes it.
enum class TArgumentKind {
    Text,           // anything: nothing completes it
    Component,      // a component of the open form
    Property,       // a property of the components named before it, or of the selection
    Class,          // a palette class
    File,           // a file, which the line editor completes
    Package,        // a design package the host knows
    LoadedPackage,  // a package that is loaded
};

struct TOptionSyntax {
    const char* Name;       // with its dashes: "--dialog"
    int Words = 0;          // the words that follow it as its value
    bool Repeats = false;   // may be given more than once, each value kept (--set, --values)
    TArgumentKind Kind = TArgumentKind::Text;  // what its value names
};

// What a single command of the command line works with: the host with its packages loaded (none
// for a command that reads a package's file only), the call's words as they are and as its
// syntax read them, and where its answer and its messages go.
struct TCommandLineContext {
    THost* Host;
    const String& PackageDir;
    const std::vector<String>& Words;
    const TArguments& Arguments;
    std::ostream& Out;
    std::ostream& Err;
    bool Json;
    bool Terminal;  // the answer goes to a terminal
};

// What a shell command's handler works with: the session (its form, selection and host) and the
// call's words as the command's syntax read them.
struct TCommandContext {
    TSession& Session;
    const TArguments& Arguments;
};

// What the undo history is told of a change a command made, to name it: the command's plain
// arguments, the components selected when it ran, and the components the change added and removed
// as the form's text shows them.
struct TStepContext {
    const std::vector<String>& Arguments;
    const std::vector<String>& Selected;
    const std::vector<String>& Added;
    const std::vector<String>& Removed;
};

// A shell command's answer in both of its forms, as text and as one JSON value on one line (each
// with its line breaks); the session writes the one asked for once the command is done and its
// form saved, so that a command that fails shows only its error.
class TResult {
public:
    TResult(String Text, String Json) : FText(std::move(Text)), FJson(std::move(Json)) {}
    // The answer as a printer of the host writes it, in each form.
    static TResult Written(const std::function<void(std::ostream&, bool Json)>& Print);
    // One JSON object of one member: {"Key": value}.
    static String Member(const char* Key, const TJson& Value);

    void Print(std::ostream& Out, bool Json) const;

private:
    String FText, FJson;
};

struct TCommandSyntax {
    static constexpr size_t Any = std::numeric_limits<size_t>::max();

    const char* Name;
    const char* Usage;  // "CLASS INDEX [--dialog SCRIPT]"; empty for a command of no arguments
    std::vector<TOptionSyntax> Options = {};
    size_t MinArguments = 0, MaxArguments = 0;
    // A form command whose first arguments name the components it acts on may leave them out
    // when components are selected: "set [NAME...] PROP TEXT".
    bool NamesOrSelection = false;
    // The usage of the single command on a form file (after "qunlyx-ide NAME "), for a shell
    // command that is one; nullptr for the shell's own commands.
    const char* FileUsage = nullptr;
    // The command takes its words as they are (echo); none of them is an option.
    bool Verbatim = false;
    // What the help says it does, line by line; nullptr for a command that the line of the one
    // before it tells too ("undo, redo").
    const char* Help = nullptr;
    // What the command line's help says of the single command on a form file, if anything.
    const char* FileHelp = nullptr;
    // What each plain argument names; the last one stands for all after it. A command whose
    // components may be left out names them first (Component), then its own arguments.
    std::vector<TArgumentKind> Arguments = {};
    // Whether it may change the form: one that does is refused on a form that cannot be saved,
    // leaves an undo step, and shows what it prints only once the form is saved.
    bool ChangesForm = false;
    // The heading of the help's part that starts with this command.
    const char* Section = nullptr;
    // Runs the shell's command (and the single command on a form file) on the session.
    std::function<TResult(TCommandContext&)> Run = {};
    // What the undo history calls a change it made ("set Total.Value"), for a command that
    // changes the form; none: "change" and the components it changed.
    std::function<String(const TStepContext&)> StepName = {};
    // Runs the single command of the command line; returns its exit code.
    std::function<int(TCommandLineContext&)> RunCommand = {};
    // It reads a package's file only: no package is loaded, and none reaches the dynamic loader.
    bool WithoutPackages = false;
    // It reads and writes form files only, so the datasets of a form never open.
    bool FormsOnly = false;
};

// The options and plain arguments of one call, as its syntax reads them.
class TArguments {
public:
    std::vector<String> Positional;

    bool Has(const String& Option) const;
    // The value of an option of one word given once, or nullopt.
    std::optional<String> Value(const String& Option) const;
    // Every word of every time the option was given, in order.
    std::vector<String> Values(const String& Option) const;

private:
    friend TArguments ParseArguments(const TCommandSyntax&, const String&, const std::vector<String>&, size_t);
    std::vector<std::pair<String, std::vector<String>>> FGiven;
};

// "usage: qunlyx-ide verb CLASS INDEX [--dialog SCRIPT]": Prefix is what the line starts the
// command with ("qunlyx-ide " on the command line, nothing in the shell).
String UsageLine(const String& Prefix, const String& Name, const String& Usage);
String UsageLine(const String& Prefix, const TCommandSyntax& Syntax);
// An EUsageError that says what is wrong, then gives the usage line.
[[noreturn]] void ThrowUsage(const String& Reason, const String& UsageLine);

// Reads Words from index From on against the syntax.
TArguments ParseArguments(const TCommandSyntax& Syntax, const String& Prefix, const std::vector<String>& Words,
                          size_t From = 0);

// The single commands of the command line, in the order the help lists them, with their
// handlers (Commands.cpp). Convert has two forms, so two entries; the form commands on a file
// are those of the shell's list that give a FileUsage.
const std::vector<TCommandSyntax>& CommandLineSyntax();
// The shell's commands (quit and exit, which end the loop, are not commands of a session), in
// the order its help lists them; they live with their handlers (ShellCommands.cpp).
const std::vector<TCommandSyntax>& ShellSyntax();
// The help of a list of commands, read from the entries: each command's call, then what it does
// from column Column on (below the call when that does not leave room), under its section; with
// FileUsage, the single commands on a form file.
String HelpOf(const std::vector<const TCommandSyntax*>& Commands, size_t Column, bool FileUsage = false);
// The first entry of that name (ignoring nothing: command names are typed as they are), or nullptr.
const TCommandSyntax* FindSyntax(const std::vector<TCommandSyntax>& Syntax, const String& Name);

// The candidate nearest to Word by edit distance (an adjacent transposition counting as one
// edit, any case), when it is near enough to be a slip of the fingers: one edit in a word of up
// to four letters, two in a longer one. Empty when none is.
String ClosestWord(const String& Word, const std::vector<String>& Candidates);

// "unknown command 'sett'; did you mean 'set'? (HELP lists the commands)", or without the
// guess when no command is close.
String UnknownCommandMessage(const String& Command, const std::vector<String>& Candidates, const String& Help);

} // namespace QunlyxIde
