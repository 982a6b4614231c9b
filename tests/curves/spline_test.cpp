// Splines: evaluation, interpolation through fit points, flattening, filing and transformation.
#include <memory>
#include "curves_fixture.h"
#include "filing_helpers.h"
#include "db/entities/spline.h"
#include "gi/recorder.h"

namespace {
const double kHalfRoot2 = 0.7071067811865476;

// A quarter of the unit circle: degree 2, rational.
AcDbSpline quarterCircle() {
    return AcDbSpline(2, AcGePoint3dArray{AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(0, 1, 0)},
                      AcGeDoubleArray{0, 0, 0, 1, 1, 1}, AcGeDoubleArray{1, kHalfRoot2, 1});
}

AcDbSpline throughPoints() {
    return AcDbSpline(AcGePoint3dArray{AcGePoint3d(0, 0, 0), AcGePoint3d(2, 3, 0), AcGePoint3d(5, 1, 0),
                                       AcGePoint3d(7, 4, 0), AcGePoint3d(9, 0, 0)},
                      AcGeVector3d(0, 1, 0), AcGeVector3d(1, -1, 0));
}

double distanceToCurve(const AcDbSpline& s, const AcGePoint3d& p) {
    AcGePoint3d c;
    EXPECT_EQ(s.getClosestPointTo(p, c), Acad::eOk);
    return c.distanceTo(p);
}

void expectSameSpline(const AcDbSpline& a, const AcDbSpline& b) {
    int da, db;
    bool ra, rb, ca, cb, pa, pb;
    AcGePoint3dArray cpa, cpb;
    AcGeDoubleArray ka, kb, wa, wb;
    a.getNurbsData(da, ra, ca, pa, cpa, ka, wa);
    b.getNurbsData(db, rb, cb, pb, cpb, kb, wb);
    EXPECT_EQ(da, db);
    EXPECT_EQ(ra, rb);
    EXPECT_EQ(a.flags(), b.flags());
    ASSERT_EQ(cpa.length(), cpb.length());
    ASSERT_EQ(ka.length(), kb.length());
    ASSERT_EQ(wa.length(), wb.length());
    for (int i = 0; i < cpa.length(); ++i) expectPoint(cpa[i], cpb[i], 1e-12);
    for (int i = 0; i < ka.length(); ++i) EXPECT_NEAR(ka[i], kb[i], 1e-12);
    for (int i = 0; i < wa.length(); ++i) EXPECT_NEAR(wa[i], wb[i], 1e-12);
    ASSERT_EQ(a.numFitPoints(), b.numFitPoints());
    for (int i = 0; i < a.numFitPoints(); ++i) {
        AcGePoint3d p, q;
        a.getFitPointAt(i, p);
        b.getFitPointAt(i, q);
        expectPoint(p, q, 1e-12);
    }
}
}  // namespace

TEST(Spline, RationalQuarterCircleIsExact) {
    const AcDbSpline s = quarterCircle();
    AcGePoint3d mid, start, end;
    ASSERT_EQ(s.getPointAtParam(0.5, mid), Acad::eOk);
    expectPoint(mid, AcGePoint3d(kHalfRoot2, kHalfRoot2, 0), 1e-12);
    s.getStartPoint(start);
    s.getEndPoint(end);
    expectPoint(start, AcGePoint3d(1, 0, 0));
    expectPoint(end, AcGePoint3d(0, 1, 0));
    AcGeVector3d d;
    ASSERT_EQ(s.getFirstDeriv(0.25, d), Acad::eOk);
    AcGePoint3d at;
    s.getPointAtParam(0.25, at);
    EXPECT_NEAR(d.dotProduct(at - AcGePoint3d::kOrigin), 0.0, 1e-12);  // tangent to the circle
    double length = 0.0;
    ASSERT_EQ(s.getDistAtParam(1.0, length), Acad::eOk);
    EXPECT_NEAR(length, kPi / 2, 1e-6);
    double param = 0.0;
    ASSERT_EQ(s.getParamAtDist(kPi / 4, param), Acad::eOk);
    EXPECT_NEAR(param, 0.5, 1e-6);
    EXPECT_EQ(s.getPointAtParam(1.5, at), Acad::eInvalidInput);
    EXPECT_FALSE(s.isClosed());
}

// Drawn as chords that stay within the deviation asked, and no finer than needed.
TEST(Spline, FlatteningKeepsToTheDeviation) {
    AcDbSpline s = quarterCircle();
    for (double deviation : {1e-2, 1e-4}) {
        AcGiRecordingDraw rec;
        rec.setDeviation(deviation);
        EXPECT_TRUE(rec.draw(&s));
        ASSERT_EQ(rec.count(AcGiPrimitiveType::kPolyline), 1u);
        const std::vector<AcGePoint3d>& pts = rec.first(AcGiPrimitiveType::kPolyline)->points;
        for (size_t i = 1; i < pts.size(); ++i) {
            const AcGePoint3d m = pts[i - 1] + (pts[i] - pts[i - 1]) * 0.5;
            EXPECT_LE(1.0 - (m - AcGePoint3d::kOrigin).length(), deviation * 1.01);
            EXPECT_NEAR((pts[i] - AcGePoint3d::kOrigin).length(), 1.0, 1e-12);
        }
        // A chord of angle a sags by 1 - cos(a / 2): the fewest chords within the deviation.
        const double fewest = (kPi / 2) / (2 * std::acos(1 - deviation));
        EXPECT_LE(static_cast<double>(pts.size() - 1), 4 * std::ceil(fewest));
    }
}

// Fit points only: the cubic through them, leaving along the given tangents.
TEST(Spline, FitPointsMakeAnInterpolatingCubic) {
    const AcDbSpline s = throughPoints();
    for (int i = 0; i < s.numFitPoints(); ++i) {
        AcGePoint3d p;
        s.getFitPointAt(i, p);
        EXPECT_LT(distanceToCurve(s, p), 1e-9) << i;
    }
    AcGeVector3d d;
    double start = 0, end = 0;
    s.getStartParam(start);
    s.getEndParam(end);
    s.getFirstDeriv(start, d);
    EXPECT_NEAR(d.normal().y, 1.0, 1e-12);
    s.getFirstDeriv(end, d);
    expectVector(d.normal(), AcGeVector3d(1, -1, 0).normal(), 1e-12);

    // Without tangents the ends leave as the neighbouring chords suggest (Akima's weighting),
    // as other readers draw them.
    AcDbSpline estimated(AcGePoint3dArray{AcGePoint3d(0, 60, 0), AcGePoint3d(20, 80, 0), AcGePoint3d(50, 55, 0),
                                          AcGePoint3d(80, 75, 0)});
    estimated.getStartParam(start);
    estimated.getEndParam(end);
    estimated.getFirstDeriv(start, d);
    expectVector(d.normal(), AcGeVector3d(34.41061557001319, 97.49674411503725, 0).normal(), 1e-9);
    estimated.getFirstDeriv(end, d);
    expectVector(d.normal(), AcGeVector3d(0.5773502691896258, 0.816496580927726, 0), 1e-3);
    // Two points make a straight piece.
    AcDbSpline two(AcGePoint3dArray{AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0)});
    double length = 0;
    two.getEndParam(end);
    two.getDistAtParam(end, length);
    EXPECT_NEAR(length, 4.0, 1e-9);
}

// A file with fit points and no control data draws the curve through them.
TEST(Spline, FitDataOnlyFromAFile) {
    AcDbDxfMemoryFiler mem;
    mem.writeSubclass("AcDbEntity");
    mem.writeString(8, "0");
    mem.writeSubclass("AcDbSpline");
    mem.writeInt16(70, 8);
    mem.writeInt16(71, 3);
    mem.writeInt16(74, 3);
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(5, 5, 0), AcGePoint3d(10, 0, 0)})
        mem.writePoint3d(11, p);
    mem.rewind();
    AcDbSpline s;
    ASSERT_EQ(s.dxfInFields(&mem), Acad::eOk);
    EXPECT_EQ(s.numControlPoints(), 0);
    EXPECT_LT(distanceToCurve(s, AcGePoint3d(5, 5, 0)), 1e-9);
    AcDbExtents ext;
    ASSERT_EQ(s.getGeomExtents(ext), Acad::eOk);
    EXPECT_NEAR(ext.maxPoint().y, 5.0, 1e-3);  // the curve's top, above no control point
    AcGiRecordingDraw rec;
    EXPECT_TRUE(rec.draw(&s));
    EXPECT_EQ(rec.count(AcGiPrimitiveType::kPolyline), 1u);
}

// Data that describe no curve are drawn as their points joined, and read without harm.
TEST(Spline, BrokenControlDataDrawTheControlPolygon) {
    AcDbSpline s(3, AcGePoint3dArray{AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(2, 0, 0)},
                 AcGeDoubleArray{0, 1});
    AcGiRecordingDraw rec;
    EXPECT_TRUE(rec.draw(&s));
    ASSERT_EQ(rec.count(AcGiPrimitiveType::kPolyline), 1u);
    EXPECT_EQ(rec.first(AcGiPrimitiveType::kPolyline)->points.size(), 3u);
    double p = 0;
    EXPECT_EQ(s.getStartParam(p), Acad::eNotApplicable);
    AcGePoint3dArray pts;
    AcGeDoubleArray knots{0, 0, 1, 1}, weights{1, -1};
    EXPECT_EQ(s.setNurbsData(1, true, false, false, AcGePoint3dArray{AcGePoint3d(), AcGePoint3d(1, 0, 0)}, knots,
                             weights),
              Acad::eInvalidInput);
}

TEST(Spline, FilesEveryGroup) {
    AcDbSpline fitted = throughPoints();
    AcDbSpline rational = quarterCircle();
    for (AcDbSpline* s : {&fitted, &rational}) {
        AcDbDxfMemoryFiler mem;
        const auto back = dxfCopy(*s, mem);
        expectSameSpline(*back, *s);
        AcGePoint3dArray fit;
        AcGeVector3d st, et, st2, et2;
        double tol, tol2;
        s->getFitData(fit, st, et, tol);
        back->getFitData(fit, st2, et2, tol2);
        expectVector(st2, st, 0.0);
        expectVector(et2, et, 0.0);

        expectSameSpline(*dwgCopy(*s), *s);
    }
}

// A mirrored spline is the mirror image of the original at every parameter.
TEST(Spline, MirrorAndGrips) {
    AcDbSpline s = throughPoints();
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0));
    AcDbEntity* copy = nullptr;
    ASSERT_EQ(s.getTransformedCopy(mirror, copy), Acad::eOk);
    std::unique_ptr<AcDbSpline> m(AcDbSpline::cast(copy));
    ASSERT_TRUE(m);
    double end = 0;
    s.getEndParam(end);
    for (double t = 0; t <= end; t += end / 7) {
        AcGePoint3d a, b;
        s.getPointAtParam(t, a);
        m->getPointAtParam(t, b);
        expectPoint(b, AcGePoint3d(-a.x, a.y, a.z), 1e-9);
    }
    // Grips are the fit points; moving one moves the curve through the new place.
    AcGePoint3dArray grips;
    AcDbIntArray modes, ids;
    ASSERT_EQ(s.getGripPoints(grips, modes, ids), Acad::eOk);
    ASSERT_EQ(grips.length(), 5);
    ASSERT_EQ(s.moveGripPointsAt(AcDbIntArray{2}, AcGeVector3d(0, 3, 0)), Acad::eOk);
    EXPECT_LT(distanceToCurve(s, AcGePoint3d(5, 4, 0)), 1e-9);
    // A spline with control points only grips those.
    AcDbSpline q = quarterCircle();
    grips.setLogicalLength(0);
    q.getGripPoints(grips, modes, ids);
    EXPECT_EQ(grips.length(), 3);
    AcDbVoidPtrArray none;
    EXPECT_EQ(q.explode(none), Acad::eNotApplicable);
}
