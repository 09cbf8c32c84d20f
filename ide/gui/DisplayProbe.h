// DisplayProbe: whether the screen the environment names can be reached, asked before Qt asks.
//
// Qt aborts the process when the platform it picks cannot connect ("could not connect to
// display"), so the window checks first and decides: a script or pictures need no screen and
// fall back to the offscreen platform; a window for a person fails with a message that says how
// to run without one. An X display (DISPLAY) is tried as Qt's xcb platform will: its socket, and
// then the connection setup through libxcb, loaded only for the question (so an X server that
// refuses the client's authorisation counts as unreachable too). A Wayland display
// (WAYLAND_DISPLAY, relative to XDG_RUNTIME_DIR) is tried by connecting to its socket. A
// QT_QPA_PLATFORM the user set is followed: a platform that needs no screen is left to Qt, one
// that does and cannot connect is an error, never silently replaced.
#pragma once

#include "rtl/SysUtils.h"

#include <optional>
#include <vector>

namespace QunlyxIde::DisplayProbe {

// Where an X display name ("[PROTOCOL/][HOST]:NUMBER[.SCREEN]", or a socket's path) points: the
// local sockets to try in order (a leading '@' marks Linux's abstract name space), or a TCP
// host and port. Nothing when the text is no display name.
struct TXAddress {
    std::vector<String> LocalSockets;
    String Host;
    int Port = 0;
    friend bool operator==(const TXAddress&, const TXAddress&) = default;
};
std::optional<TXAddress> XAddressOf(const String& Display);

// Empty when the X display can be used by Qt's xcb platform, else why not.
String XDisplayProblem(const String& Display);
// Empty when the Wayland display's socket takes a connection, else why not.
String WaylandProblem(const String& Name, const String& RuntimeDir);

// What decides the choice, read from the environment (Read) or given by a test.
struct TEnvironment {
    String QtPlatform, Display, WaylandDisplay, WaylandSocket, RuntimeDir;
    // Whether Qt has its wayland platform plugin.
    bool WaylandPlugin = false;
    // The probes, replaceable by a test.
    String (*XProblem)(const String&) = XDisplayProblem;
    String (*WaylandProblem)(const String&, const String&) = DisplayProbe::WaylandProblem;
    static TEnvironment Read(bool WaylandPlugin);
};

struct TChoice {
    // The QT_QPA_PLATFORM to set; nothing leaves Qt's own choice.
    std::optional<String> Platform;
    // Said on standard error when the window falls back to the offscreen platform.
    String Note;
    // When not empty, the window cannot open: the message to fail with.
    String Error;
};
// Scripted: a script or pictures were asked for, which the offscreen platform can serve.
TChoice Choose(const TEnvironment& Environment, bool Scripted);

} // namespace QunlyxIde::DisplayProbe
