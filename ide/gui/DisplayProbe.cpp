#include "DisplayProbe.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace QunlyxIde::DisplayProbe {

namespace {

// A socket closed however the probe ends.
struct TSocket {
    int Fd;
    explicit TSocket(int fd) : Fd(fd) {}
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    ~TSocket() {
        if (Fd >= 0) close(Fd);
    }
};

bool ConnectsLocally(const String& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const bool abstract = !path.empty() && path[0] == '@';
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    // The abstract name space has no file: a name starting with a zero byte, of exactly its length.
    if (abstract) address.sun_path[0] = '\0';
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 0 : 1));
    const TSocket s(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return s.Fd >= 0 && connect(s.Fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

// A host that drops the packets would keep a plain connect waiting for minutes.
bool ConnectsOverTcp(const String& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), IntToStr(port).c_str(), &hints, &found) != 0) return false;
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> keep(found, freeaddrinfo);
    for (const addrinfo* a = found; a; a = a->ai_next) {
        const TSocket s(socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol));
        if (s.Fd < 0) continue;
        if (connect(s.Fd, a->ai_addr, a->ai_addrlen) == 0) return true;
        if (errno != EINPROGRESS) continue;
        pollfd p{s.Fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        if (poll(&p, 1, 3000) == 1 && getsockopt(s.Fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) return true;
    }
    return false;
}

bool IsNumber(const String& s) { return !s.empty() && s.size() <= 5 && s.find_first_not_of("0123456789") == String::npos; }

// Whether libxcb completes the X connection setup, with the user's authorisation, as Qt's xcb
// platform will; empty when it does.
String XcbProblem(const String& display) {
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb) return "libxcb.so.1, which Qt's xcb platform needs, cannot be loaded";
    const std::unique_ptr<void, int (*)(void*)> keep(xcb, dlclose);
    using TConnect = void* (*)(const char*, int*);
    using THasError = int (*)(void*);
    using TDisconnect = void (*)(void*);
    const auto connectTo = reinterpret_cast<TConnect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<THasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<TDisconnect>(dlsym(xcb, "xcb_disconnect"));
    if (!connectTo || !hasError || !disconnect) return "libxcb.so.1 lacks xcb_connect";
    void* connection = connectTo(display.c_str(), nullptr);
    const int error = hasError(connection);
    disconnect(connection);
    switch (error) {
    case 0: return {};
    // Values of xcb's XCB_CONN_CLOSED_PARSE_ERR and XCB_CONN_CLOSED_INVALID_SCREEN.
    case 5: return "the name is not one libxcb can read";
    case 6: return "the X server has no such screen";
    default: return "the X server did not accept the connection (is XAUTHORITY the server's?)";
    }
}

TChoice Use(const String& platform, const String& note) {
    TChoice c;
    c.Platform = platform;
    c.Note = note;
    return c;
}

TChoice Failed(const String& error) {
    TChoice c;
    c.Error = error;
    return c;
}

} // namespace

std::optional<TXAddress> XAddressOf(const String& Display) {
    if (Display.empty()) return std::nullopt;
    TXAddress address;
    if (Display[0] == '/') {
        // A socket's path, perhaps with the display's number after it (as launchd names it).
        const size_t colon = Display.rfind(':');
        if (colon != String::npos && IsNumber(Display.substr(colon + 1, Display.find('.', colon) - colon - 1)))
            address.LocalSockets.push_back(Display.substr(0, colon));
        address.LocalSockets.push_back(Display);
        return address;
    }
    String protocol, rest = Display;
    const size_t colon = rest.rfind(':');
    if (colon == String::npos) return std::nullopt;
    if (const size_t slash = rest.find('/'); slash != String::npos && slash < colon) {
        protocol = LowerCase(rest.substr(0, slash));
        rest = rest.substr(slash + 1);
    }
    const size_t at = rest.rfind(':');
    String host = rest.substr(0, at);
    const String number = rest.substr(at + 1, rest.find('.', at) - at - 1);
    const size_t dot = rest.find('.', at);
    if (!IsNumber(number) || (dot != String::npos && !IsNumber(rest.substr(dot + 1)))) return std::nullopt;
    const int n = std::atoi(number.c_str());
    if (protocol == "unix" || host.empty() || host == "unix") {
        // Where the X server listens on this machine, as libxcb tries it: the abstract name first.
        address.LocalSockets = {"@/tmp/.X11-unix/X" + number, "/tmp/.X11-unix/X" + number};
        return address;
    }
    if (!protocol.empty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6") return std::nullopt;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (6000 + n > 65535) return std::nullopt;
    address.Host = host;
    address.Port = 6000 + n;
    return address;
}

String XDisplayProblem(const String& Display) {
    const std::optional<TXAddress> address = XAddressOf(Display);
    if (!address) return "it is not an X display name ([HOST]:NUMBER[.SCREEN])";
    if (address->Host.empty()) {
        bool reached = false;
        for (const String& path : address->LocalSockets) reached = reached || ConnectsLocally(path);
        // Named by its file, which a user can look for.
        const auto& sockets = address->LocalSockets;
        const auto file = std::find_if(sockets.begin(), sockets.end(), [](const String& p) { return p[0] != '@'; });
        if (!reached) return "no X server listens at " + (file == sockets.end() ? sockets.front() : *file);
    } else if (!ConnectsOverTcp(address->Host, address->Port)) {
        return "no X server answers at " + address->Host + " port " + IntToStr(address->Port);
    }
    return XcbProblem(Display);
}

String WaylandProblem(const String& Name, const String& RuntimeDir) {
    String path = Name;
    if (path.empty() || path[0] != '/') {
        if (RuntimeDir.empty()) return "XDG_RUNTIME_DIR, where its socket would be, is not set";
        path = RuntimeDir + "/" + Name;
    }
    return ConnectsLocally(path) ? String() : "no Wayland compositor listens at " + path;
}

TEnvironment TEnvironment::Read(bool WaylandPlugin) {
    const auto get = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? String(v) : String();
    };
    TEnvironment e;
    e.QtPlatform = Trim(get("QT_QPA_PLATFORM"));
    e.Display = get("DISPLAY");
    e.WaylandDisplay = get("WAYLAND_DISPLAY");
    e.WaylandSocket = get("WAYLAND_SOCKET");
    e.RuntimeDir = get("XDG_RUNTIME_DIR");
    e.WaylandPlugin = WaylandPlugin;
    return e;
}

TChoice Choose(const TEnvironment& Environment, bool Scripted) {
    const TEnvironment& e = Environment;
    // libwayland's own default when WAYLAND_DISPLAY is not set.
    const String wayland = e.WaylandDisplay.empty() ? String("wayland-0") : e.WaylandDisplay;
    const auto xFailure = [&]() -> String {
        if (e.Display.empty()) return "an X display: DISPLAY is not set";
        const String why = e.XProblem(e.Display);
        return why.empty() ? why : "the display " + QuotedStr(e.Display) + " (DISPLAY): " + why;
    };
    const auto waylandFailure = [&]() -> String {
        if (!e.WaylandSocket.empty()) return {};
        const String why = e.WaylandProblem(wayland, e.RuntimeDir);
        return why.empty() ? why : "the Wayland display " + QuotedStr(wayland) + " (WAYLAND_DISPLAY): " + why;
    };

    if (!e.QtPlatform.empty()) {
        // A list of platforms to try in turn, each perhaps with options after a colon.
        std::vector<String> failures;
        size_t start = 0;
        for (;;) {
            const size_t end = e.QtPlatform.find(';', start);
            const String entry = Trim(e.QtPlatform.substr(start, end == String::npos ? String::npos : end - start));
            const String name = LowerCase(entry.substr(0, entry.find(':')));
            if (name == "xcb") failures.push_back(xFailure());
            else if (name.rfind("wayland", 0) == 0) failures.push_back(waylandFailure());
            // Offscreen, vnc, eglfs, ... need no desktop, or none that we can ask about.
            else if (!name.empty()) return {};
            if (!failures.empty() && failures.back().empty()) return {};
            if (end == String::npos) break;
            start = end + 1;
        }
        if (failures.empty()) return {};
        String what;
        for (const String& f : failures) what += (what.empty() ? "" : " nor to ") + f;
        return Failed("cannot connect to " + what + "; QT_QPA_PLATFORM=" + e.QtPlatform +
                      " asks for it, so the window cannot open (to run without a screen, set QT_QPA_PLATFORM=offscreen)");
    }

    std::vector<String> failures;
    if (!e.Display.empty()) {
        const String x = xFailure();
        if (x.empty()) return {};
        failures.push_back(x);
    }
    if (!e.WaylandDisplay.empty() || !e.WaylandSocket.empty()) {
        String w = waylandFailure();
        if (w.empty() && e.WaylandPlugin) return Use("wayland", {});
        if (w.empty()) w = "the Wayland display " + QuotedStr(wayland) + " (WAYLAND_DISPLAY): Qt's wayland platform plugin is not installed";
        failures.push_back(w);
    }
    String what;
    for (const String& f : failures) what += (what.empty() ? "cannot connect to " : " nor to ") + f;
    if (Scripted)
        return Use("offscreen", what.empty() ? what : what + "; the window runs on the offscreen platform");
    if (what.empty()) what = "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return Failed(what + "; to run without a screen give --script or --screenshot, or set QT_QPA_PLATFORM=offscreen");
}

} // namespace QunlyxIde::DisplayProbe
