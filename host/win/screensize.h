#pragma once
#include "rx/export.h"

// The size of the screen the system metrics report; the session sets it from SCREENSIZE.
CADHOST_API void cadhostSetScreenSize(double width, double height);
