// The designer window's growth with its form: `qunlyx-ide gui --screenshot` start to exit on a
// form of 10,000 components over the same on 1,000, under Qt's offscreen platform. Each pair is
// run in turn, so that a drift of the machine falls on both.
#include "BigForms.h"
#include "Figures.h"

#include <cstdlib>
#include <optional>
#include <sstream>

namespace {

using namespace QunlyxBench;

// Whole windows of a second or more each: a few pairs give a steady median.
constexpr int GuiPairs = 7;

// An environment variable set for the figure's runs and given back after them.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const std::string& value) : FName(name) {
        if (const char* saved = std::getenv(name)) FSaved = saved;
        setenv(name, value.c_str(), 1);
    }
    ~TScopedEnv() {
        if (FSaved) setenv(FName, FSaved->c_str(), 1);
        else unsetenv(FName);
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* FName;
    std::optional<std::string> FSaved;
};

double WallOf(const std::vector<std::string>& command) {
    std::istringstream figures(RunProgram(command));
    double wall = 0;
    figures >> wall;
    return wall;
}

std::vector<std::pair<TFigure, TSamples>> GuiGrowth() {
    const TScratchFolder folder;
    // The design settings of the run's own (none stored: the defaults), and no display.
    const TScopedEnv registry("VCL40_REGISTRY", folder.File("HKEY_CURRENT_USER.reg"));
    const TScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes about the offscreen platform would fill the figures' output, once per run.
    const TScopedEnv quiet("QT_LOGGING_RULES", "*.warning=false");
    const auto gui = [&](int components) {
        return std::vector<std::string>{BinDir() + "/qunlyx-bench-run", BinDir() + "/qunlyx-ide", "gui",
                                        WriteBigForm(folder, components), "--screenshot",
                                        folder.File("shots" + std::to_string(components))};
    };
    const std::vector<std::string> big = gui(10000), small = gui(1000);
    WallOf(big);
    WallOf(small);
    TSamples time;
    for (int i = 0; i < GuiPairs; ++i) {
        time.Ours.push_back(WallOf(big));
        time.Base.push_back(WallOf(small));
    }
    return {{{"S4-gui", 11}, time}};
}

const bool Registered = [] {
    AddProcessFigures("S4", GuiGrowth);
    return true;
}();

} // namespace
