#include "gi/textmeasure.h"
#include <map>
#include <memory>
#include "gi/fontcaches.h"
#include "gi/renderer.h"

namespace {
constexpr double kSize = 1000.0;
constexpr size_t kMaxFaces = 32;  // faces measured at once by a thread; more start the cache over

class Measure {
public:
    explicit Measure(const AcGiTextFace& face) {
        cadhostReleaseFontCachesAtExit();
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        m_cr = cairo_create(m_surface);
        acgiSelectFace(m_cr, face);
        cairo_set_font_size(m_cr, kSize);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(m_cr, options);
        cairo_font_options_destroy(options);
        cairo_text_extents_t e;
        cairo_text_extents(m_cr, "H", &e);
        const double cap = -e.y_bearing / kSize;
        m_cap = (cairo_status(m_cr) == CAIRO_STATUS_SUCCESS && cap > 0.1 && cap < 2.0) ? cap : 0.72;
    }
    ~Measure() {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;
    double capHeight() const { return m_cap; }
    double advance(const std::string& utf8) const {
        double advance = 0, box[4];
        extents(utf8, advance, box);
        return advance;
    }
    // The advance and the box of the ink (left, top, right, bottom, Y down) at size 1; false
    // when the text cannot be measured.
    bool extents(const std::string& utf8, double& advance, double box[4]) const {
        cairo_text_extents_t e;
        cairo_text_extents(m_cr, utf8.c_str(), &e);
        const bool ok = cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
        advance = ok ? e.x_advance / kSize : 0.6 * static_cast<double>(utf8.size());
        box[0] = e.x_bearing / kSize;
        box[1] = e.y_bearing / kSize;
        box[2] = (e.x_bearing + e.width) / kSize;
        box[3] = (e.y_bearing + e.height) / kSize;
        return ok;
    }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
    double m_cap;
};

const Measure& measureOf(const AcGiTextFace& face) {
    thread_local std::map<AcGiTextFace, std::unique_ptr<Measure>> cache;
    auto it = cache.find(face);
    if (it != cache.end()) return *it->second;
    if (cache.size() >= kMaxFaces) cache.clear();
    return *cache.emplace(face, std::make_unique<Measure>(face)).first->second;
}
}  // namespace

void acgiSelectFace(cairo_t* cr, const AcGiTextFace& face) {
    cairo_select_font_face(cr, face.family.empty() ? "sans-serif" : face.family.c_str(),
                           face.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           face.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

double acgiFaceCapHeight(const AcGiTextFace& face) { return measureOf(face).capHeight(); }

double acgiFaceAdvance(const std::string& displayText, const AcGiTextFace& face) {
    return measureOf(face).advance(displayText);
}

bool acgiFaceExtents(const std::string& displayText, const AcGiTextFace& face, double& advance, double box[4]) {
    return measureOf(face).extents(displayText, advance, box);
}

double acgiTextLength(const std::string& text, const AcGiTextFace& face) {
    const Measure& m = measureOf(face);
    return m.advance(acgiDisplayText(text)) / m.capHeight();
}
