// Text in device contexts, laid out and drawn with Pango. The platform's dialog fonts are not on
// this system: sans faces map to DejaVu Sans Condensed, fixed faces to DejaVu Sans Mono and serif
// faces to DejaVu Serif, at the pixel height the font asks for.
#include <cairo.h>
#include <pango/pangocairo.h>
#include <dlfcn.h>
#include <cctype>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include "win/gdiobjects.h"
#include "win/textpositions.h"
#include "gi/fontcaches.h"
#include "win/winuser.h"

namespace {

using namespace gdi;

std::string lower(const char* s) {
    std::string r = s ? s : "";
    for (char& ch : r) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return r;
}

const char* family(const LOGFONT& lf) { return gdi::pangoFamily(lf.lfFaceName); }

}  // namespace

const char* gdi::pangoFamily(const char* faceName) {
    std::string face = lower(faceName);
    if (face.find("courier") != std::string::npos || face.find("console") != std::string::npos ||
        face.find("consolas") != std::string::npos || face.find("mono") != std::string::npos ||
        face == "fixedsys" || face == "terminal")
        return "DejaVu Sans Mono";
    if (face.find("times") != std::string::npos || face.find("serif") == 0 || face.find("georgia") != std::string::npos)
        return "DejaVu Serif";
    return "DejaVu Sans Condensed";
}

namespace {

// Character height in pixels: a negative height is the em itself, a positive one the cell,
// which holds the em and the internal leading (a fifth of the cell).
int emPixels(const LOGFONT& lf) {
    if (lf.lfHeight < 0) return std::min<LONG>(-lf.lfHeight, 2000);
    if (lf.lfHeight > 0) return std::max(1, static_cast<int>(std::min<LONG>(lf.lfHeight, 2000) * 4 / 5));
    return 11;
}

PangoFontDescription* describe(const LOGFONT& lf) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family(lf));
    pango_font_description_set_absolute_size(d, emPixels(lf) * PANGO_SCALE);
    pango_font_description_set_weight(d, lf.lfWeight >= 600 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    if (lf.lfItalic) pango_font_description_set_style(d, PANGO_STYLE_ITALIC);
    return d;
}

struct Layout {
    PangoLayout* layout = nullptr;
    explicit Layout(Context* c) {
        cadhostReleaseFontCachesAtExit();
        layout = pango_cairo_create_layout(c->cr);
        PangoFontDescription* d = describe(font(c).font);
        pango_layout_set_font_description(layout, d);
        pango_font_description_free(d);
    }
    ~Layout() { g_object_unref(layout); }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
};

// Sets the text of a layout; unless noPrefix, "&x" underlines x and "&&" is an ampersand.
void setText(Context* c, PangoLayout* layout, const char* text, int length, bool noPrefix) {
    std::string s(text, static_cast<size_t>(length));
    PangoAttrList* attrs = pango_attr_list_new();
    const LOGFONT& lf = font(c).font;
    if (!noPrefix) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '&' && i + 1 < s.size()) {
                ++i;
                if (s[i] != '&') {
                    PangoAttribute* u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
                    u->start_index = static_cast<guint>(out.size());
                    u->end_index = static_cast<guint>(out.size() + 1);
                    pango_attr_list_insert(attrs, u);
                }
            }
            out += s[i];
        }
        s = out;
    }
    if (lf.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (lf.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    if (!g_utf8_validate(s.c_str(), static_cast<gssize>(s.size()), nullptr)) {
        // Bytes of the ANSI code page: each is its own character.
        gchar* utf = g_convert(s.c_str(), static_cast<gssize>(s.size()), "UTF-8", "WINDOWS-1252", nullptr, nullptr, nullptr);
        s = utf ? utf : "";
        g_free(utf);
    }
    pango_layout_set_text(layout, s.c_str(), static_cast<int>(s.size()));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
}

int textLength(const char* text, int length) {
    if (!text) return 0;
    return length < 0 ? static_cast<int>(std::strlen(text)) : length;
}

// Draws a laid-out text with its top left at a device point, with the opaque background.
void paint(Context* c, PangoLayout* layout, double x, double y) {
    prepare(c);
    if (c->state.bkMode == OPAQUE) {
        PangoRectangle logical;
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        setColor(c->cr, c->state.bk);
        cairo_rectangle(c->cr, x + logical.x, y + logical.y, logical.width, logical.height);
        cairo_fill(c->cr);
    }
    setColor(c->cr, c->state.text);
    cairo_move_to(c->cr, x, y);
    pango_cairo_show_layout(c->cr, layout);
    cairo_new_path(c->cr);
}

}  // namespace

BOOL TextOut(HDC dc, int x, int y, const char* text, int length) {
    Context* c = context(dc);
    if (!c || !text) return FALSE;
    Layout l(c);
    setText(c, l.layout, text, textLength(text, length), true);
    paint(c, l.layout, x + c->state.origin.x, y + c->state.origin.y);
    return TRUE;
}

// A line that ends in an ellipsis shows only its beginning: when a piece of printable ASCII at
// the start of a long text is already wider than the line, with some characters to spare, that
// piece ellipsizes as the whole text does. Answers the length to lay out.
int gdi::ellipsizedLength(HDC dc, const char* text, int length, int width) {
    constexpr int kSpare = 16;
    std::vector<int64_t> x;
    std::vector<uint8_t> starts;
    bool letter = false;
    int checked = 0;
    // The first piece guesses characters three pixels wide or more; the next ones double it.
    for (int piece = std::max(64, width / 3 + 2 * kSpare); piece < length; piece *= 2) {
        for (; checked < piece; ++checked) {
            const auto ch = static_cast<unsigned char>(text[checked]);
            if (ch < 0x20 || ch >= 0x7F) return length;
            letter = letter || std::isalpha(ch);
        }
        // A letter fixes the line's direction, as the whole text's first strong character does.
        if (!letter) continue;
        gdi::textPositions(dc, text, static_cast<size_t>(piece), x, starts);
        if (x[static_cast<size_t>(piece - kSpare)] > int64_t{width + 1} * PANGO_SCALE) return piece;
    }
    return length;
}

int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format) {
    Context* c = context(dc);
    if (!c || !text || !rect) return 0;
    Layout l(c);
    int n = textLength(text, length);
    const UINT ellipsis = DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
    if ((format & ellipsis) == ellipsis && !(format & (DT_CALCRECT | DT_PATH_ELLIPSIS)))
        n = ellipsizedLength(dc, text, n, rect->right - rect->left);
    std::string s(text, static_cast<size_t>(n));
    if (format & DT_SINGLELINE)
        std::replace_if(s.begin(), s.end(), [](char ch) { return ch == '\n' || ch == '\r'; }, ' ');
    setText(c, l.layout, s.c_str(), static_cast<int>(s.size()), (format & DT_NOPREFIX) != 0);
    int width = rect->right - rect->left;
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
        pango_layout_set_width(l.layout, std::max(width, 1) * PANGO_SCALE);
        pango_layout_set_wrap(l.layout, PANGO_WRAP_WORD_CHAR);
        // Lines beyond the rectangle's height end in an ellipsis.
        if ((format & DT_END_ELLIPSIS) && !(format & DT_CALCRECT)) {
            pango_layout_set_height(l.layout, std::max<int>(rect->bottom - rect->top, 1) * PANGO_SCALE);
            pango_layout_set_ellipsize(l.layout, PANGO_ELLIPSIZE_END);
        }
    } else if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) && !(format & DT_CALCRECT)) {
        pango_layout_set_width(l.layout, std::max(width, 1) * PANGO_SCALE);
        pango_layout_set_ellipsize(l.layout, (format & DT_PATH_ELLIPSIS) ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
    }
    PangoAlignment align = (format & DT_CENTER) ? PANGO_ALIGN_CENTER : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(l.layout, align);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(l.layout, nullptr, &logical);
    int textWidth = logical.width, textHeight = logical.height;
    if (format & DT_CALCRECT) {
        rect->right = rect->left + textWidth;
        rect->bottom = rect->top + textHeight;
        return textHeight;
    }
    double x = rect->left;
    if (pango_layout_get_width(l.layout) < 0) {
        if (format & DT_CENTER) x = rect->left + (width - textWidth) / 2;
        else if (format & DT_RIGHT) x = rect->right - textWidth;
    }
    double y = rect->top;
    if (format & DT_SINGLELINE) {
        int height = rect->bottom - rect->top;
        if (format & DT_VCENTER) y = rect->top + (height - textHeight) / 2;
        else if (format & DT_BOTTOM) y = rect->bottom - textHeight;
    }
    State keep = c->state;
    if (!(format & DT_NOCLIP)) {
        RECT d = toDevice(c, *rect);
        IntersectRect(&c->state.clip, &c->state.clip, &d);
    }
    paint(c, l.layout, x + c->state.origin.x, y + c->state.origin.y);
    c->state = keep;
    return textHeight;
}

void gdi::textPositions(HDC dc, const char* text, size_t length, std::vector<int64_t>& x, std::vector<uint8_t>& starts) {
    x.assign(length + 1, 0);
    starts.assign(length + 1, 0);
    starts[0] = starts[length] = 1;
    Context* c = context(dc);
    if (!c || !text || length == 0) return;
    Layout l(c);
    setText(c, l.layout, text, static_cast<int>(length), true);
    PangoLayoutLine* line = pango_layout_get_line_readonly(l.layout, 0);
    const char* laidOut = pango_layout_get_text(l.layout);
    std::vector<int> widths;
    for (GSList* run = line ? line->runs : nullptr; run; run = run->next) {
        auto* item = static_cast<PangoGlyphItem*>(run->data);
        const int chars = item->item->num_chars;
        widths.assign(static_cast<size_t>(chars), 0);
        pango_glyph_item_get_logical_widths(item, laidOut, widths.data());
        // One byte a character: the text is ASCII.
        for (int k = 0; k < chars; ++k) {
            const size_t at = static_cast<size_t>(item->item->offset + k);
            if (at < length) x[at + 1] = widths[static_cast<size_t>(k)];
        }
        for (int g = 0; g < item->glyphs->num_glyphs; ++g) {
            const size_t at = static_cast<size_t>(item->item->offset + item->glyphs->log_clusters[g]);
            if (at < length) starts[at] = 1;
        }
    }
    for (size_t i = 1; i <= length; ++i) x[i] += x[i - 1];
}

BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size) {
    Context* c = context(dc);
    if (!c || !text || !size) return FALSE;
    Layout l(c);
    setText(c, l.layout, text, textLength(text, length), true);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(l.layout, nullptr, &logical);
    size->cx = logical.width;
    size->cy = logical.height;
    return TRUE;
}

namespace {

// Pango measures a font's metrics by shaping sample text; a font's answer is kept. Its key: the
// font description and the font options of the surface drawn on.
struct MetricsCache {
    std::mutex lock;
    std::map<std::pair<std::string, unsigned long>, TEXTMETRIC> known;
};

MetricsCache& metricsCache() {
    static MetricsCache* cache = new MetricsCache;  // used until exit
    return *cache;
}

std::pair<std::string, unsigned long> metricsKey(Context* c, const LOGFONT& lf) {
    std::string description = std::string(family(lf)) + "|" + std::to_string(emPixels(lf)) + "|" +
                              std::to_string(lf.lfWeight) + "|" + (lf.lfItalic ? "i" : "");
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(c->cr), options);
    cairo_font_options_t* own = cairo_font_options_create();
    cairo_get_font_options(c->cr, own);
    cairo_font_options_merge(options, own);
    cairo_font_options_destroy(own);
    const unsigned long hash = cairo_font_options_hash(options);
    cairo_font_options_destroy(options);
    return {description, hash};
}

}  // namespace

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
    Context* c = context(dc);
    if (!c || !tm) return FALSE;
    const LOGFONT& lf = font(c).font;
    const auto key = metricsKey(c, lf);
    MetricsCache& cache = metricsCache();
    {
        std::lock_guard<std::mutex> hold(cache.lock);
        auto known = cache.known.find(key);
        if (known != cache.known.end()) {
            *tm = known->second;
            return TRUE;
        }
    }
    PangoFontDescription* d = describe(lf);
    Layout l(c);
    PangoContext* pc = pango_layout_get_context(l.layout);
    PangoFontMetrics* m = pango_context_get_metrics(pc, d, nullptr);
    pango_font_description_free(d);
    std::memset(tm, 0, sizeof(*tm));
    tm->tmAscent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
    tm->tmDescent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = std::max<LONG>(0, tm->tmHeight - emPixels(lf));
    tm->tmAveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
    tm->tmMaxCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_digit_width(m)) * 2;
    tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    pango_font_metrics_unref(m);
    std::lock_guard<std::mutex> hold(cache.lock);
    cache.known.emplace(key, *tm);
    return TRUE;
}
