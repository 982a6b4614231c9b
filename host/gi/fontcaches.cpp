#include "gi/fontcaches.h"
#include <pango/pangocairo.h>
#include <cstdlib>

namespace {
// Drops the font map's reference only: fonts a worker thread still holds stay valid until it
// lets them go.
void releaseFontCaches() { pango_cairo_font_map_set_default(nullptr); }
}  // namespace

void cadhostReleaseFontCachesAtExit() {
    static const bool registered = std::atexit(releaseFontCaches) == 0;
    (void)registered;
}
