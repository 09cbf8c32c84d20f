// What a time-zone drop-down costs the Object Inspector: the table read and named afresh, the
// table served again while the database is unchanged, and one TZif file parsed.
#include "QUNLYXTimeZoneFile.h"
#include "QUNLYXTimeZones.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace QUNLYXTimeZones;

namespace {

constexpr const char* SystemDatabase = "/usr/share/zoneinfo";

// Two spellings of the same directory make two cache keys, so every call reads the whole
// database: ~420 files parsed and named by ICU.
void BM_TimeZoneArray_Read(benchmark::State& state) {
    const String spellings[] = {SystemDatabase, String(SystemDatabase) + "/"};
    size_t turn = 0;
    for (auto _ : state) {
        setenv("TZDIR", spellings[turn++ % 2].c_str(), 1);
        benchmark::DoNotOptimize(GetTimeZoneArray());
    }
    unsetenv("TZDIR");
}
BENCHMARK(BM_TimeZoneArray_Read)->Unit(benchmark::kMillisecond);

// The usual drop-down: nothing changed, so the watch of the database has counted nothing, the
// cache leaves the version file alone and hands out the table it keeps, shared.
void BM_TimeZoneArray_Unchanged(benchmark::State& state) {
    setenv("TZDIR", SystemDatabase, 1);
    GetTimeZoneArray();
    for (auto _ : state) benchmark::DoNotOptimize(GetTimeZoneArray());
    unsetenv("TZDIR");
}
BENCHMARK(BM_TimeZoneArray_Unchanged)->Unit(benchmark::kMicrosecond);

// The same where the database cannot be watched (a relative path, which the working directory
// could move): every call stats the version file.
void BM_TimeZoneArray_UnchangedUnwatched(benchmark::State& state) {
    const String relative = std::filesystem::relative(SystemDatabase, std::filesystem::current_path()).string();
    setenv("TZDIR", relative.c_str(), 1);
    GetTimeZoneArray();
    for (auto _ : state) benchmark::DoNotOptimize(GetTimeZoneArray());
    unsetenv("TZDIR");
}
BENCHMARK(BM_TimeZoneArray_UnchangedUnwatched)->Unit(benchmark::kMicrosecond);

// What TTZStandardNameProperty asks of the runtime and the string list on every drop-down: the
// names into a fresh list, then sorted (which finds them in order).
void BM_StandardNames_Sorted(benchmark::State& state) {
    setenv("TZDIR", SystemDatabase, 1);
    for (auto _ : state) {
        TStringList list;
        GetTimeZoneStandardStrings(&list);
        list.SetSorted(true);
        benchmark::DoNotOptimize(list.Count());
    }
    unsetenv("TZDIR");
}
BENCHMARK(BM_StandardNames_Sorted)->Unit(benchmark::kMicrosecond);

void BM_ReadTZif(benchmark::State& state) {
    std::ifstream in(String(SystemDatabase) + "/Australia/Sydney", std::ios::binary);
    const String data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (auto _ : state) benchmark::DoNotOptimize(QUNLYXTimeZoneFile::ReadTZif(data, 0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_ReadTZif);

} // namespace

// ---- Figures: the time-zone editors' drop-downs against the plain path they follow ---------

#include "Figures.h"
#include "QUNLYXDesignTZ.h"

#include <memory>
#include <vector>

namespace {

using namespace QunlyxBench;
using namespace QUNLYXDesignTZ;

// What the Object Inspector's callback does with a name: looks at it.
struct TSink {
    size_t Length = 0;
    TGetStrProc Proc() {
        return [this](const String& s) { Length += s.size(); };
    }
};

// The names as the runtime adds them to a list, in its order, taken once before any timing.
std::vector<String> NamesOf(void (*fill)(TStrings*)) {
    TStringList list;
    fill(&list);
    std::vector<String> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
    return names;
}

void FillDisplayStrings(TStrings* strings) { GetTimeZoneDisplayStrings(GetTimeZoneArray(), strings); }

struct TEditorFigure {
    const char* Name;
    void (*Fill)(TStrings*);  // what the editor has the runtime do
    bool Sorted;              // whether the editor sorts the names
};

const TEditorFigure EditorFigures[] = {
    {"KeyName", &GetTimeZoneStrings, true},
    {"Display", &FillDisplayStrings, false},
    {"Standard", &GetTimeZoneStandardStrings, true},
    {"Daylight", &GetTimeZoneDaylightStrings, true},
};

// Warm: the runtime has read its table before, and the database does not change meanwhile.
template <class Editor>
void WarmOurs(benchmark::State& state) {
    setenv("TZDIR", SystemDatabase, 1);
    Editor editor(nullptr, 1);
    TSink sink;
    const TGetStrProc proc = sink.Proc();
    editor.GetValues(proc);
    for (auto _ : state) editor.GetValues(proc);
    benchmark::DoNotOptimize(sink.Length);
    unsetenv("TZDIR");
}

// The path the editor follows with a runtime that costs nothing: a fresh list filled with the
// same names in the runtime's order, one Add each, sorted where the editor sorts, every name
// handed to the same callback, the list freed.
void PlainPath(benchmark::State& state, const TEditorFigure& figure) {
    setenv("TZDIR", SystemDatabase, 1);
    const std::vector<String> names = NamesOf(figure.Fill);
    unsetenv("TZDIR");
    TSink sink;
    const TGetStrProc proc = sink.Proc();
    for (auto _ : state) {
        const auto list = std::make_unique<TStringList>();
        for (const String& name : names) list->Add(name);
        if (figure.Sorted) list->SetSorted(true);
        const int count = list->Count();
        for (int i = 0; i < count; ++i) proc(list->Strings(i));
    }
    benchmark::DoNotOptimize(sink.Length);
}

template <class Editor>
void AddEditor(const TEditorFigure& figure) {
    AddPair({"P4-" + std::string(figure.Name), 1.25}, WarmOurs<Editor>,
            [&figure](benchmark::State& state) { PlainPath(state, figure); })
        .Ours->Unit(benchmark::kMicrosecond);
}

// Cold: the editor's first call in a process of its own (qunlyx-bench-tz), against reading
// every file the table is read from in a process of its own. Each pair is run in turn.
constexpr int FirstCallPairs = 101;

std::vector<std::pair<TFigure, TSamples>> FirstCall(const TEditorFigure& figure) {
    const std::string program = BinDir() + "/qunlyx-bench-tz";
    TSamples samples;
    for (int i = 0; i < FirstCallPairs; ++i) {
        samples.Ours.push_back(std::stod(RunProgram({program, figure.Name, "ours"})));
        samples.Base.push_back(std::stod(RunProgram({program, figure.Name, "base"})));
    }
    return {{{"P4-" + std::string(figure.Name) + "-cold", 0}, samples}};
}

const bool Registered = [] {
    AddEditor<TTZKeyNameProperty>(EditorFigures[0]);
    AddEditor<TTZDisplayNameProperty>(EditorFigures[1]);
    AddEditor<TTZStandardNameProperty>(EditorFigures[2]);
    AddEditor<TTZDaylightNameProperty>(EditorFigures[3]);
    for (const TEditorFigure& figure : EditorFigures)
        AddProcessFigures("P4-" + std::string(figure.Name) + "-cold", [&figure] { return FirstCall(figure); });
    return true;
}();

} // namespace
