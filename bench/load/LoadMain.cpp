// qunlyx-bench-load: the CPU time of loading the design package as the host does (its package
// information read, the packages loaded and initialised, Register called, then all unloaded), or
// of the bare dynamic loading of the same files, in seconds, one line per load.
//
//   qunlyx-bench-load first ours|base     one load, the first of the process
//   qunlyx-bench-load reload N            after one load of each, N cycles of ours then base:
//                                         "OURS BASE" per line
#include "PackageManager.h"
#include "packages/Packages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

std::string LibDir() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) throw std::runtime_error("cannot find the program's own file");
    const std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/')) + "/../lib";
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct TLoads {
    std::string Dir = LibDir();
    // Named before any timing: the symbol the host looks up, and the files the package brings.
    std::string RegisterName = UnitProcName("QUNLYXReg", "Register");
    std::string Runtime = Dir + "/libqunlyxrt.so";
    std::string Design = Dir + "/libqunlyxdsgn.so";

    double Ours() const {
        const double start = CpuSeconds();
        {
            TDesignRegistry registry;
            QunlyxIde::TPackageManager packages(registry, Dir);
            packages.Load("qunlyxdsgn");
            packages.Unload("qunlyxdsgn");
        }
        return CpuSeconds() - start;
    }

    double Base() const {
        const double start = CpuSeconds();
        void* runtime = dlopen(Runtime.c_str(), RTLD_NOW);
        void* design = runtime ? dlopen(Design.c_str(), RTLD_NOW) : nullptr;
        if (!design) throw std::runtime_error(dlerror());
        if (!dlsym(design, RegisterName.c_str())) throw std::runtime_error(dlerror());
        dlclose(design);
        dlclose(runtime);
        return CpuSeconds() - start;
    }
};

} // namespace

int main(int argc, char** argv) {
    try {
        const TLoads loads;
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "first" && argc == 3) {
            const double t = std::strcmp(argv[2], "ours") == 0 ? loads.Ours() : loads.Base();
            std::printf("%.9f\n", t);
        } else if (mode == "reload" && argc == 3) {
            loads.Ours();
            loads.Base();
            for (int i = std::atoi(argv[2]); i > 0; --i) {
                const double ours = loads.Ours();
                const double base = loads.Base();
                std::printf("%.9f %.9f\n", ours, base);
            }
        } else {
            std::fprintf(stderr, "usage: %s first ours|base | reload N\n", argv[0]);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
