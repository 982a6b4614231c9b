// The session's display and the notices the window tree gives it.
#include "win/display.h"
#include "win/displaynotice.h"
#include "win/windowstate.h"

CadhostDisplay::~CadhostDisplay() = default;

namespace {
std::unique_ptr<CadhostDisplay>& current() {
    static std::unique_ptr<CadhostDisplay> d;
    return d;
}
int g_inputFd = -1;
int g_quiet = 0;  // pictures being painted: their own invalidations are no news
}  // namespace

void cadhostSetDisplay(std::unique_ptr<CadhostDisplay> display) {
    std::unique_ptr<CadhostDisplay> old = std::move(current());
    current() = std::move(display);
    old.reset();
}

CadhostDisplay* cadhostDisplay() { return current().get(); }

void cadhostSetInputDescriptor(int fd) { g_inputFd = fd; }
int cadhostInputDescriptor() { return g_inputFd; }

namespace winstate {

HWND topLevelOf(HWND hwnd) {
    Window* w = find(hwnd);
    while (w && (w->style & WS_CHILD) && w->parent) w = find(w->parent);
    return w ? w->hwnd : nullptr;
}

void displayChanged(HWND hwnd) {
    CadhostDisplay* d = current().get();
    if (!d || g_quiet) return;
    if (HWND top = topLevelOf(hwnd)) d->windowChanged(top);
}

void displayDestroyed(HWND hwnd) {
    CadhostDisplay* d = current().get();
    Window* w = find(hwnd);
    if (d && w && !(w->style & WS_CHILD)) d->windowDestroyed(hwnd);
}

QuietDisplay::QuietDisplay() { ++g_quiet; }
QuietDisplay::~QuietDisplay() { --g_quiet; }

}  // namespace winstate
