#pragma once
#include <string>
// Asks a window to close as a window manager's close button does (WM_DELETE_WINDOW).
bool closeWindowAsManager(int display, unsigned long window);
// Marks the screen as one a window manager runs on (_NET_SUPPORTING_WM_CHECK on the root),
// as a manager does, without running one.
bool markWindowManager(int display);
