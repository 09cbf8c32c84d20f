// qunlyx-bench: Google Benchmark's own output, then a ratio per figure; with --ratios only the
// figures, one line each: "NAME ratio=R goal=G ok|over". It measures and never judges: the exit
// status is 0 whatever the ratios are.
#include "Figures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <unistd.h>

namespace QunlyxBench {

namespace {

struct TRegisteredFigure {
    TFigure Figure;
    TPair Benchmarks;
};

std::vector<TRegisteredFigure>& Figures() {
    static std::vector<TRegisteredFigure> figures;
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

// CPU seconds per iteration of every run, by benchmark name; what the console shows is passed on
// unless only the ratios are wanted.
class TCollector : public benchmark::BenchmarkReporter {
public:
    explicit TCollector(bool quiet) : FQuiet(quiet) {}

    bool ReportContext(const Context& context) override { return FQuiet || FConsole.ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            FSamples[run.run_name.function_name].push_back({run.cpu_accumulated_time / double(run.iterations), run.iterations});
        }
        if (!FQuiet) FConsole.ReportRuns(runs);
    }
    void Finalize() override {
        if (!FQuiet) FConsole.Finalize();
    }

    struct TSample {
        double Seconds;  // CPU time per iteration
        benchmark::IterationCount Iterations;
    };
    // The last sample of the benchmark, taken out; none when its run failed.
    std::optional<TSample> Take(const std::string& name) {
        auto& samples = FSamples[name];
        if (samples.empty()) return std::nullopt;
        const TSample last = samples.back();
        samples.clear();
        return last;
    }

private:
    bool FQuiet;
    benchmark::ConsoleReporter FConsole;
    std::map<std::string, std::vector<TSample>> FSamples;
};

// A figure inside the process is measured in rounds: a run of ours beside a run of the base, each
// of Google Benchmark's minimum time, the two in turn and the turn's order swapped every round. Its
// ratio is the median of the rounds' ratios. Runs of the same benchmark spread over the whole
// measurement would meet the machine's slower and faster spells apart: of 25 runs each, randomly
// interleaved, P6 once came out at 1.72 against its usual 0.87, and P2 at 1.64 against 1.40.
double RoundsRatio(const TRegisteredFigure& registered, int rounds, TCollector& collector) {
    const TFigure& figure = registered.Figure;
    benchmark::internal::Benchmark* const benchmarks[] = {registered.Benchmarks.Ours, registered.Benchmarks.Base};
    const std::string sides[] = {figure.Name + "/ours", figure.Name + "/base"};
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        std::optional<TCollector::TSample> taken[2];
        for (int turn = 0; turn < 2; ++turn) {
            const int side = (round + turn) % 2;
            // Benchmarks with an argument are named "NAME/ours/ARG".
            benchmark::RunSpecifiedBenchmarks(&collector, "^" + sides[side] + "(/|$)");
            taken[side] = collector.Take(sides[side]);
            // The first round finds how many iterations fill the minimum time; the later ones
            // run that many and skip the search.
            if (round == 0 && taken[side]) benchmarks[side]->Iterations(taken[side]->Iterations);
        }
        if (taken[0] && taken[1] && taken[1]->Seconds > 0)
            ratios.push_back(taken[0]->Seconds / (taken[1]->Seconds * figure.BaseScale));
    }
    return Median(ratios);
}

void PrintRatio(const TFigure& figure, double ratio) {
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
    // One run each time a round asks; the rounds are the repetitions.
    const TPair pair = {benchmark::RegisterBenchmark((figure.Name + "/ours").c_str(), ours)->Repetitions(1),
                        benchmark::RegisterBenchmark((figure.Name + "/base").c_str(), base)->Repetitions(1)};
    Figures().push_back({figure, pair});
    return pair;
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
    int rounds = 25;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ratios") == 0) {
            ratiosOnly = true;
            continue;
        }
        if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0) filter = argv[i] + 19;
        if (std::strncmp(argv[i], "--benchmark_repetitions=", 24) == 0) rounds = std::max(1, std::atoi(argv[i] + 24));
        args.push_back(argv[i]);
    }
    if (ratiosOnly && filter.empty()) filter = "^[PSL][0-9]";
    std::vector<std::string> defaults = {"--benchmark_repetitions=" + std::to_string(rounds), "--benchmark_min_time=0.05"};
    std::vector<char*> all = {args[0]};
    for (std::string& d : defaults) all.push_back(d.data());
    all.insert(all.end(), args.begin() + 1, args.end());  // the caller's flags come later and win
    int count = static_cast<int>(all.size());
    all.push_back(nullptr);
    benchmark::Initialize(&count, all.data());
    if (benchmark::ReportUnrecognizedArguments(count, all.data())) return 0;

    // The table first: every benchmark the filter selects, a figure's two sides once each.
    if (!ratiosOnly) {
        TCollector table(false);
        benchmark::RunSpecifiedBenchmarks(&table, filter.empty() ? "." : filter);
    }
    bool headed = ratiosOnly;
    const auto print = [&headed](const TFigure& figure, double ratio) {
        if (!headed) std::printf("\nRatios:\n");
        headed = true;
        PrintRatio(figure, ratio);
    };
    const std::regex wanted(filter.empty() ? "." : filter);
    TCollector collector(true);
    for (const TRegisteredFigure& registered : Figures()) {
        const std::string& name = registered.Figure.Name;
        if (!std::regex_search(name + "/ours", wanted) && !std::regex_search(name + "/base", wanted)) continue;
        print(registered.Figure, RoundsRatio(registered, rounds, collector));
    }
    for (const auto& [group, measure] : ProcessFigures()) {
        if (!std::regex_search(group, wanted)) continue;
        for (const auto& [figure, samples] : measure()) {
            const double base = Median(samples.Base);
            print(figure, base > 0 ? Median(samples.Ours) / (base * figure.BaseScale) : 0);
        }
    }
    benchmark::Shutdown();
    return 0;
}
