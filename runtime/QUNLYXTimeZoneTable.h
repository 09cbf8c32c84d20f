// QUNLYXTimeZoneTable: what the runtime's own tests see of how it keeps its time-zone table.
// Not part of the runtime's interface: a design package never asks which table it was served.
#pragma once

#include "rtl/SysUtils.h"

namespace QUNLYXTimeZones {

// Which table the routines of QUNLYXTimeZones.h serve: the same number for as long as they would
// hand out the same names in the same order, another once the table is read again. It costs what
// the routines' own check costs: a look at the watch's counter, or one stat of the version file.
Int64 GetTimeZoneTableVersion();

} // namespace QUNLYXTimeZones
