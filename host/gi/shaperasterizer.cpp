#include "gi/shaperasterizer.h"
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

namespace {
constexpr double kTolerance = 0.1;  // Cairo's default, in pixels
constexpr double kTwoPi = 2 * std::numbers::pi;

// Vertices of Cairo's pen of a radius: the fewest, even, that keep its polygon within the
// tolerance of the circle, evenly spaced from angle 0.
int penVertices(double radius) {
    if (kTolerance >= 4 * radius) return 1;
    if (kTolerance >= radius) return 4;
    int n = static_cast<int>(std::ceil(kTwoPi / std::acos(1 - kTolerance / radius)));
    if (n % 2) ++n;
    return std::clamp(n, 4, 4096);
}

// src * alpha + dst * (255 - alpha), each product rounded and the sum saturated, channel by
// channel, as Cairo blends two pixels.
inline uint32_t lerp(uint32_t src, uint32_t dst, uint32_t alpha) {
    const auto mul = [](uint32_t x, uint32_t a) {  // two channels, in bytes 0 and 2
        const uint32_t t = (x & 0xff00ff) * a + 0x800080;
        return ((t + ((t >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
    };
    const auto add = [](uint32_t a, uint32_t b) {
        const uint32_t t = a + b;
        return (t | (0x1000100 - ((t >> 8) & 0xff00ff))) & 0xff00ff;
    };
    const uint32_t low = add(mul(src, alpha), mul(dst, 255 - alpha));
    const uint32_t high = add(mul(src >> 8, alpha), mul(dst >> 8, 255 - alpha));
    return low | high << 8;
}

double fromFixed(int64_t v) { return static_cast<double>(v) / 256.0; }
int64_t toFixed(double v) { return static_cast<int64_t>(std::nearbyint(v * 256.0)); }

// How far a cubic piece of a circle of radius 1 spanning an angle strays from it.
double arcError(double angle) { return 2.0 / 27.0 * std::pow(std::sin(angle / 4), 6) / std::pow(std::cos(angle / 4), 2); }

// The largest angle pi / i whose cubic piece strays less than tolerance (of radius 1).
double arcMaxAngle(double tolerance) {
    double angle = std::numbers::pi;
    for (int i = 1; i < 1000; ++i) {
        angle = std::numbers::pi / i;
        if (arcError(angle) < tolerance) break;
    }
    return angle;
}

// The squared distance of a cubic's inner control points from its chord.
double curveErrorSquared(const int64_t k[8]) {
    double bdx = fromFixed(k[2] - k[0]), bdy = fromFixed(k[3] - k[1]);
    double cdx = fromFixed(k[4] - k[0]), cdy = fromFixed(k[5] - k[1]);
    if (k[0] != k[6] || k[1] != k[7]) {
        const double dx = fromFixed(k[6] - k[0]), dy = fromFixed(k[7] - k[1]);
        const double v = dx * dx + dy * dy;
        const auto offChord = [&](double& ex, double& ey) {
            const double u = ex * dx + ey * dy;
            if (u >= v) {
                ex -= dx;
                ey -= dy;
            } else if (u > 0) {
                ex -= u / v * dx;
                ey -= u / v * dy;
            }
        };
        offChord(bdx, bdy);
        offChord(cdx, cdy);
    }
    return std::max(bdx * bdx + bdy * bdy, cdx * cdx + cdy * cdy);
}

int64_t half(int64_t a, int64_t b) { return a + ((b - a) >> 1); }
}  // namespace

namespace gi {

void ShapeRasterizer::setTarget(unsigned char* pixels, int stride, int width, int first, int last) {
    m_pixels = pixels;
    m_stride = stride;
    m_width = std::max(width, 0);
    m_first = first;
    m_last = last;
    m_cover.assign(static_cast<size_t>(m_width) + 2, 0.0f);
}

void ShapeRasterizer::moveTo(double x, double y) {
    m_startX = m_lastX = x;
    m_startY = m_lastY = y;
}

void ShapeRasterizer::lineTo(double x, double y) {
    if (y != m_lastY) {
        const bool down = y > m_lastY;
        Edge e = down ? Edge{m_lastX, m_lastY, x, y, 0, 1.0f} : Edge{x, y, m_lastX, m_lastY, 0, -1.0f};
        e.dxdy = (e.x1 - e.x0) / (e.y1 - e.y0);
        m_edges.push_back(e);
    }
    m_lastX = x;
    m_lastY = y;
}

void ShapeRasterizer::closeContour() { lineTo(m_startX, m_startY); }

void ShapeRasterizer::setPen(double radius) {
    if (radius == m_penRadius) return;
    m_penRadius = radius;
    const int n = penVertices(radius);
    m_pen.resize(size_t(n) * 2);
    for (int i = 0; i < n; ++i) {
        m_pen[size_t(i) * 2] = radius * std::cos(kTwoPi * i / n);
        m_pen[size_t(i) * 2 + 1] = radius * std::sin(kTwoPi * i / n);
    }
}

void ShapeRasterizer::penArc(double cx, double cy, double a) {
    const long long n = static_cast<long long>(m_pen.size() / 2);
    const double step = kTwoPi / static_cast<double>(n);
    for (long long i = static_cast<long long>(std::floor(a / step)) + 1;; ++i) {
        const double t = static_cast<double>(i) * step;
        if (t <= a) continue;
        if (t >= a + std::numbers::pi) break;
        const size_t k = static_cast<size_t>(((i % n) + n) % n) * 2;
        lineTo(cx + m_pen[k], cy + m_pen[k + 1]);
    }
}


// As Cairo makes an ellipse's path: halves of at most half a turn, each of cubics no longer
// than the tolerance allows, their points in device coordinates to 1/256 of a pixel, each
// cubic halved until its control points lie within the tolerance of its chord.
void ShapeRasterizer::flattenEllipse(const double m[6], double t0, double t1) {
    if (t1 - t0 > std::numbers::pi) {
        const double mid = t0 + (t1 - t0) / 2.0;
        flattenEllipse(m, t0, mid);
        flattenEllipse(m, mid, t1);
        return;
    }
    if (t1 == t0) return;
    const double i = m[0] * m[0] + m[1] * m[1], j = m[2] * m[2] + m[3] * m[3];
    const double major = std::sqrt(0.5 * (i + j) + std::hypot(0.5 * (i - j), m[0] * m[2] + m[1] * m[3]));
    int pieces = static_cast<int>(std::ceil(std::fabs(t1 - t0) / arcMaxAngle(kTolerance / major)));
    const double step = (t1 - t0) / pieces;
    double a = t0;
    for (--pieces; pieces > 0; --pieces, a += step) flattenArc(m, a, a + step);
    flattenArc(m, a, t1);
}

void ShapeRasterizer::flattenArc(const double m[6], double a, double b) {
    const double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    const double h = 4.0 / 3.0 * std::tan((b - a) / 4.0);
    const double user[8] = {ca, sa, ca - h * sa, sa + h * ca, cb + h * sb, sb - h * cb, cb, sb};
    int64_t knots[8];
    for (int k = 0; k < 8; k += 2) {
        knots[k] = toFixed(m[0] * user[k] + m[2] * user[k + 1] + m[4]);
        knots[k + 1] = toFixed(m[1] * user[k] + m[3] * user[k + 1] + m[5]);
    }
    flattenCurve(knots, 0);
    // The end, its tangent from the last control point.
    m_flat.insert(m_flat.end(), {fromFixed(knots[6]), fromFixed(knots[7]), fromFixed(knots[6] - knots[4]),
                                 fromFixed(knots[7] - knots[5])});
}

void ShapeRasterizer::flattenCurve(const int64_t k[8], int depth) {
    if (depth >= 16 || curveErrorSquared(k) < kTolerance * kTolerance) {
        m_flat.insert(m_flat.end(), {fromFixed(k[0]), fromFixed(k[1]), fromFixed(k[2] - k[0]), fromFixed(k[3] - k[1])});
        return;
    }
    int64_t left[8], right[8];
    for (int c = 0; c < 2; ++c) {
        const int64_t ab = half(k[c], k[2 + c]), bc = half(k[2 + c], k[4 + c]), cd = half(k[4 + c], k[6 + c]);
        const int64_t abbc = half(ab, bc), bccd = half(bc, cd), mid = half(abbc, bccd);
        left[c] = k[c];
        left[2 + c] = ab;
        left[4 + c] = abbc;
        left[6 + c] = mid;
        right[c] = mid;
        right[2 + c] = bccd;
        right[4 + c] = cd;
        right[6 + c] = k[6 + c];
    }
    flattenCurve(left, depth + 1);
    flattenCurve(right, depth + 1);
}

void ShapeRasterizer::segment(double x0, double y0, double x1, double y1, double width, AcGiRgb rgb) {
    m_edges.clear();
    const double h = width / 2;
    setPen(h);
    if (x0 == x1 && y0 == y1) {
        moveTo(x0 + m_pen[0], y0 + m_pen[1]);
        for (size_t k = 2; k < m_pen.size(); k += 2) lineTo(x0 + m_pen[k], y0 + m_pen[k + 1]);
        closeContour();
    } else {
        // Along one side, round the far end, back along the other side and round the near end.
        const double a = std::atan2(y1 - y0, x1 - x0) - std::numbers::pi / 2;
        const double nx = h * std::cos(a), ny = h * std::sin(a);
        moveTo(x0 + nx, y0 + ny);
        lineTo(x1 + nx, y1 + ny);
        penArc(x1, y1, a);
        lineTo(x1 - nx, y1 - ny);
        lineTo(x0 - nx, y0 - ny);
        penArc(x0, y0, a + std::numbers::pi);
        closeContour();
    }
    fill(rgb);
}

void ShapeRasterizer::ellipse(const double m[6], double t0, double t1, double width, bool filled, AcGiRgb rgb) {
    m_edges.clear();
    m_flat.clear();
    flattenEllipse(m, t0, t1);
    // Filled, the flattened points bound it; stroked, each is moved half the width along its
    // normal outwards and inwards, making the two sides of a ring.
    const double h = filled ? 0.0 : width / 2;
    for (int pass = 0; pass < (filled ? 1 : 2); ++pass) {
        const double side = pass ? -1.0 : 1.0;
        bool started = false;
        const size_t n = m_flat.size() / 4;
        for (size_t step = 0; step < n; ++step) {
            const size_t k = (side < 0 ? n - 1 - step : step) * 4;
            const double x = m_flat[k], y = m_flat[k + 1];
            double tx = m_flat[k + 2], ty = m_flat[k + 3];
            const double len = std::hypot(tx, ty);
            double ox = 0, oy = 0;
            if (h > 0 && len > 0) {
                ox = -ty / len * h;
                oy = tx / len * h;
                if (ox * (x - m[4]) + oy * (y - m[5]) < 0) {  // outwards from the centre
                    ox = -ox;
                    oy = -oy;
                }
            }
            const double px = x + side * ox, py = y + side * oy;
            started ? lineTo(px, py) : moveTo(px, py);
            started = true;
        }
        closeContour();
    }
    fill(rgb);
}

// The part of an edge within one row, from x = xa to xb, descending dy: the share of each cell it
// leaves on its right, and the rest carried to the next cell, so that summing the cells of a
// row from the left gives how much of each pixel the outline covers.
void ShapeRasterizer::addPiece(double xa, double xb, float dy) {
    if (xa > xb) std::swap(xa, xb);
    const double span = xb - xa;
    const double right = static_cast<double>(m_width);
    if (xb <= 0) {
        m_cover[0] += dy;
        m_touchedLo = 0;
        m_touchedHi = std::max(m_touchedHi, 0);
        return;
    }
    if (xa >= right) return;
    double d = dy;
    if (xa < 0) {  // what lies left of the image counts for its first pixel
        const double left = d * (-xa / span);
        m_cover[0] += static_cast<float>(left);
        d -= left;
        xa = 0;
    }
    if (xb > right) {
        d -= d * ((xb - right) / (xb - xa));
        xb = right;
    }
    int c = std::min(static_cast<int>(xa), m_width - 1);
    m_touchedLo = std::min(m_touchedLo, c);
    if (xb - c <= 1.0 || span <= 0) {
        const double mid = (xa + xb) / 2 - c;
        m_cover[size_t(c)] += static_cast<float>(d * (1 - mid));
        m_cover[size_t(c) + 1] += static_cast<float>(d * mid);
        m_touchedHi = std::max(m_touchedHi, c + 1);
        return;
    }
    const double slope = d / (xb - xa);
    for (double x = xa; x < xb; ++c) {
        const double nx = std::min(static_cast<double>(c + 1), xb);
        const double part = slope * (nx - x), mid = (x + nx) / 2 - c;
        m_cover[size_t(c)] += static_cast<float>(part * (1 - mid));
        m_cover[size_t(c) + 1] += static_cast<float>(part * mid);
        x = nx;
    }
    m_touchedHi = std::max(m_touchedHi, c);
}

void ShapeRasterizer::fill(AcGiRgb rgb) {
    if (m_edges.empty() || m_width <= 0) return;
    double top = m_edges.front().y0, bottom = m_edges.front().y1;
    for (const Edge& e : m_edges) {
        top = std::min(top, e.y0);
        bottom = std::max(bottom, e.y1);
    }
    if (!std::isfinite(top) || !std::isfinite(bottom)) return;
    const int r0 = static_cast<int>(std::max<double>(m_first, std::floor(top)));
    const int r1 = static_cast<int>(std::min<double>(m_last, std::ceil(bottom)));
    if (r0 >= r1) return;
    std::sort(m_edges.begin(), m_edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    const uint32_t src = 0xff000000u | uint32_t(rgb.r) << 16 | uint32_t(rgb.g) << 8 | rgb.b;
    size_t next = 0;
    m_active.clear();
    double ending = std::numeric_limits<double>::infinity();  // the first bottom of an active edge
    for (int r = r0; r < r1; ++r) {
        const double top = r, base = r + 1.0;
        for (; next < m_edges.size() && m_edges[next].y0 < base; ++next) {
            if (m_edges[next].y1 > top) {
                m_active.push_back(&m_edges[next]);
                ending = std::min(ending, m_edges[next].y1);
            }
        }
        m_touchedLo = m_width;
        m_touchedHi = -1;
        for (const Edge* e : m_active) {
            const double ya = std::max(e->y0, top), yb = std::min(e->y1, base);
            if (!(yb > ya)) continue;
            double xa = e->x0 + (ya - e->y0) * e->dxdy, xb = e->x0 + (yb - e->y0) * e->dxdy;
            const float dy = static_cast<float>((yb - ya) * e->dir);
            if (xa > xb) std::swap(xa, xb);
            const int c = static_cast<int>(xa);
            if (xa >= 0 && xb < c + 1 && c + 1 < m_width) {  // within one pixel of the image, the usual case
                const float mid = static_cast<float>((xa + xb) * 0.5 - c);
                m_cover[size_t(c)] += dy * (1 - mid);
                m_cover[size_t(c) + 1] += dy * mid;
                m_touchedLo = std::min(m_touchedLo, c);
                m_touchedHi = std::max(m_touchedHi, c + 1);
            } else {
                addPiece(xa, xb, dy);
            }
        }
        if (ending <= base) {
            std::erase_if(m_active, [base](const Edge* e) { return e->y1 <= base; });
            ending = std::numeric_limits<double>::infinity();
            for (const Edge* e : m_active) ending = std::min(ending, e->y1);
        }
        if (m_touchedHi < m_touchedLo) continue;
        auto* row = reinterpret_cast<uint32_t*>(m_pixels + static_cast<ptrdiff_t>(r - m_first) * m_stride);
        float sum = 0;
        const int end = std::min(m_touchedHi, m_width - 1);
        for (int c = m_touchedLo; c <= end; ++c) {
            sum += m_cover[size_t(c)];
            m_cover[size_t(c)] = 0;
            const uint32_t alpha = static_cast<uint32_t>(std::min(1.0f, std::fabs(sum)) * 255.0f + 0.5f);
            if (alpha == 255) row[c] = src;
            else if (alpha) row[c] = lerp(src, row[c], alpha);
        }
        for (int c = std::max(end + 1, m_touchedLo); c <= m_touchedHi; ++c) m_cover[size_t(c)] = 0;
        // Beyond the last cell touched the row is covered as far as the image goes when the
        // outline leaves it on the right.
        const uint32_t rest = static_cast<uint32_t>(std::min(1.0f, std::fabs(sum)) * 255.0f + 0.5f);
        for (int c = end + 1; rest && c < m_width; ++c) row[c] = rest == 255 ? src : lerp(src, row[c], rest);
        if (r + 2 < r1) __builtin_prefetch(row + 2 * (m_stride / 4) + m_touchedLo, 1);  // the rows to come are near
    }
}

}  // namespace gi
