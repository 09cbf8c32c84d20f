// The shell's loop: a script from a pipe or file, or a person at a terminal.
#include "Session.h"

#include "CommandSyntax.h"
#include "Json.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#if QUNLYX_HAVE_LIBEDIT
#include <editline/readline.h>
#endif

namespace QunlyxIde {

namespace {

// With json the error is the command's answer, on the stream the answers go to, so that a
// script that reads one line per command stays in step.
void Report(std::ostream& out, std::ostream& err, bool json, const Exception& e, int line) {
    if (json) {
        out << JsonError(e, line);
        out.flush();
        return;
    }
    err << "qunlyx-ide: ";
    if (line > 0) err << "line " << line << ": ";
    if (!dynamic_cast<const EUsageError*>(&e)) err << e.ClassName() << ": ";
    err << e.Message() << '\n';
}

// With echo, a command is shown as if typed at the prompt before its output, so that a reader
// can repeat it by hand; the script's echo lines are its narration and show only their text.
bool RunLine(TSession& session, const String& line, std::ostream& out, std::ostream& err, int lineNumber,
             bool json, bool echo = false) {
    try {
        const std::vector<String> words = SplitCommandLine(line);
        if (words.empty() || words[0].rfind('#', 0) == 0) return true;
        if (echo && words[0] != "echo") {
            if (json) out << JsonText({{"command", Trim(line)}}) << '\n';
            else out << "qunlyx> " << Trim(line) << '\n';
        }
        session.Execute(words);
        return true;
    } catch (const Exception& e) {
        // The error goes to its own stream: what came before it is shown first.
        out.flush();
        Report(out, err, json, e, lineNumber);
        return false;
    }
}

#if QUNLYX_HAVE_LIBEDIT
TSession* CompletingSession = nullptr;
std::vector<String> Candidates;

char* NextCandidate(const char* text, int state) {
    static size_t next;
    if (state == 0) next = 0;
    const String prefix(text);
    while (next < Candidates.size()) {
        const String& c = Candidates[next++];
        if (c.size() >= prefix.size() && SameText(c.substr(0, prefix.size()), prefix)) return strdup(c.c_str());
    }
    return nullptr;
}

char** Complete(const char* text, int start, int) {
    const String before(rl_line_buffer, static_cast<size_t>(start));
    std::vector<String> words;
    try {
        words = SplitCommandLine(before);
    } catch (const Exception&) {
        return nullptr;
    }
    // File names complete as the line editor completes them.
    if (TSession::CompletesFileName(words)) return nullptr;
    Candidates = CompletingSession->Completions(words);
    rl_attempted_completion_over = 1;
    return rl_completion_matches(text, NextCandidate);
}

String HistoryFile() {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state && *state) return (std::filesystem::path(state) / "qunlyx-ide_history").string();
    if (home && *home) return (std::filesystem::path(home) / ".qunlyx-ide_history").string();
    return {};
}

int Interactive(TSession& session, std::ostream& err, const String& greeting, bool json) {
    CompletingSession = &session;
    rl_attempted_completion_function = Complete;
    const String history = HistoryFile();
    using_history();
    if (!history.empty()) read_history(history.c_str());
    std::cout << greeting;
    while (char* raw = readline("qunlyx> ")) {
        const String line(raw);
        std::free(raw);
        if (!Trim(line).empty()) add_history(line.c_str());
        if (Trim(line) == "quit" || Trim(line) == "exit") break;
        RunLine(session, line, std::cout, err, 0, json);
        std::cout.flush();
    }
    if (!history.empty()) write_history(history.c_str());
    CompletingSession = nullptr;
    return 0;
}
#else
int Interactive(TSession& session, std::ostream& err, const String& greeting, bool json) {
    std::cout << greeting;
    String line;
    while ((std::cout << "qunlyx> ").flush(), std::getline(std::cin, line)) {
        if (Trim(line) == "quit" || Trim(line) == "exit") break;
        RunLine(session, line, std::cout, err, 0, json);
    }
    return 0;
}
#endif

} // namespace

int RunShell(THost& Host, const std::vector<String>& Args, bool Json, std::istream& In, std::ostream& Out,
             std::ostream& Err) {
    const TArguments arguments = ParseArguments(*FindSyntax(CommandLineSyntax(), "shell"), "qunlyx-ide ", Args);
    const bool keepGoing = arguments.Has("--keep-going"), echo = arguments.Has("--echo");
    const std::vector<String>& files = arguments.Positional;
    TSession session(Host, Out, Json);
    const bool existed = !files.empty() && std::filesystem::exists(files[0]);
    if (!files.empty()) session.OpenOrCreate(files[0]);
    // Only the process's own terminal is interactive; a test hands its own streams.
    if (&In == &std::cin && isatty(STDIN_FILENO)) {
        // A mistyped file name starts a blank form: the person should see which one they got.
        String greeting = "qunlyx-ide design session; help lists the commands, quit or Ctrl-D ends.\n";
        if (const TFormDocument* document = session.Document())
            greeting += (existed ? "Opened " : "No such file; started a new form ") + document->FileName() + ": " +
                        document->Root()->Name() + ": " + document->Root()->ClassName() + " with " +
                        std::to_string(document->Root()->ComponentCount()) + " components\n";
        return Interactive(session, Err, greeting, Json);
    }
    bool failed = false;
    String line;
    for (int number = 1; std::getline(In, line); ++number) {
        if (Trim(line) == "quit" || Trim(line) == "exit") break;
        if (RunLine(session, line, Out, Err, number, Json, echo)) continue;
        failed = true;
        if (!keepGoing) break;
    }
    Out.flush();
    return failed ? 1 : 0;
}

} // namespace QunlyxIde
