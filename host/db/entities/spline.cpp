#include "db/entities/spline.h"
#include <algorithm>
#include <cmath>
#include "db/entities/curvesupport.h"
#include "db/entities/entitysupport.h"
#include "db/entities/nurbs.h"
#include "ge/plane.h"
#include "gi/geometry.h"
#include "rx/print.h"
#include "rx/rxclass.h"
#include "db/dwg/dwgentityfields.h"

ACRX_HOST_DEFINE_MEMBERS(AcDbSpline, AcDbCurve, "SPLINE", ACRX_HOST_CONS(AcDbSpline))

using namespace cadhost::curve;

namespace {
const char* const kMarkers[] = {"AcDbSpline", nullptr};
constexpr size_t kMaxItems = 1u << 24;  // control, fit points or knots a record may give

bool finitePoint(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool finiteVector(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Gauss-Legendre nodes and weights on [-1, 1].
constexpr double kGaussX[] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640};
constexpr double kGaussW[] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                              0.2369268850561891};
constexpr int kPiecesPerSpan = 8;

double arcLength(const Nurbs& c, double a, double b) {
    double sum = 0.0;
    for (int i = 0; i < 5; ++i) {
        const double t = 0.5 * (a + b) + 0.5 * (b - a) * kGaussX[i];
        sum += kGaussW[i] * c.deriv(t).length();
    }
    return sum * 0.5 * (b - a);
}

// Length of the curve from its start to t.
double lengthTo(const Nurbs& c, double t) {
    double total = 0.0;
    const size_t n = c.points.size();
    for (size_t k = static_cast<size_t>(c.degree); k < n; ++k) {
        const double s0 = c.knots[k], s1 = std::min(c.knots[k + 1], t);
        if (!(s1 > s0)) continue;
        for (int i = 0; i < kPiecesPerSpan; ++i)
            total += arcLength(c, s0 + (s1 - s0) * i / kPiecesPerSpan, s0 + (s1 - s0) * (i + 1) / kPiecesPerSpan);
    }
    return total;
}

// The parameter of the curve's point nearest to p: the best of samples, then Newton steps.
double closestParam(const Nurbs& c, const AcGePoint3d& p) {
    double best = c.startParam(), bestDist = p.distanceTo(c.at(best));
    const size_t n = c.points.size();
    for (size_t k = static_cast<size_t>(c.degree); k < n; ++k) {
        const double s0 = c.knots[k], s1 = c.knots[k + 1];
        if (!(s1 > s0)) continue;
        for (int i = 1; i <= 16; ++i) {
            const double t = s0 + (s1 - s0) * i / 16;
            const double d = p.distanceTo(c.at(t));
            if (d < bestDist) bestDist = d, best = t;
        }
    }
    const double lo = c.startParam(), hi = c.endParam(), h = (hi - lo) * 1e-7;
    for (int it = 0; it < 20; ++it) {
        const AcGeVector3d d1 = c.deriv(best);
        const AcGeVector3d d2 = (c.deriv(std::min(best + h, hi)) - c.deriv(std::max(best - h, lo))) /
                                (std::min(best + h, hi) - std::max(best - h, lo));
        const AcGeVector3d off = c.at(best) - p;
        const double den = d1.dotProduct(d1) + off.dotProduct(d2);
        if (!(std::fabs(den) > 0.0)) break;
        const double next = std::clamp(best - off.dotProduct(d1) / den, lo, hi);
        if (p.distanceTo(c.at(next)) > p.distanceTo(c.at(best))) break;
        const bool done = std::fabs(next - best) <= 1e-15 * std::max(1.0, std::fabs(best));
        best = next;
        if (done) break;
    }
    return best;
}

AcGeVector3d newellNormal(const std::vector<AcGePoint3d>& pts) {
    AcGeVector3d n(0, 0, 0);
    for (size_t i = 0; i < pts.size(); ++i) {
        const AcGePoint3d& a = pts[i];
        const AcGePoint3d& b = pts[(i + 1) % pts.size()];
        n += AcGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    return n;
}
}  // namespace

AcDbSpline::AcDbSpline() = default;

AcDbSpline::AcDbSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                       const AcGeVector3d& endTangent, double fitTolerance)
    : m_fit(fitPoints.begin(), fitPoints.end()), m_startTangent(startTangent), m_endTangent(endTangent),
      m_fitTol(fitTolerance) {
    refit();
}

AcDbSpline::AcDbSpline(int degree, const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                       const AcGeDoubleArray& weights, bool periodic)
    : m_flags((weights.isEmpty() ? 0 : kRational) | (periodic ? kPeriodic | kClosed : 0)), m_degree(degree),
      m_knots(knots.begin(), knots.end()), m_weights(weights.begin(), weights.end()),
      m_control(controlPoints.begin(), controlPoints.end()) {}

AcDbSpline::~AcDbSpline() = default;

int AcDbSpline::degree() const { assertReadEnabled(); return m_degree; }
int AcDbSpline::flags() const { assertReadEnabled(); return m_flags; }
bool AcDbSpline::isRational() const { assertReadEnabled(); return (m_flags & kRational) != 0 || !m_weights.empty(); }
int AcDbSpline::numControlPoints() const { assertReadEnabled(); return static_cast<int>(m_control.size()); }
int AcDbSpline::numFitPoints() const { assertReadEnabled(); return static_cast<int>(m_fit.size()); }
bool AcDbSpline::hasFitData() const { assertReadEnabled(); return !m_fit.empty(); }
AcGeVector3d AcDbSpline::normal() const { assertReadEnabled(); return m_normal; }

double AcDbSpline::weightAt(int index) const {
    assertReadEnabled();
    return index >= 0 && static_cast<size_t>(index) < m_weights.size() ? m_weights[static_cast<size_t>(index)] : 1.0;
}

Acad::ErrorStatus AcDbSpline::getControlPointAt(int index, AcGePoint3d& p) const {
    assertReadEnabled();
    if (index < 0 || static_cast<size_t>(index) >= m_control.size()) return Acad::eInvalidIndex;
    p = m_control[static_cast<size_t>(index)];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setControlPointAt(int index, const AcGePoint3d& p) {
    if (index < 0 || static_cast<size_t>(index) >= m_control.size()) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_control[static_cast<size_t>(index)] = p;
    m_fit.clear();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getFitPointAt(int index, AcGePoint3d& p) const {
    assertReadEnabled();
    if (index < 0 || static_cast<size_t>(index) >= m_fit.size()) return Acad::eInvalidIndex;
    p = m_fit[static_cast<size_t>(index)];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setFitPointAt(int index, const AcGePoint3d& p) {
    if (index < 0 || static_cast<size_t>(index) >= m_fit.size()) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_fit[static_cast<size_t>(index)] = p;
    refit();
    return Acad::eOk;
}

void AcDbSpline::refit() {
    Nurbs c;
    if (!interpolateCubic(m_fit, m_startTangent, m_endTangent, c)) return;
    m_degree = 3;
    m_knots = c.knots;
    m_control = c.points;
    m_weights.clear();
    m_flags &= ~(kRational | kPeriodic);
}

Acad::ErrorStatus AcDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                           const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                                           const AcGeDoubleArray& weights) {
    Nurbs c;
    c.degree = degree;
    c.points.assign(controlPoints.begin(), controlPoints.end());
    c.knots.assign(knots.begin(), knots.end());
    if (rational) c.weights.assign(weights.begin(), weights.end());
    if (!c.valid()) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_degree = degree;
    m_control = c.points;
    m_knots = c.knots;
    m_weights = c.weights;
    m_flags = (m_flags & (kPlanar | kLinear)) | (rational ? kRational : 0) | (closed ? kClosed : 0) |
              (periodic ? kPeriodic : 0);
    m_fit.clear();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                           AcGePoint3dArray& controlPoints, AcGeDoubleArray& knots,
                                           AcGeDoubleArray& weights) const {
    assertReadEnabled();
    degree = m_degree;
    rational = (m_flags & kRational) != 0 || !m_weights.empty();
    closed = (m_flags & kClosed) != 0;
    periodic = (m_flags & kPeriodic) != 0;
    controlPoints.setLogicalLength(0);
    for (const AcGePoint3d& p : m_control) controlPoints.append(p);
    knots.setLogicalLength(0);
    for (double k : m_knots) knots.append(k);
    weights.setLogicalLength(0);
    for (double w : m_weights) weights.append(w);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getFitData(AcGePoint3dArray& fitPoints, AcGeVector3d& startTangent,
                                         AcGeVector3d& endTangent, double& fitTolerance) const {
    assertReadEnabled();
    fitPoints.setLogicalLength(0);
    for (const AcGePoint3d& p : m_fit) fitPoints.append(p);
    startTangent = m_startTangent;
    endTangent = m_endTangent;
    fitTolerance = m_fitTol;
    return m_fit.empty() ? Acad::eNotApplicable : Acad::eOk;
}

// ---- geometry ----

bool AcDbSpline::curve(Nurbs& out) const {
    Nurbs c;
    c.degree = m_degree;
    c.points = m_control;
    c.knots = m_knots;
    c.weights = m_weights;
    if (c.valid()) {
        out = std::move(c);
        return true;
    }
    const size_t n = m_control.size(), p = static_cast<size_t>(std::max(m_degree, 0));
    if ((m_flags & kPeriodic) && p >= 1 && n > p && m_knots.size() == n + 1 &&
        (m_weights.empty() || m_weights.size() == n)) {
        // A periodic spline given by its distinct control points: wrap the first degree ones.
        const double period = m_knots[n] - m_knots[0];
        c.knots.clear();
        for (size_t i = n - p; i < n; ++i) c.knots.push_back(m_knots[i] - period);
        c.knots.insert(c.knots.end(), m_knots.begin(), m_knots.end());
        for (size_t i = 1; i <= p; ++i) c.knots.push_back(m_knots[i] + period);
        for (size_t i = 0; i < p; ++i) {
            c.points.push_back(m_control[i]);
            if (!c.weights.empty()) c.weights.push_back(m_weights[i]);
        }
        if (c.valid()) {
            out = std::move(c);
            return true;
        }
    }
    std::vector<AcGePoint3d> fit = m_fit;
    if ((m_flags & kClosed) && fit.size() > 2 && !fit.front().isEqualTo(fit.back())) fit.push_back(fit.front());
    return interpolateCubic(fit, m_startTangent, m_endTangent, out);
}

template <class F>
Acad::ErrorStatus AcDbSpline::onCurve(F f) const {
    assertReadEnabled();
    Nurbs c;
    if (!curve(c)) return Acad::eNotApplicable;
    return f(c);
}

double AcDbSpline::defaultDeviation() const {
    AcDbExtents ext;
    for (const AcGePoint3d& p : m_control) ext.addPoint(p);
    for (const AcGePoint3d& p : m_fit) ext.addPoint(p);
    const double size = ext.minPoint().distanceTo(ext.maxPoint());
    return std::isfinite(size) && size > 0.0 ? size * 1e-5 : 1e-6;
}

void AcDbSpline::flatten(double deviation, std::vector<AcGePoint3d>& out) const {
    Nurbs c;
    if (curve(c)) {
        c.flatten(deviation, out);
        return;
    }
    const std::vector<AcGePoint3d>& pts = m_control.size() >= 2 ? m_control : m_fit;
    for (const AcGePoint3d& p : pts)
        if (finitePoint(p)) out.push_back(p);
}

bool AcDbSpline::isClosed() const {
    assertReadEnabled();
    if (m_flags & (kClosed | kPeriodic)) return true;
    Nurbs c;
    return curve(c) && c.at(c.startParam()).isEqualTo(c.at(c.endParam()));
}

bool AcDbSpline::isPeriodic() const { assertReadEnabled(); return (m_flags & kPeriodic) != 0; }

bool AcDbSpline::isPlanar() const {
    AcGePlane plane;
    AcDb::Planarity type;
    getPlane(plane, type);
    return type != AcDb::kNonPlanar;
}

Acad::ErrorStatus AcDbSpline::getPlane(AcGePlane& plane, AcDb::Planarity& type) const {
    assertReadEnabled();
    const std::vector<AcGePoint3d>& pts = m_control.empty() ? m_fit : m_control;
    if (pts.empty()) {
        type = AcDb::kNonPlanar;
        return Acad::eNotApplicable;
    }
    AcGeVector3d n = newellNormal(pts);
    if (n.isZeroLength() && !m_normal.isZeroLength()) n = m_normal;
    if (n.isZeroLength()) {
        // Every point on a line (or one point).
        AcGeVector3d dir = pts.back() - pts.front();
        plane.set(pts.front(), dir.isZeroLength() ? AcGeVector3d::kZAxis : dir.perpVector());
        type = AcDb::kLinear;
        return Acad::eOk;
    }
    n = n.normal();
    double size = 0.0, off = 0.0;
    for (const AcGePoint3d& p : pts) {
        size = std::max(size, p.distanceTo(pts.front()));
        off = std::max(off, std::fabs((p - pts.front()).dotProduct(n)));
    }
    plane.set(pts.front(), n);
    type = off <= tolerance(size) ? AcDb::kPlanar : AcDb::kNonPlanar;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getStartParam(double& param) const {
    return onCurve([&](const Nurbs& c) {
        param = c.startParam();
        return Acad::eOk;
    });
}

Acad::ErrorStatus AcDbSpline::getEndParam(double& param) const {
    return onCurve([&](const Nurbs& c) {
        param = c.endParam();
        return Acad::eOk;
    });
}

Acad::ErrorStatus AcDbSpline::getStartPoint(AcGePoint3d& p) const {
    return onCurve([&](const Nurbs& c) {
        p = c.at(c.startParam());
        return Acad::eOk;
    });
}

Acad::ErrorStatus AcDbSpline::getEndPoint(AcGePoint3d& p) const {
    return onCurve([&](const Nurbs& c) {
        p = c.at(c.endParam());
        return Acad::eOk;
    });
}

namespace {
bool inDomain(const Nurbs& c, double t) {
    const double tol = 1e-9 * std::max(1.0, c.endParam() - c.startParam());
    return std::isfinite(t) && t >= c.startParam() - tol && t <= c.endParam() + tol;
}
}  // namespace

Acad::ErrorStatus AcDbSpline::getPointAtParam(double param, AcGePoint3d& p) const {
    return onCurve([&](const Nurbs& c) {
        if (!inDomain(c, param)) return Acad::eInvalidInput;
        p = c.at(param);
        return Acad::eOk;
    });
}

Acad::ErrorStatus AcDbSpline::getParamAtPoint(const AcGePoint3d& p, double& param) const {
    return onCurve([&](const Nurbs& c) {
        const double t = closestParam(c, p);
        if (c.at(t).distanceTo(p) > tolerance(std::max(sizeOf(p), 1.0) + defaultDeviation() * 1e5))
            return Acad::eInvalidInput;
        param = t;
        return Acad::eOk;
    });
}

Acad::ErrorStatus AcDbSpline::getDistAtParam(double param, double& dist) const {
    return onCurve([&](const Nurbs& c) {
        if (!inDomain(c, param)) return Acad::eInvalidInput;
        dist = lengthTo(c, param);
        return Acad::eOk;
    });
}

Acad::ErrorStatus AcDbSpline::getParamAtDist(double dist, double& param) const {
    return onCurve([&](const Nurbs& c) {
        const double total = lengthTo(c, c.endParam());
        const double tol = tolerance(std::max(total, 1.0));
        if (!std::isfinite(dist) || dist < -tol || dist > total + tol) return Acad::eInvalidInput;
        double lo = c.startParam(), hi = c.endParam();
        for (int i = 0; i < 60 && hi - lo > 1e-15 * std::max(1.0, std::fabs(hi)); ++i) {
            const double mid = 0.5 * (lo + hi);
            (lengthTo(c, mid) < dist ? lo : hi) = mid;
        }
        param = 0.5 * (lo + hi);
        return Acad::eOk;
    });
}

Acad::ErrorStatus AcDbSpline::getFirstDeriv(double param, AcGeVector3d& d) const {
    return onCurve([&](const Nurbs& c) {
        if (!inDomain(c, param)) return Acad::eInvalidInput;
        d = c.deriv(param);
        return Acad::eOk;
    });
}

Acad::ErrorStatus AcDbSpline::getSecondDeriv(double param, AcGeVector3d& d) const {
    return onCurve([&](const Nurbs& c) {
        if (!inDomain(c, param)) return Acad::eInvalidInput;
        const double h = (c.endParam() - c.startParam()) * 1e-6;
        const double a = std::max(param - h, c.startParam()), b = std::min(param + h, c.endParam());
        d = (c.deriv(b) - c.deriv(a)) / (b - a);
        return Acad::eOk;
    });
}

Acad::ErrorStatus AcDbSpline::getClosestPointTo(const AcGePoint3d& given, AcGePoint3d& closest, bool) const {
    return onCurve([&](const Nurbs& c) {
        closest = c.at(closestParam(c, given));
        return Acad::eOk;
    });
}

Acad::ErrorStatus AcDbSpline::getArea(double& area) const {
    assertReadEnabled();
    std::vector<AcGePoint3d> pts;
    flatten(defaultDeviation(), pts);
    area = pts.size() < 3 ? 0.0 : 0.5 * newellNormal(pts).length();
    return Acad::eOk;
}

void AcDbSpline::getOutline(AcArray<AcGePoint3dArray>& paths, double deviation) const {
    assertReadEnabled();
    std::vector<AcGePoint3d> pts;
    flatten(deviation > 0.0 ? deviation : defaultDeviation(), pts);
    AcGePoint3dArray path;
    for (const AcGePoint3d& p : pts) path.append(p);
    if (!path.isEmpty()) paths.append(path);
}

// ---- entity ----

void AcDbSpline::draw(AcGiGeometry& g, double deviation) const {
    // The deviation is the world's; inside a scaled block the curve's own units are larger.
    const double scale = g.getModelToWorldTransform().scale();
    if (scale > 0.0 && std::isfinite(scale)) deviation /= scale;
    std::vector<AcGePoint3d> pts;
    flatten(deviation, pts);
    if (pts.size() >= 2) g.polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data());
}

Adesk::Boolean AcDbSpline::worldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    if (!mode || mode->regenAbort()) return Adesk::kTrue;
    const AcGePoint3d at = m_control.empty() ? (m_fit.empty() ? AcGePoint3d() : m_fit.front()) : m_control.front();
    draw(mode->geometry(), mode->deviation(0, at));
    return Adesk::kTrue;
}

void AcDbSpline::viewportDraw(AcGiViewportDraw* mode) {
    assertReadEnabled();
    if (!mode || mode->regenAbort()) return;
    const AcGePoint3d at = m_control.empty() ? (m_fit.empty() ? AcGePoint3d() : m_fit.front()) : m_control.front();
    draw(mode->geometry(), mode->deviation(0, at));
}

void AcDbSpline::list() const {
    assertReadEnabled();
    AcDbCurve::list();
    std::string props = std::string(isPlanar() ? "Planar" : "Non-Planar") +
                        (isRational() ? ", Rational" : ", Non-Rational") +
                        ((m_flags & kPeriodic) ? ", Periodic" : ", Non-Periodic");
    acutPrintf("%24s %s\n", "Properties:", props.c_str());
    acutPrintf("%24s %d\n", "Degree:", m_degree);
    acutPrintf("%24s %zu\n", "Control points:", m_control.size());
    for (size_t i = 0; i < m_control.size(); ++i) {
        listPoint("Control point,", m_control[i]);
        if (i < m_weights.size()) acutPrintf("%24s %g\n", "Weight:", m_weights[i]);
    }
    acutPrintf("%24s %zu\n", "Fit points:", m_fit.size());
    for (const AcGePoint3d& p : m_fit) listPoint("Fit point,", p);
    if (!m_startTangent.isZeroLength()) listVector("Start tangent", m_startTangent);
    if (!m_endTangent.isZeroLength()) listVector("End tangent", m_endTangent);
}

Acad::ErrorStatus AcDbSpline::getGripPoints(AcGePoint3dArray& grips, AcDbIntArray&, AcDbIntArray&) const {
    return getStretchPoints(grips);
}

Acad::ErrorStatus AcDbSpline::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    return moveStretchPointsAt(indices, offset);
}

Acad::ErrorStatus AcDbSpline::getStretchPoints(AcGePoint3dArray& points) const {
    assertReadEnabled();
    for (const AcGePoint3d& p : m_fit.empty() ? m_control : m_fit) points.append(p);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    const bool fit = !m_fit.empty();
    const size_t count = fit ? m_fit.size() : m_control.size();
    if (!validIndices(indices, static_cast<int>(count))) return Acad::eInvalidIndex;
    if (indices.isEmpty()) return Acad::eOk;
    assertWriteEnabled();
    std::vector<AcGePoint3d>& pts = fit ? m_fit : m_control;
    offsetPoints(pts.data(), static_cast<int>(count), indices, offset);
    if (fit) refit();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getOsnapPoints(AcDb::OsnapMode mode, int, const AcGePoint3d& pick, const AcGePoint3d&,
                                             const AcGeMatrix3d&, AcGePoint3dArray& points, AcDbIntArray&) const {
    assertReadEnabled();
    Nurbs c;
    if (!curve(c)) return Acad::eOk;
    if (mode == AcDb::kOsModeEnd) {
        points.append(c.at(c.startParam()));
        points.append(c.at(c.endParam()));
    } else if (mode == AcDb::kOsModeNear) {
        points.append(c.at(closestParam(c, pick)));
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::transformBy(const AcGeMatrix3d& xform) {
    const double det = linearDet(xform), s = xform.scale();
    if (!std::isfinite(det) || !(std::fabs(det) > 1e-12 * s * s * s)) return Acad::eInvalidInput;
    assertWriteEnabled();
    for (AcGePoint3d& p : m_control) p.transformBy(xform);
    for (AcGePoint3d& p : m_fit) p.transformBy(xform);
    m_startTangent = xform * m_startTangent;
    m_endTangent = xform * m_endTangent;
    if (!m_normal.isZeroLength()) {
        double unused = 0.0;
        transformExtrusion(xform, m_normal, unused);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const {
    assertReadEnabled();
    return transformedClone(this, xform, copy);
}

Acad::ErrorStatus AcDbSpline::explode(AcDbVoidPtrArray&) const {
    assertReadEnabled();
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbSpline::getGeomExtents(AcDbExtents& ext) const {
    assertReadEnabled();
    ext = AcDbExtents();
    std::vector<AcGePoint3d> pts;
    flatten(defaultDeviation(), pts);
    if (pts.empty()) return Acad::eInvalidExtents;
    for (const AcGePoint3d& p : pts) ext.addPoint(p);
    return Acad::eOk;
}

// ---- filing ----

Acad::ErrorStatus AcDbSpline::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileOutFiler::cast(filer)) {
        // A spline of fit points files them (scenario 2), any other its control points and
        // knots (scenario 1); the file holds one or the other.
        using namespace cadhost::db::dwg;
        DwgBitWriter& w = f->data();
        const bool byFit = !m_fit.empty();
        w.BL(byFit ? 2 : 1);
        w.BL(m_degree);
        if (byFit) {
            w.BD(m_fitTol);
            w.BD3(AcGePoint3d(m_startTangent.x, m_startTangent.y, m_startTangent.z));
            w.BD3(AcGePoint3d(m_endTangent.x, m_endTangent.y, m_endTangent.z));
            w.BL(static_cast<int32_t>(m_fit.size()));
            for (const AcGePoint3d& p : m_fit) w.BD3(p);
            return f->filerStatus();
        }
        const bool weighted = !m_weights.empty() && m_weights.size() == m_control.size();
        w.B((m_flags & 4) != 0);
        w.B((m_flags & 1) != 0);
        w.B((m_flags & 2) != 0);
        w.BD(m_knotTol);
        w.BD(m_controlTol);
        w.BL(static_cast<int32_t>(m_knots.size()));
        w.BL(static_cast<int32_t>(m_control.size()));
        w.B(weighted);
        for (double k : m_knots) w.BD(k);
        for (size_t i = 0; i < m_control.size(); ++i) {
            w.BD3(m_control[i]);
            if (weighted) w.BD(m_weights[i]);
        }
        return f->filerStatus();
    }
    filer->writeInt32(m_flags);
    filer->writeInt32(m_degree);
    filer->writeDouble(m_knotTol);
    filer->writeDouble(m_controlTol);
    filer->writeDouble(m_fitTol);
    filer->writeVector3d(m_startTangent);
    filer->writeVector3d(m_endTangent);
    filer->writeVector3d(m_normal);
    filer->writeUInt32(static_cast<Adesk::UInt32>(m_knots.size()));
    for (double k : m_knots) filer->writeDouble(k);
    filer->writeUInt32(static_cast<Adesk::UInt32>(m_weights.size()));
    for (double w : m_weights) filer->writeDouble(w);
    filer->writeUInt32(static_cast<Adesk::UInt32>(m_control.size()));
    for (const AcGePoint3d& p : m_control) filer->writePoint3d(p);
    filer->writeUInt32(static_cast<Adesk::UInt32>(m_fit.size()));
    for (const AcGePoint3d& p : m_fit) filer->writePoint3d(p);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSpline::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileFiler::cast(filer)) {
        using namespace cadhost::db::dwg;
        DwgBitReader& r = f->data();
        // Scenario 1 gives the control points and knots, 2 the fit points and end tangents.
        const int32_t scenario = r.BL();
        const int32_t degree = r.BL();
        int flags = 0;
        double tol[3] = {1e-10, 1e-10, 1e-10};  // knots, control points, fit points
        AcGeVector3d st(0, 0, 0), et(0, 0, 0);
        int64_t knotCount = 0, controlCount = 0, fitCount = 0;
        bool weighted = false;
        if (scenario == 2) {
            tol[2] = r.BD();
            st = r.BD3().asVector();
            et = r.BD3().asVector();
            fitCount = r.BL();
        } else if (scenario == 1) {
            if (r.B()) flags |= 4;  // rational
            if (r.B()) flags |= 1;  // closed
            if (r.B()) flags |= 2;  // periodic
            tol[0] = r.BD();
            tol[1] = r.BD();
            knotCount = r.BL();
            controlCount = r.BL();
            weighted = r.B();
        } else if (r.ok()) {
            return rejectRecord(*f);
        }
        if (!countFits(r, knotCount, 2) || knotCount > int64_t(kMaxItems) ||
            !countFits(r, controlCount, weighted ? 8 : 6) || controlCount > int64_t(kMaxItems) ||
            !countFits(r, fitCount, 6) || fitCount > int64_t(kMaxItems))
            return f->filerStatus();
        std::vector<double> knots(static_cast<size_t>(knotCount)), weights;
        std::vector<AcGePoint3d> control(static_cast<size_t>(controlCount)), fit(static_cast<size_t>(fitCount));
        for (double& k : knots) k = r.BD();
        if (weighted) weights.resize(control.size());
        for (size_t i = 0; i < control.size(); ++i) {
            control[i] = r.BD3();
            if (weighted) weights[i] = r.BD();
        }
        for (AcGePoint3d& p : fit) p = r.BD3();
        if (f->filerStatus() != Acad::eOk) return f->filerStatus();
        setFromFile(flags, degree, tol, st, et, AcGeVector3d(0, 0, 0), std::move(knots), std::move(weights),
                    std::move(control), std::move(fit));
        return f->filerStatus();
    }
    Adesk::Int32 flags = 0, degree = 0;
    double tol[3] = {0, 0, 0};
    AcGeVector3d st, et, n;
    filer->readInt32(&flags);
    filer->readInt32(&degree);
    for (double& t : tol) filer->readDouble(&t);
    filer->readVector3d(&st);
    filer->readVector3d(&et);
    filer->readVector3d(&n);
    // Lists of a count each; a damaged count ends the read before anything is kept.
    auto readList = [&](auto& list, auto readOne) {
        Adesk::UInt32 count = 0;
        filer->readUInt32(&count);
        if (filer->filerStatus() != Acad::eOk || count > kMaxItems) return false;
        for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) list.push_back(readOne());
        return filer->filerStatus() == Acad::eOk;
    };
    auto real = [&] {
        double v = 0.0;
        filer->readDouble(&v);
        return v;
    };
    auto point = [&] {
        AcGePoint3d p;
        filer->readPoint3d(&p);
        return p;
    };
    std::vector<double> knots, weights;
    std::vector<AcGePoint3d> control, fit;
    if (!readList(knots, real) || !readList(weights, real) || !readList(control, point) || !readList(fit, point))
        return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : Acad::eInvalidInput;
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_flags = flags;
    m_degree = degree;
    m_knotTol = tol[0];
    m_controlTol = tol[1];
    m_fitTol = tol[2];
    m_startTangent = finiteVector(st) ? st : AcGeVector3d(0, 0, 0);
    m_endTangent = finiteVector(et) ? et : AcGeVector3d(0, 0, 0);
    m_normal = finiteVector(n) ? n : AcGeVector3d(0, 0, 0);
    m_knots = std::move(knots);
    m_weights = std::move(weights);
    m_control = std::move(control);
    m_fit = std::move(fit);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer); es != Acad::eOk) return es;
    filer->writeSubclass("AcDbSpline");
    if (!m_normal.isZeroLength()) filer->writeVector3d(210, m_normal);
    filer->writeInt16(70, static_cast<Adesk::Int16>(m_flags));
    filer->writeInt16(71, static_cast<Adesk::Int16>(m_degree));
    filer->writeInt16(72, static_cast<Adesk::Int16>(m_knots.size()));
    filer->writeInt16(73, static_cast<Adesk::Int16>(m_control.size()));
    filer->writeInt16(74, static_cast<Adesk::Int16>(m_fit.size()));
    filer->writeDouble(42, m_knotTol);
    filer->writeDouble(43, m_controlTol);
    if (!m_fit.empty() || writesDefaults(filer)) filer->writeDouble(44, m_fitTol);
    if (!m_startTangent.isZeroLength()) filer->writeVector3d(12, m_startTangent);
    if (!m_endTangent.isZeroLength()) filer->writeVector3d(13, m_endTangent);
    for (double k : m_knots) filer->writeDouble(40, k);
    for (double w : m_weights) filer->writeDouble(41, w);
    for (const AcGePoint3d& p : m_control) filer->writePoint3d(10, p);
    for (const AcGePoint3d& p : m_fit) filer->writePoint3d(11, p);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSpline::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer); es != Acad::eOk) return es;
    filer->atSubclassData("AcDbSpline");
    int flags = 0, degree = 3;
    double tol[3] = {1e-10, 1e-10, 1e-10};
    AcGeVector3d st(0, 0, 0), et(0, 0, 0), n(0, 0, 0);
    std::vector<double> knots, weights;
    std::vector<AcGePoint3d> control, fit;
    resbuf rb;
    Acad::ErrorStatus es = Acad::eOk;
    while (nextDxfGroup(filer, rb, es, kMarkers)) {
        switch (rb.restype) {
        case 70: flags = cadhost::ent::groupInt(rb); break;
        case 71: degree = cadhost::ent::groupInt(rb); break;
        case 42: case 43: case 44: tol[rb.restype - 42] = cadhost::ent::groupReal(rb); break;
        case 12: st = cadhost::ent::groupVector(rb); break;
        case 13: et = cadhost::ent::groupVector(rb); break;
        case 210: n = cadhost::ent::groupVector(rb); break;
        case 40: if (knots.size() < kMaxItems) knots.push_back(cadhost::ent::groupReal(rb)); break;
        case 41: if (weights.size() < kMaxItems) weights.push_back(cadhost::ent::groupReal(rb)); break;
        case 10: if (control.size() < kMaxItems) control.push_back(cadhost::ent::groupPoint(rb)); break;
        case 11: if (fit.size() < kMaxItems) fit.push_back(cadhost::ent::groupPoint(rb)); break;
        default: break;  // 72, 73, 74: the counts, told by the lists themselves
        }
    }
    if (es != Acad::eOk) return es;
    setFromFile(flags, degree, tol, st, et, n, std::move(knots), std::move(weights), std::move(control), std::move(fit));
    return filer->filerStatus();
}

void AcDbSpline::setFromFile(int flags, int degree, const double (&tol)[3], const AcGeVector3d& st,
                             const AcGeVector3d& et, const AcGeVector3d& n, std::vector<double>&& knots,
                             std::vector<double>&& weights, std::vector<AcGePoint3d>&& control,
                             std::vector<AcGePoint3d>&& fit) {
    m_flags = flags;
    m_degree = degree;
    m_knotTol = std::isfinite(tol[0]) ? tol[0] : 1e-10;
    m_controlTol = std::isfinite(tol[1]) ? tol[1] : 1e-10;
    m_fitTol = std::isfinite(tol[2]) ? tol[2] : 1e-10;
    m_startTangent = finiteVector(st) ? st : AcGeVector3d(0, 0, 0);
    m_endTangent = finiteVector(et) ? et : AcGeVector3d(0, 0, 0);
    m_normal = finiteVector(n) ? n : AcGeVector3d(0, 0, 0);
    m_knots = std::move(knots);
    m_weights = std::move(weights);
    m_control = std::move(control);
    m_fit = std::move(fit);
}
