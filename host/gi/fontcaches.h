#pragma once
#include "rx/export.h"

// Pango's default font map belongs to the thread that asked for it; everything that draws text
// asks for it to be given back at exit, so that leak checks of programs that draw text stay
// clean. Cairo's font caches and fontconfig are left to the end of the process: Pango's worker
// threads may still hold fonts at exit, and resetting either library under a live font aborts.
void cadhostReleaseFontCachesAtExit();

// Written once in the main file of each program: for builds with the leak checker, fontconfig's
// configuration and patterns live until the process ends and are reached only through offsets
// the checker does not follow.
#define CADHOST_LEAK_CHECK_RULES                                                                           \
    extern "C" CADHOST_API const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; } \
    extern "C" CADHOST_API const char* __lsan_default_options() { return "print_suppressions=0"; }
