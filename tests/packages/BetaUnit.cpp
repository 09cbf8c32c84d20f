// BetaUnit: a unit that says when it initialises, registers and finalises.
#include "PackageLog.h"
#include "packages/Packages.h"

namespace BetaUnit {

namespace {
void Code() { PackageLog().push_back("init BetaUnit"); }
void Done() { PackageLog().push_back("done BetaUnit"); }
TUnitInitialization Unit(&Code, &Done);
} // namespace

void Initialization() { Unit.Enter(); }
void Finalization() { Unit.Leave(); }
void Register() { PackageLog().push_back("register BetaUnit"); }

} // namespace BetaUnit
