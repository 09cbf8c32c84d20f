// QUNLYXReg: the package's registration with the IDE.
#pragma once

namespace QUNLYXReg {

// Called by the IDE once per load, after the package's units are initialised: puts the 68
// component classes on the six palette pages and connects the package's property editors and
// the About/Config component editor.
void Register();

void Initialization();
void Finalization();

} // namespace QUNLYXReg
