// Generated forms for the figures of how the host grows with a form's size: a form of N currency
// edits in rows and columns, written as the host's canonical text, in a scratch folder of the run.
#pragma once

#include <string>

namespace QunlyxBench {

// A folder of the run's own under /tmp, removed with what was written into it.
class TScratchFolder {
public:
    TScratchFolder();
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::string& Path() const { return FPath; }
    std::string File(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

// Writes a canonical text form "BigForm: TForm" whose children are `components` TQUNCurrEdit named
// Edit1..EditN, each with a distinct Value and place; returns the file's path.
std::string WriteBigForm(const TScratchFolder& folder, int components);

// The name of the form's K-th component (1-based), as WriteBigForm names it.
std::string BigFormComponent(int k);

} // namespace QunlyxBench
