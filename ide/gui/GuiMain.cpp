// The designer window's entry point, which the host looks up when it loads this library.
#include "DesignerWindow.h"
#include "DialogDriver.h"
#include "DisplayProbe.h"
#include "FormSurface.h"
#include "GuiLauncher.h"
#include "GuiScript.h"
#include "Screenshots.h"
#include "qt/QtWidgetSet.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace QunlyxIde {

namespace {

struct TGuiOptions {
    std::optional<String> File, Script, ScreenshotDir;
};

TGuiOptions ParseGuiOptions(const std::vector<String>& args) {
    const char* usage = "usage: qunlyx-ide gui [FILE] [--script SCRIPT] [--screenshot DIR]";
    TGuiOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const String& a = args[i];
        if (a == "--script" || a == "--screenshot") {
            if (i + 1 >= args.size()) throw EUsageError(a + " needs an argument (" + usage + ")");
            (a == "--script" ? options.Script : options.ScreenshotDir) = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            throw EUsageError("Unknown option " + a + " (" + usage + ")");
        } else if (options.File) {
            throw EUsageError(usage);
        } else {
            options.File = a;
        }
    }
    return options;
}

// Whether Qt can load a Wayland platform, from where it looks for plugins.
bool HasWaylandPlugin() {
    std::vector<std::filesystem::path> folders{QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()};
    if (const char* extra = std::getenv("QT_PLUGIN_PATH"))
        for (const QString& folder : QString(extra).split(':', Qt::SkipEmptyParts)) folders.emplace_back(folder.toStdString());
    std::error_code error;
    for (const auto& folder : folders)
        for (const auto& entry : std::filesystem::directory_iterator(folder / "platforms", error))
            if (entry.path().filename().string().rfind("libqwayland", 0) == 0) return true;
    return false;
}

// Qt keeps the arguments it was given for the application's life.
int Argc = 1;
char Name[] = "qunlyx-ide";
char* Argv[] = {Name, nullptr};

} // namespace

int RunDesigner(THost& Host, const std::vector<String>& Args, std::ostream& Out, std::ostream& Err) {
    const TGuiOptions options = ParseGuiOptions(Args);
    std::unique_ptr<std::ifstream> script;
    if (options.Script) {
        script = std::make_unique<std::ifstream>(*options.Script);
        if (!*script) throw EInOutError("Cannot read the script " + *options.Script);
    }
    // Qt aborts the process when its platform cannot connect, so the screen is asked first. A
    // script or a picture needs none: the offscreen platform draws the same windows.
    const DisplayProbe::TChoice display =
        DisplayProbe::Choose(DisplayProbe::TEnvironment::Read(HasWaylandPlugin()), options.Script || options.ScreenshotDir);
    if (!display.Error.empty()) {
        Err << "qunlyx-ide: " << display.Error << '\n';
        return 1;
    }
    if (!display.Note.empty()) Err << "qunlyx-ide: " << display.Note << '\n';
    if (display.Platform) setenv("QT_QPA_PLATFORM", display.Platform->c_str(), 1);
    // The widget set (and the application it makes) goes before the host does: its windows show
    // the packages' components.
    struct TInstalled {
        TInstalled() { QtWidgetSet::InstallQtWidgetSet(Argc, Argv); }
        ~TInstalled() { QtWidgetSet::UninstallQtWidgetSet(); }
    } installed;
    QApplication::setApplicationName("QUNLYX");
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    std::unique_ptr<TScreenshots> screenshots;
    if (options.ScreenshotDir) {
        screenshots = std::make_unique<TScreenshots>(*options.ScreenshotDir);
        if (screenshots->Failure()) throw EInOutError(*screenshots->Failure());
    }
    TDesignerWindow window(Host, Out);
    if (options.File) {
        window.Session().OpenOrCreate(*options.File);
        window.SyncFromSession(false);
    }
    window.show();
    window.activateWindow();
    if (!options.Script && !options.ScreenshotDir) return QApplication::exec();

    int code = 0;
    QTimer::singleShot(0, &window, [&] {
        Settle();
        if (screenshots && window.Session().Document())
            screenshots->Take(window.Session().Document()->Root()->Name(),
                              [&](const String& file) { return window.Surface()->SavePicture(file); });
        if (script) {
            TGuiScript runner(window, Out, screenshots.get());
            code = runner.RunAll(*script, Err);
        }
        app.exit(code);
    });
    app.exec();
    if (code == 0 && screenshots && screenshots->Failure()) {
        Err << "qunlyx-ide: " << *screenshots->Failure() << '\n';
        code = 1;
    }
    return code;
}

} // namespace QunlyxIde

extern "C" __attribute__((visibility("default"))) int QunlyxGuiRun(QunlyxIde::THost& Host, const std::vector<String>& Args,
                                                                   std::ostream& Out, std::ostream& Err) {
    return QunlyxIde::RunDesigner(Host, Args, Out, Err);
}
