#include "db/entities/hatchfill.h"
#include <algorithm>
#include <cmath>
#include <numbers>
#include "db/entities/nurbs.h"

namespace cadhost::hatch {

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
constexpr int kMaxArcPieces = 512;
constexpr size_t kMaxSplinePoints = 4096;
// Loops beyond this many are not sorted into islands (every pair would be tested).
constexpr size_t kMaxNestedLoops = 2000;
// Edge visits of the pattern lines at the most; beyond, a pattern is not drawn.
constexpr size_t kMaxCrossingWork = 50000000;

// Pieces for a sweep (radians) of a curve of the radius within the deviation.
int arcPieces(double radius, double sweep, double deviation) {
    if (!(radius > 0) || !std::isfinite(radius)) return 1;
    double dev = std::min(std::max(deviation, radius * 1e-4), radius);
    double step = 2.0 * std::acos(1.0 - dev / radius);
    if (!(step > 0)) return kMaxArcPieces;
    step = std::min(step, std::numbers::pi / 36);  // at least one piece per 5 degrees
    return std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 2, kMaxArcPieces);
}

// Sweep in degrees from start to end, in (0, 360].
double sweepDegrees(double start, double end) {
    double s = std::fmod(end - start, 360.0);
    if (!std::isfinite(s)) return 360.0;
    if (s <= 0) s += 360.0;
    return s;
}

void append(Polygon& out, const AcGePoint2d& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (!out.empty() && out.back().x == p.x && out.back().y == p.y) return;
    out.push_back(p);
}

// Points of an elliptic arc centre + U cos t + V sin t, t in degrees as the edge keeps them.
void flattenConic(const AcGePoint2d& c, const AcGeVector2d& U, const AcGeVector2d& V, const AcDbHatch::Edge& e,
                  double deviation, Polygon& out) {
    double sweep = sweepDegrees(e.startAngle, e.endAngle);
    int n = arcPieces(std::max(U.length(), V.length()), sweep * kDeg, deviation);
    double sign = e.ccw ? 1.0 : -1.0;
    for (int i = 0; i <= n; ++i) {
        double t = sign * (e.startAngle + sweep * i / n) * kDeg;
        append(out, c + U * std::cos(t) + V * std::sin(t));
    }
}

void flattenBulge(const AcGePoint2d& p0, const AcGePoint2d& p1, double bulge, double deviation, Polygon& out) {
    AcGeVector2d d = p1 - p0;
    double len = d.length();
    if (bulge == 0.0 || !(len > 0) || !std::isfinite(bulge)) {
        append(out, p1);
        return;
    }
    double h = len / 2 * (1 - bulge * bulge) / (2 * bulge);
    AcGeVector2d left(-d.y / len, d.x / len);
    AcGePoint2d c = p0 + d * 0.5 + left * h;
    double r = (p0 - c).length();
    double a0 = std::atan2(p0.y - c.y, p0.x - c.x);
    double sweep = 4.0 * std::atan(bulge);
    int n = arcPieces(r, sweep, deviation);
    for (int i = 1; i < n; ++i) {
        double a = a0 + sweep * i / n;
        append(out, AcGePoint2d(c.x + r * std::cos(a), c.y + r * std::sin(a)));
    }
    append(out, p1);
}

bool inside(const Polygon& poly, const AcGePoint2d& p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const AcGePoint2d &a = poly[i], &b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

struct Box {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    bool holds(const AcGePoint2d& p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

Box boxOf(const Polygon& p) {
    Box b;
    for (const AcGePoint2d& q : p) {
        b.x0 = std::min(b.x0, q.x);
        b.y0 = std::min(b.y0, q.y);
        b.x1 = std::max(b.x1, q.x);
        b.y1 = std::max(b.y1, q.y);
    }
    return b;
}
}  // namespace

void flattenSpline(const AcDbHatch::Edge& e, int segs, Polygon& out) {
    const auto& P = e.controlPoints;
    const int p = e.degree;
    const size_t n = P.size();
    bool usable = p >= 1 && p <= cadhost::curve::kMaxDegree && n > static_cast<size_t>(p) && e.knots.size() == n + p + 1 &&
                  std::is_sorted(e.knots.begin(), e.knots.end()) &&
                  (!e.rational || e.weights.size() == n) && e.knots[n] > e.knots[p];
    if (usable)
        for (double k : e.knots) usable = usable && std::isfinite(k);
    if (!usable) {
        const auto& pts = P.empty() ? e.fitPoints : P;
        for (const AcGePoint2d& q : pts) append(out, q);
        return;
    }
    const std::vector<double>& U = e.knots;
    size_t spans = 0;
    for (size_t s = p; s < n; ++s) spans += U[s + 1] > U[s] ? 1 : 0;
    segs = std::max(1, std::min<int>(segs, static_cast<int>(kMaxSplinePoints / std::max<size_t>(spans, 1))));
    std::vector<double> wx(p + 1), wy(p + 1), ww(p + 1);
    for (size_t s = p; s < n; ++s) {
        if (!(U[s + 1] > U[s])) continue;
        for (int i = (s == static_cast<size_t>(p) ? 0 : 1); i <= segs; ++i) {
            double t = U[s] + (U[s + 1] - U[s]) * i / segs;
            for (int j = 0; j <= p; ++j) {
                size_t k = s - p + j;
                double w = e.rational ? e.weights[k] : 1.0;
                wx[j] = P[k].x * w;
                wy[j] = P[k].y * w;
                ww[j] = w;
            }
            for (int r = 1; r <= p; ++r)
                for (int j = p; j >= r; --j) {
                    size_t k = s - p + j;
                    double den = U[k + p - r + 1] - U[k];
                    double a = den > 0 ? (t - U[k]) / den : 0.0;
                    wx[j] = (1 - a) * wx[j - 1] + a * wx[j];
                    wy[j] = (1 - a) * wy[j - 1] + a * wy[j];
                    ww[j] = (1 - a) * ww[j - 1] + a * ww[j];
                }
            if (ww[p] != 0.0) append(out, AcGePoint2d(wx[p] / ww[p], wy[p] / ww[p]));
        }
    }
}

Polygon flattenLoop(const AcDbHatch::Loop& loop, double deviation) {
    Polygon out;
    if (loop.flags & AcDbHatch::kPolyline) {
        const auto& v = loop.vertices;
        if (v.empty()) return out;
        append(out, v[0].point);
        for (size_t i = 1; i < v.size(); ++i)
            flattenBulge(v[i - 1].point, v[i].point, loop.hasBulge ? v[i - 1].bulge : 0.0, deviation, out);
        if (loop.closed && loop.hasBulge && v.size() > 1) flattenBulge(v.back().point, v[0].point, v.back().bulge, deviation, out);
    } else {
        for (const AcDbHatch::Edge& e : loop.edges) {
            switch (e.type) {
            case AcDbHatch::kLine:
                append(out, e.a);
                append(out, e.b);
                break;
            case AcDbHatch::kCirArc:
                flattenConic(e.a, AcGeVector2d(e.radius, 0), AcGeVector2d(0, e.radius), e, deviation, out);
                break;
            case AcDbHatch::kEllArc: {
                AcGeVector2d U = e.b.asVector();
                flattenConic(e.a, U, AcGeVector2d(-U.y, U.x) * e.radius, e, deviation, out);
                break;
            }
            case AcDbHatch::kSpline: flattenSpline(e, 16, out); break;
            default: break;
            }
        }
    }
    if (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y) out.pop_back();
    return out;
}

double signedArea(const Polygon& p) {
    double a = 0.0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += (p[j].x - p[i].x) * (p[j].y + p[i].y);
    return a / 2;
}

std::vector<int> nestingDepths(const std::vector<Polygon>& loops) {
    std::vector<Box> boxes;
    boxes.reserve(loops.size());
    for (const Polygon& p : loops) boxes.push_back(boxOf(p));
    std::vector<int> depth(loops.size(), 0);
    if (loops.size() > kMaxNestedLoops) return depth;
    for (size_t i = 0; i < loops.size(); ++i) {
        if (loops[i].empty()) continue;
        for (size_t j = 0; j < loops.size(); ++j)
            if (j != i && loops[j].size() > 2 && boxes[j].holds(loops[i][0]) && inside(loops[j], loops[i][0])) ++depth[i];
    }
    return depth;
}

std::vector<Polygon> loopsOfStyle(std::vector<Polygon> loops, int style) {
    loops.erase(std::remove_if(loops.begin(), loops.end(), [](const Polygon& p) { return p.size() < 3; }), loops.end());
    if (style != AcDbHatch::kOuter && style != AcDbHatch::kIgnore) return loops;
    std::vector<int> depth = nestingDepths(loops);
    const int deepest = style == AcDbHatch::kOuter ? 1 : 0;
    std::vector<Polygon> kept;
    for (size_t i = 0; i < loops.size(); ++i)
        if (depth[i] <= deepest) kept.push_back(std::move(loops[i]));
    return kept;
}

Polygon bridgedPolygon(const std::vector<Polygon>& loops) {
    Polygon out;
    std::vector<int> depth = nestingDepths(loops);
    for (size_t i = 0; i < loops.size(); ++i) {
        const Polygon& l = loops[i];
        if (l.size() < 3) continue;
        const bool ccw = depth[i] % 2 == 0;
        const size_t start = out.size();
        if ((signedArea(l) > 0) == ccw)
            out.insert(out.end(), l.begin(), l.end());
        else
            out.insert(out.end(), l.rbegin(), l.rend());
        out.push_back(out[start]);  // back to the loop's first point
        if (start > 0) out.push_back(out[0]);  // and along the bridge to the first loop's
    }
    return out;
}

bool patternSegments(const std::vector<Polygon>& loops, const std::vector<AcDbHatch::PatternLine>& lines,
                     size_t maxLines, size_t maxSegments,
                     const std::function<void(const AcGePoint2d&, const AcGePoint2d&)>& segment) {
    struct Family {
        AcGeVector2d d, p;
        double delta = 0, shift = 0;
        long long k0 = 0, k1 = -1;
        const AcDbHatch::PatternLine* line = nullptr;
    };
    std::vector<Family> families;
    double total = 0;
    for (const AcDbHatch::PatternLine& line : lines) {
        Family f;
        f.line = &line;
        const double a = line.angle * kDeg;
        f.d = AcGeVector2d(std::cos(a), std::sin(a));
        f.p = AcGeVector2d(-f.d.y, f.d.x);
        f.delta = line.offset.dotProduct(f.p);
        f.shift = line.offset.dotProduct(f.d);
        double vmin = HUGE_VAL, vmax = -HUGE_VAL;
        for (const Polygon& l : loops)
            for (const AcGePoint2d& q : l) {
                double v = (q - line.base).dotProduct(f.p);
                vmin = std::min(vmin, v);
                vmax = std::max(vmax, v);
            }
        if (!(vmax >= vmin) || !std::isfinite(f.delta) || !std::isfinite(vmax - vmin)) continue;
        if (!(std::fabs(f.delta) > 1e-12 * std::max(1.0, vmax - vmin))) return false;  // no spacing
        double lo = vmin / f.delta, hi = vmax / f.delta;
        if (lo > hi) std::swap(lo, hi);
        if (!(std::fabs(lo) < 9e15 && std::fabs(hi) < 9e15)) return false;  // beyond exact line numbers
        total += std::floor(hi) - std::ceil(lo) + 1;
        if (!(total <= static_cast<double>(maxLines))) return false;
        f.k0 = static_cast<long long>(std::ceil(lo));
        f.k1 = static_cast<long long>(std::floor(hi));
        families.push_back(f);
    }
    size_t drawn = 0, work = 0;
    struct Edge {
        double u0, v0, u1, v1;
    };
    std::vector<Edge> edges;
    std::vector<double> xs;
    for (const Family& f : families) {
        const AcDbHatch::PatternLine& line = *f.line;
        edges.clear();
        for (const Polygon& l : loops)
            for (size_t i = 0, j = l.size() - 1; i < l.size(); j = i++) {
                AcGeVector2d q0 = l[j] - line.base, q1 = l[i] - line.base;
                Edge e{q0.dotProduct(f.d), q0.dotProduct(f.p), q1.dotProduct(f.d), q1.dotProduct(f.p)};
                if (e.v0 > e.v1) {
                    std::swap(e.u0, e.u1);
                    std::swap(e.v0, e.v1);
                }
                if (e.v1 > e.v0) edges.push_back(e);
            }
        std::sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) { return x.v0 < y.v0; });
        const bool up = f.delta > 0;
        const long long count = f.k1 - f.k0 + 1;
        std::vector<size_t> active;
        size_t next = 0;
        double pattern = 0;
        for (double dash : line.dashes) pattern += std::fabs(dash);
        for (long long n = 0; n < count; ++n) {
            const long long k = up ? f.k0 + n : f.k1 - n;  // increasing v
            const double v = static_cast<double>(k) * f.delta;
            while (next < edges.size() && edges[next].v0 <= v) active.push_back(next++);
            active.erase(std::remove_if(active.begin(), active.end(), [&](size_t i) { return edges[i].v1 <= v; }),
                         active.end());
            work += active.size();
            if (work > kMaxCrossingWork) return false;
            xs.clear();
            for (size_t i : active) {
                const Edge& e = edges[i];
                if (e.v0 <= v && v < e.v1) xs.push_back(e.u0 + (v - e.v0) * (e.u1 - e.u0) / (e.v1 - e.v0));
            }
            std::sort(xs.begin(), xs.end());
            const double origin = static_cast<double>(k) * f.shift;
            auto at = [&](double u) { return line.base + f.d * u + f.p * v; };
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                const double u0 = xs[i], u1 = xs[i + 1];
                const double pieces = pattern > 0 ? (u1 - u0) / pattern * static_cast<double>(line.dashes.size()) : 1;
                if (!(pattern > 0) || drawn + pieces > static_cast<double>(maxSegments)) {
                    segment(at(u0), at(u1));
                    ++drawn;
                    continue;
                }
                double t = origin + std::floor((u0 - origin) / pattern) * pattern;
                // Far from the pattern's origin a dash may not move t at all: the steps are bounded.
                const double steps = pieces + 2.0 * static_cast<double>(line.dashes.size()) + 2.0;
                double step = 0;
                for (size_t di = 0; t <= u1 && step++ < steps; di = (di + 1) % line.dashes.size()) {
                    const double dash = line.dashes[di];
                    const double end = t + std::fabs(dash);
                    if (dash > 0 && end > u0) {
                        segment(at(std::max(t, u0)), at(std::min(end, u1)));
                        ++drawn;
                    } else if (dash == 0 && t >= u0) {
                        segment(at(t), at(t));
                        ++drawn;
                    }
                    t = end;
                }
            }
        }
    }
    return true;
}

}  // namespace cadhost::hatch
