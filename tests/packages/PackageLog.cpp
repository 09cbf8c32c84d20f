/*
 * Keeps one shared log, created empty by the first call.
 */
#include "PackageLog.h"

std::vector<std::string>& PackageLog() {
    static std::vector<std::string> log;
    return log;
}
