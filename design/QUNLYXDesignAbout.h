// QUNLYXDesignAbout: where the design settings persist, and (with forms) the About/Config
// dialog and its component editor.
//
// The unit's initialisation loads the three design settings from the current user's registry
// (key "\Software\Vandrosk", section "QUNLYX"); a value that is absent leaves its setting at
// its initial value. The initialisation is counted: a second package that initialises this unit
// does not read the registry again. Nothing is saved on unload.
#pragma once

namespace QUNLYXDesignAbout {

void Initialization();
void Finalization();

} // namespace QUNLYXDesignAbout
