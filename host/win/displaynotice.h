#pragma once
// Notices of the window tree to the display (display.h); nothing happens without one.
#include "win/windef.h"

namespace winstate {
// The top-level window the window belongs to (itself when it is one); null for no window.
HWND topLevelOf(HWND hwnd);
// Something in the window's top-level window changed or needs repainting.
void displayChanged(HWND hwnd);
// A top-level window goes away.
void displayDestroyed(HWND hwnd);
// While one lives, changes are not noticed (windows painted into a picture invalidate themselves).
class QuietDisplay {
public:
    QuietDisplay();
    ~QuietDisplay();
    QuietDisplay(const QuietDisplay&) = delete;
    QuietDisplay& operator=(const QuietDisplay&) = delete;
};
}  // namespace winstate
