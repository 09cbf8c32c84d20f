#include "QUNLYXCurr.h"
#include "QUNLYXEdits.h"
#include "vcl/Controls.h"
