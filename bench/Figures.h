// Figures: each a measurement of our path beside the physical baseline it should approach.
//
// An in-process figure is a pair of Google Benchmark functions, "NAME/ours" and "NAME/base",
// run in rounds, one run of each in turn; its ratio is the median of the rounds' ratios of ours
// over the base (the base scaled, where the base does a fixed fraction of the work). A figure of
// whole processes (another program started and reaped) hands in its two series of samples
// itself, and its ratio is the median of ours over the median of the base.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QunlyxBench {

using TBenchFn = std::function<void(benchmark::State&)>;

struct TFigure {
    std::string Name;
    double Goal = 0;  // the ratio it should stay within; 0: reported, no goal
    double BaseScale = 1;
};

struct TPair {
    benchmark::internal::Benchmark* Ours;
    benchmark::internal::Benchmark* Base;
};
// Registers NAME/ours and NAME/base; the ratio compares ours with BaseScale times the base.
TPair AddPair(const TFigure& figure, TBenchFn ours, TBenchFn base);

// Samples of whole-process figures, taken after the in-process ones.
struct TSamples {
    std::vector<double> Ours, Base;
};
using TProcessFigureFn = std::function<std::vector<std::pair<TFigure, TSamples>>()>;
// The group's name is what --benchmark_filter is matched against.
void AddProcessFigures(const std::string& group, TProcessFigureFn measure);

// Runs the program (argv[0] a path) to its end, its standard input the file named input if one
// is, and returns what it printed; a program that
// cannot start or does not exit with 0 is an error.
std::string RunProgram(const std::vector<std::string>& argv, const std::string& input = {});

// For its lifetime the programs the benchmark starts read a registry of their own that does not
// exist (VCL40_REGISTRY): the design settings' defaults, whatever the user has set.
class TScratchRegistry {
public:
    TScratchRegistry();
    ~TScratchRegistry();
    TScratchRegistry(const TScratchRegistry&) = delete;
    TScratchRegistry& operator=(const TScratchRegistry&) = delete;

private:
    char FFolder[32] = "/tmp/qunlyx-bench-XXXXXX";
    std::string FFile;
    std::optional<std::string> FSaved;
};

// Where the benchmark finds the programs and packages built beside it.
std::string BinDir();
std::string LibDir();

} // namespace QunlyxBench
