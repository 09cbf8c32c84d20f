// GitSetup: qunlyx-ide git-setup, which makes a git repository merge and diff form files through
// the host, so that nobody copies the lines from the README by hand.
//
// It writes the line "*.dfm merge=qunlyx-form diff=qunlyx-form" into the .gitattributes at the
// top of the repository (unless the file has it already), and the repository's own configuration
// of the two drivers (git config --local, nothing of the user's or the machine's). The drivers
// call the host as "qunlyx-ide" when that name on PATH is this host, and by its full path
// otherwise (a host run from a build tree or a prefix off PATH), so that git finds the host that
// set them up. Each line it changes is printed with what was there before; a second run changes
// nothing and says so.
#pragma once

#include "rtl/SysUtils.h"

#include <iosfwd>

namespace QunlyxIde {

// The attributes line and the driver configuration, in the order they are set.
inline constexpr const char* GitAttributesLine = "*.dfm merge=qunlyx-form diff=qunlyx-form";

// qunlyx-ide git-setup [DIR]: Folder is a folder inside the repository (empty: the current one).
// Returns the exit code; a folder outside any repository, or a git that fails, is an EInOutError
// with git's own message.
int GitSetupCommand(const String& Folder, std::ostream& Out, bool Json);

// How the drivers call the host: "qunlyx-ide" when PATH leads to this program, else its path,
// quoted for the shell git runs a driver in when it needs that.
String HostCommandForGit();

} // namespace QunlyxIde
