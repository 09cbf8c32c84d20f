// DBPalette: the class library's data access components on the component palette's Data Access
// page (TDataSource, TTable, TQuery), registered by the IDE as its platform's, as StandardPalette
// is. Their pictures are bitmap resources of the data access library, named by the class in
// upper case.
#pragma once

namespace DBPalette {
void Register();
} // namespace DBPalette
