#include "db/entities/nurbs.h"
#include <algorithm>
#include <array>
#include <cmath>
#include "ge/matrix.h"

namespace cadhost::curve {

namespace {

constexpr int kMaxDepth = 12;  // halvings of a piece while flattening

struct Hom {
    double x = 0, y = 0, z = 0, w = 0;
    Hom operator*(double s) const { return {x * s, y * s, z * s, w * s}; }
    Hom operator+(const Hom& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    Hom operator-(const Hom& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
};

// de Boor on the q + 1 points of span k of a curve of degree q with knots u.
Hom deBoor(int q, const double* u, size_t k, std::array<Hom, kMaxDegree + 1>& d, double t) {
    for (int r = 1; r <= q; ++r)
        for (int j = q; j >= r; --j) {
            const size_t i = k - static_cast<size_t>(q) + static_cast<size_t>(j);
            const double den = u[i + static_cast<size_t>(q + 1 - r)] - u[i];
            const double a = den > 0.0 ? (t - u[i]) / den : 0.0;
            d[static_cast<size_t>(j)] = d[static_cast<size_t>(j) - 1] * (1.0 - a) + d[static_cast<size_t>(j)] * a;
        }
    return d[static_cast<size_t>(q)];
}

// The tangent at the first or last point by Akima's weighting of the neighbouring chords
// (two chords past the end extrapolated linearly); the chord itself for two points.
AcGeVector3d endTangentOf(const std::vector<AcGePoint3d>& q, bool atEnd) {
    std::vector<AcGeVector3d> m;
    for (size_t i = 1; i < q.size(); ++i) m.push_back(q[i] - q[i - 1]);
    if (atEnd) std::reverse(m.begin(), m.end());
    if (m.size() < 2) return m[0].normal();
    // From the end inwards: the same weighting, the chords keeping their direction.
    const AcGeVector3d m0 = m[0], m1 = m[1];
    const AcGeVector3d e1 = m0 * 2.0 - m1, e2 = e1 * 2.0 - m0;
    const double a = (m1 - m0).length(), b = (e1 - e2).length();
    AcGeVector3d v = a + b > 1e-12 * (m0.length() + m1.length()) ? e1 * a + m0 * b : e1 + m0;
    if (v.isZeroLength()) v = m0;
    return v.normal();
}

}  // namespace

bool Nurbs::valid() const {
    const size_t n = points.size();
    if (degree < 1 || degree > kMaxDegree || n < static_cast<size_t>(degree) + 1) return false;
    if (knots.size() != n + static_cast<size_t>(degree) + 1) return false;
    if (!weights.empty() && weights.size() != n) return false;
    for (size_t i = 0; i < knots.size(); ++i)
        if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return false;
    for (double w : weights)
        if (!(w > 0.0) || !std::isfinite(w)) return false;
    for (const AcGePoint3d& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return endParam() > startParam();
}

size_t Nurbs::span(double t) const {
    // The last span whose start is at or before t, within [degree, n - 1].
    const size_t lo = static_cast<size_t>(degree), hi = points.size() - 1;
    auto it = std::upper_bound(knots.begin() + static_cast<long>(lo), knots.begin() + static_cast<long>(hi + 1), t);
    size_t k = static_cast<size_t>(it - knots.begin());
    k = k == 0 ? 0 : k - 1;
    return std::clamp(k, lo, hi);
}

AcGePoint3d Nurbs::at(double t) const {
    t = std::clamp(t, startParam(), endParam());
    const size_t k = span(t);
    std::array<Hom, kMaxDegree + 1> d;
    for (int j = 0; j <= degree; ++j) {
        const size_t i = k - static_cast<size_t>(degree) + static_cast<size_t>(j);
        const double w = weights.empty() ? 1.0 : weights[i];
        d[static_cast<size_t>(j)] = {points[i].x * w, points[i].y * w, points[i].z * w, w};
    }
    const Hom h = deBoor(degree, knots.data(), k, d, t);
    return AcGePoint3d(h.x / h.w, h.y / h.w, h.z / h.w);
}

AcGeVector3d Nurbs::deriv(double t) const {
    t = std::clamp(t, startParam(), endParam());
    const size_t k = span(t);
    const size_t p = static_cast<size_t>(degree);
    std::array<Hom, kMaxDegree + 1> d, e;
    auto hom = [&](size_t i) {
        const double w = weights.empty() ? 1.0 : weights[i];
        return Hom{points[i].x * w, points[i].y * w, points[i].z * w, w};
    };
    for (size_t j = 0; j <= p; ++j) d[j] = hom(k - p + j);
    // Control points of the derivative (degree p - 1, knots without the first).
    for (size_t j = 0; j < p; ++j) {
        const double den = knots[k + j + 1] - knots[k - p + j + 1];
        e[j] = den > 0.0 ? (d[j + 1] - d[j]) * (static_cast<double>(p) / den) : Hom{};
    }
    const Hom h = deBoor(degree, knots.data(), k, d, t);
    const Hom dh = deBoor(degree - 1, knots.data() + 1, k - 1, e, t);
    // (A / w)' = (A' - w' A / w) / w
    const double w = h.w;
    return AcGeVector3d((dh.x - dh.w * h.x / w) / w, (dh.y - dh.w * h.y / w) / w, (dh.z - dh.w * h.z / w) / w);
}

void Nurbs::flatten(double deviation, std::vector<AcGePoint3d>& out) const {
    if (!(deviation > 0.0) || !std::isfinite(deviation)) deviation = 1e-6;
    out.push_back(at(startParam()));
    // Refinement stops at a budget that grows with the spans, whatever the deviation asked.
    const size_t budget = out.size() + (size_t{1} << 20) + 64 * points.size() * static_cast<size_t>(degree);
    // Each span in degree pieces, each piece halved while its middle or quarter points lie
    // off the chord by more than the deviation.
    auto off = [](const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b) {
        const AcGeVector3d ab = b - a;
        const double len2 = ab.lengthSqrd();
        if (len2 == 0.0) return p.distanceTo(a);
        const double s = std::clamp((p - a).dotProduct(ab) / len2, 0.0, 1.0);
        return p.distanceTo(a + ab * s);
    };
    auto refine = [&](auto&& self, double t0, const AcGePoint3d& a, double t1, const AcGePoint3d& b,
                      int depth) -> void {
        const double tm = 0.5 * (t0 + t1);
        const AcGePoint3d m = at(tm);
        if (depth < kMaxDepth && out.size() < budget) {
            const AcGePoint3d q1 = at(0.5 * (t0 + tm)), q3 = at(0.5 * (tm + t1));
            if (off(m, a, b) > deviation || off(q1, a, b) > deviation || off(q3, a, b) > deviation) {
                self(self, t0, a, tm, m, depth + 1);
                self(self, tm, m, t1, b, depth + 1);
                return;
            }
        }
        out.push_back(b);
    };
    const size_t n = points.size();
    for (size_t k = static_cast<size_t>(degree); k < n; ++k) {
        const double s0 = knots[k], s1 = knots[k + 1];
        if (!(s1 > s0)) continue;
        for (int piece = 0; piece < degree; ++piece) {
            const double t0 = s0 + (s1 - s0) * piece / degree;
            const double t1 = piece + 1 == degree ? s1 : s0 + (s1 - s0) * (piece + 1) / degree;
            refine(refine, t0, out.back(), t1, at(t1), 0);
        }
    }
}

void Nurbs::transformBy(const AcGeMatrix3d& xform) {
    for (AcGePoint3d& p : points) p.transformBy(xform);
}

bool interpolateCubic(const std::vector<AcGePoint3d>& given, const AcGeVector3d& startTangent,
                      const AcGeVector3d& endTangent, Nurbs& out) {
    std::vector<AcGePoint3d> q;
    for (const AcGePoint3d& p : given)
        if (q.empty() || !p.isEqualTo(q.back())) q.push_back(p);
    if (q.size() < 2) return false;
    const size_t n = q.size() - 1;  // last fit point's index
    std::vector<double> u(n + 1, 0.0);
    double total = 0.0;
    for (size_t k = 1; k <= n; ++k) u[k] = total += q[k].distanceTo(q[k - 1]);
    if (!(total > 0.0) || !std::isfinite(total)) return false;
    for (double& v : u) v /= total;
    u[n] = 1.0;
    // Knots 0 0 0 0 u1 .. u(n-1) 1 1 1 1, control points P0 .. P(n+2).
    Nurbs c;
    c.degree = 3;
    c.knots.assign(4, 0.0);
    for (size_t k = 1; k < n; ++k) c.knots.push_back(u[k]);
    c.knots.insert(c.knots.end(), 4, 1.0);
    const std::vector<double>& t = c.knots;
    const size_t last = n + 2;
    c.points.assign(last + 1, AcGePoint3d());
    c.points[0] = q[0];
    c.points[last] = q[n];
    // Unknowns P1 .. P(n+1): a tridiagonal system a x(i-1) + b x(i) + c x(i+1) = r.
    const size_t m = n + 1;
    std::vector<double> a(m, 0.0), b(m, 0.0), cc(m, 0.0);
    std::vector<AcGeVector3d> r(m);
    auto asVec = [](const AcGePoint3d& p) { return p - AcGePoint3d::kOrigin; };
    const AcGeVector3d t0 = startTangent.isZeroLength() ? endTangentOf(q, false) : startTangent.normal();
    const AcGeVector3d t1 = endTangent.isZeroLength() ? endTangentOf(q, true) : endTangent.normal();
    b[0] = 1.0;
    r[0] = asVec(q[0]) + t0 * (total * t[4] / 3.0);
    for (size_t k = 1; k < n; ++k) {
        // At the knot u(k) = t[k + 3] only N(k), N(k+1), N(k+2) are non-zero.
        const size_t s = k + 3;
        const double x = t[s];
        double nb[4] = {1.0, 0.0, 0.0, 0.0}, left[4], right[4];
        for (int j = 1; j <= 3; ++j) {
            left[j] = x - t[s + 1 - static_cast<size_t>(j)];
            right[j] = t[s + static_cast<size_t>(j)] - x;
            double saved = 0.0;
            for (int rr = 0; rr < j; ++rr) {
                const double tmp = nb[rr] / (right[rr + 1] + left[j - rr]);
                nb[rr] = saved + right[rr + 1] * tmp;
                saved = left[j - rr] * tmp;
            }
            nb[j] = saved;
        }
        // nb[0..3] are N(s-3) .. N(s); unknown index of P(i) is i - 1.
        a[k] = nb[0];
        b[k] = nb[1];
        cc[k] = nb[2];
        r[k] = asVec(q[k]);
    }
    b[m - 1] = 1.0;
    r[m - 1] = asVec(q[n]) - t1 * (total * (1.0 - t[n + 2]) / 3.0);
    // Row k (1 .. n-1) names P(k), P(k+1), P(k+2): never the known ends.
    for (size_t i = 1; i < m; ++i) {
        if (!(std::fabs(b[i - 1]) > 1e-300)) return false;
        const double f = a[i] / b[i - 1];
        b[i] -= f * cc[i - 1];
        r[i] -= r[i - 1] * f;
    }
    std::vector<AcGeVector3d> x(m);
    if (!(std::fabs(b[m - 1]) > 1e-300)) return false;
    x[m - 1] = r[m - 1] / b[m - 1];
    for (size_t i = m - 1; i-- > 0;) x[i] = (r[i] - x[i + 1] * cc[i]) / b[i];
    for (size_t i = 0; i < m; ++i) c.points[i + 1] = AcGePoint3d::kOrigin + x[i];
    if (!c.valid()) return false;
    out = std::move(c);
    return true;
}

}  // namespace cadhost::curve
