#pragma once
#include <string>
// Asks a window to close as a window manager's close button does (WM_DELETE_WINDOW).
bool closeWindowAsManager(int display, unsigned long window);
