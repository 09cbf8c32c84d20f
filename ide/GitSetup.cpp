#include "GitSetup.h"
#include "Json.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace QunlyxIde {

namespace {

namespace fs = std::filesystem;

struct TGitResult {
    int Status = -1;
    String Out;
    String Err;
};

// Reads a pipe to its end; the pipe is closed after.
String ReadAll(int fd) {
    String text;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) text.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    ::close(fd);
    return text;
}

// Runs git with the arguments, without a shell: the words reach git as they are. Standard error
// goes to a file of its own so that neither pipe can fill while the other is read.
TGitResult Git(const std::vector<String>& Args) {
    int out[2];
    if (::pipe(out) != 0) throw EInOutError(String("Cannot run git: ") + std::strerror(errno));
    FILE* err = std::tmpfile();
    if (!err) {
        ::close(out[0]);
        ::close(out[1]);
        throw EInOutError(String("Cannot run git: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(err), STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<String> words = {"git"};
    words.insert(words.end(), Args.begin(), Args.end());
    std::vector<char*> argv;
    for (String& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "git", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    TGitResult result;
    if (spawned != 0) {
        ::close(out[0]);
        std::fclose(err);
        throw EInOutError(String("Cannot run git (is it installed?): ") + std::strerror(spawned));
    }
    result.Out = ReadAll(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::rewind(err);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, err)) > 0) result.Err.append(buffer, n);
    std::fclose(err);
    return result;
}

String Chomp(String text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The repository's top folder, the one its .gitattributes belongs in.
fs::path TopFolder(const String& Folder) {
    const String folder = Folder.empty() ? "." : Folder;
    const TGitResult top = Git({"-C", folder, "rev-parse", "--show-toplevel"});
    if (top.Status != 0 || Chomp(top.Out).empty())
        throw EInOutError(folder + " is not in a git repository: " + (Chomp(top.Err).empty() ? "git rev-parse failed" : Chomp(top.Err)));
    return fs::path(Chomp(top.Out));
}

// A word for the shell git runs a driver with: as it is when nothing in it is special.
String ShellWord(const String& word) {
    if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+") == String::npos)
        return word;
    String quoted = "'";
    for (char c : word) quoted += c == '\'' ? String("'\\''") : String(1, c);
    return quoted + "'";
}

struct TChange {
    String Key, Value, Was;
    bool Had = false, Changed = false;
};

// Adds the attributes line to the file unless a line of it is that line already.
bool AddAttributesLine(const fs::path& File) {
    String text;
    if (std::ifstream in{File, std::ios::binary}) text.assign(std::istreambuf_iterator<char>(in), {});
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == String::npos) end = text.size();
        String line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Trim(line) == GitAttributesLine) return false;
        at = end + 1;
    }
    std::ofstream out(File, std::ios::binary | std::ios::app);
    if (!text.empty() && text.back() != '\n') out << '\n';
    out << GitAttributesLine << '\n';
    out.close();
    if (!out) throw EInOutError("Cannot write " + File.string() + ": " + std::strerror(errno));
    return true;
}

TChange SetConfig(const fs::path& Top, const String& Key, const String& Value) {
    TChange change{Key, Value, {}, false, false};
    const TGitResult was = Git({"-C", Top.string(), "config", "--local", "--get", Key});
    change.Had = was.Status == 0;
    change.Was = Chomp(was.Out);
    if (change.Had && change.Was == Value) return change;
    const TGitResult set = Git({"-C", Top.string(), "config", "--local", Key, Value});
    if (set.Status != 0) throw EInOutError("git config " + Key + " failed: " + Chomp(set.Err));
    change.Changed = true;
    return change;
}

} // namespace

String HostCommandForGit() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) throw EInOutError("Cannot tell where the host runs from (/proc/self/exe): " + error.message());
    if (const char* path = std::getenv("PATH")) {
        const String dirs = path;
        size_t at = 0;
        while (at <= dirs.size()) {
            size_t end = dirs.find(':', at);
            if (end == String::npos) end = dirs.size();
            const String dir = dirs.substr(at, end - at);
            at = end + 1;
            // The first qunlyx-ide on PATH is the one the shell would run.
            const fs::path candidate = fs::path(dir.empty() ? "." : dir) / "qunlyx-ide";
            if (::access(candidate.c_str(), X_OK) != 0) continue;
            if (fs::equivalent(candidate, self, error)) return "qunlyx-ide";
            break;
        }
    }
    return ShellWord(self.string());
}

int GitSetupCommand(const String& Folder, std::ostream& Out, bool Json) {
    const fs::path top = TopFolder(Folder);
    const fs::path attributes = top / ".gitattributes";
    const bool added = AddAttributesLine(attributes);
    const String host = HostCommandForGit();
    const std::vector<TChange> changes = {
        SetConfig(top, "merge.qunlyx-form.name", "QUNLYX form merge"),
        SetConfig(top, "merge.qunlyx-form.driver", host + " merge-driver %O %A %B %P"),
        SetConfig(top, "diff.qunlyx-form.textconv", host + " convert --to-text"),
    };
    if (Json) {
        TJson config = TJson::array();
        for (const TChange& c : changes)
            config.push_back({{"key", c.Key}, {"value", c.Value}, {"was", c.Had ? TJson(c.Was) : TJson()}, {"changed", c.Changed}});
        Out << JsonText({{"repository", top.string()},
                         {"gitattributes", {{"file", attributes.string()}, {"line", GitAttributesLine}, {"changed", added}}},
                         {"config", config}})
            << '\n';
        return 0;
    }
    Out << (added ? "Added to " : "Unchanged, it holds the line already: ") << attributes.string() << ": " << GitAttributesLine << '\n';
    for (const TChange& c : changes) {
        if (!c.Changed) Out << "Unchanged: " << c.Key << " is " << c.Value << '\n';
        else if (c.Had) Out << "Set " << c.Key << " to " << c.Value << " (was " << c.Was << ")\n";
        else Out << "Set " << c.Key << " to " << c.Value << '\n';
    }
    return 0;
}

} // namespace QunlyxIde
