// DialogDriver: a dialog script answered with real input, in whichever modal window is open.
//
// The script is the shell's (--dialog), read by the class library's DialogScript: actions
// separated by ';' (click NAME, check NAME, uncheck NAME, type [NAME] TEXT, key KEY, close), each
// acting on the modal window open when it runs, on its widgets found by their names (the
// components' names), through RealInput. A script DialogScript refuses fails before the action. A
// window that an action opens takes the following actions; when it closes, the window below
// takes the rest. A failure (a name that is not there or cannot be reached, the script ending
// with a window open, a window opening with no script) closes the open windows and is raised
// once the action that opened them is done, as an EInvalidOperation quoting what went wrong;
// so are actions left over.
#pragma once

#include "rtl/SysUtils.h"

#include <functional>
#include <optional>

namespace QunlyxIde {

// Lets the window system run a little: what was posted happens, a window that opens is shown.
void Settle();

void WithRealDialog(const std::optional<String>& Script, const std::function<void()>& Action);

} // namespace QunlyxIde
