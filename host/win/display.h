#pragma once
// The screen the windows are shown on. Headless sessions have none: windows live in the window
// tree only and are seen through pictures. A display back end (x11display.h) shows every
// top-level window of the tree as a window of its own, repaints it with the framework's painting
// and turns what the person does into the input events that scripts make (win/headless.h).
// Nothing above this interface knows which back end runs.
#include <memory>
#include "win/windef.h"

class CADHOST_API CadhostDisplay {
public:
    virtual ~CadhostDisplay();
    // A top-level window was shown, hidden, moved, resized, retitled, or something in it needs
    // repainting; shown at the next flush.
    virtual void windowChanged(HWND topLevel) = 0;
    // The window is going away.
    virtual void windowDestroyed(HWND topLevel) = 0;
    // Shows what changed since the last flush.
    virtual void flush() = 0;
    // What a wait ended with.
    enum class Wake { Input, Fd, Time, Lost };
    // Flushes, then waits until the person does something (queued as input events: Input), the
    // file descriptor (when not -1) can be read (Fd), timeoutMs passes (Time; -1 waits without
    // end) or the display is lost (Lost).
    virtual Wake wait(int fd, int timeoutMs) = 0;
    // The main window: closing it ends the session rather than the window.
    virtual void setMainWindow(HWND hwnd) = 0;
};

// Installs the display of the session (null goes back to headless); the previous one is
// destroyed after its windows are.
CADHOST_API void cadhostSetDisplay(std::unique_ptr<CadhostDisplay> display);
CADHOST_API CadhostDisplay* cadhostDisplay();

// The file descriptor the input feeder reads (-1: none). With a display, a message loop that
// needs input asks the feeder only once the descriptor can be read, and meanwhile takes the
// display's input, timers and paints, so that the windows live while a line is awaited.
CADHOST_API void cadhostSetInputDescriptor(int fd);
CADHOST_API int cadhostInputDescriptor();

// One wait of a message loop with a display: flushes, then waits for input, the input
// descriptor or the next timer, and moves the queue's clock on with real time. Without a
// display it answers Lost at once.
CADHOST_API CadhostDisplay::Wake cadhostWaitForDisplay(int fd);
