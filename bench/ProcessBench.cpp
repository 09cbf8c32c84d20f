// Figures of whole processes: the design package's load, which must be the first of a process to
// be a first load, and the host's start to exit. Each pair is run in turn, ours then the base,
// so that a drift of the machine falls on both.
#include "Figures.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace QunlyxBench {

std::string RunProgram(const std::vector<std::string>& argv, const std::string& input) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!input.empty()) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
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

// The registry of the run lives in a folder of its own and does not exist: the host reads its
// design settings from it and finds the defaults, whatever the user has set.
TScratchRegistry::TScratchRegistry() {
    if (!mkdtemp(FFolder)) throw std::runtime_error("cannot make a temporary folder");
    FFile = std::string(FFolder) + "/HKEY_CURRENT_USER.reg";
    if (const char* saved = std::getenv("VCL40_REGISTRY")) FSaved = saved;
    setenv("VCL40_REGISTRY", FFile.c_str(), 1);
}

TScratchRegistry::~TScratchRegistry() {
    if (FSaved) setenv("VCL40_REGISTRY", FSaved->c_str(), 1);
    else unsetenv("VCL40_REGISTRY");
    std::remove(FFile.c_str());
    rmdir(FFolder);
}

} // namespace QunlyxBench

namespace {

using namespace QunlyxBench;

// Whole processes on a shared machine: a figure is the median of this many interleaved pairs.
// A first load varies by a fifth from one process to the next: of 401 pairs, four runs in a row
// gave ratios from 1.13 to 1.25. Of 2001 pairs (a dozen seconds), runs over an hour still span
// 1.13 to 1.24, which is the machine's moods, not the sample. A host's start takes ten times as
// long.
constexpr int FirstLoadPairs = 2001;
constexpr int ReloadCycles = 801;
constexpr int HostStartPairs = 1001;

std::vector<std::pair<TFigure, TSamples>> PackageLoad() {
    const std::string load = BinDir() + "/qunlyx-bench-load";
    TSamples first;
    for (int i = 0; i < FirstLoadPairs; ++i) {
        first.Ours.push_back(std::stod(RunProgram({load, "first", "ours"})));
        first.Base.push_back(std::stod(RunProgram({load, "first", "base"})));
    }
    TSamples reload;
    std::istringstream lines(RunProgram({load, "reload", std::to_string(ReloadCycles)}));
    for (double ours, base; lines >> ours >> base;) {
        reload.Ours.push_back(ours);
        reload.Base.push_back(base);
    }
    return {{{"P1-first", 1.25}, first}, {{"P1-reload", 1.25}, reload}};
}

// The host lists its palette and exits; the base prints a line, linked to the same libraries.
// The small starter times each and reads its peak memory.
std::vector<std::pair<TFigure, TSamples>> HostStart() {
    const TScratchRegistry registry;
    const std::string run = BinDir() + "/qunlyx-bench-run";
    const std::vector<std::string> host = {run, BinDir() + "/qunlyx-ide", "palette"};
    const std::vector<std::string> hello = {run, BinDir() + "/qunlyx-bench-hello"};
    RunProgram(host);
    RunProgram(hello);
    TSamples time, memory;
    for (int i = 0; i < HostStartPairs; ++i) {
        for (const auto* command : {&host, &hello}) {
            std::istringstream figures(RunProgram(*command));
            double wall = 0, peak = 0;
            figures >> wall >> peak;
            (command == &host ? time.Ours : time.Base).push_back(wall);
            (command == &host ? memory.Ours : memory.Base).push_back(peak);
        }
    }
    return {{{"P5", 1.25}, time}, {{"P5-memory", 1.25}, memory}};
}

const bool Registered = [] {
    AddProcessFigures("P1", PackageLoad);
    AddProcessFigures("P5", HostStart);
    return true;
}();

} // namespace
