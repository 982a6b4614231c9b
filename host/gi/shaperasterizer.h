#pragma once
// Antialiased strokes of single segments and ellipses drawn straight onto ARGB32 rows, faster
// than Cairo draws them one at a time: each pixel takes the exact share of its area that the
// stroke's outline covers, the outline made as Cairo's stroker makes it (round caps from the
// vertices of its pen at the default tolerance), and an opaque colour is blended over by that
// share. Rows are worked out one at a time from the outline alone, so that any band of rows
// comes out as it does in the whole image.
#include <cstdint>
#include <vector>
#include "gi/palette.h"
#include "rx/export.h"

namespace gi {

class CADHOST_API ShapeRasterizer {
public:
    // Rows first to last (exclusive) of an image width pixels wide, row first at pixels.
    void setTarget(unsigned char* pixels, int stride, int width, int first, int last);
    // A segment stroked with round caps (a dot when its ends meet).
    void segment(double x0, double y0, double x1, double y1, double width, AcGiRgb rgb);
    // The unit circle from angle t0 to t1 (a whole turn) under m (xx, yx, xy, yy, x0, y0 as
    // Cairo's matrices), stroked, or the area it bounds filled (width unused). Stroked, it
    // bends nowhere more tightly than half the width.
    void ellipse(const double m[6], double t0, double t1, double width, bool filled, AcGiRgb rgb);

private:
    struct Edge {
        double x0, y0, x1, y1;  // y0 < y1
        double dxdy;
        float dir;              // +1 downwards as drawn, -1 upwards
    };
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void closeContour();
    // The pen's vertices from angle a (exclusive) on round to angle a + pi (exclusive), about a centre.
    void penArc(double cx, double cy, double a);
    void setPen(double radius);
    // The points, with their tangents, that Cairo flattens the ellipse's path into.
    void flattenEllipse(const double m[6], double t0, double t1);
    void flattenArc(const double m[6], double a, double b);
    void flattenCurve(const int64_t knots[8], int depth);
    void addPiece(double xa, double xb, float dy);
    void fill(AcGiRgb rgb);

    unsigned char* m_pixels = nullptr;
    int m_stride = 0, m_width = 0, m_first = 0, m_last = 0;
    std::vector<Edge> m_edges;
    double m_penRadius = -1;
    std::vector<double> m_pen;  // x, y of each vertex of the pen of that radius
    std::vector<const Edge*> m_active;
    std::vector<double> m_flat;  // x, y, tangent x, tangent y of each point, in order
    std::vector<float> m_cover;  // of the row being worked, by cell, summed left to right
    int m_touchedLo = 0, m_touchedHi = -1;
    double m_startX = 0, m_startY = 0, m_lastX = 0, m_lastY = 0;
};

}  // namespace gi
