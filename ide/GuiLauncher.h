// GuiLauncher: the gui command, which loads the designer window's library only when it runs.
//
// The window needs Qt; the headless commands must not load it, so the host reaches the window
// through libqunlyxgui.so, found in the host's own package folder, and its one entry point.
#pragma once

#include "Host.h"

namespace QunlyxIde {

// qunlyx-ide gui [FILE] [--script SCRIPT] [--screenshot DIR]: the exit code of the window's run.
int RunGui(THost& Host, const std::vector<String>& Args, std::ostream& Out, std::ostream& Err);

// The entry point the library exports, under C linkage so that it can be looked up by name.
using TGuiEntry = int (*)(THost& Host, const std::vector<String>& Args, std::ostream& Out, std::ostream& Err);
inline constexpr const char* GuiEntryName = "QunlyxGuiRun";
inline constexpr const char* GuiLibraryName = "libqunlyxgui.so";

} // namespace QunlyxIde
