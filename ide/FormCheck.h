// FormCheck: qunlyx-ide check FILE... [--json], a form file read against the loaded packages'
// classes without building the form.
//
// Every problem of a file is reported, not only the first: an object of a class no loaded
// package or the class library knows (with the package in the package folder that declares it,
// when one does), a property its class does not publish, a value of the wrong type or one the
// property's setter or its editor refuses (the value typed again into its Object Inspector
// row), a reference to a component the form does not hold, a name that is
// no identifier or is used twice, a root that is not a form, a data field that the dataset
// behind the component's data source does not have (DataFields; for this the form is built as
// the designer builds it, its datasets closed). Each object is tried property by
// property on a scratch component of its class, which no form owns and no handler is bound to,
// so nothing of the designed form runs. A text that does not parse is one problem at the
// parser's line. A binary form's lines are those of its text form.
//
// Text: one "FILE, line N: reason" per problem, and on a terminal one line when there is none;
// --json: one list of {file, line, message}. The exit code is 1 when a file has a problem, 0
// otherwise.
#pragma once

#include "Host.h"

#include <unordered_map>

namespace QunlyxIde {

struct TFormProblem {
    String File;
    int Line = 0;
    String Message;
};

// What the checks of one document's objects found, kept between checks of its versions, so
// that after an edit only the objects that changed are tried again (the language server checks
// on every pause in typing). An object's answer is kept for its stored bytes, its class and the
// form's set of names (which its references are checked against); what the last check did not
// use is dropped, so the cache holds one version's objects.
class TFormCheckCache {
public:
    // The objects the last check tried again, and those it took from the cache.
    size_t Tried() const { return FTried; }
    size_t Kept() const { return FKept; }

private:
    friend class TFormChecker;
    using TFound = std::vector<std::pair<size_t, String>>;  // (property index or npos for the object line, reason)
    std::unordered_map<String, TFound> FLast, FNext;
    String FNames;  // the form's names the kept answers were found against
    size_t FTried = 0, FKept = 0;
};

std::vector<TFormProblem> CheckForm(THost& Host, const String& FileName, const std::vector<Byte>& Content,
                                    TFormCheckCache* Cache = nullptr);

// Terminal: standard output is a person's terminal, which gets the closing line.
int CheckCommand(THost& Host, const std::vector<String>& Args, std::ostream& Out, bool Json, bool Terminal = false);

} // namespace QunlyxIde
