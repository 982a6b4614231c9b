// Segments and ellipses drawn straight onto the rows: as Cairo draws them, to a few levels of
// the smoothed edges, and the same rows whichever band of them is drawn.
#include <gtest/gtest.h>
#include <cairo.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>
#include "gi/shaperasterizer.h"

namespace {

constexpr int kWidth = 300, kHeight = 200;

struct Stroke {
    bool ellipse;
    double a, b, c, d;  // ends of a segment; centre, radius and start angle of an ellipse
    double turn, ratio;  // of an ellipse: its major axis's angle, and minor to major radius
    double width;
    bool filled;
    AcGiRgb rgb;
};

// Segments of every slope and length (dots among them), reaching past the image and far
// beyond it, thin and wide; circles and ellipses, turned, from half their width across to
// wider than the image (bending no tighter than half their width), stroked and filled; all in
// colours over one another.
std::vector<Stroke> strokes() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(-40, kWidth + 40), y(-40, kHeight + 40), u(0, 1);
    std::vector<Stroke> out;
    for (int i = 0; i < 400; ++i) {
        const AcGiRgb rgb{static_cast<uint8_t>(rng() % 256), static_cast<uint8_t>(rng() % 256), static_cast<uint8_t>(rng() % 256)};
        const double width = i % 4 == 0 ? 1 + 5 * u(rng) : 1.0;
        if (i % 3 == 2) {
            double radius = width / 2 + (i % 7 == 0 ? 200 * u(rng) : 12 * u(rng)), ratio = 1;
            if (i % 2) {  // an ellipse: its minor radius squared over the major at least half the width
                ratio = 0.2 + 0.8 * u(rng);
                radius = std::max(radius, width / 2 / (ratio * ratio));
            }
            out.push_back({true, x(rng), y(rng), radius, 6.3 * u(rng), 6.3 * u(rng), ratio, width, i % 5 == 0, rgb});
            continue;
        }
        const double x0 = x(rng), y0 = y(rng), len = i % 5 == 0 ? 0.0 : std::pow(10, 3 * u(rng)) - 0.5, a = 6.3 * u(rng);
        const double far = i % 11 == 0 ? 60 : 1;  // ends far outside, as far as Cairo draws right
        out.push_back({false, x0, y0, x0 + far * len * std::cos(a), y0 + far * len * std::sin(a), 0, 0, width, false, rgb});
    }
    return out;
}

cairo_surface_t* blank() {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return image;
}

std::vector<uint32_t> pixels(cairo_surface_t* image) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    std::vector<uint32_t> out(size_t(kWidth) * kHeight);
    for (int row = 0; row < kHeight; ++row)
        std::copy_n(reinterpret_cast<const uint32_t*>(data + size_t(row) * cairo_image_surface_get_stride(image)), kWidth,
                    out.begin() + row * kWidth);
    cairo_surface_destroy(image);
    return out;
}

std::vector<uint32_t> byCairo(const std::vector<Stroke>& list) {
    cairo_surface_t* image = blank();
    cairo_t* cr = cairo_create(image);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const Stroke& s : list) {
        cairo_set_source_rgb(cr, s.rgb.r / 255.0, s.rgb.g / 255.0, s.rgb.b / 255.0);
        cairo_set_line_width(cr, s.width);
        if (s.ellipse) {
            cairo_matrix_t m;
            cairo_matrix_init(&m, s.c * std::cos(s.turn), s.c * std::sin(s.turn), s.c * s.ratio * std::sin(s.turn),
                              -s.c * s.ratio * std::cos(s.turn), s.a, s.b);
            cairo_set_matrix(cr, &m);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 1, s.d, s.d + 2 * std::numbers::pi);
            cairo_identity_matrix(cr);
            cairo_close_path(cr);
        } else {
            cairo_move_to(cr, s.a, s.b);
            cairo_line_to(cr, s.c, s.d);
        }
        s.filled ? cairo_fill(cr) : cairo_stroke(cr);
    }
    cairo_destroy(cr);
    return pixels(image);
}

// Drawn in bands of the given rows each, every band onto its own rows of the image.
std::vector<uint32_t> byRasterizer(const std::vector<Stroke>& list, int bandRows) {
    cairo_surface_t* image = blank();
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    gi::ShapeRasterizer raster;
    for (int first = 0; first < kHeight; first += bandRows) {
        raster.setTarget(data + size_t(first) * stride, stride, kWidth, first, std::min(kHeight, first + bandRows));
        for (const Stroke& s : list) {
            if (s.ellipse) {
                const double m[6] = {s.c * std::cos(s.turn), s.c * std::sin(s.turn), s.c * s.ratio * std::sin(s.turn),
                                     -s.c * s.ratio * std::cos(s.turn), s.a, s.b};
                raster.ellipse(m, s.d, s.d + 2 * std::numbers::pi, s.width, s.filled, s.rgb);
            } else {
                raster.segment(s.a, s.b, s.c, s.d, s.width, s.rgb);
            }
        }
    }
    cairo_surface_mark_dirty(image);
    return pixels(image);
}

int channelDifference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    return most;
}

TEST(ShapeRasterizer, DrawsAsCairoDoesToAFewLevelsOfTheEdges) {
    const std::vector<Stroke> list = strokes();
    const std::vector<uint32_t> cairo = byCairo(list), own = byRasterizer(list, kHeight);
    size_t inked = 0, differing = 0;
    int most = 0;
    double total = 0;
    for (size_t i = 0; i < cairo.size(); ++i) {
        inked += cairo[i] != 0xffffffffu;
        const int d = channelDifference(cairo[i], own[i]);
        differing += d > 0;
        most = std::max(most, d);
        total += d;
    }
    EXPECT_GT(inked, cairo.size() / 2);  // the strokes cover much of the image
    EXPECT_LE(most, 24);                  // a share of a smoothed edge pixel at most
    EXPECT_LT(total / static_cast<double>(cairo.size()), 1.0) << differing << " pixels differ";
}

TEST(ShapeRasterizer, EveryBandOfRowsComesOutAsInTheWholeImage) {
    const std::vector<Stroke> list = strokes();
    const std::vector<uint32_t> whole = byRasterizer(list, kHeight);
    for (int rows : {1, 7, 64}) EXPECT_TRUE(byRasterizer(list, rows) == whole) << rows << " rows a band";
}

}  // namespace
