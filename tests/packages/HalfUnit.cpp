// HalfUnit: the unit of a library that exports Initialize but no Finalize; it says when its
// initialisation runs, which a host that refuses the library never lets happen.
#include "PackageLog.h"
#include "packages/Packages.h"

namespace HalfUnit {

namespace {
void Code() { PackageLog().push_back("init HalfUnit"); }
void Done() { PackageLog().push_back("done HalfUnit"); }
TUnitInitialization Unit(&Code, &Done);
} // namespace

void Initialization() { Unit.Enter(); }
void Finalization() { Unit.Leave(); }

} // namespace HalfUnit
