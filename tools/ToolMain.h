// ToolMain: what the build's own tools share, so that a build step fails the same way whichever
// tool it runs: a message naming the tool on standard error, exit code 2 for wrong arguments
// (followed by the tool's usage) and 1 for anything else.
#pragma once

#include "rtl/SysUtils.h"

#include <cstdio>

// Arguments the tool cannot take.
class EUsage : public Exception {
public:
    using Exception::Exception;
};

template <class Run>
int ToolMain(const char* Name, const char* Usage, Run&& Body) {
    try {
        Body();
        return 0;
    } catch (const EUsage& e) {
        std::fprintf(stderr, "%s: %s\n%s", Name, e.Message().c_str(), Usage);
        return 2;
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s: %s\n", Name, e.ClassName().c_str(), e.Message().c_str());
        return 1;
    }
}
