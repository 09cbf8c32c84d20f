// QUNLYXRegDB: the data-aware package's registration with the IDE.
//
// Register puts the 36 data-aware component classes on four palette pages, attaches the
// About/Config component editor of qunlyxdsgn to the five data-aware families, and gives the
// complex edit's two field-name properties a drop-down list of the field names of the dataset
// behind the component's own DataSource. That editor is the unit's own: nothing outside the
// unit names it, so the package does not export it.
#pragma once

namespace QUNLYXRegDB {

// Called by the IDE once per load, after the package's units are initialised; makes the same
// registrations on every call, in a fixed order.
void Register();

void Initialization();
void Finalization();

} // namespace QUNLYXRegDB
