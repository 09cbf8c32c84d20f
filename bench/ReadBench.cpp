// Figures of how reading a form grows with its size: the host's `get` of one property of a big
// generated form, beside the binary conversion of the same file, which reads the same text and
// builds no component; and `get` on a big form beside `get` on one a fifth of its size. Each side
// is a whole process started through qunlyx-bench-run, which reports its CPU time; the pairs of a
// round are run in turn, ours then the base, so that a drift of the machine falls on both.
#include "BigForms.h"
#include "Figures.h"

#include <sstream>
#include <string>

namespace {

using namespace QunlyxBench;

// A 50k form takes about a second to read in either process; eleven rounds keep the group to
// about twenty seconds.
constexpr int Rounds = 11;
constexpr int Sizes[] = {1000, 10000, 50000};

// The CPU seconds (user and system) of one run of the host.
double CpuSeconds(const std::vector<std::string>& host) {
    std::istringstream figures(RunProgram(host));
    double wall = 0, peak = 0, cpu = 0;
    figures >> wall >> peak >> cpu;
    return cpu;
}

std::vector<std::pair<TFigure, TSamples>> Reading() {
    const TScratchRegistry registry;
    const TScratchFolder folder;
    const std::string run = BinDir() + "/qunlyx-bench-run", ide = BinDir() + "/qunlyx-ide";
    struct TSize {
        int Components;
        std::vector<std::string> Get, Convert;
        TSamples Samples;  // get, convert
    };
    std::vector<TSize> sizes;
    for (int n : Sizes) {
        const std::string form = WriteBigForm(folder, n);
        sizes.push_back({n, {run, ide, "get", form, BigFormComponent(n / 2), "Value"},
                         {run, ide, "convert", form, folder.File("Big" + std::to_string(n) + ".bin")}, {}});
    }
    for (TSize& size : sizes) {  // once each, so the files are in the page cache for every round
        RunProgram(size.Get);
        RunProgram(size.Convert);
    }
    for (int round = 0; round < Rounds; ++round)
        for (TSize& size : sizes) {
            size.Samples.Ours.push_back(CpuSeconds(size.Get));
            size.Samples.Base.push_back(CpuSeconds(size.Convert));
        }
    std::vector<std::pair<TFigure, TSamples>> figures;
    for (const TSize& size : sizes)
        figures.push_back({{"S1-read-" + std::to_string(size.Components / 1000) + "k", 2.0}, size.Samples});
    // Linear growth from 10k to 50k components is 5.
    figures.push_back({{"S1-growth", 5.5}, {sizes[2].Samples.Ours, sizes[1].Samples.Ours}});
    return figures;
}

const bool Registered = [] {
    AddProcessFigures("S1", Reading);
    return true;
}();

} // namespace
