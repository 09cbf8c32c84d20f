#include "db/DBPalette.h"

#include "db/DBTables.h"

namespace DBPalette {

void Register() {
    const TComponentClass classes[] = {&TDataSource::Class(), &TTable::Class(), &TQuery::Class()};
    RegisterComponents("Data Access", classes, static_cast<int>(std::size(classes)) - 1);
}

} // namespace DBPalette
