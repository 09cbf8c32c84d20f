// The screen asked for before Qt asks: where a DISPLAY name points, and what the window does
// when the screen the environment names cannot be reached.
#include "gui/DisplayProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace QunlyxIde::DisplayProbe;

namespace {

TEST(DisplayProbe, AnXDisplayNamePointsAtTheLocalSocketsOrTheTcpPortXcbTries) {
    const std::vector<String> local7{"@/tmp/.X11-unix/X7", "/tmp/.X11-unix/X7"};
    const struct {
        const char* display;
        std::optional<TXAddress> address;
    } cases[] = {
        {":7", TXAddress{local7, "", 0}},
        {":7.1", TXAddress{local7, "", 0}},
        {"unix:7", TXAddress{local7, "", 0}},
        {"unix/box:7", TXAddress{local7, "", 0}},
        {"localhost:10.0", TXAddress{{}, "localhost", 6010}},
        {"tcp/box.example:0", TXAddress{{}, "box.example", 6000}},
        {"[::1]:2", TXAddress{{}, "::1", 6002}},
        {"/run/x/sock:0", TXAddress{{"/run/x/sock", "/run/x/sock:0"}, "", 0}},
        {"/run/x/sock", TXAddress{{"/run/x/sock"}, "", 0}},
        {"", std::nullopt},
        {"box", std::nullopt},
        {":", std::nullopt},
        {":x", std::nullopt},
        {":1.y", std::nullopt},
        {"box:99999", std::nullopt},
        {"decnet/box:0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(XAddressOf(c.display), c.address);
    }
}

TEST(DisplayProbe, AStaleSocketIsNoScreen) {
    // What a crashed server leaves behind: the socket's file, with nothing listening on it.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("display-probe-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const String path = (folder / "wayland-9").string();
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
    EXPECT_EQ(WaylandProblem("wayland-9", folder.string()), "no Wayland compositor listens at " + path);
    EXPECT_EQ(WaylandProblem(path, ""), "no Wayland compositor listens at " + path);
    EXPECT_EQ(XDisplayProblem(path + ":0"), "no X server listens at " + path);
    EXPECT_EQ(WaylandProblem("wayland-9", ""), "XDG_RUNTIME_DIR, where its socket would be, is not set");
    EXPECT_EQ(XDisplayProblem("box"), "it is not an X display name ([HOST]:NUMBER[.SCREEN])");
    std::filesystem::remove_all(folder);
}

// Probes that answer as the test says: the names listed reach a screen.
String XAt(const String& display) { return display == ":0" ? String() : "no X server listens there"; }
String WaylandAt(const String& name, const String&) { return name == "wayland-1" ? String() : "nothing listens there"; }

TEST(DisplayProbe, TheWindowFallsBackOffscreenForAScriptAndOtherwiseSaysHowToRunWithoutAScreen) {
    const String howTo = "; to run without a screen give --script or --screenshot, or set QT_QPA_PLATFORM=offscreen";
    const String stale = "cannot connect to the display ':9' (DISPLAY): no X server listens there";
    const struct {
        const char *qtPlatform, *display, *wayland;
        bool plugin, scripted;
        std::optional<String> platform;
        String note, error;
    } cases[] = {
        // A screen that answers is Qt's to use.
        {"", ":0", "", false, false, std::nullopt, "", ""},
        {"", ":0", "wayland-9", true, true, std::nullopt, "", ""},
        // No X, but Wayland, which Qt can drive only with its plugin.
        {"", ":9", "wayland-1", true, false, "wayland", "", ""},
        {"", "", "wayland-1", false, false, std::nullopt, "",
         "cannot connect to the Wayland display 'wayland-1' (WAYLAND_DISPLAY): Qt's wayland platform plugin is not installed" + howTo},
        // Nothing that answers: offscreen for a script, else the way to run without a screen.
        {"", ":9", "", false, true, "offscreen", stale + "; the window runs on the offscreen platform", ""},
        {"", ":9", "", false, false, std::nullopt, "", stale + howTo},
        {"", ":9", "wayland-9", true, false, std::nullopt, "",
         stale + " nor to the Wayland display 'wayland-9' (WAYLAND_DISPLAY): nothing listens there" + howTo},
        {"", "", "", false, true, "offscreen", "", ""},
        {"", "", "", false, false, std::nullopt, "",
         "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)" + howTo},
        // The user's platform is followed: one without a screen is Qt's business, one with a
        // screen that does not answer is an error even for a script.
        {"offscreen", ":9", "", false, false, std::nullopt, "", ""},
        {"vnc:size=800x600", "", "", false, false, std::nullopt, "", ""},
        {"wayland;xcb", ":0", "wayland-9", true, false, std::nullopt, "", ""},
        {"xcb", ":9", "", false, true, std::nullopt, "",
         stale + "; QT_QPA_PLATFORM=xcb asks for it, so the window cannot open (to run without a screen, set "
                 "QT_QPA_PLATFORM=offscreen)"},
        {"xcb", "", "", false, true, std::nullopt, "",
         "cannot connect to an X display: DISPLAY is not set; QT_QPA_PLATFORM=xcb asks for it, so the window cannot "
         "open (to run without a screen, set QT_QPA_PLATFORM=offscreen)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.qtPlatform) + " | " + c.display + " | " + c.wayland + (c.scripted ? " | scripted" : ""));
        TEnvironment e;
        e.QtPlatform = c.qtPlatform;
        e.Display = c.display;
        e.WaylandDisplay = c.wayland;
        e.RuntimeDir = "/run/user/1000";
        e.WaylandPlugin = c.plugin;
        e.XProblem = XAt;
        e.WaylandProblem = WaylandAt;
        const TChoice choice = Choose(e, c.scripted);
        EXPECT_EQ(choice.Platform, c.platform);
        EXPECT_EQ(choice.Note, c.note);
        EXPECT_EQ(choice.Error, c.error);
    }
}

} // namespace
