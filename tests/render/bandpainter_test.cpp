// Drawing in bands: the same pixels in every band as the whole image drawn at once, and those
// as Cairo draws them (segments and circles, drawn without it, to a few levels of the edges).
#include <gtest/gtest.h>
#include <cairo.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>
#include "gi/bandpainter.h"
#include "gi/cairotext.h"

namespace {

void setup(cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
}

// Lines, polylines, arcs, sectors, filled shapes and text of many sizes across the image and
// beyond it, through the painter or straight to Cairo; flushed now and then.
void scene(cairo_t* cr, gi::BandPainter* bands) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> x(-60, 460), y(-60, 360), size(0.2, 90), angle(0, 6.3);
    std::uniform_real_distribution<double> tiny(0.05, 2.0);
    for (int i = 0; i < 3000; ++i) {  // specks across the rows where eight bands meet
        const double cx = x(rng), cy = (rng() % 8) * 37.5 + tiny(rng) - 1.0, r = tiny(rng) / 2;
        if (bands) {
            cairo_matrix_t m;
            cairo_matrix_init(&m, r, 0, 0, -r, cx, cy);
            bands->arc(m, 0, 6.283185307179586, false);
            bands->stroke(AcGiRgb{0, 0, 0}, 1.0);
        } else {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, 1.0);
            cairo_matrix_t m;
            cairo_matrix_init(&m, r, 0, 0, -r, cx, cy);
            cairo_save(cr);
            cairo_transform(cr, &m);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
            cairo_restore(cr);
            cairo_stroke(cr);
        }
    }
    for (int i = 0; i < 600; ++i) {
        const AcGiRgb rgb{static_cast<uint8_t>(rng() % 256), static_cast<uint8_t>(rng() % 256), static_cast<uint8_t>(rng() % 256)};
        const double width = i < 300 ? 1.0 : 1 + (rng() % 4) * 0.7;
        const int kind = i < 300 ? 0 : i % 5;  // thin long lines first: rows of many edges
        if (!bands) {
            cairo_set_source_rgb(cr, rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0);
            cairo_set_line_width(cr, width);
        }
        if (kind == 4) {
            cairo_matrix_t fm;
            const double s = size(rng) / 3, a = angle(rng);
            cairo_matrix_init(&fm, s * std::cos(a), s * std::sin(a), -s * std::sin(a), s * std::cos(a), 0, 0);
            const double tx = x(rng), ty = y(rng);
            const char* text = i % 2 ? "Band 12" : "\xc3\x89g \xc3\x85j";  // accents and descenders
            if (!bands) {
                acgiShowText(cr, text, fm, tx, ty);
            } else if (i % 3) {  // the rows its glyphs reach, with room for hinting
                cairo_text_extents_t e;
                cairo_set_font_matrix(cr, &fm);
                cairo_text_extents(cr, text, &e);
                bands->text(text, fm, tx, ty, rgb, width, AcGiTextFace(), ty + e.y_bearing - 2, ty + e.y_bearing + e.height + 2);
            } else {
                bands->text(text, fm, tx, ty, rgb, width);
            }
            continue;
        }
        const auto move = [&](double px, double py) { bands ? bands->moveTo(px, py) : cairo_move_to(cr, px, py); };
        const auto line = [&](double px, double py) { bands ? bands->lineTo(px, py) : cairo_line_to(cr, px, py); };
        const bool filled = kind == 3;
        if (kind == 2 || kind == 3) {
            cairo_matrix_t m;
            const double r = size(rng);
            cairo_matrix_init(&m, r, r * 0.1, -r * 0.4, -r * 0.8, x(rng), y(rng));
            const double t0 = angle(rng), t1 = t0 + angle(rng);
            const bool sector = i % 3 == 0;
            if (bands) {
                bands->arc(m, t0, t1, sector);
            } else {
                cairo_save(cr);
                cairo_transform(cr, &m);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 0, 0, 1, t0, t1);
                if (sector) cairo_line_to(cr, 0, 0);
                cairo_restore(cr);
            }
            if (filled) bands ? bands->closePath() : cairo_close_path(cr);
        } else {
            move(x(rng), y(rng));
            for (int k = 0; k <= kind; ++k) line(x(rng), y(rng));
        }
        if (bands) filled ? bands->fill(rgb, width) : bands->stroke(rgb, width);
        else filled ? cairo_fill(cr) : cairo_stroke(cr);
        if (bands && i % 250 == 249) bands->flush();
    }
    if (bands) bands->flush();
}

std::vector<unsigned char> picture(int bands, size_t shapesPerRound = 65536) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 300);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    setup(cr);
    if (bands == 0) {
        scene(cr, nullptr);
    } else {
        gi::BandPainter painter(image, setup, bands, shapesPerRound);
        scene(cr, &painter);
        EXPECT_EQ(painter.status(), CAIRO_STATUS_SUCCESS);
    }
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    std::vector<unsigned char> out(data, data + size_t(cairo_image_surface_get_stride(image)) * 300);
    cairo_surface_destroy(image);
    return out;
}

TEST(BandPainter, BandsMakeThePixelsOfTheWholeImage) {
    const std::vector<unsigned char> byCairo = picture(0);
    size_t inked = 0;
    for (size_t i = 0; i < byCairo.size(); i += 4) inked += std::memcmp(&byCairo[i], "\xff\xff\xff\xff", 4) != 0;
    EXPECT_GT(inked, byCairo.size() / 8);  // the scene covers much of the image
    const std::vector<unsigned char> whole = picture(1);
    int most = 0;
    for (size_t i = 0; i < whole.size(); ++i) most = std::max(most, std::abs(int(whole[i]) - int(byCairo[i])));
    EXPECT_LE(most, 24);
    for (int bands : {3, 8}) EXPECT_TRUE(picture(bands) == whole) << bands << " bands";
    // Rounds drawn while the next gather.
    EXPECT_TRUE(picture(8, 97) == whole);
}

}  // namespace
