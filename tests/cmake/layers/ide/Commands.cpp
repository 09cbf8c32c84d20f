#include "Host.h"
#include "gui/Window.h"
