#pragma once
#include "rtl/Classes.h"
#include "packages/Resources.h"
#include "widgetset/WidgetSet.h"
#include <vector>
#include "moc_Generated.h"
  #  include "designintf/DsgnIntf.h"
#include "../designintf/DsgnIntf.h"
