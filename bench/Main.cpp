// qunlyx-bench: Google Benchmark's own output, then a ratio per figure; with --ratios only the
// figures, one line each: "NAME ratio=R goal=G ok|over". It measures and never judges: the exit
// status is 0 whatever the ratios are.
#include "Figures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <unistd.h>

namespace QunlyxBench {

namespace {

std::vector<TFigure>& Figures() {
    static std::vector<TFigure> figures;
    return figures;
}

std::vector<std::pair<std::string, TProcessFigureFn>>& ProcessFigures() {
    static std::vector<std::pair<std::string, TProcessFigureFn>> figures;
    return figures;
}

double Median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// CPU seconds per iteration of every repetition, by benchmark name; what the console shows is
// passed on unless only the ratios are wanted.
class TCollector : public benchmark::BenchmarkReporter {
public:
    explicit TCollector(bool quiet) : FQuiet(quiet) {}

    bool ReportContext(const Context& context) override { return FQuiet || FConsole.ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            FSamples[run.run_name.function_name].push_back(run.cpu_accumulated_time / double(run.iterations));
        }
        if (!FQuiet) FConsole.ReportRuns(runs);
    }
    void Finalize() override {
        if (!FQuiet) FConsole.Finalize();
    }

    const std::vector<double>& Samples(const std::string& name) { return FSamples[name]; }

private:
    bool FQuiet;
    benchmark::ConsoleReporter FConsole;
    std::map<std::string, std::vector<double>> FSamples;
};

void PrintRatio(const TFigure& figure, double ours, double base) {
    const double ratio = base > 0 ? ours / (base * figure.BaseScale) : 0;
    if (figure.Goal > 0)
        std::printf("%s ratio=%.3f goal=%.2f %s\n", figure.Name.c_str(), ratio, figure.Goal,
                    ratio <= figure.Goal ? "ok" : "over");
    else
        std::printf("%s ratio=%.3f goal=none info\n", figure.Name.c_str(), ratio);
    std::fflush(stdout);
}

std::string ExeDir() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

} // namespace

TPair AddPair(const TFigure& figure, TBenchFn ours, TBenchFn base) {
    Figures().push_back(figure);
    return {benchmark::RegisterBenchmark((figure.Name + "/ours").c_str(), ours),
            benchmark::RegisterBenchmark((figure.Name + "/base").c_str(), base)};
}

void AddProcessFigures(const std::string& group, TProcessFigureFn measure) {
    ProcessFigures().emplace_back(group, std::move(measure));
}

std::string BinDir() { return ExeDir(); }
std::string LibDir() { return ExeDir() + "/../lib"; }

} // namespace QunlyxBench

using namespace QunlyxBench;

int main(int argc, char** argv) {
    bool ratiosOnly = false;
    std::string filter;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ratios") == 0) {
            ratiosOnly = true;
            continue;
        }
        if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0) filter = argv[i] + 19;
        args.push_back(argv[i]);
    }
    // A figure's repetitions interleave with every other's, so a drift of the shared machine
    // touches ours and the base alike; the medians then ignore the disturbed repetitions. The
    // machine's slow spells last seconds: of 9 repetitions, a spell could take the most of one
    // side and move a ratio by half, of 25 it cannot.
    std::vector<std::string> defaults = {"--benchmark_repetitions=25", "--benchmark_enable_random_interleaving=true",
                                         "--benchmark_min_time=0.05"};
    if (ratiosOnly && filter.empty()) defaults.push_back("--benchmark_filter=^P[0-9]");
    std::vector<char*> all = {args[0]};
    for (std::string& d : defaults) all.push_back(d.data());
    all.insert(all.end(), args.begin() + 1, args.end());  // the caller's flags come later and win
    int count = static_cast<int>(all.size());
    all.push_back(nullptr);
    benchmark::Initialize(&count, all.data());
    if (benchmark::ReportUnrecognizedArguments(count, all.data())) return 0;

    TCollector collector(ratiosOnly);
    benchmark::RunSpecifiedBenchmarks(&collector);
    if (!ratiosOnly) std::printf("\nRatios (medians of the repetitions, CPU time):\n");
    for (const TFigure& figure : Figures()) {
        const auto& ours = collector.Samples(figure.Name + "/ours");
        const auto& base = collector.Samples(figure.Name + "/base");
        if (ours.empty() || base.empty()) continue;  // filtered out
        PrintRatio(figure, Median(ours), Median(base));
    }
    const std::regex wanted(filter.empty() ? "." : filter);
    for (const auto& [group, measure] : ProcessFigures()) {
        if (!std::regex_search(group, wanted)) continue;
        for (const auto& [figure, samples] : measure()) PrintRatio(figure, Median(samples.Ours), Median(samples.Base));
    }
    benchmark::Shutdown();
    return 0;
}
