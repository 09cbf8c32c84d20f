// Figures of a change to a big form: what one more `set` costs in a running session beside the
// write its save cannot do without, and what a hundred of them leave in memory beside one.
#include "BigForms.h"
#include "Figures.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace QunlyxBench;

constexpr int Components = 10000;
constexpr int SetPairs = 41;
constexpr int MemoryPairs = 3;

// The host reads its design settings from a registry of the run's own, which does not exist,
// and so finds the defaults whatever the user has set.
class TScratchSettings {
public:
    explicit TScratchSettings(const TScratchFolder& Folder) {
        if (const char* saved = std::getenv("VCL40_REGISTRY")) FSaved = saved;
        setenv("VCL40_REGISTRY", Folder.File("HKEY_CURRENT_USER.reg").c_str(), 1);
    }
    ~TScratchSettings() {
        if (FSaved) setenv("VCL40_REGISTRY", FSaved->c_str(), 1);
        else unsetenv("VCL40_REGISTRY");
    }
    TScratchSettings(const TScratchSettings&) = delete;
    TScratchSettings& operator=(const TScratchSettings&) = delete;

private:
    std::optional<std::string> FSaved;
};

// RunProgram with the file as the program's standard input.
std::string RunWithInput(const std::vector<std::string>& argv, const std::string& input) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(argv[0] + " failed");
    return output;
}

// One more `set` on a component in the middle of the form, in a session that has the form open
// and has changed it once; the base writes the text that set saved, once, with fsync.
std::vector<std::pair<TFigure, TSamples>> OneMoreSet() {
    const TScratchFolder folder;
    const TScratchSettings settings(folder);
    const std::string form = WriteBigForm(folder, Components);
    std::istringstream lines(RunProgram(
        {BinDir() + "/qunlyx-bench-change", form, BigFormComponent(Components / 2), std::to_string(SetPairs)}));
    TSamples samples;
    for (double ours, base; lines >> ours >> base;) {
        samples.Ours.push_back(ours);
        samples.Base.push_back(base);
    }
    return {{{"S2-set", 1.5}, samples}};
}

// The peak memory of a shell that opens the form and makes a hundred changes to one component,
// each undoable, beside one that makes one; each starts from the same generated form.
std::vector<std::pair<TFigure, TSamples>> UndoMemory() {
    const TScratchFolder folder;
    const TScratchSettings settings(folder);
    const auto script = [&](int sets) {
        const std::string file = folder.File("sets" + std::to_string(sets) + ".qsh");
        std::ofstream out(file);
        for (int i = 1; i <= sets; ++i) out << "set " << BigFormComponent(Components / 2) << " Value " << i << "\n";
        if (!out.flush()) throw std::runtime_error("cannot write " + file);
        return file;
    };
    const std::string hundred = script(100), one = script(1);
    TSamples samples;
    for (int i = 0; i < MemoryPairs; ++i)
        for (const std::string* sets : {&hundred, &one}) {
            const std::string form = WriteBigForm(folder, Components);
            std::istringstream figures(RunWithInput(
                {BinDir() + "/qunlyx-bench-run", BinDir() + "/qunlyx-ide", "shell", form}, *sets));
            double wall = 0, peak = 0;
            figures >> wall >> peak;
            (sets == &hundred ? samples.Ours : samples.Base).push_back(peak);
        }
    return {{{"S3-undo-memory", 1.3}, samples}};
}

const bool Registered = [] {
    AddProcessFigures("S2", OneMoreSet);
    AddProcessFigures("S3", UndoMemory);
    return true;
}();

} // namespace
