#include "gi/bandpainter.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>
#include "gi/cairotext.h"
#include "gi/fontcaches.h"
#include "gi/textmeasure.h"

namespace {
constexpr int kOverlap = 8;  // rows of its neighbours a band draws with its own
constexpr int kMinBandRows = 64;  // smaller pictures are drawn whole
constexpr int kBandsPerThread = 2;  // so that threads done early take on bands still to draw
constexpr int kMaxBands = 32;
constexpr double kReachPad = 2.0;  // rows beyond a shape's points that smoothing may touch
constexpr double kReach = 65536.0;  // device coordinates of shapes drawn without Cairo
}  // namespace

namespace gi {

BandPainter::BandPainter(cairo_surface_t* image, std::function<void(cairo_t*)> setup, int bands,
                         size_t shapesPerRound)
    : m_image(image), m_setup(std::move(setup)), m_shapesPerRound(std::max<size_t>(shapesPerRound, 1)) {
    cadhostReleaseFontCachesAtExit();
    m_width = cairo_image_surface_get_width(image);
    m_height = cairo_image_surface_get_height(image);
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    m_bands = bands > 0 ? std::clamp(bands, 1, std::min(kMaxBands, m_height))
                        : std::clamp(std::min(threads * kBandsPerThread, m_height / kMinBandRows), 1, kMaxBands);
    m_threads = std::min(threads, m_bands);
    startShape();
}

BandPainter::~BandPainter() {
    wait();
    restore();
}

void BandPainter::Round::clear() {
    steps.clear();
    xy.clear();
    arcs.clear();
    texts.clear();
    faces.clear();
    shapes.clear();
}

void BandPainter::startShape() {
    m_open = Shape{};
    m_open.first = static_cast<uint32_t>(m_gathering.steps.size());
    m_open.xy = static_cast<uint32_t>(m_gathering.xy.size());
    m_open.arc = static_cast<uint32_t>(m_gathering.arcs.size());
    m_open.top = std::numeric_limits<double>::infinity();
    m_open.bottom = -std::numeric_limits<double>::infinity();
}

void BandPainter::reach(double y) {
    if (!(y >= m_open.top)) m_open.top = y;  // NaN reaches everything
    if (!(y <= m_open.bottom)) m_open.bottom = y;
}

void BandPainter::moveTo(double x, double y) {
    m_gathering.steps.push_back(kMove);
    m_gathering.xy.push_back(x);
    m_gathering.xy.push_back(y);
    reach(y);
}

void BandPainter::lineTo(double x, double y) {
    m_gathering.steps.push_back(kLine);
    m_gathering.xy.push_back(x);
    m_gathering.xy.push_back(y);
    reach(y);
}

void BandPainter::closePath() { m_gathering.steps.push_back(kClose); }

void BandPainter::arc(const cairo_matrix_t& m, double t0, double t1, bool sector) {
    m_gathering.steps.push_back(sector ? kSectorArc : kArc);
    m_gathering.arcs.push_back({m, t0, t1});
    const double r = std::hypot(m.yx, m.yy);  // the unit circle reaches this far up and down
    reach(m.y0 - r);
    reach(m.y0 + r);
}

void BandPainter::endShape(AcGiRgb rgb, double width, bool filled, int32_t text) {
    Shape shape = m_open;
    shape.end = static_cast<uint32_t>(m_gathering.steps.size());
    shape.text = text;
    shape.rgb = rgb;
    shape.width = width;
    shape.filled = filled;
    const double pad = (std::isfinite(width) ? width : 0.0) + kReachPad;
    shape.top -= pad;
    shape.bottom += pad;
    if (std::isnan(shape.top) || std::isnan(shape.bottom)) {  // NaN reaches everything
        shape.top = -std::numeric_limits<double>::infinity();
        shape.bottom = std::numeric_limits<double>::infinity();
    }
    m_gathering.shapes.push_back(shape);
    if (m_gathering.shapes.size() >= m_shapesPerRound) send();
    startShape();
}

void BandPainter::stroke(AcGiRgb rgb, double width) { endShape(rgb, width, false, -1); }
void BandPainter::fill(AcGiRgb rgb, double width) { endShape(rgb, width, true, -1); }

void BandPainter::text(const std::string& utf8, const cairo_matrix_t& fontMatrix, double x, double y, AcGiRgb rgb,
                       double width, const AcGiTextFace& face, double top, double bottom) {
    reach(top);
    reach(bottom);
    m_gathering.xy.push_back(x);
    m_gathering.xy.push_back(y);
    m_gathering.arcs.push_back({fontMatrix, 0.0, 0.0});
    m_gathering.texts.push_back(utf8);
    m_gathering.faces.push_back(face);
    endShape(rgb, width, false, static_cast<int32_t>(m_gathering.texts.size() - 1));
}

// The calls drawing the whole image would make for the shape.
void BandPainter::replay(cairo_t* cr, const Shape& shape) const {
    const Round& round = m_drawing;
    cairo_set_source_rgb(cr, shape.rgb.r / 255.0, shape.rgb.g / 255.0, shape.rgb.b / 255.0);
    cairo_set_line_width(cr, shape.width);
    const double* xy = round.xy.data() + shape.xy;
    const ArcStep* arc = round.arcs.data() + shape.arc;
    if (shape.text >= 0) {
        const AcGiTextFace& face = round.faces[static_cast<size_t>(shape.text)];
        if (face.isDefault()) {
            acgiShowText(cr, round.texts[static_cast<size_t>(shape.text)].c_str(), arc->m, xy[0], xy[1]);
            return;
        }
        cairo_font_face_t* previous = cairo_font_face_reference(cairo_get_font_face(cr));
        acgiSelectFace(cr, face);
        acgiShowText(cr, round.texts[static_cast<size_t>(shape.text)].c_str(), arc->m, xy[0], xy[1]);
        cairo_set_font_face(cr, previous);
        cairo_font_face_destroy(previous);
        return;
    }
    for (uint32_t i = shape.first; i < shape.end; ++i) {
        switch (round.steps[i]) {
        case kMove:
            cairo_move_to(cr, xy[0], xy[1]);
            xy += 2;
            break;
        case kLine:
            cairo_line_to(cr, xy[0], xy[1]);
            xy += 2;
            break;
        case kClose:
            cairo_close_path(cr);
            break;
        case kArc:
        case kSectorArc:
            // The unit circle under m, the path kept in device space; the line width is in
            // pixels again after (the matrix is otherwise the identity: m as cairo_transform
            // would make it, without saving the whole state).
            cairo_set_matrix(cr, &arc->m);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 1, arc->t0, arc->t1);
            if (round.steps[i] == kSectorArc) cairo_line_to(cr, 0, 0);
            cairo_identity_matrix(cr);
            ++arc;
            break;
        }
    }
    shape.filled ? cairo_fill(cr) : cairo_stroke(cr);
}

bool BandPainter::rasterize(ShapeRasterizer& raster, const Shape& shape) const {
    if (shape.text >= 0 || !(shape.width > 0 && shape.width < 1e4)) return false;
    const Round& round = m_drawing;
    const double* xy = round.xy.data() + shape.xy;
    if (shape.end - shape.first == 2 && round.steps[shape.first] == kMove && round.steps[shape.first + 1] == kLine && !shape.filled) {
        if (!(std::max({std::fabs(xy[0]), std::fabs(xy[1]), std::fabs(xy[2]), std::fabs(xy[3])}) < kReach)) return false;
        raster.segment(xy[0], xy[1], xy[2], xy[3], shape.width, shape.rgb);
        return true;
    }
    if (shape.end - shape.first == 2 && round.steps[shape.first] == kArc && round.steps[shape.first + 1] == kClose) {
        // A whole ellipse: the unit circle under m. Stroked, it bends nowhere more tightly than
        // half the width (where Cairo's stroke of it folds over itself).
        const ArcStep& arc = round.arcs[shape.arc];
        const cairo_matrix_t& m = arc.m;
        const double i = m.xx * m.xx + m.yx * m.yx, j = m.xy * m.xy + m.yy * m.yy;
        const double spread = std::hypot((i - j) / 2, m.xx * m.xy + m.yx * m.yy);
        const double major = std::sqrt((i + j) / 2 + spread), minor = std::sqrt(std::max(0.0, (i + j) / 2 - spread));
        if (!(std::fabs(arc.t1 - arc.t0) >= 2 * std::numbers::pi) || !(minor > 0) ||
            !(std::max({major, std::fabs(m.x0), std::fabs(m.y0)}) < kReach))
            return false;
        if (!shape.filled && minor * minor / major < shape.width / 2) return false;
        const double matrix[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
        raster.ellipse(matrix, arc.t0, arc.t1, shape.width, shape.filled, shape.rgb);
        return true;
    }
    return false;
}

// Draws the shapes of the round that reach a band's rows (bandFirst to bandLast, exclusive)
// onto those rows, held in pixels, a device offset placing them.
void BandPainter::drawBand(int b, unsigned char* pixels, cairo_status_t& status) const {
    const int first = bandFirst(b), last = bandLast(b);
    const int stride = cairo_image_surface_get_stride(m_image);
    cairo_surface_t* band = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, m_width, last - first, stride);
    cairo_surface_set_device_offset(band, 0, -first);
    cairo_t* cr = cairo_create(band);
    m_setup(cr);
    // Segments and ellipses are drawn without Cairo where what it would draw is known: smoothed
    // opaque round-capped strokes at its default tolerance onto the rows as they are.
    const bool direct = cairo_get_antialias(cr) == CAIRO_ANTIALIAS_DEFAULT && cairo_get_line_cap(cr) == CAIRO_LINE_CAP_ROUND &&
                        cairo_get_line_join(cr) == CAIRO_LINE_JOIN_ROUND && cairo_get_tolerance(cr) == 0.1 &&
                        cairo_get_operator(cr) == CAIRO_OPERATOR_OVER;
    ShapeRasterizer raster;
    if (direct)  // its own rows only: each row comes out right by itself
        raster.setTarget(pixels + size_t(bandRow(b) - first) * size_t(stride), stride, m_width, bandRow(b), bandRow(b + 1));
    bool written = false;  // onto the rows since Cairo last drew
    for (const Shape& shape : m_drawing.shapes) {
        if (!(shape.bottom >= first && shape.top <= last)) continue;
        if (direct) {
            if (!written) cairo_surface_flush(band);
            if (rasterize(raster, shape)) {
                written = true;
                continue;
            }
            if (written) cairo_surface_mark_dirty(band);
            written = false;
        }
        replay(cr, shape);
    }
    if (written) cairo_surface_mark_dirty(band);
    status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(band);
}

int BandPainter::bandRow(int band) const { return static_cast<int>(static_cast<long long>(m_height) * band / m_bands); }
int BandPainter::bandFirst(int band) const { return std::max(0, bandRow(band) - kOverlap); }
int BandPainter::bandLast(int band) const { return std::min(m_height, bandRow(band + 1) + kOverlap); }

void BandPainter::drawRound() {
    unsigned char* data = cairo_image_surface_get_data(m_image);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(m_image));
    std::vector<cairo_status_t> statuses(static_cast<size_t>(m_bands), CAIRO_STATUS_SUCCESS);
    if (m_bands == 1) {
        drawBand(0, data, statuses[0]);
    } else {
        // Each band draws onto a copy of its rows with a few of its neighbours', so that Cairo
        // sees every shape go on past them as it does on the whole image. The copies are made
        // by the bands themselves (their rows then in their processors' caches) in the first
        // round and kept until the flush: a pixel takes only what is drawn over it, so that a
        // band's own rows come out right whatever its neighbours' rows in its copy hold.
        m_copies.resize(static_cast<size_t>(m_bands));
        const bool copy = !m_copied;
        // The threads take the bands in turn, each the next one left, until none is.
        std::atomic<int> next{0};
        const auto draw = [&, this] {
            for (int b = next++; b < m_bands; b = next++) {
                if (copy)
                    m_copies[size_t(b)].assign(data + size_t(bandFirst(b)) * stride, data + size_t(bandLast(b)) * stride);
                drawBand(b, m_copies[size_t(b)].data(), statuses[size_t(b)]);
            }
        };
        std::vector<std::thread> threads;
        for (int t = 1; t < m_threads; ++t) {
            try {
                threads.emplace_back(draw);
            } catch (...) {  // fewer threads to be had: the others draw more
                break;
            }
        }
        draw();
        for (std::thread& t : threads) t.join();
        m_copied = true;
    }
    for (cairo_status_t s : statuses)
        if (m_status == CAIRO_STATUS_SUCCESS) m_status = s;
}

void BandPainter::restore() {
    if (!m_copied) return;
    unsigned char* data = cairo_image_surface_get_data(m_image);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(m_image));
    for (int b = 0; b < m_bands; ++b) {
        const unsigned char* rows = m_copies[size_t(b)].data() + size_t(bandRow(b) - bandFirst(b)) * stride;
        std::copy(rows, rows + size_t(bandRow(b + 1) - bandRow(b)) * stride, data + size_t(bandRow(b)) * stride);
    }
    m_copied = false;
}

void BandPainter::wait() {
    if (m_round.joinable()) m_round.join();
}

void BandPainter::send() {
    if (m_gathering.shapes.empty()) return;
    wait();
    cairo_surface_flush(m_image);  // Cairo's own drawing before the round goes into the pixels
    std::swap(m_gathering, m_drawing);
    m_gathering.clear();
    try {
        m_round = std::thread([this] { drawRound(); });
    } catch (...) {  // no thread to be had: drawn here
        drawRound();
    }
}

void BandPainter::flush() {
    send();
    wait();
    restore();
    m_drawing.clear();
    cairo_surface_mark_dirty(m_image);
    startShape();
}

}  // namespace gi
