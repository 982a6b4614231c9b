// Hatch geometry: islands by style, pattern lines clipped to the loops, transformations and
// extents.
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include "db/core/extents.h"
#include "db/entities/hatch.h"
#include "db/entities/hatchfill.h"
#include "db/entities/hatchpatterns.h"
#include "gi/recorder.h"

using cadhost::hatch::Polygon;

namespace {

AcDbHatch::Loop square(double half, double cx = 0, double cy = 0) {
    AcDbHatch::Loop l;
    l.flags = AcDbHatch::kExternal;
    const double x[] = {-1, 1, 1, -1}, y[] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        AcDbHatch::Edge e;
        e.a = AcGePoint2d(cx + half * x[i], cy + half * y[i]);
        e.b = AcGePoint2d(cx + half * x[(i + 1) % 4], cy + half * y[(i + 1) % 4]);
        l.edges.push_back(e);
    }
    return l;
}

// A half disk right of the Y axis (arc from -90 to 90 degrees), closed by a line; and a
// polyline loop with a bulge.
void addCurvedLoops(AcDbHatch& h, bool clockwise) {
    AcDbHatch::Loop d;
    AcDbHatch::Edge arc;
    arc.type = AcDbHatch::kCirArc;
    arc.a = AcGePoint2d(10, 0);
    arc.radius = 4;
    arc.ccw = !clockwise;
    // Clockwise arcs keep their angles measured clockwise: the same numbers, walked back.
    arc.startAngle = 270;
    arc.endAngle = 90;
    d.edges.push_back(arc);
    AcDbHatch::Edge line;
    line.a = AcGePoint2d(10, 4);
    line.b = AcGePoint2d(10, -4);
    d.edges.push_back(line);
    ASSERT_EQ(h.appendLoop(d), Acad::eOk);
    AcDbHatch::Loop p;
    p.flags = AcDbHatch::kPolyline;
    p.hasBulge = true;
    p.vertices = {{AcGePoint2d(0, 0), 0.0}, {AcGePoint2d(4, 0), 1.0}, {AcGePoint2d(4, 4), 0.0}, {AcGePoint2d(0, 4), 0.0}};
    ASSERT_EQ(h.appendLoop(p), Acad::eOk);
}

double totalLength(const std::vector<Polygon>& loops, const std::vector<AcDbHatch::PatternLine>& lines,
                   size_t* count = nullptr) {
    double len = 0;
    size_t n = 0;
    EXPECT_TRUE(cadhost::hatch::patternSegments(loops, lines, 100000, 1000000,
                                                [&](const AcGePoint2d& a, const AcGePoint2d& b) {
                                                    len += (b - a).length();
                                                    ++n;
                                                }));
    if (count) *count = n;
    return len;
}

bool near(const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) < 1e-6; }

}  // namespace

TEST(HatchGeometry, IslandsFollowTheStyle) {
    AcDbHatch h;
    for (double half : {30.0, 20.0, 10.0}) ASSERT_EQ(h.appendLoop(square(half)), Acad::eOk);
    ASSERT_EQ(h.appendLoop(square(2, 50, 50)), Acad::eOk);  // a second outer area
    EXPECT_EQ(h.fillLoops(0.01).size(), 4u);
    ASSERT_EQ(h.setHatchStyle(AcDbHatch::kOuter), Acad::eOk);
    EXPECT_EQ(h.fillLoops(0.01).size(), 3u);
    ASSERT_EQ(h.setHatchStyle(AcDbHatch::kIgnore), Acad::eOk);
    EXPECT_EQ(h.fillLoops(0.01).size(), 2u);
    // The bridged polygon fills the rings alike under both fill rules: loops turn by depth.
    ASSERT_EQ(h.setHatchStyle(AcDbHatch::kNormal), Acad::eOk);
    const Polygon bridged = cadhost::hatch::bridgedPolygon(h.fillLoops(0.01));
    // Signed area: 60^2 - 40^2 + 20^2 + 4^2 (the bridges add nothing).
    EXPECT_NEAR(cadhost::hatch::signedArea(bridged), 3600.0 - 1600.0 + 400.0 + 16.0, 1e-6);
    // Thousands of loops are not sorted pair by pair: all of them are drawn.
    AcDbHatch many;
    ASSERT_EQ(many.setHatchStyle(AcDbHatch::kIgnore), Acad::eOk);
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(many.appendLoop(square(0.5 + (i % 7) * 0.01)), Acad::eOk);
    EXPECT_EQ(many.fillLoops(0.01).size(), 20000u);
}

TEST(HatchGeometry, PatternLinesStopAtTheLoopsAndIslands) {
    const std::vector<Polygon> loops = {cadhost::hatch::flattenLoop(square(3), 0.01),
                                        cadhost::hatch::flattenLoop(square(1), 0.01)};
    AcDbHatch::PatternLine line;  // half-way between corners: no line runs through one
    line.base = AcGePoint2d(0.5, 0.5);
    line.offset = AcGeVector2d(0, 1);
    size_t count = 0;
    // Lines at y = -2.5 .. 2.5 across 6 units, two of them broken by the 2-unit hole.
    EXPECT_NEAR(totalLength(loops, {line}, &count), 6 * 6 - 2 * 2, 1e-9);
    EXPECT_EQ(count, 8u);
    // Dashes of 1 with gaps of 1 from the base point: 3 of each whole line, 2 of each broken
    // one; angle 90 draws the same across.
    line.dashes = {1.0, -1.0};
    EXPECT_NEAR(totalLength(loops, {line}), 4 * 3 + 2 * 2, 1e-9);
    line.angle = 90;
    line.offset = AcGeVector2d(-1, 0);
    line.dashes.clear();
    EXPECT_NEAR(totalLength(loops, {line}), 6 * 6 - 2 * 2, 1e-9);
    // Lines too dense to draw are refused at once, not drawn one by one.
    line.offset = AcGeVector2d(-1e-9, 0);
    const std::vector<Polygon> huge = {cadhost::hatch::flattenLoop(square(1e6), 1)};
    size_t drawn = 0;
    EXPECT_FALSE(cadhost::hatch::patternSegments(huge, {line}, 20000, 400000,
                                                 [&](const AcGePoint2d&, const AcGePoint2d&) { ++drawn; }));
    EXPECT_EQ(drawn, 0u);
    // Dashes too short for the budget are drawn as whole lines.
    line.offset = AcGeVector2d(-1, 0);
    line.dashes = {1e-9, -1e-9};
    size_t pieces = 0;
    EXPECT_TRUE(cadhost::hatch::patternSegments(loops, {line}, 20000, 1000,
                                                [&](const AcGePoint2d&, const AcGePoint2d&) { ++pieces; }));
    EXPECT_EQ(pieces, 8u);

    // Far from the pattern's base a dash no longer moves along the line: the work stays bounded,
    // and line numbers beyond exact integers are refused.
    line.angle = 0;
    line.base = AcGePoint2d(0, 0);
    line.offset = AcGeVector2d(0, 0.25);
    line.dashes = {0.5, -0.25};
    Polygon far;
    for (AcGePoint2d p : {AcGePoint2d(1e17, 0), AcGePoint2d(1e17 + 64, 0), AcGePoint2d(1e17 + 64, 1), AcGePoint2d(1e17, 1)})
        far.push_back(p);
    size_t farPieces = 0;
    cadhost::hatch::patternSegments({far}, {line}, 20000, 400000,
                                    [&](const AcGePoint2d&, const AcGePoint2d&) { ++farPieces; });
    EXPECT_LT(farPieces, 1000u);
    line.angle = 90;
    line.offset = AcGeVector2d(-1e-3, 0);
    EXPECT_FALSE(cadhost::hatch::patternSegments({far}, {line}, 20000, 400000,
                                                 [&](const AcGePoint2d&, const AcGePoint2d&) {}));
}

TEST(HatchGeometry, ArcsOfBothDirectionsAndBulgesAreWhereTheyBelong) {
    for (bool clockwise : {false, true}) {
        AcDbHatch h;
        addCurvedLoops(h, clockwise);
        AcDbExtents ext;
        ASSERT_EQ(h.getGeomExtents(ext), Acad::eOk);
        // The half disk reaches x = 14; the bulged side of the polyline bulges to x = 6.
        EXPECT_NEAR(ext.maxPoint().x, 14.0, 1e-9);
        EXPECT_NEAR(ext.minPoint().y, -4.0, 1e-9);
        const std::vector<Polygon> loops = h.fillLoops(1e-4);
        ASSERT_EQ(loops.size(), 2u);
        EXPECT_NEAR(std::fabs(cadhost::hatch::signedArea(loops[0])), std::numbers::pi * 8, 1e-2);
        EXPECT_NEAR(std::fabs(cadhost::hatch::signedArea(loops[1])), 16 + std::numbers::pi * 2, 1e-2);
    }
}

TEST(HatchGeometry, TransformationsMoveLoopsPatternsAndSeeds) {
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0)));
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis, AcGePoint3d(1, 2, 0));
    const AcGeMatrix3d scale = AcGeMatrix3d::scaling(2.0, AcGePoint3d(0, 0, 0));
    for (const AcGeMatrix3d& m : {mirror, turn, scale}) {
        for (bool clockwise : {false, true}) {
            AcDbHatch h;
            addCurvedLoops(h, clockwise);
            AcDbHatch::PatternLine line;
            line.angle = 30;
            line.offset = AcGeVector2d(-0.5, 0.8660254037844386);
            line.dashes = {0.5, -0.25};
            ASSERT_EQ(h.setPattern(AcDbHatch::kPreDefined, "LINES"), Acad::eOk);
            ASSERT_EQ(h.setPatternLines({line}), Acad::eOk);
            h.setSeedPoints({AcGePoint2d(11, 0)});
            AcDbExtents before;
            ASSERT_EQ(h.getGeomExtents(before), Acad::eOk);
            const std::vector<Polygon> loopsBefore = h.fillLoops(1e-4);
            const double lengthBefore = totalLength(loopsBefore, h.patternLines());
            ASSERT_EQ(h.transformBy(m), Acad::eOk);
            AcDbExtents after;
            ASSERT_EQ(h.getGeomExtents(after), Acad::eOk);
            AcDbExtents expected = before;
            expected.transformBy(m);
            EXPECT_TRUE(near(after.minPoint(), expected.minPoint()) && near(after.maxPoint(), expected.maxPoint()))
                << "clockwise " << clockwise;
            // Areas scale with the square of the scale, pattern lengths with it (dashes kept).
            const double k = m.scale();
            const std::vector<Polygon> loopsAfter = h.fillLoops(1e-4);
            ASSERT_EQ(loopsAfter.size(), 2u);
            for (size_t i = 0; i < 2; ++i)
                EXPECT_NEAR(std::fabs(cadhost::hatch::signedArea(loopsAfter[i])),
                            std::fabs(cadhost::hatch::signedArea(loopsBefore[i])) * k * k, 1e-2);
            EXPECT_NEAR(totalLength(loopsAfter, h.patternLines()), lengthBefore * k, lengthBefore * k * 0.02);
            const AcGePoint2d seed = h.seedPoints()[0];
            AcGePoint3d seedWorld = m * AcGePoint3d(11, 0, 0);
            EXPECT_TRUE(near(AcGePoint3d(seed.x, seed.y, 0), AcGePoint3d(seedWorld.x, seedWorld.y, 0)) ||
                        !h.normal().isEqualTo(AcGeVector3d::kZAxis));
        }
    }
}

TEST(HatchGeometry, NonUniformScalingOnlyForStraightSolidLoops) {
    AcGeMatrix3d stretch;
    stretch.entry[0][0] = 3.0;
    AcDbHatch curved;
    addCurvedLoops(curved, false);
    EXPECT_EQ(curved.transformBy(stretch), Acad::eCannotScaleNonUniformly);
    AcDbHatch straight;
    ASSERT_EQ(straight.appendLoop(square(1)), Acad::eOk);
    ASSERT_EQ(straight.transformBy(stretch), Acad::eOk);
    AcDbExtents ext;
    ASSERT_EQ(straight.getGeomExtents(ext), Acad::eOk);
    EXPECT_TRUE(near(ext.maxPoint(), AcGePoint3d(3, 1, 0)));
}

// A hatch naming a predefined pattern without its lines draws that pattern's line families at
// its angle and scale (millimetres for a metric drawing, inches otherwise); an unknown name
// draws nothing, and a moved hatch takes the lines along.
TEST(HatchGeometry, NamedPatternsWithoutLinesDrawThePredefinedFamilies) {
    std::vector<AcDbHatch::PatternLine> lines;
    ASSERT_TRUE(cadhost::hatch::predefinedPattern("ansi37", 0.0, 2.0, true, lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[1].angle, 135.0);
    EXPECT_NEAR(lines[0].offset.length(), 2 * 3.175, 1e-12);
    EXPECT_NEAR(lines[0].offset.x, -2 * 3.175 * std::sqrt(0.5), 1e-12);  // across the 45-degree lines
    ASSERT_TRUE(cadhost::hatch::predefinedPattern("ANSI33", std::numbers::pi / 6, 1.0, false, lines));
    EXPECT_DOUBLE_EQ(lines[1].angle, 75.0);
    EXPECT_NEAR(lines[1].base.x, 0.176776695 * std::cos(std::numbers::pi / 6), 1e-9);
    EXPECT_EQ(lines[1].dashes, (std::vector<double>{.125, -.0625}));
    EXPECT_FALSE(cadhost::hatch::predefinedPattern("NOSUCH", 0.0, 1.0, true, lines));
    EXPECT_FALSE(cadhost::hatch::predefinedPattern("ANSI31", 0.0, 0.0, true, lines));

    AcDbHatch h;
    ASSERT_EQ(h.setPattern(AcDbHatch::kPreDefined, "ANSI31"), Acad::eOk);
    ASSERT_EQ(h.appendLoop(square(10)), Acad::eOk);
    AcGiRecordingDraw rec;
    EXPECT_TRUE(rec.draw(&h));
    const std::vector<const AcGiPrimitive*> segments = rec.primitives(AcGiPrimitiveType::kPolyline);
    // 45-degree lines 3.175 apart across a square of 20: the diagonal span over the spacing.
    EXPECT_NEAR(static_cast<double>(segments.size()), 20 * std::sqrt(2.0) / 3.175, 1.0);
    for (const AcGiPrimitive* s : segments) {
        const AcGeVector3d d = s->points[1] - s->points[0];
        EXPECT_NEAR(std::fabs(d.x), std::fabs(d.y), 1e-9);
    }
    EXPECT_TRUE(h.patternLines().empty());  // drawing does not change what is kept
    ASSERT_EQ(h.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0))), Acad::eOk);
    ASSERT_EQ(h.patternLines().size(), 1u);
    EXPECT_NEAR(h.patternLines()[0].base.x, 1.0, 1e-12);

    AcDbHatch unknown;
    ASSERT_EQ(unknown.setPattern(AcDbHatch::kPreDefined, "NOSUCH"), Acad::eOk);
    ASSERT_EQ(unknown.appendLoop(square(10)), Acad::eOk);
    rec.clear();
    EXPECT_TRUE(rec.draw(&unknown));
    EXPECT_EQ(rec.count(AcGiPrimitiveType::kPolyline), 0u);
}
