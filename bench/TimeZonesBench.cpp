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
// cache leaves the version file alone and hands out a copy of the table.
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

// What TTZStandardNameProperty does when it builds its list (once per table the runtime serves):
// the names into a list, then sorted.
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

// ---- Figures: the time-zone editors' drop-downs against handing out the same names -----------

#include "Figures.h"
#include "QUNLYXDesignTZ.h"

#include <fcntl.h>
#include <sstream>
#include <unistd.h>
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

template <class Editor>
std::vector<String> NamesOf() {
    Editor editor(nullptr, 1);
    std::vector<String> names;
    editor.GetValues([&](const String& s) { names.push_back(s); });
    return names;
}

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

// Cold: the table read afresh on every call, as the first call of a process reads it; two
// spellings of the database's folder are two keys of the cache.
template <class Editor>
void ColdOurs(benchmark::State& state) {
    const String spellings[] = {SystemDatabase, String(SystemDatabase) + "/"};
    size_t turn = 0;
    Editor editor(nullptr, 1);
    TSink sink;
    const TGetStrProc proc = sink.Proc();
    for (auto _ : state) {
        setenv("TZDIR", spellings[turn++ % 2].c_str(), 1);
        editor.GetValues(proc);
    }
    benchmark::DoNotOptimize(sink.Length);
    unsetenv("TZDIR");
}

template <class Editor>
void PlainLoop(benchmark::State& state) {
    setenv("TZDIR", SystemDatabase, 1);
    const std::vector<String> names = NamesOf<Editor>();
    unsetenv("TZDIR");
    TSink sink;
    const TGetStrProc proc = sink.Proc();
    for (auto _ : state)
        for (const String& name : names) proc(name);
    benchmark::DoNotOptimize(sink.Length);
}

// The files a table is read from, as the runtime finds them: zone.tab, each zone it lists, Etc/UTC.
std::vector<String> DatabaseFiles() {
    const String dir = SystemDatabase;
    std::vector<String> files{dir + "/zone.tab"};
    std::ifstream zoneTab(files.front());
    for (String line; std::getline(zoneTab, line);) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream fields(line);
        String country, coordinates, key;
        if (std::getline(fields, country, '\t') && std::getline(fields, coordinates, '\t') &&
            std::getline(fields, key, '\t'))
            files.push_back(dir + "/" + key);
    }
    files.push_back(dir + "/Etc/UTC");
    return files;
}

// What a cold call cannot do without: every one of those files opened and read whole. What it
// adds to that is parsing them and naming the zones through ICU.
void ReadDatabaseFiles(benchmark::State& state) {
    const std::vector<String> files = DatabaseFiles();
    std::vector<char> buffer(1 << 16);
    size_t bytes = 0;
    for (auto _ : state)
        for (const String& path : files) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) bytes += size_t(n);
            ::close(fd);
        }
    benchmark::DoNotOptimize(bytes);
}

template <class Editor>
void AddEditor(const std::string& name) {
    AddPair({"P4-" + name, 10}, WarmOurs<Editor>, PlainLoop<Editor>).Ours->Unit(benchmark::kMicrosecond);
    AddPair({"P4-" + name + "-cold", 0}, ColdOurs<Editor>, ReadDatabaseFiles).Ours->Unit(benchmark::kMillisecond);
}

const bool Registered = [] {
    AddEditor<TTZKeyNameProperty>("KeyName");
    AddEditor<TTZDisplayNameProperty>("Display");
    AddEditor<TTZStandardNameProperty>("Standard");
    AddEditor<TTZDaylightNameProperty>("Daylight");
    return true;
}();

} // namespace
