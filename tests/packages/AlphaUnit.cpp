// AlphaUnit: a unit that says when it initialises, registers and finalises.
#include "PackageLog.h"
#include "packages/Packages.h"

namespace AlphaUnit {

namespace {
void Code() { PackageLog().push_back("init AlphaUnit"); }
void Done() { PackageLog().push_back("done AlphaUnit"); }
TUnitInitialization Unit(&Code, &Done);
} // namespace

void Initialization() { Unit.Enter(); }
void Finalization() { Unit.Leave(); }
void Register() { PackageLog().push_back("register AlphaUnit"); }

} // namespace AlphaUnit
