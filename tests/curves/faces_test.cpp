// Solids, traces and 3-D faces: filing, drawing, transformation, grips and listing.
#include <memory>
#include <string>
#include "curves_fixture.h"
#include "filing_helpers.h"
#include "db/entities/blockref.h"
#include "db/entities/face.h"
#include "db/entities/solid.h"
#include "db/tables/symtab.h"
#include "gi/recorder.h"
#include "rx/print.h"

namespace {
AcDbSolid tiltedSolid() {
    AcDbSolid s(AcGePoint3d(0, 0, 1), AcGePoint3d(4, 0, 1), AcGePoint3d(0, 2, 1), AcGePoint3d(4, 3, 1));
    s.setThickness(0.5);
    s.setNormal(AcGeVector3d(0, 1, 1));
    return s;
}

void expectSameCorners(const AcDbTrace& a, const AcDbTrace& b, double tol) {
    for (Adesk::UInt16 i = 0; i < 4; ++i) {
        AcGePoint3d p, q;
        a.getPointAt(i, p);
        b.getPointAt(i, q);
        expectPoint(p, q, tol);
    }
}

std::string g_printed;
void capture(const char* text) { g_printed += text; }
}  // namespace

TEST(Faces, SolidFilesEveryField) {
    const AcDbSolid s = tiltedSolid();
    AcDbDxfMemoryFiler mem;
    auto back = dxfCopy(s, mem);
    // The file's corners are in the normal's coordinate system, under the trace's marker.
    bool marker = false;
    for (const AcDbDxfGroup& g : mem.groups()) marker |= g.code == 100 && g.text == "AcDbTrace";
    EXPECT_TRUE(marker);
    const AcDbDxfGroup* first = group(mem, 10);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->xyz[2], (AcGePoint3d(0, 0, 1) - AcGePoint3d::kOrigin).dotProduct(s.normal()), 1e-12);
    ASSERT_NE(group(mem, 13), nullptr);
    expectSameCorners(*back, s, 1e-12);
    EXPECT_EQ(back->thickness(), 0.5);
    expectVector(back->normal(), AcGeVector3d(0, 1, 1).normal(), 1e-15);

    auto copy = dwgCopy(s);
    expectSameCorners(*copy, s, 0.0);
    EXPECT_EQ(copy->thickness(), 0.5);
    EXPECT_EQ(copy->isA(), AcDbSolid::desc());
}

TEST(Faces, FaceFilesEdgesAndCorners) {
    AcDbFace f(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 2), AcGePoint3d(1, 1, 3), AcGePoint3d(0, 1, 4), true, false,
               true, false);
    EXPECT_EQ(f.invisibleEdgeFlags(), 10);
    AcDbDxfMemoryFiler mem;
    auto back = dxfCopy(f, mem);
    ASSERT_NE(group(mem, 70), nullptr);
    EXPECT_EQ(group(mem, 70)->integer, 10);
    EXPECT_EQ(back->invisibleEdgeFlags(), 10);
    auto copy = dwgCopy(f);
    EXPECT_EQ(copy->invisibleEdgeFlags(), 10);
    for (Adesk::UInt16 i = 0; i < 4; ++i) {
        AcGePoint3d p, q, r;
        f.getVertexAt(i, p);
        back->getVertexAt(i, q);
        copy->getVertexAt(i, r);
        expectPoint(q, p, 0.0);
        expectPoint(r, p, 0.0);
    }
    AcGePoint3d unused;
    EXPECT_EQ(f.getVertexAt(4, unused), Acad::eInvalidIndex);
}

// A file without the fourth corner makes a triangle: the third corner repeats.
TEST(Faces, MissingFourthCornerRepeatsTheThird) {
    AcDbDxfMemoryFiler mem;
    mem.writeSubclass("AcDbEntity");
    mem.writeString(8, "0");
    mem.writeSubclass("AcDbTrace");
    mem.writePoint3d(10, AcGePoint3d(0, 0, 0));
    mem.writePoint3d(11, AcGePoint3d(2, 0, 0));
    mem.writePoint3d(12, AcGePoint3d(1, 2, 0));
    mem.rewind();
    AcDbSolid s;
    ASSERT_EQ(s.dxfInFields(&mem), Acad::eOk);
    AcGePoint3d p;
    s.getPointAt(3, p);
    expectPoint(p, AcGePoint3d(1, 2, 0));
    AcGiRecordingDraw rec;
    EXPECT_TRUE(rec.draw(&s));
    ASSERT_EQ(rec.count(AcGiPrimitiveType::kPolygon), 1u);
    EXPECT_EQ(rec.first(AcGiPrimitiveType::kPolygon)->points.size(), 3u);
}

// A solid is filled with its third and fourth corners crossed over; a face draws its
// visible edges only.
TEST(Faces, Drawing) {
    AcDbSolid s(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), AcGePoint3d(0, 2, 0), AcGePoint3d(4, 2, 0));
    AcGiRecordingDraw rec;
    EXPECT_TRUE(rec.draw(&s));
    ASSERT_EQ(rec.count(AcGiPrimitiveType::kPolygon), 1u);
    const AcGiPrimitive* poly = rec.first(AcGiPrimitiveType::kPolygon);
    EXPECT_EQ(poly->traits.fillType, kAcGiFillAlways);
    ASSERT_EQ(poly->points.size(), 4u);
    expectPoint(poly->points[2], AcGePoint3d(4, 2, 0));
    expectPoint(poly->points[3], AcGePoint3d(0, 2, 0));

    rec.clear();
    AcDbFace f(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(0, 1, 0), true, false,
               true, true);
    EXPECT_TRUE(rec.draw(&f));
    EXPECT_EQ(rec.count(AcGiPrimitiveType::kPolygon), 0u);
    size_t edges = 0;
    for (const AcGiPrimitive* p : rec.primitives(AcGiPrimitiveType::kPolyline)) edges += p->points.size() - 1;
    EXPECT_EQ(edges, 3u);  // the hidden edge from (1, 0) to (1, 1) is left out
    for (const AcGiPrimitive* p : rec.primitives(AcGiPrimitiveType::kPolyline))
        for (size_t i = 1; i < p->points.size(); ++i)
            EXPECT_FALSE(p->points[i - 1].isEqualTo(AcGePoint3d(1, 0, 0)) && p->points[i].isEqualTo(AcGePoint3d(1, 1, 0)));
}

TEST(Faces, TransformGripsExtentsAndList) {
    AcDbSolid s(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), AcGePoint3d(0, 2, 0), AcGePoint3d(4, 2, 0));
    s.setThickness(1.0);
    AcGeMatrix3d rot = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
    ASSERT_EQ(s.transformBy(AcGeMatrix3d::scaling(2.0, AcGePoint3d::kOrigin) * rot), Acad::eOk);
    AcGePoint3d p;
    s.getPointAt(1, p);
    expectPoint(p, AcGePoint3d(0, 8, 0));
    EXPECT_NEAR(s.thickness(), 2.0, 1e-12);
    AcDbExtents ext;
    ASSERT_EQ(s.getGeomExtents(ext), Acad::eOk);
    expectPoint(ext.minPoint(), AcGePoint3d(-4, 0, 0));
    expectPoint(ext.maxPoint(), AcGePoint3d(0, 8, 2));

    // A mirror keeps the face's corners where the mirror puts them.
    AcDbFace f(AcGePoint3d(1, 0, 0), AcGePoint3d(2, 0, 0), AcGePoint3d(2, 1, 5), AcGePoint3d(1, 1, 5));
    ASSERT_EQ(f.transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis))), Acad::eOk);
    f.getVertexAt(2, p);
    expectPoint(p, AcGePoint3d(-2, 1, 5));

    AcGePoint3dArray grips;
    AcDbIntArray modes, ids;
    ASSERT_EQ(f.getGripPoints(grips, modes, ids), Acad::eOk);
    ASSERT_EQ(grips.length(), 4);
    EXPECT_EQ(f.moveGripPointsAt(AcDbIntArray{3}, AcGeVector3d(0, 0, 1)), Acad::eOk);
    f.getVertexAt(3, p);
    expectPoint(p, AcGePoint3d(-1, 1, 6));
    EXPECT_EQ(f.moveStretchPointsAt(AcDbIntArray{4}, AcGeVector3d(1, 0, 0)), Acad::eInvalidIndex);

    g_printed.clear();
    acutSetPrintSink(capture);
    s.list();
    f.list();
    acutSetPrintSink(nullptr);
    EXPECT_NE(g_printed.find("SOLID"), std::string::npos);
    EXPECT_NE(g_printed.find("Fourth point"), std::string::npos);
    EXPECT_NE(g_printed.find("3DFACE"), std::string::npos);
    AcDbVoidPtrArray none;
    EXPECT_EQ(s.explode(none), Acad::eNotApplicable);
    EXPECT_EQ(f.explode(none), Acad::eNotApplicable);
}

// Inside a rotated block reference the solid is drawn and measured where the reference puts it.
TEST_F(CurveDbTest, SolidInARotatedBlock) {
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, db.blockTableId(), AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord;
    block->setName("PAD");
    AcDbObjectId blockId;
    ASSERT_EQ(table->add(blockId, block), Acad::eOk);
    table->close();
    AcDbObjectId solidId;
    auto* solid = new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(4, 1, 0));
    ASSERT_EQ(block->appendAcDbEntity(solidId, solid), Acad::eOk);
    solid->close();
    block->close();
    auto* ref = new AcDbBlockReference(AcGePoint3d(10, 0, 0), blockId);
    ref->setRotation(kPi / 2);
    AcGiRecordingDraw rec;
    EXPECT_TRUE(rec.draw(ref));
    ASSERT_EQ(rec.count(AcGiPrimitiveType::kPolygon), 1u);
    AcDbExtents ext;
    ASSERT_EQ(ref->getGeomExtents(ext), Acad::eOk);
    expectPoint(ext.minPoint(), AcGePoint3d(9, 0, 0), 1e-9);
    expectPoint(ext.maxPoint(), AcGePoint3d(10, 4, 0), 1e-9);
    expectPoint(rec.extents().maxPoint(), AcGePoint3d(10, 4, 0), 1e-9);
    addToModel(ref);
    EXPECT_EQ(db.numOpenObjects(), 0);
}
