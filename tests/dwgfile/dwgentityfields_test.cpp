// The class-specific fields of the native entities as records of .dwg files give them: records
// crafted for each release whose layout differs, read through a file filer without a common
// part, checked field by field; damaged and short records.
#include "dwgentityrecords.h"

#include <cmath>
#include <random>

using namespace cadhost::db::dwg;
using namespace dwgrecords;

namespace {

constexpr DwgVersion kReleases[] = {DwgVersion::R13, DwgVersion::R14, DwgVersion::R2000, DwgVersion::R2004};

void expectPoint(const AcGePoint3d& got, const AcGePoint3d& want) {
    EXPECT_NEAR(got.x, want.x, 1e-12);
    EXPECT_NEAR(got.y, want.y, 1e-12);
    EXPECT_NEAR(got.z, want.z, 1e-12);
}

uint64_t handleOf(AcDbObjectId id) { return id.isNull() ? 0 : id.handle().value(); }

class DwgEntityFields : public ::testing::Test {
protected:
    AcDbDatabase db{true, true};
};

TEST_F(DwgEntityFields, LinePointCircleArcEllipseRay) {
    for (DwgVersion v : kReleases) {
        SCOPED_TRACE(static_cast<int>(v));
        {
            AcDbLine line;
            ASSERT_EQ(readRecord(db, line, lineRecord(v, false)), Acad::eOk);
            expectPoint(line.startPoint(), {1, 2, 3});
            expectPoint(line.endPoint(), {4, 2, -3});
            EXPECT_EQ(line.thickness(), 0.5);
            EXPECT_TRUE(line.normal().isEqualTo(AcGeVector3d::kZAxis));
            // R2000 leaves out the z pair of a line in the plane.
            ASSERT_EQ(readRecord(db, line, lineRecord(v, true)), Acad::eOk);
            expectPoint(line.endPoint(), {4, 2, 0});
        }
        {
            AcDbPoint point;
            ASSERT_EQ(readRecord(db, point, pointRecord(v)), Acad::eOk);
            expectPoint(point.position(), {7, 8, 9});
            EXPECT_EQ(point.thickness(), 1.5);
            EXPECT_EQ(point.ecsRotation(), 0.25);
        }
        {
            // The centre is in the plane of the normal; the entity keeps it in world space.
            AcDbCircle circle;
            ASSERT_EQ(readRecord(db, circle, circleRecord(v)), Acad::eOk);
            expectPoint(circle.center(), {-1, 2, -3});
            EXPECT_EQ(circle.radius(), 5.0);
            EXPECT_EQ(circle.thickness(), 0.25);
            EXPECT_TRUE(circle.normal().isEqualTo(AcGeVector3d(0, 0, -1)));
        }
        {
            AcDbArc arc;
            ASSERT_EQ(readRecord(db, arc, arcRecord(v)), Acad::eOk);
            expectPoint(arc.center(), {1, 2, 0});
            EXPECT_EQ(arc.radius(), 2.0);
            EXPECT_NEAR(arc.startAngle(), 0.5, 1e-12);
            EXPECT_NEAR(arc.endAngle(), 2.0, 1e-12);
        }
        {
            AcDbEllipse ellipse;
            ASSERT_EQ(readRecord(db, ellipse, ellipseRecord(v)), Acad::eOk);
            expectPoint(ellipse.center(), {1, 1, 0});
            EXPECT_TRUE(ellipse.majorAxis().isEqualTo(AcGeVector3d(4, 0, 0)));
            EXPECT_NEAR(ellipse.radiusRatio(), 0.5, 1e-12);
            EXPECT_NEAR(ellipse.startParam(), 0.0, 1e-12);
            EXPECT_NEAR(ellipse.endParam(), 3.0, 1e-12);
        }
        {
            AcDbRay ray;
            ASSERT_EQ(readRecord(db, ray, rayRecord(v)), Acad::eOk);
            expectPoint(ray.basePoint(), {1, 2, 3});
            EXPECT_TRUE(ray.unitDir().isEqualTo(AcGeVector3d(0, 1, 0)));
        }
    }
}

TEST_F(DwgEntityFields, TextAttributeAndDefinition) {
    for (DwgVersion v : kReleases) {
        SCOPED_TRACE(static_cast<int>(v));
        AcDbText text;
        ASSERT_EQ(readRecord(db, text, textRecord(v, false)), Acad::eOk);
        expectPoint(text.position(), {1, 2, 0.5});
        expectPoint(text.alignmentPoint(), {3, 2, 0.5});
        EXPECT_EQ(text.height(), 2.5);
        EXPECT_EQ(text.rotation(), 0.75);
        EXPECT_EQ(text.widthFactor(), 0.8);
        EXPECT_NEAR(text.oblique(), 0.2, 1e-12);
        EXPECT_EQ(text.horizontalMode(), AcDb::kTextCenter);
        EXPECT_EQ(text.verticalMode(), AcDb::kTextTop);
        EXPECT_STREQ(text.textStringConst(), "Hello");
        EXPECT_EQ(handleOf(text.textStyle()), 0x11u);

        AcDbAttribute attribute;
        ASSERT_EQ(readRecord(db, attribute, attributeRecord(v, false)), Acad::eOk);
        EXPECT_STREQ(attribute.textStringConst(), "Hello");
        EXPECT_STREQ(attribute.tagConst(), "PART");
        EXPECT_EQ(attribute.fieldLength(), 12);
        EXPECT_TRUE(attribute.isInvisible());
        EXPECT_TRUE(attribute.isPreset());
        EXPECT_FALSE(attribute.isConstant());

        AcDbAttributeDefinition definition;
        ASSERT_EQ(readRecord(db, definition, attributeRecord(v, true)), Acad::eOk);
        EXPECT_STREQ(definition.tagConst(), "PART");
        EXPECT_STREQ(definition.promptConst(), "Part number?");
        EXPECT_EQ(handleOf(definition.textStyle()), 0x11u);
    }
    // R2000 leaves out what a set data flag names: those fields take their defaults.
    for (DwgVersion v : {DwgVersion::R2000, DwgVersion::R2004}) {
        AcDbText text;
        ASSERT_EQ(readRecord(db, text, textRecord(v, true)), Acad::eOk);
        expectPoint(text.position(), {1, 2, 0});
        expectPoint(text.alignmentPoint(), {1, 2, 0});
        EXPECT_EQ(text.rotation(), 0.0);
        EXPECT_EQ(text.widthFactor(), 1.0);
        EXPECT_EQ(text.oblique(), 0.0);
        EXPECT_EQ(text.horizontalMode(), AcDb::kTextLeft);
        EXPECT_EQ(text.verticalMode(), AcDb::kTextBase);
        EXPECT_EQ(text.height(), 2.5);
    }
}

// Text of these releases is in the drawing's code page (taken as Windows-1252), with \U+XXXX
// for what it lacks; the entity keeps UTF-8.
TEST_F(DwgEntityFields, TextValuesBecomeUtf8) {
    for (DwgVersion v : kReleases) {
        Record r(v);
        r.data.BD3(AcGePoint3d(0, 0, 0));
        r.data.BD3(AcGePoint3d(0, 0, 1));
        r.data.BD3(AcGePoint3d(1, 0, 0));
        for (int i = 0; i < 2; ++i) r.data.BD(1);
        r.data.BS(1);
        r.data.BS(1);
        for (int i = 0; i < 2; ++i) r.data.BD(1);
        r.data.TV("108\xB0 \\U+00E9t\xE9 \\U+zz");
        if (v >= DwgVersion::R2000) {
            r.data.BS(1);
            r.data.BD(1);
            r.data.B(false);
        }
        if (v >= DwgVersion::R2004) r.data.BL(0);
        r.ref(0x11);
        AcDbMText mtext;
        ASSERT_EQ(readRecord(db, mtext, r), Acad::eOk);
        EXPECT_STREQ(mtext.contentsConst(), "108\u00b0 \u00e9t\u00e9 \\U+zz");
    }
}

TEST_F(DwgEntityFields, MText) {
    for (DwgVersion v : kReleases) {
        SCOPED_TRACE(static_cast<int>(v));
        AcDbMText mtext;
        ASSERT_EQ(readRecord(db, mtext, mtextRecord(v)), Acad::eOk);
        expectPoint(mtext.location(), {5, 6, 0});
        EXPECT_TRUE(mtext.direction().isEqualTo(AcGeVector3d(0, 1, 0)));
        EXPECT_EQ(mtext.width(), 10.0);
        EXPECT_EQ(mtext.textHeight(), 0.5);
        EXPECT_EQ(mtext.attachment(), AcDbMText::kMiddleCenter);
        EXPECT_STREQ(mtext.contentsConst(), "Two\\Plines");
        EXPECT_EQ(handleOf(mtext.textStyle()), 0x11u);
        EXPECT_EQ(mtext.lineSpacingFactor(), v >= DwgVersion::R2000 ? 1.5 : 1.0);
    }
}

TEST_F(DwgEntityFields, BlockReferenceAndArrayWithTheirAttributes) {
    for (DwgVersion v : kReleases) {
        SCOPED_TRACE(static_cast<int>(v));
        AcDbBlockReference insert;
        ASSERT_EQ(readRecord(db, insert, insertRecord(v, false, 0)), Acad::eOk);
        expectPoint(insert.position(), {10, 20, 0});
        EXPECT_EQ(insert.scaleFactors().sx, 2.0);
        EXPECT_EQ(insert.scaleFactors().sy, 3.0);
        EXPECT_EQ(insert.scaleFactors().sz, 2.0);
        EXPECT_EQ(insert.rotation(), 0.5);
        EXPECT_EQ(handleOf(insert.blockTableRecord()), 0x1Fu);
        // R13 to R2000 name the first and the last attribute, R2004 each; then the SEQEND.
        std::vector<uint64_t> handles;
        for (AcDbObjectId id : insert.internalAttributeIds()) handles.push_back(handleOf(id));
        if (v == DwgVersion::R2004) EXPECT_EQ(handles, (std::vector<uint64_t>{0x41, 0x42, 0x43}));
        else EXPECT_EQ(handles, (std::vector<uint64_t>{0x41, 0x43}));
        EXPECT_EQ(handleOf(insert.sequenceEndId()), 0x44u);

        AcDbMInsertBlock array;
        ASSERT_EQ(readRecord(db, array, insertRecord(v, true, 0)), Acad::eOk);
        EXPECT_EQ(array.columns(), 3);
        EXPECT_EQ(array.rows(), 2);
        EXPECT_EQ(array.columnSpacing(), 5.0);
        EXPECT_EQ(array.rowSpacing(), 7.5);
        EXPECT_EQ(array.scaleFactors().sy, 3.0);
        EXPECT_EQ(handleOf(array.sequenceEndId()), 0x44u);
    }
    // The other forms of the scale: all 1, x 1 with y and z patched, one for all.
    const double expected[4][3] = {{2, 3, 2}, {1, 0.5, 4}, {6, 6, 6}, {1, 1, 1}};
    for (int form = 1; form <= 3; ++form) {
        AcDbBlockReference insert;
        ASSERT_EQ(readRecord(db, insert, insertRecord(DwgVersion::R2000, false, form)), Acad::eOk);
        EXPECT_EQ(insert.scaleFactors().sx, expected[form][0]);
        EXPECT_EQ(insert.scaleFactors().sy, expected[form][1]);
        EXPECT_EQ(insert.scaleFactors().sz, expected[form][2]);
        EXPECT_TRUE(insert.internalAttributeIds().empty());
    }
}

TEST_F(DwgEntityFields, LightweightPolyline) {
    for (DwgVersion v : kReleases) {
        SCOPED_TRACE(static_cast<int>(v));
        AcDbPolyline pline;
        ASSERT_EQ(readRecord(db, pline, lwplineRecord(v)), Acad::eOk);
        ASSERT_EQ(pline.numVerts(), 3u);
        AcGePoint2d p;
        const AcGePoint2d want[] = {{0, 0}, {4, 0}, {4, 3}};
        for (unsigned i = 0; i < 3; ++i) {
            pline.getPointAt(i, p);
            EXPECT_TRUE(p.isEqualTo(want[i])) << i;
        }
        double bulge = 0, sw = 0, ew = 0;
        pline.getBulgeAt(1, bulge);
        EXPECT_EQ(bulge, 0.5);
        pline.getWidthsAt(0, sw, ew);
        EXPECT_EQ(sw, 0.1);
        EXPECT_EQ(ew, 0.2);
        pline.getWidthsAt(2, sw, ew);  // past the widths given: the constant width
        EXPECT_EQ(sw, 0.25);
        EXPECT_TRUE(pline.closed());
        EXPECT_FALSE(pline.hasPlinegen());
        EXPECT_EQ(pline.elevation(), 1.5);
        EXPECT_EQ(pline.thickness(), 2.0);
        EXPECT_TRUE(pline.normal().isEqualTo(AcGeVector3d(0, 0, -1)));
    }
}

TEST_F(DwgEntityFields, OldStylePolylineAndVertex) {
    for (DwgVersion v : kReleases) {
        SCOPED_TRACE(static_cast<int>(v));
        AcDb2dPolyline pline;
        ASSERT_EQ(readRecord(db, pline, polyline2dRecord(v)), Acad::eOk);
        EXPECT_EQ(pline.polyType(), AcDb::k2dQuadSplinePoly);
        EXPECT_TRUE(pline.isClosed());
        EXPECT_EQ(pline.defaultStartWidth(), 0.5);
        EXPECT_EQ(pline.defaultEndWidth(), 0.75);
        EXPECT_EQ(pline.elevation(), 3.0);
        std::vector<uint64_t> handles;
        for (AcDbObjectId id : pline.internalVertexIds()) handles.push_back(handleOf(id));
        if (v == DwgVersion::R2004) EXPECT_EQ(handles, (std::vector<uint64_t>{0x51, 0x52, 0x53}));
        else EXPECT_EQ(handles, (std::vector<uint64_t>{0x51, 0x53}));
        EXPECT_EQ(handleOf(pline.sequenceEndId()), 0x54u);

        for (bool sameWidths : {true, false}) {
            AcDb2dVertex vertex;
            ASSERT_EQ(readRecord(db, vertex, vertex2dRecord(v, sameWidths)), Acad::eOk);
            expectPoint(vertex.position(), {1, 2, 3});
            EXPECT_EQ(vertex.startWidth(), 0.5);
            EXPECT_EQ(vertex.endWidth(), sameWidths ? 0.5 : 0.25);
            EXPECT_EQ(vertex.bulge(), -0.5);
            EXPECT_EQ(vertex.tangent(), 1.25);
            EXPECT_EQ(vertex.vertexType(), AcDb::k2dSplineFitVertex);
        }
    }
}

TEST_F(DwgEntityFields, RotatedAndAlignedDimensions) {
    for (DwgVersion v : kReleases) {
        SCOPED_TRACE(static_cast<int>(v));
        AcDbRotatedDimension rotated;
        ASSERT_EQ(readRecord(db, rotated, dimensionRecord(v, true)), Acad::eOk);
        expectPoint(rotated.xLine1Point(), {0, 0, 0});
        expectPoint(rotated.xLine2Point(), {10, 0, 0});
        expectPoint(rotated.dimLinePoint(), {10, 5, 0});
        expectPoint(rotated.textPosition(), {5, 5, 0});
        EXPECT_FALSE(rotated.isUsingDefaultTextPosition());
        EXPECT_STREQ(rotated.dimensionTextConst(), "<> mm");
        EXPECT_EQ(rotated.textRotation(), 0.1);
        EXPECT_EQ(rotated.oblique(), 0.2);
        EXPECT_EQ(rotated.rotation(), 0.3);
        EXPECT_EQ(handleOf(rotated.dimensionStyle()), 0x27u);
        EXPECT_EQ(handleOf(rotated.dimBlockId()), 0x60u);

        AcDbAlignedDimension aligned;
        ASSERT_EQ(readRecord(db, aligned, dimensionRecord(v, false)), Acad::eOk);
        expectPoint(aligned.xLine2Point(), {10, 0, 0});
        EXPECT_EQ(aligned.oblique(), 0.2);
        EXPECT_EQ(handleOf(aligned.dimBlockId()), 0x60u);
    }
}

TEST_F(DwgEntityFields, FaceSolidAndTrace) {
    for (DwgVersion v : kReleases) {
        SCOPED_TRACE(static_cast<int>(v));
        for (bool flat : {false, true}) {
            AcDbFace face;
            ASSERT_EQ(readRecord(db, face, faceRecord(v, flat)), Acad::eOk);
            const double z = flat && v >= DwgVersion::R2000 ? 0.0 : 1.0;
            const AcGePoint3d want[] = {{0, 0, z}, {2, 0, z}, {2, 2, z + 1}, {0, 2, z + 1}};
            for (Adesk::UInt16 i = 0; i < 4; ++i) {
                AcGePoint3d p;
                face.getVertexAt(i, p);
                expectPoint(p, want[i]);
            }
            EXPECT_EQ(face.invisibleEdgeFlags(), flat && v >= DwgVersion::R2000 ? 0 : 5);
        }
        AcDbSolid solid;
        ASSERT_EQ(readRecord(db, solid, traceRecord(v)), Acad::eOk);
        AcGePoint3d p;
        solid.getPointAt(2, p);
        expectPoint(p, {3, 4, 2});
        EXPECT_EQ(solid.thickness(), 0.5);
        AcDbTrace trace;
        ASSERT_EQ(readRecord(db, trace, traceRecord(v)), Acad::eOk);
        trace.getPointAt(3, p);
        expectPoint(p, {0, 4, 2});
    }
}

TEST_F(DwgEntityFields, SplineByControlPointsAndByFitPoints) {
    for (DwgVersion v : kReleases) {
        SCOPED_TRACE(static_cast<int>(v));
        AcDbSpline control;
        ASSERT_EQ(readRecord(db, control, splineRecord(v, 1)), Acad::eOk);
        EXPECT_EQ(control.degree(), 2);
        EXPECT_TRUE(control.isRational());
        EXPECT_FALSE(control.isClosed());
        ASSERT_EQ(control.numControlPoints(), 3);
        AcGePoint3d p;
        control.getControlPointAt(2, p);
        expectPoint(p, {2, 0, 0});
        EXPECT_EQ(control.weightAt(1), 0.5);
        EXPECT_FALSE(control.hasFitData());

        AcDbSpline fit;
        ASSERT_EQ(readRecord(db, fit, splineRecord(v, 2)), Acad::eOk);
        EXPECT_EQ(fit.degree(), 3);
        ASSERT_EQ(fit.numFitPoints(), 4);
        fit.getFitPointAt(3, p);
        expectPoint(p, {3, 1, 0});
    }
}

TEST_F(DwgEntityFields, HatchLoopsPatternAndBoundaryObjects) {
    for (DwgVersion v : kReleases) {
        SCOPED_TRACE(static_cast<int>(v));
        AcDbHatch hatch;
        ASSERT_EQ(readRecord(db, hatch, hatchRecord(v)), Acad::eOk);
        EXPECT_EQ(hatch.patternName(), "ANSI31");
        EXPECT_FALSE(hatch.isSolidFill());
        EXPECT_TRUE(hatch.associative());
        EXPECT_EQ(hatch.elevation(), 1.0);
        EXPECT_NEAR(hatch.patternAngle(), 0.5, 1e-12);
        EXPECT_EQ(hatch.patternScale(), 2.0);
        ASSERT_EQ(hatch.numLoops(), 2);
        const AcDbHatch::Loop& poly = hatch.loops()[0];
        ASSERT_EQ(poly.vertices.size(), 3u);
        EXPECT_EQ(poly.vertices[1].bulge, 0.5);
        ASSERT_EQ(poly.sources.size(), 1u);
        EXPECT_EQ(handleOf(poly.sources[0]), 0x70u);
        const AcDbHatch::Loop& edges = hatch.loops()[1];
        ASSERT_EQ(edges.edges.size(), 4u);
        EXPECT_EQ(edges.edges[1].type, AcDbHatch::kCirArc);
        EXPECT_NEAR(edges.edges[1].endAngle, 90.0, 1e-9);  // kept in degrees
        EXPECT_EQ(edges.edges[2].radius, 0.5);
        ASSERT_EQ(edges.edges[3].controlPoints.size(), 3u);
        EXPECT_EQ(edges.edges[3].weights[1], 2.0);
        EXPECT_EQ(edges.sources.size(), 2u);
        ASSERT_EQ(hatch.patternLines().size(), 1u);
        EXPECT_NEAR(hatch.patternLines()[0].angle, 45.0, 1e-9);
        EXPECT_EQ(hatch.patternLines()[0].dashes.size(), 2u);
        EXPECT_EQ(hatch.pixelSize(), 0.125);
        ASSERT_EQ(hatch.seedPoints().size(), 1u);
        EXPECT_EQ(hatch.gradientGroups().empty(), v < DwgVersion::R2004);
    }
}

TEST_F(DwgEntityFields, Leader) {
    for (DwgVersion v : kReleases) {
        SCOPED_TRACE(static_cast<int>(v));
        AcDbLeader leader;
        ASSERT_EQ(readRecord(db, leader, leaderRecord(v)), Acad::eOk);
        ASSERT_EQ(leader.numVertices(), 3);
        expectPoint(leader.vertexAt(2), {5, 5, 0});
        EXPECT_TRUE(leader.isSplined());
        EXPECT_FALSE(leader.hasArrowHead());
        EXPECT_EQ(handleOf(leader.annotationObjId()), 0x80u);
    }
}

// Every record of every release, cut short in its data or its handles, is refused and leaves
// the entity as it was; a record of random bits never crashes.
TEST_F(DwgEntityFields, ShortAndRandomRecordsAreRefused) {
    for (const Case& c : cases()) {
        for (DwgVersion v : kReleases) {
            SCOPED_TRACE(c.name + std::string(" ") + std::to_string(static_cast<int>(v)));
            const Record full = c.record(v);
            for (size_t keep = 0; keep < full.data.bytes().size(); ++keep) {
                std::unique_ptr<AcDbEntity> e(c.make());
                EXPECT_NE(readRecord(db, *e, full, keep, full.handles.bytes().size()), Acad::eOk) << keep;
            }
            for (size_t keep = 0; keep < full.handles.bytes().size(); ++keep) {
                std::unique_ptr<AcDbEntity> e(c.make());
                EXPECT_NE(readRecord(db, *e, full, full.data.bytes().size(), keep), Acad::eOk) << keep;
            }
        }
    }
    AcDbLine line(AcGePoint3d(9, 9, 9), AcGePoint3d(8, 8, 8));
    const Record full = lineRecord(DwgVersion::R2000, false);
    EXPECT_NE(readRecord(db, line, full, full.data.bytes().size() - 1, 0), Acad::eOk);
    expectPoint(line.startPoint(), {9, 9, 9});

    std::mt19937 rng(7);
    for (const Case& c : cases()) {
        for (DwgVersion v : kReleases) {
            for (int i = 0; i < 200; ++i) {
                Record r(v);
                const int n = static_cast<int>(rng() % 64);
                for (int k = 0; k < n; ++k) r.data.RC(static_cast<uint8_t>(rng()));
                for (int k = 0; k < 8; ++k) r.handles.RC(static_cast<uint8_t>(rng()));
                std::unique_ptr<AcDbEntity> e(c.make());
                readRecord(db, *e, r);
            }
        }
    }
}

// Counts beyond what the record holds are refused before anything is allocated for them.
TEST_F(DwgEntityFields, CountsBeyondTheDataAreRefused) {
    for (DwgVersion v : kReleases) {
        SCOPED_TRACE(static_cast<int>(v));
        {
            Record r(v);
            r.data.BS(0);
            r.data.BL(0x7FFFFFFF);  // points
            AcDbPolyline pline;
            EXPECT_NE(readRecord(db, pline, r), Acad::eOk);
        }
        {
            Record r(v);
            r.data.BL(1);
            r.data.BL(3);
            for (int i = 0; i < 3; ++i) r.data.B(false);
            r.data.BD(0);
            r.data.BD(0);
            r.data.BL(0x40000000);  // knots
            r.data.BL(3);
            r.data.B(false);
            AcDbSpline spline;
            EXPECT_NE(readRecord(db, spline, r), Acad::eOk);
        }
        {
            Record r(v);
            r.data.B(false);
            r.data.BS(3);
            r.data.BS(0);
            r.data.BL(0x7FFFFFF0);  // vertices
            AcDbLeader leader;
            EXPECT_NE(readRecord(db, leader, r), Acad::eOk);
        }
        {
            Record r(v);
            if (v >= DwgVersion::R2004) {
                for (int i = 0; i < 2; ++i) r.data.BL(0);
                r.data.BD(0);
                r.data.BD(0);
                r.data.BL(0);
                r.data.BD(0);
                r.data.BL(0);
                r.data.TV("");
            }
            r.data.BD(0);
            r.data.BD3(AcGePoint3d(0, 0, 1));
            r.data.TV("SOLID");
            r.data.B(true);
            r.data.B(false);
            r.data.BL(0x7FFFFFFF);  // loops
            AcDbHatch hatch;
            EXPECT_NE(readRecord(db, hatch, r), Acad::eOk);
        }
    }
    // R2004 counts the owned attributes and vertices in the data, their handles follow.
    Record r(DwgVersion::R2004);
    r.data.BS(0);
    r.data.BS(0);
    r.data.BD(0);
    r.data.BD(0);
    r.data.BT(0);
    r.data.BD(0);
    r.data.BE(AcGeVector3d::kZAxis);
    r.data.BL(0x7FFFFFFF);
    r.handles.H({3, 0x51});
    AcDb2dPolyline pline;
    EXPECT_NE(readRecord(db, pline, r), Acad::eOk);
}

}  // namespace
