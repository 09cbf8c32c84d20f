// qunlyx-ide gui FILE --script SCRIPT --screenshot DIR, as CI and the README run it: the host
// loads the window's library, the script's dialog actions are real input, the exit code says
// whether the script ran to its end.
#include "e2e/PackageFixture.h"
#include "qt/QtWidgetSet.h"
#include "widgetset/headless/HeadlessWidgetSet.h"

#include <QImage>

#include <array>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace {

class GuiScript : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        StoreSettings(false, true, true);
        std::filesystem::copy_file(std::filesystem::path(QUNLYX_SOURCE_DIR) / "examples" / "Demo.dfm", Folder / "Demo.dfm");
    }

    struct TResult {
        int Code = -1;
        String Out, Err;
    };
    TResult Run(const String& script) {
        std::ofstream(Folder / "script.qsh") << script;
        return Sh("QT_QPA_PLATFORM=offscreen timeout 120 '" QUNLYX_IDE "' gui Demo.dfm --script script.qsh --screenshot shots");
    }
    // The command in the test's folder, its output kept.
    TResult Sh(const String& command) {
        const std::filesystem::path out = Folder / "out.txt", err = Folder / "err.txt";
        const String line = "cd '" + Folder.string() + "' && " + command + " >out.txt 2>err.txt";
        const int status = std::system(line.c_str());
        TResult result;
        result.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.Out = Slurp(out);
        result.Err = Slurp(err);
        return result;
    }
    static String Slurp(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    String StoredValueOf(const char* name) {
        const String text = Slurp(RegistryFile);
        const auto at = text.find(String("\"") + name + "\"=");
        return at == String::npos ? String() : text.substr(at + std::strlen(name) + 3, 14);
    }
    QImage Shot(const char* name) { return QImage(QString::fromStdString((Folder / "shots" / (String(name) + ".png")).string())); }
};

TEST_F(GuiScript, AScriptThatRunsToItsEndExitsZeroAndEveryWindowLeavesItsPicture) {
    const TResult r = Run("verb UnitPrice 0 --dialog \"click TabSheet2; check ThousandsCB; click BitBtn1\"\n"
                          "click-palette TQUNCurrEdit\n"
                          "click-form 300,40\n"
                          "get QUNCurrEdit1 Left\n"
                          "drag-form 305,45 321,61\n"
                          "get QUNCurrEdit1 Top\n"
                          "click-form 20,104\n"
                          "dialog-property Value --dialog \"type *2=; key Enter\"\n"
                          "get Rate Value\n"
                          "menu \"File>Save\"\n");
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("The design settings changed and were saved"), String::npos) << r.Out;
    EXPECT_NE(r.Out.find("Left = 304"), String::npos) << "300 on the grid: " << r.Out;
    EXPECT_NE(r.Out.find("Top = 56"), String::npos) << r.Out;
    EXPECT_NE(r.Out.find("Value = 0.15"), String::npos) << "the calculator doubled the rate: " << r.Out;
    EXPECT_EQ(StoredValueOf("ThousSep"), "dword:00000001");
    const String form = Slurp(Folder / "Demo.dfm");
    EXPECT_NE(form.find("object QUNCurrEdit1: TQUNCurrEdit\n    Left = 320\n    Top = 56"), String::npos) << form;
    // Each picture is the window as it first showed; a form's has its frame around the client area.
    const QImage designer = Shot("Designer"), about = Shot("DesAboutForm"), designed = Shot("Form1");
    EXPECT_FALSE(Shot("QUNCalcForm").isNull());
    ASSERT_FALSE(designer.isNull());
    ASSERT_FALSE(about.isNull());
    ASSERT_FALSE(designed.isNull());
    const TRect frame = HeadlessWidgetSet().FormFrame(bsSizeable);
    EXPECT_EQ(designed.width(), 480 + frame.Left + frame.Right);
    EXPECT_EQ(designed.height(), 300 + frame.Top + frame.Bottom);
    std::set<QRgb> colours;
    for (int y = 0; y < designer.height(); y += 7)
        for (int x = 0; x < designer.width(); x += 7) colours.insert(designer.pixel(x, y));
    EXPECT_GT(colours.size(), 20u) << "the designer's picture is not blank";
}

// The keys a script names take modifiers, and a drag from a grab handle sizes.
TEST_F(GuiScript, KeyFormTakesModifiersAndDragFormFromAHandleSizes) {
    const TResult r = Run("click-form 20,40\n"
                          "drag-form 136,52 152,60\n"
                          "get UnitPrice Width\n"
                          "key-form Ctrl+C\n"
                          "key-form Shift+Tab\n"
                          "key-form Ctrl+Shift+Right\n"
                          "get Rule Left\n");
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("Width = 136"), String::npos) << "the right edge on the grid at 152: " << r.Out;
    EXPECT_NE(r.Out.find("Left = 24"), String::npos) << "the component before UnitPrice, a grid step right: " << r.Out;
    const TResult bad = Run("key-form Ctrl+Shoft+Right\n");
    EXPECT_EQ(bad.Code, 1);
    EXPECT_NE(bad.Err.find("'Ctrl+Shoft+Right' is not a key"), String::npos) << bad.Err;
}

TEST_F(GuiScript, AFailingLineStopsTheScriptWithItsErrorAndExitCodeOne) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"get UnitPrice Left\nadd TNoSuchClass\nget UnitPrice Top\n", "line 2: "},
        {"verb UnitPrice 0\n", "no dialog script answers it"},
        {"verb UnitPrice 0 --dialog \"click BitBtn1; click BitBtn1\"\n", "No dialog took the action 'click BitBtn1'"},
        {"verb UnitPrice 0 --dialog \"click NoSuchButton\"\n", "has no NoSuchButton"},
        {"verb UnitPrice 0 --dialog \"click TabSheet2\"\n", "still open"},
        {"type-property Left 4x\n", "no dialog script answers it"},
        {"click-palette TNoSuchClass\n", "The palette has no class TNoSuchClass"},
        {"set UnitPrice Left 20\nclose\nget UnitPrice Top\n", "no dialog script answers it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const TResult r = Run(c.script);
        EXPECT_EQ(r.Code, 1) << r.Err;
        EXPECT_NE(r.Err.find(c.error), String::npos) << r.Err;
        EXPECT_EQ(r.Out.find("Top ="), String::npos) << "nothing runs after the failing line";
    }
}

// The window keeps a script's changes until it saves them; closing it asks, and ends the script.
TEST_F(GuiScript, CloseAsksToSaveAndEndsTheScript) {
    const String original = Slurp(Folder / "Demo.dfm");
    TResult r = Run("set UnitPrice Left 24\nclose --dialog \"click Discard\"\nget UnitPrice Left\n");
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, "Left = 24\n") << "nothing runs after the window closed";
    EXPECT_EQ(Slurp(Folder / "Demo.dfm"), original);
    EXPECT_FALSE(Shot("SaveChangesBox").isNull()) << "the question was shown";
    r = Run("set UnitPrice Left 24\nclose --dialog \"click Save\"\n");
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(Slurp(Folder / "Demo.dfm").find("Left = 24\n"), String::npos);
}

// A blank form becomes one with priced edits, a time zone and a caption by the palette, the
// mouse, the keys and the Object Inspector alone, and File > Save writes what a shell reads back.
TEST_F(GuiScript, ABlankFormIsBuiltInTheWindowAloneAndSaved) {
    ASSERT_EQ(Sh("timeout 60 '" QUNLYX_IDE "' new Blank.dfm").Code, 0);
    std::ofstream(Folder / "build.qsh") << "click-palette TQUNCurrEdit\nclick-form 24,24\n"
                                            "type-property Name UnitPrice\ntype-property Value 19.95\n"
                                            "click-palette TQUNCurrencyEdit\nclick-form 24,64\n"
                                            "type-property Name Total\nkey-form Ctrl+Shift+Right\n"
                                            "click-palette TQUNTZComboBox\nclick-form 24,104\n"
                                            "type-property KeyName Australia/Sydney\n"
                                            "click-palette TQUNLYXLabel\nclick-form 200,24\n"
                                            "type-property Caption \"Prices and places\"\n"
                                            "menu \"File>Save\"\n";
    const TResult built = Sh("LC_ALL=en_US.UTF-8 QT_QPA_PLATFORM=offscreen timeout 120 '" QUNLYX_IDE
                             "' gui Blank.dfm --script build.qsh --screenshot shots");
    ASSERT_EQ(built.Code, 0) << built.Err;
    const TResult read = Sh("{ LC_ALL=en_US.UTF-8 timeout 60 '" QUNLYX_IDE "' get Blank.dfm UnitPrice Value && "
                            "LC_ALL=en_US.UTF-8 timeout 60 '" QUNLYX_IDE "' get Blank.dfm Total Left && "
                            "timeout 60 '" QUNLYX_IDE "' get Blank.dfm QUNTZComboBox1 DisplayName && "
                            "timeout 60 '" QUNLYX_IDE "' get Blank.dfm QUNLYXLabel1 Caption; }");
    ASSERT_EQ(read.Code, 0) << read.Err;
    EXPECT_EQ(read.Out, "Value = $19.95\nLeft = 32\nDisplayName = (UTC+10:00) Sydney\nCaption = Prices and places\n");
    EXPECT_EQ(Sh("timeout 60 '" QUNLYX_IDE "' format --check Blank.dfm").Code, 0) << "saved in the canonical form";
}

TEST_F(GuiScript, AnInspectorErrorBoxIsAnsweredByTheLinesDialogScript) {
    const TResult r = Run("select UnitPrice\ntype-property Left 4x --dialog \"key Enter\"\nget Left\n"
                          "type-property Left 24\nget Left\n");
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("Left = 16\n"), String::npos) << r.Out;
    EXPECT_NE(r.Out.find("Left = 24\n"), String::npos) << r.Out;
    EXPECT_FALSE(Shot("ErrorBox").isNull()) << "the box was shown";
}

TEST_F(GuiScript, AStaleDisplayFallsBackOffscreenForAScriptAndOtherwiseSaysHowToRunWithoutAScreen) {
    std::ofstream(Folder / "script.qsh") << "get UnitPrice Left\n";
    // No server has display 987; Qt, asked to connect, would abort the process.
    const auto ide = [](const String& platform = {}) {
        return "env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u WAYLAND_SOCKET " + platform + " DISPLAY=:987 timeout 60 '" QUNLYX_IDE
               "' gui Demo.dfm";
    };
    const String stale = "qunlyx-ide: cannot connect to the display ':987' (DISPLAY): no X server listens at /tmp/.X11-unix/X987";
    const struct {
        String command;
        int code;
        String out, err;
        const char* picture;
    } cases[] = {
        {ide() + " --script script.qsh", 0, "Left = 16\n", stale + "; the window runs on the offscreen platform\n", nullptr},
        {ide() + " --screenshot shots --script script.qsh", 0, "Left = 16\n", stale + "; the window runs on the offscreen platform\n",
         "Designer"},
        {ide(), 1, "", stale + "; to run without a screen give --script or --screenshot, or set QT_QPA_PLATFORM=offscreen\n", nullptr},
        // The platform the user chose is not replaced, script or not.
        {ide("QT_QPA_PLATFORM=xcb") + " --script script.qsh", 1, "",
         stale + "; QT_QPA_PLATFORM=xcb asks for it, so the window cannot open (to run without a screen, set "
                 "QT_QPA_PLATFORM=offscreen)\n",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const TResult r = Sh(c.command);
        EXPECT_EQ(r.Code, c.code);
        EXPECT_EQ(r.Out, c.out);
        // Qt may add its own lines (the offscreen platform's warnings); ours comes first.
        EXPECT_EQ(r.Err.substr(0, c.err.size()), c.err) << r.Err;
        if (c.picture) {
            EXPECT_FALSE(Shot(c.picture).isNull());
        }
    }
}

TEST_F(GuiScript, TheShellAndTheWindowReadTheSameDialogScriptsAlike) {
    // Escape and Return on the About/Config dialog, digits, typed text and Alt held (which types
    // nothing) in the calculator.
    const String script = "verb UnitPrice 0 --dialog \"click TabSheet2; check ThousandsCB; key Esc\"\n"
                          "verb UnitPrice 0 --dialog \"click TabSheet2; uncheck CurrSymbolCB; key Return\"\n"
                          "edit Rate Value --dialog \"type 12; key Alt+5; key Alt+c; key 3; key Enter\"\n"
                          "edit Rate Value --dialog \"type 9; key Escape\"\n"
                          "get Rate Value\n";
    const String form = Slurp(Folder / "Demo.dfm"), settings = Slurp(RegistryFile);
    std::ofstream(Folder / "script.qsh") << script;
    const TResult shell = Sh("timeout 60 '" QUNLYX_IDE "' shell Demo.dfm <script.qsh");
    ASSERT_EQ(shell.Code, 0) << shell.Err;
    const String shellForm = Slurp(Folder / "Demo.dfm"), shellSettings = Slurp(RegistryFile);
    std::ofstream(Folder / "Demo.dfm") << form;
    std::ofstream(RegistryFile) << settings;
    // The window keeps the changes until it is told to save them.
    const TResult window = Run(script + "menu \"File>Save\"\n");
    ASSERT_EQ(window.Code, 0) << window.Err;
    EXPECT_EQ(window.Out, shell.Out);
    EXPECT_EQ(Slurp(Folder / "Demo.dfm"), shellForm);
    EXPECT_EQ(Slurp(RegistryFile), shellSettings);
    for (const char* said : {"changed in memory only", "changed and were saved", "Value = 123   (was 0.075)\n",
                             "No property changed.\nValue = 123\n"})
        EXPECT_NE(shell.Out.find(said), String::npos) << said << " in\n" << shell.Out;
    EXPECT_EQ(StoredValueOf("CurrSymbol"), "dword:00000000");
}

} // namespace
