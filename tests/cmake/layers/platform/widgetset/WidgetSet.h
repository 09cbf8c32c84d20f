#pragma once
#include "vcl/Controls.h"
#include "headless/HeadlessWidgetSet.h"
