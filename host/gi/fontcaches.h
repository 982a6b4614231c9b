#pragma once
#include "rx/export.h"

// Pango's default font map belongs to the thread that asked for it; everything that draws text
// asks for it to be given back at exit, so that leak checks of programs that draw text stay
// clean. Cairo's font caches and fontconfig are left to the end of the process: Pango's worker
// threads may still hold fonts at exit, and resetting either library under a live font aborts.
void cadhostReleaseFontCachesAtExit();

// Leak checker rules for programs built with it: fontconfig's configuration and patterns live
// until the process ends and are reached only through offsets the checker does not follow.
// Each program's main file returns them from __lsan_default_suppressions.
CADHOST_API const char* cadhostLeakCheckRules();
