// Top-level windows of the framework as X windows: each shows the framework's own painting of
// the window (win/render.h), kept as an image so that an expose is a copy; X input becomes the
// input events of the window layer, in screen (root window) coordinates.
#include "win/x11display.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <poll.h>
#include <clocale>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>
#include "win/headless.h"
#include "win/render.h"
#include "win/windowstate.h"

namespace {

constexpr unsigned kDoubleClickMs = 400;
constexpr int kDoubleClickSlop = 4;

// Errors of requests made on windows the server has not shown yet (focus on an unmapped
// window) are not worth ending the program for.
int ignoreError(Display*, XErrorEvent*) { return 0; }

struct Shown {
    ::Window xid = 0;
    cairo_surface_t* surface = nullptr;  // the X window's
    cairo_surface_t* image = nullptr;    // the last painting
    XIC ic = nullptr;
    RECT placed{};     // the X window's rectangle on the screen
    POINT crop{0, 0};  // where it starts in the framework's window (its client area under a manager)
    std::string title;
    bool mapped = false;
};

class X11Display : public CadhostDisplay {
public:
    X11Display(::Display* dpy) : m_dpy(dpy) {
        m_screen = DefaultScreen(dpy);
        m_root = RootWindow(dpy, m_screen);
        m_visual = DefaultVisual(dpy, m_screen);
        m_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
        m_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
        m_netName = XInternAtom(dpy, "_NET_WM_NAME", False);
        m_utf8 = XInternAtom(dpy, "UTF8_STRING", False);
        XSetErrorHandler(&ignoreError);
        m_managed = windowManagerRuns();
        std::setlocale(LC_CTYPE, "");
        XSetLocaleModifiers("");
        m_im = XOpenIM(dpy, nullptr, nullptr, nullptr);
        if (!m_im) {
            XSetLocaleModifiers("@im=none");
            m_im = XOpenIM(dpy, nullptr, nullptr, nullptr);
        }
    }

    ~X11Display() override {
        for (auto& [hwnd, s] : m_shown) release(s);
        if (m_im) XCloseIM(m_im);
        XCloseDisplay(m_dpy);
    }

    void windowChanged(HWND top) override { m_dirty.insert(top); }

    void windowDestroyed(HWND top) override {
        auto it = m_shown.find(top);
        if (HWND owner = GetWindow(top, GW_OWNER)) m_dirty.insert(owner);
        m_dirty.erase(top);
        if (it == m_shown.end()) return;
        release(it->second);
        m_shown.erase(it);
        XFlush(m_dpy);
    }

    void setMainWindow(HWND hwnd) override { m_main = hwnd; }

    void flush() override {
        // Hiding a popup dirties its owner, so the set is worked until it stays empty.
        for (int round = 0; round < 4 && !m_dirty.empty(); ++round) {
            std::set<HWND> dirty;
            dirty.swap(m_dirty);
            for (HWND hwnd : dirty) show(hwnd);
        }
        m_dirty.clear();
        focusActive();
        XFlush(m_dpy);
    }

    Wake wait(int fd, int timeoutMs) override {
        for (;;) {
            flush();
            if (XPending(m_dpy) > 0) {
                if (takeEvents()) return Wake::Input;
                continue;
            }
            pollfd fds[2] = {{ConnectionNumber(m_dpy), POLLIN, 0}, {fd, POLLIN, 0}};
            const int n = poll(fds, fd >= 0 ? 2 : 1, timeoutMs);
            if (n < 0) continue;
            if (n == 0) return Wake::Time;
            if (fds[0].revents & (POLLHUP | POLLERR)) return Wake::Lost;
            if (fds[0].revents & POLLIN) {
                // An X event may have only repainted: the wait goes on for input.
                if (takeEvents()) return Wake::Input;
                if (!(fd >= 0 && fds[1].revents)) continue;
            }
            if (fd >= 0 && fds[1].revents) return Wake::Fd;
        }
    }

private:
    void release(Shown& s) {
        if (s.ic) XDestroyIC(s.ic);
        if (s.surface) cairo_surface_destroy(s.surface);
        if (s.image) cairo_surface_destroy(s.image);
        if (s.xid) XDestroyWindow(m_dpy, s.xid);
        s = Shown{};
    }

    static bool isPopup(const winstate::Window* w) {
        return (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION;
    }

    // A window manager that runs draws the captions and frames, so that a window with a caption
    // shows its client area only (its own caption would come twice); else the framework's
    // whole window shows, caption and all.
    bool windowManagerRuns() {
        const Atom check = XInternAtom(m_dpy, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(m_dpy, m_root, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                              &after, &data) == Success && type == XA_WINDOW && count == 1;
        if (data) XFree(data);
        return found;
    }

    bool cropped(const winstate::Window* w) const {
        return m_managed && !isPopup(w) && (w->style & WS_CAPTION) == WS_CAPTION;
    }

    // The part of the framework's window that the X window shows, on the screen.
    RECT shownRect(const winstate::Window* w) const {
        return cropped(w) ? winstate::clientInParent(w) : w->rect;
    }

    void create(HWND hwnd, const winstate::Window* w, Shown& s) {
        const RECT r = shownRect(w);
        XSetWindowAttributes a{};
        a.override_redirect = isPopup(w) ? True : False;
        a.background_pixel = WhitePixel(m_dpy, m_screen);
        a.bit_gravity = NorthWestGravity;
        a.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                       KeyReleaseMask | FocusChangeMask | StructureNotifyMask;
        const unsigned width = static_cast<unsigned>(std::max<LONG>(1, r.right - r.left));
        const unsigned height = static_cast<unsigned>(std::max<LONG>(1, r.bottom - r.top));
        s.xid = XCreateWindow(m_dpy, m_root, r.left, r.top, width, height, 0, CopyFromParent, InputOutput,
                              CopyFromParent, CWOverrideRedirect | CWBackPixel | CWBitGravity | CWEventMask, &a);
        s.placed = r;
        XSetWMProtocols(m_dpy, s.xid, &m_delete, 1);
        XSizeHints hints{};
        hints.flags = USPosition | USSize | PPosition | PSize;
        hints.x = r.left;
        hints.y = r.top;
        hints.width = static_cast<int>(width);
        hints.height = static_cast<int>(height);
        XSetWMNormalHints(m_dpy, s.xid, &hints);
        XWMHints wm{};
        wm.flags = InputHint;
        wm.input = True;
        XSetWMHints(m_dpy, s.xid, &wm);
        XClassHint cls{const_cast<char*>("cadhost"), const_cast<char*>("Cadhost")};
        XSetClassHint(m_dpy, s.xid, &cls);
        if (w->owner) {
            auto owner = m_shown.find(w->owner);
            if (owner != m_shown.end()) XSetTransientForHint(m_dpy, s.xid, owner->second.xid);
        }
        s.surface = cairo_xlib_surface_create(m_dpy, s.xid, m_visual, static_cast<int>(width), static_cast<int>(height));
        if (m_im)
            s.ic = XCreateIC(m_im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, s.xid,
                             XNFocusWindow, s.xid, nullptr);
        m_byXid[s.xid] = hwnd;
    }

    void setTitle(Shown& s, const std::string& text) {
        if (s.title == text && !s.title.empty()) return;
        s.title = text;
        XStoreName(m_dpy, s.xid, text.c_str());
        XChangeProperty(m_dpy, s.xid, m_netName, m_utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    }

    // Brings the X window of a top-level window up to date: created, placed, painted, mapped
    // or unmapped.
    void show(HWND hwnd) {
        winstate::Window* w = winstate::find(hwnd);
        if (!w || (w->style & WS_CHILD)) return;
        auto it = m_shown.find(hwnd);
        const bool visible = (w->style & WS_VISIBLE) != 0;
        if (!visible) {
            if (it != m_shown.end() && it->second.mapped) {
                XUnmapWindow(m_dpy, it->second.xid);
                it->second.mapped = false;
                if (w->owner) m_dirty.insert(w->owner);
            }
            return;
        }
        if (it == m_shown.end()) {
            it = m_shown.emplace(hwnd, Shown{}).first;
            create(hwnd, w, it->second);
        }
        Shown& s = it->second;
        const RECT r = shownRect(w);
        s.crop = POINT{r.left - w->rect.left, r.top - w->rect.top};
        const int width = std::max<int>(1, r.right - r.left), height = std::max<int>(1, r.bottom - r.top);
        if (!EqualRect(&r, &s.placed)) {
            XMoveResizeWindow(m_dpy, s.xid, r.left, r.top, static_cast<unsigned>(width), static_cast<unsigned>(height));
            cairo_xlib_surface_set_size(s.surface, width, height);
            s.placed = r;
        }
        setTitle(s, w->text);
        cairo_surface_t* image = cadhostRenderWindow(hwnd);
        if (!image) return;
        if (s.image) cairo_surface_destroy(s.image);
        s.image = image;
        if (!s.mapped) {
            XMapRaised(m_dpy, s.xid);
            s.mapped = true;
        } else if (isPopup(w)) {
            XRaiseWindow(m_dpy, s.xid);
        }
        paint(s);
    }

    void paint(Shown& s) {
        if (!s.image || !s.surface) return;
        cairo_t* cr = cairo_create(s.surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, s.image, -s.crop.x, -s.crop.y);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(s.surface);
    }

    // The X focus follows the framework's active window, so that keys reach the focus.
    void focusActive() {
        HWND active = GetActiveWindow();
        if (!active || active == m_focused) return;
        auto it = m_shown.find(active);
        if (it == m_shown.end() || !it->second.mapped) return;
        XSetInputFocus(m_dpy, it->second.xid, RevertToParent, CurrentTime);
        m_focused = active;
    }

    HWND hwndOf(::Window xid) const {
        auto it = m_byXid.find(xid);
        return it == m_byXid.end() || !IsWindow(it->second) ? nullptr : it->second;
    }

    // Takes the events that wait; true when any became input or a message for the windows.
    bool takeEvents() {
        std::vector<WindowInputEvent> events;
        m_woken = false;
        while (XPending(m_dpy) > 0) {
            XEvent e;
            XNextEvent(m_dpy, &e);
            if (XFilterEvent(&e, None)) continue;
            take(e, events);
        }
        for (const WindowInputEvent& e : events) cadhostQueueInput(e);
        return !events.empty() || m_woken;
    }

    static void add(std::vector<WindowInputEvent>& events, const WindowInputEvent& e) {
        // Motion that nothing saw yet is replaced by newer motion.
        if (e.kind == WindowInputEvent::Move && !events.empty() && events.back().kind == WindowInputEvent::Move)
            events.back() = e;
        else
            events.push_back(e);
    }

    void take(XEvent& e, std::vector<WindowInputEvent>& events) {
        HWND hwnd = hwndOf(e.xany.window);
        if (!hwnd) return;
        switch (e.type) {
        case Expose:
            if (e.xexpose.count == 0) paint(m_shown[hwnd]);
            break;
        case ConfigureNotify: placedByServer(hwnd, e.xconfigure); break;
        case ClientMessage:
            if (e.xclient.message_type == m_protocols && static_cast<Atom>(e.xclient.data.l[0]) == m_delete &&
                IsWindowEnabled(hwnd)) {
                PostMessage(hwnd, WM_CLOSE, 0, 0);
                m_woken = true;
            }
            break;
        case FocusIn:
            if (hwnd != GetActiveWindow() && IsWindowEnabled(hwnd) && IsWindowVisible(hwnd)) {
                m_focused = hwnd;
                SetActiveWindow(hwnd);
                m_woken = true;
            }
            if (Shown& s = m_shown[hwnd]; s.ic) XSetICFocus(s.ic);
            break;
        case FocusOut:
            if (Shown& s = m_shown[hwnd]; s.ic) XUnsetICFocus(s.ic);
            break;
        case MotionNotify: {
            WindowInputEvent m;
            m.kind = WindowInputEvent::Move;
            m.pt = POINT{e.xmotion.x_root, e.xmotion.y_root};
            add(events, m);
            break;
        }
        case ButtonPress:
        case ButtonRelease: button(e.xbutton, events); break;
        case KeyPress:
        case KeyRelease: key(e.xkey, m_shown[hwnd].ic, events); break;
        default: break;
        }
    }

    // A window manager placed or sized the window: the framework's rectangle follows.
    void placedByServer(HWND hwnd, const XConfigureEvent& c) {
        Shown& s = m_shown[hwnd];
        int x = 0, y = 0;
        ::Window child;
        XTranslateCoordinates(m_dpy, s.xid, m_root, 0, 0, &x, &y, &child);
        const RECT r{x, y, x + c.width, y + c.height};
        if (EqualRect(&r, &s.placed)) return;
        s.placed = r;
        // The framework's window is the one around what shows.
        RECT whole = r;
        if (const winstate::Window* w = winstate::find(hwnd); w && cropped(w)) {
            const RECT in = winstate::frameInsets(w->style, w->exStyle);
            whole = RECT{r.left - in.left, r.top - in.top, r.right + in.right, r.bottom + in.bottom};
        }
        SetWindowPos(hwnd, nullptr, whole.left, whole.top, whole.right - whole.left, whole.bottom - whole.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        cairo_xlib_surface_set_size(s.surface, c.width, c.height);
    }

    void button(const XButtonEvent& b, std::vector<WindowInputEvent>& events) {
        const bool press = b.type == ButtonPress;
        WindowInputEvent m;
        m.pt = POINT{b.x_root, b.y_root};
        if (b.button == Button4 || b.button == Button5) {
            if (!press) return;
            m.kind = WindowInputEvent::Wheel;
            m.delta = b.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
            events.push_back(m);
            return;
        }
        if (b.button > Button3) return;
        m.button = b.button == Button1 ? 0 : b.button == Button3 ? 1 : 2;
        m.kind = press ? WindowInputEvent::ButtonDown : WindowInputEvent::ButtonUp;
        if (press) {
            const bool twice = m_lastButton == m.button && b.time - m_lastPressTime <= kDoubleClickMs &&
                               std::abs(b.x_root - m_lastPress.x) <= kDoubleClickSlop &&
                               std::abs(b.y_root - m_lastPress.y) <= kDoubleClickSlop;
            if (twice) m.kind = WindowInputEvent::DoubleClick;
            m_lastButton = twice ? -1 : m.button;
            m_lastPressTime = b.time;
            m_lastPress = m.pt;
        }
        events.push_back(m);
    }

    void key(XKeyEvent& k, XIC ic, std::vector<WindowInputEvent>& events) {
        char text[64] = {};
        KeySym sym = NoSymbol;
        int length = 0;
        if (k.type == KeyPress && ic) {
            Status status = 0;
            length = Xutf8LookupString(ic, &k, text, sizeof text - 1, &sym, &status);
            if (status != XLookupChars && status != XLookupBoth) length = 0;
            if (status == XLookupChars) sym = NoSymbol;
            if (status == XBufferOverflow) length = 0;
        } else {
            length = XLookupString(&k, text, sizeof text - 1, &sym, nullptr);
            if (k.type == KeyRelease) length = 0;
        }
        if (sym == NoSymbol) sym = XLookupKeysym(&k, 0);
        UINT vk = cadhostVirtualKeyOfKeysym(sym);
        const bool held = (k.state & (ControlMask | Mod1Mask)) != 0;
        if (!vk && held) {
            const KeySym plain = XLookupKeysym(&k, 0);
            if (plain >= XK_a && plain <= XK_z) vk = static_cast<UINT>('A' + (plain - XK_a));
            else if (plain >= XK_0 && plain <= XK_9) vk = static_cast<UINT>('0' + (plain - XK_0));
        }
        WindowInputEvent m;
        if (vk) {
            m.kind = k.type == KeyPress ? WindowInputEvent::KeyDown : WindowInputEvent::KeyUp;
            m.key = vk;
            events.push_back(m);
            return;
        }
        for (int i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c < 0x20 || c == 0x7f) continue;
            m.kind = WindowInputEvent::Char;
            m.key = c;
            events.push_back(m);
        }
    }

    ::Display* m_dpy;
    int m_screen = 0;
    ::Window m_root = 0;
    Visual* m_visual = nullptr;
    Atom m_protocols = 0, m_delete = 0, m_netName = 0, m_utf8 = 0;
    XIM m_im = nullptr;
    std::map<HWND, Shown> m_shown;
    std::map<::Window, HWND> m_byXid;
    std::set<HWND> m_dirty;
    HWND m_main = nullptr;
    HWND m_focused = nullptr;
    bool m_managed = false;  // a window manager runs
    bool m_woken = false;  // the events taken changed the windows' state
    int m_lastButton = -1;
    Time m_lastPressTime = 0;
    POINT m_lastPress{0, 0};
};

}  // namespace

unsigned cadhostVirtualKeyOfKeysym(unsigned long keysym) {
    switch (keysym) {
    case XK_Return:
    case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_Tab:
    case XK_ISO_Left_Tab: return VK_TAB;
    case XK_BackSpace: return VK_BACK;
    case XK_Delete:
    case XK_KP_Delete: return VK_DELETE;
    case XK_Insert: return VK_INSERT;
    case XK_space: return VK_SPACE;
    case XK_Left:
    case XK_KP_Left: return VK_LEFT;
    case XK_Right:
    case XK_KP_Right: return VK_RIGHT;
    case XK_Up:
    case XK_KP_Up: return VK_UP;
    case XK_Down:
    case XK_KP_Down: return VK_DOWN;
    case XK_Home: return VK_HOME;
    case XK_End: return VK_END;
    case XK_Prior: return VK_PRIOR;
    case XK_Next: return VK_NEXT;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return VK_MENU;
    default: break;
    }
    if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<unsigned>(VK_F1 + (keysym - XK_F1));
    return 0;
}

std::unique_ptr<CadhostDisplay> cadhostOpenX11Display(const char* name, std::string& error) {
    const char* display = name && *name ? name : std::getenv("DISPLAY");
    if (!display || !*display) {
        error = "no X display is named (DISPLAY is not set)";
        return nullptr;
    }
    ::Display* dpy = XOpenDisplay(display);
    if (!dpy) {
        error = std::string("cannot open the X display ") + display;
        return nullptr;
    }
    return std::make_unique<X11Display>(dpy);
}
