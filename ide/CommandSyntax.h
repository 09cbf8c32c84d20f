// CommandSyntax: how each of the host's commands is called, and the one parser of their words.
//
// A command's syntax is its usage (what follows its name in a usage line), the options it takes,
// each with the number of words that make its value, and how many plain arguments it takes. The
// host's commands are listed twice: as single commands on the command line, and as the shell's
// commands; a shell form command that is also a single command on a form file gives that usage
// too. Help texts, usage errors and the word for a misspelled command come from these lists.
//
// ParseArguments checks a call against its syntax: an option the command does not take, an option
// given twice that is not meant to repeat, an option without its value, too few or too many
// arguments, each is an EUsageError that ends with the command's usage line. Options may stand
// anywhere among the arguments; a "--" ends them, so that an argument may start with "--".
#pragma once

#include "Host.h"

#include <limits>

namespace QunlyxIde {

struct TOptionSyntax {
    const char* Name;       // with its dashes: "--dialog"
    int Words = 0;          // the words that follow it as its value
    bool Repeats = false;   // may be given more than once, each value kept (--set, --values)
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

// The single commands of the command line, in the order the help lists them. Convert has two
// forms, so two entries; the form commands on a file are those of the shell's list that give a
// FileUsage.
const std::vector<TCommandSyntax>& CommandLineSyntax();
// The shell's commands (quit and exit, which end the loop, are not commands of a session).
const std::vector<TCommandSyntax>& ShellSyntax();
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
