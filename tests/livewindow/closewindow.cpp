#include "closewindow.h"
#include <X11/Xlib.h>
#include <cstdlib>

bool closeWindowAsManager(int display, unsigned long window) {
    Display* dpy = XOpenDisplay((":" + std::to_string(display)).c_str());
    if (!dpy) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(dpy, window, False, NoEventMask, &e) != 0;
    XCloseDisplay(dpy);
    return sent;
}
