// Figures of the language server: the diagnostics of a big form after a one-character edit in a
// warm server against check of the same file as a process of its own (a warm server must beat a
// cold start), and a KeyName completion against the editor's GetValues it is made from.
#include "BigForms.h"
#include "Figures.h"

#include <chrono>
#include <sstream>

namespace {

using namespace QunlyxBench;

constexpr int BigFormComponents = 10000;
// A check of 10,000 components takes seconds: a few pairs, interleaved.
constexpr int DiagnosticsPairs = 5;
constexpr int KeyNameSamples = 25;

double Seconds(const std::vector<std::string>& argv) {
    const auto start = std::chrono::steady_clock::now();
    RunProgram(argv);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::pair<TFigure, TSamples>> Diagnostics() {
    const TScratchFolder folder;
    const std::string form = WriteBigForm(folder, BigFormComponents);
    const std::string helper = BinDir() + "/qunlyx-bench-lsp";
    TSamples samples;
    for (int i = 0; i < DiagnosticsPairs; ++i) {
        // The helper's first check of the form is its open, outside the sample.
        samples.Ours.push_back(std::stod(RunProgram({helper, "diagnostics", form, "1"})));
        samples.Base.push_back(Seconds({BinDir() + "/qunlyx-ide", "check", form}));
    }
    return {{{"L1", 0.5}, samples}};
}

TSamples KeyNameSamplesOf(const std::string& mode) {
    TSamples samples;
    std::istringstream lines(RunProgram({BinDir() + "/qunlyx-bench-lsp", mode, std::to_string(KeyNameSamples)}));
    for (double ours, base; lines >> ours >> base;) {
        samples.Ours.push_back(ours);
        samples.Base.push_back(base);
    }
    return samples;
}

// The smallest answer the protocol has for the list (items that leave their common edit range to
// the list, as a 3.17 client such as VS Code takes them), and the answer for a client that wants
// each item's own edit (Neovim 0.7), reported beside it.
std::vector<std::pair<TFigure, TSamples>> KeyNameCompletion() {
    return {{{"L2", 2}, KeyNameSamplesOf("keyname-defaults")}, {{"L2-textEdit", 0}, KeyNameSamplesOf("keyname")}};
}

const bool Registered = [] {
    AddProcessFigures("L1", Diagnostics);
    AddProcessFigures("L2", KeyNameCompletion);
    return true;
}();

} // namespace
