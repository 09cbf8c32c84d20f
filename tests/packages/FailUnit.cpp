// FailUnit: a unit whose initialisation raises, after the package's other units started.
#include "PackageLog.h"
#include "packages/Packages.h"

namespace FailUnit {

void Initialization() { throw EInOutError("FailUnit cannot start"); }
void Finalization() { PackageLog().push_back("done FailUnit"); }

} // namespace FailUnit
