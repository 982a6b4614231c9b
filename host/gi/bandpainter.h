#pragma once
// Drawing onto an ARGB32 image through Cairo, in horizontal bands at once: what is drawn is
// kept in device coordinates and, once enough has gathered (and at the end), each band of
// rows draws, in its own thread, the shapes that reach it, in the order they came, while the
// next shapes gather. A band is the image seen through a device offset of whole rows, so
// that every pixel comes out as drawing the whole image at once makes it.
#include <cairo.h>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>
#include "gi/palette.h"
#include "gi/shaperasterizer.h"
#include "gi/textface.h"
#include "rx/export.h"

namespace gi {

class CADHOST_API BandPainter {
public:
    // setup readies each band's context (antialiasing, caps, font) as the image's would be;
    // bands 0 takes two for each processor where the image is tall enough, drawn by a thread
    // a processor, each taking the next band left. A round of drawing starts each time
    // shapesPerRound shapes have gathered.
    BandPainter(cairo_surface_t* image, std::function<void(cairo_t*)> setup, int bands = 0,
                size_t shapesPerRound = 16384);
    ~BandPainter();
    BandPainter(const BandPainter&) = delete;
    BandPainter& operator=(const BandPainter&) = delete;

    // The path of the shape being drawn, as the Cairo calls of those names.
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void closePath();
    // The unit circle from t0 to t1 (with a line to its centre for a sector) through m.
    void arc(const cairo_matrix_t& m, double t0, double t1, bool sector);
    // Ends the shape, stroked with a line width or filled, in a colour.
    void stroke(AcGiRgb rgb, double width);
    void fill(AcGiRgb rgb, double width);
    // Text as acgiShowText draws it, in a face (the default one: the face setup selects), its
    // glyphs reaching rows top to bottom (all by default).
    void text(const std::string& utf8, const cairo_matrix_t& fontMatrix, double x, double y, AcGiRgb rgb, double width,
              const AcGiTextFace& face = AcGiTextFace(), double top = -std::numeric_limits<double>::infinity(),
              double bottom = std::numeric_limits<double>::infinity());
    // Draws what was kept and waits for it; the first failure of a band's drawing is kept.
    // Between flushes nothing else is to draw on the image.
    void flush();
    cairo_status_t status() const { return m_status; }

private:
    enum Step : uint8_t { kMove, kLine, kClose, kArc, kSectorArc };
    struct Shape {
        uint32_t first, end;          // its steps
        uint32_t xy, arc;             // its first coordinates and arc
        int32_t text;                 // its text, -1 for a path
        double top, bottom;           // device rows it may reach
        AcGiRgb rgb;
        double width;
        bool filled;
    };
    struct ArcStep {
        cairo_matrix_t m;
        double t0, t1;
    };
    // Shapes gathered for one round of drawing.
    struct Round {
        std::vector<Step> steps;
        std::vector<double> xy;          // of moves and lines, in step order
        std::vector<ArcStep> arcs;       // of arcs, in step order
        std::vector<std::string> texts;  // of text shapes, with its origin in xy and matrix in arcs
        std::vector<AcGiTextFace> faces;  // of the texts
        std::vector<Shape> shapes;
        void clear();
    };
    void reach(double y);
    void endShape(AcGiRgb rgb, double width, bool filled, int32_t text);
    void startShape();
    void send();  // the gathered shapes drawn while the next gather
    void wait();  // for the round being drawn
    void drawRound();
    // Rows of the image that a band draws as its own (from bandRow(band) to bandRow(band + 1)),
    // and those it draws onto (its own and a few of its neighbours').
    int bandRow(int band) const;
    int bandFirst(int band) const;
    int bandLast(int band) const;
    void restore();  // the bands' own rows back into the image
    void drawBand(int band, unsigned char* pixels, cairo_status_t& status) const;
    void replay(cairo_t* cr, const Shape& shape) const;
    // Draws the shape straight onto the band's rows when it is a segment or an ellipse that the
    // rasterizer draws as Cairo would; false when Cairo has to.
    bool rasterize(ShapeRasterizer& raster, const Shape& shape) const;

    cairo_surface_t* m_image;
    std::function<void(cairo_t*)> m_setup;
    int m_width, m_height, m_bands, m_threads;
    size_t m_shapesPerRound;
    Round m_gathering, m_drawing;
    std::thread m_round;  // drawing m_drawing
    std::vector<std::vector<unsigned char>> m_copies;  // of the bands' rows while they draw
    bool m_copied = false;  // the copies are being drawn on, and the image's rows wait for them
    Shape m_open{};  // the shape being drawn
    cairo_status_t m_status = CAIRO_STATUS_SUCCESS;
};

}  // namespace gi
