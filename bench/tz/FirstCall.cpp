// qunlyx-bench-tz: the CPU time, in seconds, of a time-zone editor's first GetValues in this
// process (the runtime reads and names its table), or of reading every file that table is read
// from, each the first thing the process does with the database.
//
//   qunlyx-bench-tz KeyName|Display|Standard|Daylight ours|base
#include "QUNLYXDesignTZ.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using namespace QUNLYXDesignTZ;

namespace {

constexpr const char* SystemDatabase = "/usr/share/zoneinfo";

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

std::unique_ptr<TPropertyEditor> EditorNamed(const std::string& name) {
    if (name == "KeyName") return std::make_unique<TTZKeyNameProperty>(nullptr, 1);
    if (name == "Display") return std::make_unique<TTZDisplayNameProperty>(nullptr, 1);
    if (name == "Standard") return std::make_unique<TTZStandardNameProperty>(nullptr, 1);
    if (name == "Daylight") return std::make_unique<TTZDaylightNameProperty>(nullptr, 1);
    throw std::invalid_argument("no time-zone editor " + name);
}

// The files a table is read from, as the runtime finds them: zone.tab, each zone it lists, Etc/UTC.
// Named before the timing, as the runtime has its path in hand when it starts.
std::vector<std::string> DatabaseFiles() {
    const std::string dir = SystemDatabase;
    std::vector<std::string> files{dir + "/zone.tab"};
    std::ifstream zoneTab(files.front());
    for (std::string line; std::getline(zoneTab, line);) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream fields(line);
        std::string country, coordinates, key;
        if (std::getline(fields, country, '\t') && std::getline(fields, coordinates, '\t') &&
            std::getline(fields, key, '\t'))
            files.push_back(dir + "/" + key);
    }
    files.push_back(dir + "/Etc/UTC");
    return files;
}

// What a first call cannot do without: every one of those files opened and read whole. What it
// adds to that is parsing them and naming the zones through ICU.
double ReadDatabaseFiles() {
    const std::vector<std::string> files = DatabaseFiles();
    std::vector<char> buffer(1 << 16);
    size_t bytes = 0;
    const double start = CpuSeconds();
    for (const std::string& path : files) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) bytes += size_t(n);
        ::close(fd);
    }
    const double spent = CpuSeconds() - start;
    if (bytes == 0) throw std::runtime_error("nothing read from " + std::string(SystemDatabase));
    return spent;
}

double FirstGetValues(const std::string& name) {
    const std::unique_ptr<TPropertyEditor> editor = EditorNamed(name);
    size_t names = 0;
    const double start = CpuSeconds();
    editor->GetValues([&names](const String&) { ++names; });
    const double spent = CpuSeconds() - start;
    if (names == 0) throw std::runtime_error("the editor handed out no names");
    return spent;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "ours") != 0 && std::strcmp(argv[2], "base") != 0)) {
        std::fprintf(stderr, "usage: %s KeyName|Display|Standard|Daylight ours|base\n", argv[0]);
        return 2;
    }
    try {
        setenv("TZDIR", SystemDatabase, 1);
        const std::string editor = argv[1];
        EditorNamed(editor);  // an unknown name is refused before anything is measured
        const double t = std::strcmp(argv[2], "ours") == 0 ? FirstGetValues(editor) : ReadDatabaseFiles();
        std::printf("%.9f\n", t);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
