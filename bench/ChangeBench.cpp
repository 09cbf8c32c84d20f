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

// One more `set` on a component in the middle of the form, in a session that has the form open
// and has changed it once; the base writes the text that set saved, once, with fsync.
std::vector<std::pair<TFigure, TSamples>> OneMoreSet() {
    const TScratchFolder folder;
    const TScratchRegistry registry;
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
    const TScratchRegistry registry;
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
            std::istringstream figures(RunProgram(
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
