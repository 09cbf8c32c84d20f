// qunlyx-bench-change FILE NAME PAIRS: one more `set NAME Value V` in a design session on the
// form FILE, as the shell runs it (the host's packages loaded, the form open, one change already
// made), beside writing the text that change saved once to a file beside FILE with fsync; the wall
// seconds of each, "OURS BASE" per line, PAIRS lines, the two taking turns.
#include "Session.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The bare write the save cannot do without: the bytes, then fsync.
void WriteSynced(const std::string& file, const std::string& text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot write " + file);
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + file);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) throw std::runtime_error("cannot sync " + file);
}

} // namespace

int main(int argc, char** argv) {
    using namespace QunlyxIde;
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE NAME PAIRS\n", argv[0]);
        return 2;
    }
    try {
        const std::string file = argv[1], name = argv[2], copy = file + ".written";
        const int pairs = std::stoi(argv[3]);
        THost host(DefaultPackageDir());
        for (const String& package : DefaultDesignPackages()) host.Packages().Load(package);
        std::ostringstream out;
        TSession session(host, out, false);
        session.Open(file);
        session.Execute({"set", name, "Value", "1"});
        for (int i = 0; i < pairs; ++i) {
            // Each value differs from the one before, so that each set changes the form.
            out.str("");
            auto start = std::chrono::steady_clock::now();
            session.Execute({"set", name, "Value", std::to_string(2 + i)});
            const double ours = Seconds(start);
            if (out.str().find(std::to_string(2 + i)) == std::string::npos)
                throw std::runtime_error("the set answered " + out.str());
            const std::string& text = session.Form().SavedText();
            start = std::chrono::steady_clock::now();
            WriteSynced(copy, text);
            const double base = Seconds(start);
            std::printf("%.9f %.9f\n", ours, base);
        }
        ::unlink(copy.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qunlyx-bench-change: %s\n", e.what());
        return 1;
    }
}
