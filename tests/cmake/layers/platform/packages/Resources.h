#pragma once
#include "rtl/Classes.h"
