#pragma once
#include "../WidgetSet.h"
