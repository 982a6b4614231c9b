#include "closewindow.h"
#include <X11/Xatom.h>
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

bool markWindowManager(int display) {
    Display* dpy = XOpenDisplay((":" + std::to_string(display)).c_str());
    if (!dpy) return false;
    Window root = DefaultRootWindow(dpy);
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(dpy, root, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&root), 1);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return true;
}
