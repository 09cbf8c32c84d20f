// RecentFiles: the form files last opened in the designer window, newest first.
//
// Kept in the host's settings (the current user's registry, beside the design settings), as
// File1 .. FileN of the key's "Recent Files" section, absolute paths; a file named again moves
// to the top, and at most Limit are kept. A store that cannot be read or written loses the list
// only, never the window's work.
#pragma once

#include "rtl/SysUtils.h"

#include <vector>

namespace QunlyxIde {

class TRecentFiles {
public:
    static constexpr size_t Limit = 8;

    std::vector<String> Files() const;
    void Add(const String& FileName);
};

} // namespace QunlyxIde
