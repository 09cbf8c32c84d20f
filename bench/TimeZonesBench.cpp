// What a time-zone drop-down costs the Object Inspector: the table read and named afresh, the
// table served again while the database is unchanged, and one TZif file parsed.
#include "QUNLYXTimeZoneFile.h"
#include "QUNLYXTimeZones.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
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

// The usual drop-down: nothing changed, so the cache checks the files' stamps and hands out a
// copy of the table.
void BM_TimeZoneArray_Unchanged(benchmark::State& state) {
    setenv("TZDIR", SystemDatabase, 1);
    GetTimeZoneArray();
    for (auto _ : state) benchmark::DoNotOptimize(GetTimeZoneArray());
    unsetenv("TZDIR");
}
BENCHMARK(BM_TimeZoneArray_Unchanged)->Unit(benchmark::kMicrosecond);

// What TTZStandardNameProperty does per drop-down: the names into a list, then sorted.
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
