// Linetype patterns laid along strokes, and point symbols: the dasher on its own, and entities
// of a database recorded the way the outputs record them.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <numbers>
#include <vector>
#include "db/entities/blockref.h"
#include "db/entities/circle.h"
#include "db/entities/ellipse.h"
#include "db/entities/line.h"
#include "db/entities/point.h"
#include "db/entities/polyline.h"
#include "gi/dasher.h"
#include "gi/pointglyph.h"
#include "render_support.h"

namespace {
using Stretches = std::vector<std::pair<double, double>>;

Stretches stretches(AcGiDasher& dasher, double length) {
    Stretches out;
    dasher.stretches(length, out);
    return out;
}

void expectStretches(const Stretches& got, const Stretches& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 1e-12) << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-12) << i;
    }
}

TEST(Dasher, DashesAndGapsFollowThePatternAtItsScale) {
    const double dashes[] = {2.0, -1.0};
    const AcGiLinePattern pattern(dashes, 2);
    ASSERT_FALSE(pattern.isSolid());
    EXPECT_DOUBLE_EQ(pattern.length(), 3.0);
    AcGiDasher unit(pattern, 1.0);
    expectStretches(stretches(unit, 10.0), {{0, 2}, {3, 5}, {6, 8}, {9, 10}});
    AcGiDasher twice(pattern, 2.0);
    expectStretches(stretches(twice, 10.0), {{0, 4}, {6, 10}});
    // A scale that is no scale draws at 1.
    AcGiDasher broken(pattern, -3.0);
    expectStretches(stretches(broken, 4.0), {{0, 2}, {3, 4}});
}

TEST(Dasher, ThePlaceInThePatternCarriesOnUntilRestarted) {
    const double dashes[] = {2.0, -1.0};
    const AcGiLinePattern pattern(dashes, 2);
    AcGiDasher dasher(pattern, 1.0);
    expectStretches(stretches(dasher, 4.0), {{0, 2}, {3, 4}});
    expectStretches(stretches(dasher, 6.0), {{0, 1}, {2, 4}, {5, 6}});
    dasher.restart();
    expectStretches(stretches(dasher, 2.5), {{0, 2}});
}

TEST(Dasher, DotsAreStretchesOfNoLength) {
    const double dashes[] = {0.0, -1.0};
    const AcGiLinePattern pattern(dashes, 2);
    ASSERT_FALSE(pattern.isSolid());
    AcGiDasher dasher(pattern, 1.0);
    expectStretches(stretches(dasher, 3.0), {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    // Cut from a path, a dot is two equal points.
    const AcGePoint3d path[2] = {{0, 0, 0}, {2.5, 0, 0}};
    std::vector<std::vector<AcGePoint3d>> pieces;
    dasher.restart();
    dasher.cut(path, 2, pieces);
    ASSERT_EQ(pieces.size(), 3u);
    ASSERT_EQ(pieces[1].size(), 2u);
    EXPECT_TRUE(pieces[1][0].isEqualTo(AcGePoint3d(1, 0, 0)));
    EXPECT_TRUE(pieces[1][1].isEqualTo(AcGePoint3d(1, 0, 0)));
}

TEST(Dasher, PiecesRunOnAcrossVertices) {
    const double dashes[] = {2.0, -1.0};
    const AcGiLinePattern pattern(dashes, 2);
    AcGiDasher dasher(pattern, 1.0);
    const AcGePoint3d path[3] = {{0, 0, 0}, {1.5, 0, 0}, {1.5, 3, 0}};
    std::vector<std::vector<AcGePoint3d>> pieces;
    dasher.cut(path, 3, pieces);
    ASSERT_EQ(pieces.size(), 2u);
    ASSERT_EQ(pieces[0].size(), 3u);  // round the corner
    EXPECT_TRUE(pieces[0][1].isEqualTo(AcGePoint3d(1.5, 0, 0)));
    EXPECT_TRUE(pieces[0][2].isEqualTo(AcGePoint3d(1.5, 0.5, 0)));
    ASSERT_EQ(pieces[1].size(), 2u);
    EXPECT_TRUE(pieces[1][0].isEqualTo(AcGePoint3d(1.5, 1.5, 0)));
    EXPECT_TRUE(pieces[1][1].isEqualTo(AcGePoint3d(1.5, 3, 0)));
}

TEST(Dasher, PatternsFromFilesThatCannotBeLaidOutDrawSolid) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<double>> broken = {
        {}, {2.0, 1.0}, {0.0, 0.0}, {2.0, nan}, {inf, -1.0}, {1e308, -1e308, -1e308}, {-0.0}};
    for (const std::vector<double>& dashes : broken) {
        const AcGiLinePattern pattern(dashes.data(), dashes.size());
        EXPECT_TRUE(pattern.isSolid()) << dashes.size();
        AcGiDasher dasher(pattern, 1.0);
        EXPECT_FALSE(dasher.shows(0.0));
        expectStretches(stretches(dasher, 5.0), {{0, 5}});
    }
    // Gaps only: nothing is drawn.
    const double gaps[] = {-1.0};
    AcGiDasher empty(AcGiLinePattern(gaps, 1), 1.0);
    EXPECT_TRUE(stretches(empty, 5.0).empty());
}

TEST(Dasher, PatternsBelowAPixelOrTooFineForTheRunDrawSolid) {
    const double dashes[] = {0.5, -0.25, 0.0, -0.25};
    const AcGiLinePattern pattern(dashes, 4);
    AcGiDasher dasher(pattern, 1e-3);
    EXPECT_TRUE(dasher.shows(1e-4));
    EXPECT_FALSE(dasher.shows(1e-3));
    // A run that would be cut into more than the cap of pieces is one stretch.
    EXPECT_FALSE(dasher.affords(1e6));
    expectStretches(stretches(dasher, 1e6), {{0, 1e6}});
    EXPECT_TRUE(dasher.affords(10.0));
}

// ---- entities recorded as the outputs record them ----

class LinetypeDrawing : public ::testing::Test {
protected:
    AcDbObjectId addLinetype(const char* name, std::vector<double> dashes) {
        AcDbLinetypeTable* table = nullptr;
        AcDbObjectId id;
        if (db.getLinetypeTable(table, AcDb::kForWrite) != Acad::eOk) return id;
        auto* record = new AcDbLinetypeTableRecord;
        record->setName(name);
        record->setNumDashes(static_cast<int>(dashes.size()));
        for (size_t i = 0; i < dashes.size(); ++i) record->setDashLengthAt(static_cast<int>(i), dashes[i]);
        if (table->add(id, record) == Acad::eOk) record->close();
        else delete record;
        table->close();
        return id;
    }
    // Records an entity with linetypes laid out, a view `viewHeight` units high on 600 pixels.
    const std::vector<AcGiPrimitive>& record(AcDbObjectId id, double viewHeight = 20.0) {
        rec.clear();
        rec.setDatabase(&db);
        rec.setLinetypes(true);
        rec.setViewport(AcGePoint2d(0, 0), AcGePoint2d(800, 600), AcGePoint2d(0, 0), viewHeight);
        AcDbEntity* e = nullptr;
        EXPECT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
        if (e) {
            rec.draw(e);
            e->close();
        }
        EXPECT_EQ(db.numOpenObjects(), 0);
        return rec.primitives();
    }
    AcDbObjectId line(AcGePoint3d a, AcGePoint3d b, AcDbObjectId linetype, double scale = 1.0) {
        auto* l = new AcDbLine(a, b);
        l->setDatabaseDefaults(&db);
        if (!linetype.isNull()) l->setLinetype(linetype);
        l->setLinetypeScale(scale);
        return rendertest::append(db, l);
    }
    static double strokeLength(const std::vector<AcGiPrimitive>& ps) {
        double total = 0.0;
        for (const AcGiPrimitive& p : ps)
            total += p.isCurve() ? p.radius * p.sweep : acgiPathLength(p.points.data(), p.points.size());
        return total;
    }

    AcDbDatabase db;
    AcGiRecordingDraw rec;
};

TEST_F(LinetypeDrawing, ALineIsRecordedAsItsDashesScaledByLtscaleAndItsOwnScale) {
    const AcDbObjectId dashed = addLinetype("DASH2", {2.0, -1.0});
    const AcDbObjectId id = line({0, 0, 0}, {10, 0, 0}, dashed);
    EXPECT_EQ(record(id).size(), 4u);
    EXPECT_NEAR(strokeLength(rec.primitives()), 7.0, 1e-9);
    EXPECT_EQ(rec.patternedCount(), 1u);
    // LTSCALE 4 and the entity's scale 0.5: dashes of 4 and gaps of 2.
    db.setHeaderValue("LTSCALE", 4.0);
    const AcDbObjectId scaled = line({0, 0, 0}, {10, 0, 0}, dashed, 0.5);
    EXPECT_EQ(record(scaled).size(), 2u);
    EXPECT_NEAR(strokeLength(rec.primitives()), 8.0, 1e-9);
    // Not laid out unless asked for: the entity's own geometry.
    rec.clear();
    rec.setLinetypes(false);
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
    rec.draw(e);
    e->close();
    EXPECT_EQ(rec.primitives().size(), 1u);
}

TEST_F(LinetypeDrawing, ByLayerLinetypesComeFromTheLayerAndSubPixelPatternsDrawSolid) {
    const AcDbObjectId dashed = addLinetype("DASH2", {2.0, -1.0});
    const AcDbObjectId layer = rendertest::addLayer(db, "HIDDEN", 1);
    rendertest::withLayer(layer, [&](AcDbLayerTableRecord* r) { r->setLinetypeObjectId(dashed); });
    auto* l = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    l->setDatabaseDefaults(&db);
    l->setLayer(layer);
    l->setLinetype(db.byLayerLinetype());
    const AcDbObjectId id = rendertest::append(db, l);
    EXPECT_EQ(record(id).size(), 4u);
    // 600 pixels for 3000 units: the repeat of 3 is 0.6 of a pixel.
    EXPECT_EQ(record(id, 3000.0).size(), 1u);
    EXPECT_EQ(rec.primitives()[0].points.size(), 2u);
}

TEST_F(LinetypeDrawing, PatternsInBlocksGrowWithTheInsertsScale) {
    const AcDbObjectId dashed = addLinetype("DASH2", {2.0, -1.0});
    const AcDbObjectId block = rendertest::addBlock(db, "DASHES");
    auto* l = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    l->setDatabaseDefaults(&db);
    l->setLinetype(dashed);
    rendertest::append(db, l, block);
    auto* insert = new AcDbBlockReference(AcGePoint3d(0, 0, 0), block);
    insert->setDatabaseDefaults(&db);
    insert->setScaleFactors(AcGeScale3d(2, 2, 2));
    // 20 units of dashes of 4 and gaps of 2: [0, 4] [6, 10] [12, 16] [18, 20].
    const std::vector<AcGiPrimitive>& ps = record(rendertest::append(db, insert), 40.0);
    ASSERT_EQ(ps.size(), 4u);
    EXPECT_NEAR(strokeLength(ps), 14.0, 1e-9);
    EXPECT_TRUE(ps[1].points.front().isEqualTo(AcGePoint3d(6, 0, 0)));
}

TEST_F(LinetypeDrawing, CircleDashesAreArcsAlongIt) {
    const AcDbObjectId dashed = addLinetype("DASH2", {2.0, -1.0});
    auto* c = new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 3.0);
    c->setDatabaseDefaults(&db);
    c->setLinetype(dashed);
    const AcDbObjectId id = rendertest::append(db, c);
    const std::vector<AcGiPrimitive>& ps = record(id);
    const double around = 2 * std::numbers::pi * 3.0;  // 18.85: six repeats and 0.85 of a dash
    ASSERT_EQ(ps.size(), 7u);
    for (const AcGiPrimitive& p : ps) EXPECT_EQ(p.type, AcGiPrimitiveType::kArc);
    EXPECT_NEAR(strokeLength(ps), 6 * 2.0 + (around - 18.0), 1e-9);
    // The first dash starts where the circle does.
    EXPECT_TRUE(ps[0].startPoint().isEqualTo(AcGePoint3d(8, 5, 0)));
    EXPECT_NEAR(ps[1].radius * ps[1].sweep, 2.0, 1e-9);
    EXPECT_TRUE(ps[1].startPoint().isEqualTo(AcGePoint3d(5 + 3 * std::cos(1.0), 5 + 3 * std::sin(1.0), 0)));
}

// Arc length of an ellipse piece, summed over fine steps.
double ellipseLength(const AcGiPrimitive& p) {
    double total = 0.0;
    AcGePoint3d last = p.pointAt(0.0);
    for (int i = 1; i <= 2000; ++i) {
        const AcGePoint3d q = p.pointAt(p.sweep * i / 2000);
        total += (q - last).length();
        last = q;
    }
    return total;
}

TEST_F(LinetypeDrawing, EllipseDashesKeepTheirLengthsAlongTheCurve) {
    const AcDbObjectId dashed = addLinetype("DASH2", {2.0, -1.0});
    auto* e = new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(6, 0, 0), 0.4);
    e->setDatabaseDefaults(&db);
    e->setLinetype(dashed);
    const std::vector<AcGiPrimitive>& ps = record(rendertest::append(db, e));
    ASSERT_GT(ps.size(), 5u);
    EXPECT_TRUE(ps[0].startPoint().isEqualTo(AcGePoint3d(6, 0, 0)));
    for (size_t i = 0; i + 1 < ps.size(); ++i) {
        ASSERT_EQ(ps[i].type, AcGiPrimitiveType::kEllipse);
        EXPECT_NEAR(ellipseLength(ps[i]), 2.0, 0.01) << i;
        // A gap of one unit along the curve to the next dash: about as long a chord.
        const double gap = (ps[i + 1].startPoint() - ps[i].endPoint()).length();
        EXPECT_LE(gap, 1.02) << i;  // within a pixel of the view
        EXPECT_GE(gap, 0.9) << i;
    }
}

TEST_F(LinetypeDrawing, PolylinesRestartAtEachVertexUnlessPlinegenRunsThePatternOn) {
    const AcDbObjectId dashed = addLinetype("DASH2", {2.0, -1.0});
    auto make = [&](bool plinegen) {
        auto* pl = new AcDbPolyline;
        pl->setDatabaseDefaults(&db);
        pl->addVertexAt(0, AcGePoint2d(0, 0));
        pl->addVertexAt(1, AcGePoint2d(1.5, 0));
        pl->addVertexAt(2, AcGePoint2d(1.5, 3));
        pl->addVertexAt(3, AcGePoint2d(1.5, 4.5), 1.0);  // a half circle of radius 1 on to (1.5, 6.5)
        pl->addVertexAt(4, AcGePoint2d(1.5, 6.5));
        pl->setPlinegen(plinegen);
        pl->setLinetype(dashed);
        return rendertest::append(db, pl);
    };
    // Per segment: 1.5 drawn; 3 as [0, 2]; 1.5 drawn; the arc of pi as [0, 2] and [3, pi].
    const std::vector<AcGiPrimitive>& each = record(make(false));
    EXPECT_NEAR(strokeLength(each), 1.5 + 2.0 + 1.5 + 2.0 + (std::numbers::pi - 3.0), 1e-9);
    // Continuous: [0, 2] round the first corner, [3, 5], [6, 7.5 + 0.5] into the arc, ...
    const std::vector<AcGiPrimitive>& on = record(make(true));
    ASSERT_FALSE(on.empty());
    EXPECT_EQ(on[0].points.size(), 3u);
    const double total = 6.0 + std::numbers::pi;  // 9.14: dashes [0,2] [3,5] [6,8] [9,9.14]
    EXPECT_NEAR(strokeLength(on), 2.0 + 2.0 + 2.0 + (total - 9.0), 1e-9);
}

// A complex linetype read from a file (a text element riding on its second dash) draws its
// dashes and gaps.
TEST(LinetypeFiles, ComplexLinetypesDrawTheirDashes) {
    const std::string path = ::testing::TempDir() + "complex_linetype.dxf";
    std::ofstream(path) << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n70\n1\n"
                           "0\nLTYPE\n2\nGAS\n70\n0\n3\nGas line\n72\n65\n73\n3\n40\n3.0\n"
                           "49\n1.0\n74\n0\n49\n-1.5\n74\n2\n75\n0\n46\n0.5\n50\n0\n44\n-0.1\n45\n-0.25\n9\nGAS\n"
                           "49\n-0.5\n74\n0\n0\nENDTAB\n0\nENDSEC\n"
                           "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n6\nGAS\n10\n0\n20\n0\n30\n0\n11\n9\n21\n0\n31\n0\n"
                           "0\nENDSEC\n0\nEOF\n";
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDxfFile(path.c_str()), Acad::eOk);
    std::remove(path.c_str());
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    const std::vector<AcDbObjectId> ids = space->entityIds();
    space->close();
    ASSERT_EQ(ids.size(), 1u);
    AcGiRecordingDraw rec;
    rec.setDatabase(&db);
    rec.setLinetypes(true);
    rec.setViewport(AcGePoint2d(0, 0), AcGePoint2d(800, 600), AcGePoint2d(0, 0), 20.0);
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, ids[0], AcDb::kForRead), Acad::eOk);
    rec.draw(e);
    e->close();
    ASSERT_EQ(rec.primitives().size(), 3u);  // dashes at 0, 3 and 6, each 1 long
    EXPECT_TRUE(rec.primitives()[1].points.front().isEqualTo(AcGePoint3d(3, 0, 0)));
    EXPECT_TRUE(rec.primitives()[1].points.back().isEqualTo(AcGePoint3d(4, 0, 0)));
    EXPECT_EQ(db.numOpenObjects(), 0);
}

TEST(PointSymbols, PdmodeAndPdsizeShapeTheSymbol) {
    AcDbDatabase db;
    db.setHeaderValue("PDMODE", 35);
    db.setHeaderValue("PDSIZE", 4.0);
    const AcDbObjectId id = rendertest::append(db, new AcDbPoint(AcGePoint3d(10, 20, 0)));
    auto recordPoint = [&] {
        AcGiRecordingDraw rec;
        rec.setDatabase(&db);
        rec.setLinetypes(true);
        rec.setViewport(AcGePoint2d(0, 0), AcGePoint2d(800, 600), AcGePoint2d(0, 0), 200.0);
        AcDbEntity* e = nullptr;
        EXPECT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
        rec.draw(e);
        e->close();
        return rec.primitives();
    };
    std::vector<AcGiPrimitive> ps = recordPoint();
    ASSERT_EQ(ps.size(), 3u);  // the cross's two strokes and the circle
    EXPECT_TRUE(ps[0].points[0].isEqualTo(AcGePoint3d(8, 18, 0)));
    EXPECT_TRUE(ps[0].points[1].isEqualTo(AcGePoint3d(12, 22, 0)));
    ASSERT_EQ(ps[2].type, AcGiPrimitiveType::kCircle);
    EXPECT_DOUBLE_EQ(ps[2].radius, 2.0);
    // PDSIZE below 0: a share of the view (10 % of 200 units); 64 adds a square, 2 is a plus.
    db.setHeaderValue("PDMODE", 66);
    db.setHeaderValue("PDSIZE", -10.0);
    ps = recordPoint();
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_TRUE(ps[0].points[0].isEqualTo(AcGePoint3d(0, 20, 0)));
    EXPECT_TRUE(ps[1].points[1].isEqualTo(AcGePoint3d(10, 30, 0)));
    EXPECT_EQ(ps[2].points.size(), 5u);
    // 1 draws nothing, 0 a dot.
    db.setHeaderValue("PDMODE", 1);
    EXPECT_TRUE(recordPoint().empty());
    db.setHeaderValue("PDMODE", 0);
    ps = recordPoint();
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_TRUE(ps[0].points[0].isEqualTo(ps[0].points[1]));
    EXPECT_EQ(db.numOpenObjects(), 0);
    EXPECT_DOUBLE_EQ(acgiPointSymbolSize(0.0, 100.0), 5.0);
    EXPECT_DOUBLE_EQ(acgiPointSymbolSize(std::nan(""), 100.0), 5.0);
}

}  // namespace
