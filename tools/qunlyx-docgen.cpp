// qunlyx-docgen: the host's manual page and its bash completion, written at build time from the
// host's own command table (ide/CommandSyntax.h) and help, so that neither can drift from the
// commands the host takes.
//
//   qunlyx-docgen --version VERSION --man OUT.1 --bash-completion OUT.bash
#include "CommandSyntax.h"
#include "Host.h"
#include "ToolMain.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace QunlyxIde;

namespace {

const char* const Usage = "usage: qunlyx-docgen --version VERSION --man OUT.1 --bash-completion OUT.bash\n";

// Text as roff reads it: a backslash doubled, a leading dot or quote kept from starting a request,
// and a dash as a minus sign, so that options can be copied from the page.
String Roff(const String& text) {
    String out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else if ((c == '.' || c == '\'') && (i == 0 || text[i - 1] == '\n')) out += String("\\&") + c;
        else out += c;
    }
    return out;
}

// The help's lines joined into one paragraph: roff fills it to the reader's width.
String Paragraph(const char* help) {
    String text = help ? help : "";
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

std::vector<String> HelpLines() {
    std::ostringstream out, err;
    Run({"--help"}, out, err);
    std::vector<String> lines;
    std::istringstream in(out.str());
    for (String line; std::getline(in, line);) lines.push_back(line);
    if (lines.empty() || lines[0].rfind("usage: ", 0) != 0) throw Exception("the host's help does not start with its usage");
    return lines;
}

struct TEntry {
    String Name, Usage, Help;
};

// Every command the command line takes, each of its forms once: its own, then the form commands
// on a file.
std::vector<TEntry> Entries(bool OnFile) {
    std::vector<TEntry> entries;
    if (!OnFile) {
        for (const TCommandSyntax& c : CommandLineSyntax()) entries.push_back({c.Name, c.Usage, Paragraph(c.Help)});
        return entries;
    }
    const TCommandSyntax* previous = nullptr;
    for (const TCommandSyntax& c : ShellSyntax()) {
        if (!c.FileUsage) continue;
        const char* help = c.FileHelp ? c.FileHelp : c.Help;
        // "undo, redo": a command told by the line of the one before it.
        if (!help && previous) help = previous->FileHelp ? previous->FileHelp : previous->Help;
        entries.push_back({c.Name, c.FileUsage, Paragraph(help)});
        previous = &c;
    }
    return entries;
}

void WriteEntries(std::ostream& out, const std::vector<TEntry>& entries) {
    for (const TEntry& e : entries) {
        out << ".TP\n\\fB" << Roff(e.Name) << "\\fR";
        if (!e.Usage.empty()) out << ' ' << Roff(e.Usage);
        out << '\n' << Roff(e.Help) << '\n';
    }
}

void WriteManPage(const String& fileName, const String& version) {
    const std::vector<String> help = HelpLines();
    std::ofstream out(fileName, std::ios::binary);
    out << ".\\\" The manual page of qunlyx-ide, written by qunlyx-docgen from the host's command table.\n"
        << ".TH QUNLYX-IDE 1 \"\" \"qunlyx " << Roff(version) << "\" \"User Commands\"\n"
        << ".SH NAME\nqunlyx\\-ide \\- the QUNLYX form designer and form file tools\n"
        << ".SH SYNOPSIS\n.B qunlyx\\-ide\n" << Roff(help[0].substr(String("usage: qunlyx-ide ").size())) << '\n'
        << ".SH DESCRIPTION\n"
        << "The design host of the QUNLYX component suite: it loads the design packages, shows their\n"
        << "palette, editors and forms, runs the designer window, and keeps form files canonical, checked and\n"
        << "merged in version control.\n"
        << ".SH OPTIONS\n";
    // The global options are the help's indented lines after its usage line.
    for (size_t i = 1; i < help.size() && help[i].rfind("  ", 0) == 0; ++i) {
        const String line = Trim(help[i]);
        const size_t gap = line.find("  ");
        if (gap != String::npos) out << ".TP\n\\fB" << Roff(line.substr(0, gap)) << "\\fR\n" << Roff(Trim(line.substr(gap))) << '\n';
        else out << Roff(line) << '\n';
    }
    out << ".SH COMMANDS\n";
    WriteEntries(out, Entries(false));
    out << ".SH FORM FILE COMMANDS\n"
        << "Each takes a form file first and saves it after a command that changed it.\n";
    WriteEntries(out, Entries(true));
    out << ".SH ENVIRONMENT\n"
        << ".TP\n.B QUNLYX_PACKAGE_DIR\nThe folder the packages are loaded from, instead of the host's own package folder.\n"
        << ".TP\n.B VCL40_REGISTRY\nThe file of the design settings, instead of\n"
        << ".IR $XDG_CONFIG_HOME/vcl40/HKEY_CURRENT_USER.reg .\n"
        << ".SH EXIT STATUS\n0 on success, 1 on an error or a problem found (check, format \\-\\-check, a merge conflict),\n"
        << "2 for a command line the host cannot follow.\n"
        << ".SH FILES\n.TP\n.I /usr/share/qunlyx\nThe example forms and the tour of a design session.\n"
        << ".TP\n.I /usr/share/doc/qunlyx/README.md\nThe full description of the commands.\n";
}

// The completion knows each command's options; what an argument names is left to bash's own file
// completion, the usual case (form files), since the rest needs the host's packages.
void WriteCompletion(const String& fileName) {
    std::map<String, std::set<String>> options;
    for (bool onFile : {false, true})
        for (const TEntry& e : Entries(onFile)) options[e.Name];
    for (const TCommandSyntax& c : CommandLineSyntax())
        for (const TOptionSyntax& o : c.Options) options[c.Name].insert(o.Name);
    for (const TCommandSyntax& c : ShellSyntax())
        if (c.FileUsage)
            for (const TOptionSyntax& o : c.Options) options[c.Name].insert(o.Name);
    std::ofstream out(fileName, std::ios::binary);
    out << "# bash completion for qunlyx-ide, written by qunlyx-docgen from the host's command table.\n"
        << "_qunlyx_ide() {\n"
        << "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} command= i\n"
        << "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        << "        case ${COMP_WORDS[i]} in\n"
        << "            --package-dir|--packages) ((i++)) ;;\n"
        << "            -*) ;;\n"
        << "            *) command=${COMP_WORDS[i]}; break ;;\n"
        << "        esac\n"
        << "    done\n"
        << "    case $prev in\n"
        << "        --package-dir) COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n"
        << "        --packages) return ;;\n"
        << "    esac\n"
        << "    if [ -z \"$command\" ]; then\n"
        << "        COMPREPLY=($(compgen -W \"--json --package-dir --packages --help";
    for (const auto& [name, opts] : options) out << ' ' << name;
    out << "\" -- \"$cur\"))\n"
        << "        return\n"
        << "    fi\n"
        << "    if [[ $cur == -* ]]; then\n"
        << "        case $command in\n";
    for (const auto& [name, opts] : options) {
        out << "            " << name << ") COMPREPLY=($(compgen -W \"--json";
        for (const String& o : opts) out << ' ' << o;
        out << "\" -- \"$cur\")) ;;\n";
    }
    out << "        esac\n"
        << "        return\n"
        << "    fi\n"
        << "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        << "}\n"
        << "complete -o filenames -F _qunlyx_ide qunlyx-ide\n";
}

} // namespace

int main(int argc, char** argv) {
    return ToolMain("qunlyx-docgen", Usage, [&] {
        String version, man, completion;
        for (int i = 1; i < argc; ++i) {
            const String option = argv[i];
            if (i + 1 >= argc) throw EUsage(option + " needs a value");
            String& value = option == "--version" ? version : option == "--man" ? man : option == "--bash-completion" ? completion
                            : throw EUsage("unknown option " + QuotedStr(option));
            value = argv[++i];
        }
        if (version.empty() || man.empty() || completion.empty()) throw EUsage("--version, --man and --bash-completion are needed");
        WriteManPage(man, version);
        WriteCompletion(completion);
    });
}
