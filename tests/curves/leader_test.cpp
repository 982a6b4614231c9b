// Leaders: filing every group, drawing the path and arrowhead, transformation, grips, extents
// and the host's own drawing file.
#include <unistd.h>
#include <cstdio>
#include <memory>
#include <string>
#include "curves_fixture.h"
#include "filing_helpers.h"
#include "db/entities/blockref.h"
#include "db/entities/leader.h"
#include "db/entities/line.h"
#include "db/entities/mtext.h"
#include "db/tables/symtab.h"
#include "ge/plane.h"
#include "gi/recorder.h"
#include "rx/print.h"

namespace {
AcDbLeader makeLeader() {
    AcDbLeader l;
    l.appendVertex(AcGePoint3d(0, 0, 0));
    l.appendVertex(AcGePoint3d(4, 3, 0));
    l.appendVertex(AcGePoint3d(8, 3, 0));
    return l;
}

std::string g_printed;
void capture(const char* text) { g_printed += text; }

// The groups of a leader as a file gives them, every one away from its default.
void writeGroups(AcDbDxfMemoryFiler& f) {
    f.writeSubclass("AcDbEntity");
    f.writeString(8, "0");
    f.writeSubclass("AcDbLeader");
    f.writeString(3, "ARROWS");
    for (auto [code, value] : {std::pair{71, 1}, {72, 1}, {73, 2}, {74, 1}, {75, 1}})
        f.writeInt16(code, static_cast<Adesk::Int16>(value));
    f.writeDouble(40, 2.5);
    f.writeDouble(41, 12.0);
    f.writeInt16(76, 3);
    f.writePoint3d(10, AcGePoint3d(1, 2, 0));
    f.writePoint3d(10, AcGePoint3d(5, 6, 0));
    f.writePoint3d(10, AcGePoint3d(9, 6, 0));
    f.writeInt16(77, 5);
    f.writeVector3d(210, AcGeVector3d(0, 0, 1));
    for (auto [code, value] : {std::pair{211, 0.0}, {221, 1.0}, {231, 0.0}, {212, 0.5}, {222, 0.25}, {232, 0.0},
                               {213, 1.0}, {223, 2.0}, {233, 0.0}})
        f.writeDouble(code, value);
}
}  // namespace

TEST(Leader, FilesEveryGroup) {
    AcDbDxfMemoryFiler in;
    writeGroups(in);
    in.rewind();
    AcDbLeader l;
    ASSERT_EQ(l.dxfInFields(&in), Acad::eOk) << in.errorMessage();
    EXPECT_EQ(l.dimensionStyleName(), "ARROWS");
    EXPECT_TRUE(l.isSplined());
    ASSERT_EQ(l.numVertices(), 3);
    expectPoint(l.vertexAt(1), AcGePoint3d(5, 6, 0));

    AcDbDxfMemoryFiler mem;
    auto back = dxfCopy(l, mem);
    const std::pair<int, double> ints[] = {{71, 1}, {72, 1}, {73, 2}, {74, 1}, {75, 1}, {76, 3}, {77, 5}};
    for (auto [code, value] : ints) {
        ASSERT_NE(group(mem, code), nullptr) << code;
        EXPECT_EQ(group(mem, code)->integer, value) << code;
    }
    EXPECT_EQ(group(mem, 40)->xyz[0], 2.5);
    EXPECT_EQ(group(mem, 41)->xyz[0], 12.0);
    EXPECT_EQ(group(mem, 3)->text, "ARROWS");
    ASSERT_NE(group(mem, 10, 2), nullptr);
    EXPECT_EQ(group(mem, 10, 2)->xyz[0], 9.0);
    EXPECT_EQ(group(mem, 221)->xyz[0], 1.0);
    EXPECT_EQ(group(mem, 212)->xyz[0], 0.5);
    EXPECT_EQ(group(mem, 223)->xyz[0], 2.0);

    // The drawing file's own record keeps the same.
    for (AcDbLeader* copy : {back.get()}) {
        auto twice = dwgCopy(*copy);
        AcDbDxfMemoryFiler again;
        ASSERT_EQ(twice->dxfOutFields(&again), Acad::eOk);
        EXPECT_EQ(again.text(), mem.text());
    }
}

// A straight leader is its polyline and a closed filled arrowhead at the first vertex, pointing
// away from the second, of the dimension arrow size; without 71 there is no arrowhead.
TEST_F(CurveDbTest, DrawsPathAndArrowhead) {
    db.setHeaderValue("DIMASZ", 0.5);
    db.setHeaderValue("DIMSCALE", 2.0);
    AcDbLeader* l = new AcDbLeader(makeLeader());
    const AcDbObjectId id = addToModel(l);
    AcDbLeader* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForRead), Acad::eOk);
    EXPECT_DOUBLE_EQ(open->arrowSize(), 1.0);
    AcGiRecordingDraw rec;
    EXPECT_TRUE(rec.draw(open));
    ASSERT_EQ(rec.count(AcGiPrimitiveType::kPolyline), 1u);
    EXPECT_EQ(rec.first(AcGiPrimitiveType::kPolyline)->points.size(), 3u);
    ASSERT_EQ(rec.count(AcGiPrimitiveType::kPolygon), 1u);
    const AcGiPrimitive* head = rec.first(AcGiPrimitiveType::kPolygon);
    EXPECT_EQ(head->traits.fillType, kAcGiFillAlways);
    ASSERT_EQ(head->points.size(), 3u);
    expectPoint(head->points[0], AcGePoint3d(0, 0, 0));
    const AcGePoint3d base = head->points[1] + (head->points[2] - head->points[1]) / 2;
    expectPoint(base, AcGePoint3d(0.8, 0.6, 0));
    EXPECT_NEAR(head->points[1].distanceTo(head->points[2]), 1.0 / 3, 1e-12);
    AcDbExtents ext;
    ASSERT_EQ(open->getGeomExtents(ext), Acad::eOk);
    expectPoint(ext.maxPoint(), AcGePoint3d(8, 3, 0));
    expectPoint(ext.minPoint(), AcGePoint3d(0, 0, 0));
    open->close();
    ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk);
    open->disableArrowHead();
    open->setToSplineLeader();
    rec.clear();
    EXPECT_TRUE(rec.draw(open));
    EXPECT_EQ(rec.count(AcGiPrimitiveType::kPolygon), 0u);
    // The curve through the vertices passes them with more points between.
    const AcGiPrimitive* curve = rec.first(AcGiPrimitiveType::kPolyline);
    ASSERT_NE(curve, nullptr);
    EXPECT_GT(curve->points.size(), 3u);
    expectPoint(curve->points.front(), AcGePoint3d(0, 0, 0));
    expectPoint(curve->points.back(), AcGePoint3d(8, 3, 0));
    open->close();
    EXPECT_EQ(db.numOpenObjects(), 0);
}

// The leader's own dimension style overrides (ACAD's extended data) set the arrow size and
// block: _NONE draws no arrow, another block is drawn at the tip scaled to the arrow size.
TEST_F(CurveDbTest, ArrowsOfTheLeadersOverrides) {
    db.setHeaderValue("DIMASZ", 0.5);
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, db.blockTableId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId noneId, openId;
    for (const char* name : {"_NONE", "_OPEN"}) {
        auto* block = new AcDbBlockTableRecord;
        block->setName(name);
        AcDbObjectId id;
        ASSERT_EQ(table->add(id, block), Acad::eOk);
        if (name[1] == 'O') {
            AcDbObjectId lineId;
            auto* line = new AcDbLine(AcGePoint3d(-1, 0.25, 0), AcGePoint3d(0, 0, 0));
            block->appendAcDbEntity(lineId, line);
            line->close();
        }
        (name[1] == 'O' ? openId : noneId) = id;
        block->close();
    }
    table->close();
    const auto overrides = [](AcDbLeader* l, double size, double scale, AcDbObjectId block) {
        const std::string handle = block.isNull() ? std::string() : std::string(block.handle().ascii());
        resbuf* xdata = acutBuildList(1001, "ACAD", 1000, "DSTYLE", 1002, "{", 1070, 41, 1040, size, 1070, 40, 1040, scale,
                                      1070, 341, 1005, handle.c_str(), 1002, "}", 0);
        EXPECT_EQ(l->setXData(xdata), Acad::eOk);
        acutRelRb(xdata);
    };
    auto* l = new AcDbLeader(makeLeader());
    overrides(l, 2.0, 1.5, AcDbObjectId::kNull);
    const AcDbObjectId id = addToModel(l);
    AcDbLeader* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk);
    EXPECT_DOUBLE_EQ(open->arrowSize(), 3.0);
    AcGiRecordingDraw rec;
    EXPECT_TRUE(rec.draw(open));
    ASSERT_EQ(rec.count(AcGiPrimitiveType::kPolygon), 1u);  // closed filled, 3 long
    expectPoint(rec.first(AcGiPrimitiveType::kPolygon)->points[1] + (rec.first(AcGiPrimitiveType::kPolygon)->points[2] -
                                                                     rec.first(AcGiPrimitiveType::kPolygon)->points[1]) / 2,
                AcGePoint3d(2.4, 1.8, 0));

    overrides(open, 2.0, 1.0, noneId);
    rec.clear();
    EXPECT_TRUE(rec.draw(open));
    EXPECT_EQ(rec.count(AcGiPrimitiveType::kPolygon), 0u);
    EXPECT_EQ(rec.count(AcGiPrimitiveType::kPolyline), 1u);  // the path alone

    overrides(open, 2.0, 1.0, openId);
    EXPECT_EQ(open->arrowBlock(), openId);
    rec.clear();
    EXPECT_TRUE(rec.draw(open));
    EXPECT_EQ(rec.count(AcGiPrimitiveType::kPolygon), 0u);
    const std::vector<const AcGiPrimitive*> lines = rec.primitives(AcGiPrimitiveType::kPolyline);
    ASSERT_EQ(lines.size(), 2u);
    // The block's line from (-1, 0.25) to its origin: 2 back along the first segment, 0.5 across.
    expectPoint(lines[1]->points.back(), AcGePoint3d(0, 0, 0));
    expectPoint(lines[1]->points.front(), AcGePoint3d(1.6 + 0.3, 1.2 - 0.4, 0));
    open->close();
    EXPECT_EQ(db.numOpenObjects(), 0);
}

TEST(Leader, TransformGripsAndList) {
    AcDbLeader l = makeLeader();
    const AcGeMatrix3d rot = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
    ASSERT_EQ(l.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0)) * AcGeMatrix3d::scaling(2.0) * rot),
              Acad::eOk);
    expectPoint(l.vertexAt(1), AcGePoint3d(-5, 8, 0));
    ASSERT_EQ(l.transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis))),
              Acad::eOk);
    expectPoint(l.vertexAt(2), AcGePoint3d(5, 16, 0));
    EXPECT_NEAR(std::fabs(l.normal().z), 1.0, 1e-12);

    AcGePoint3dArray grips;
    AcDbIntArray modes, ids;
    ASSERT_EQ(l.getGripPoints(grips, modes, ids), Acad::eOk);
    ASSERT_EQ(grips.length(), 3);
    EXPECT_EQ(l.moveGripPointsAt(AcDbIntArray{0}, AcGeVector3d(0, 0, 1)), Acad::eOk);
    expectPoint(l.vertexAt(0), AcGePoint3d(-1, 0, 1));
    EXPECT_EQ(l.moveStretchPointsAt(AcDbIntArray{3}, AcGeVector3d(1, 0, 0)), Acad::eInvalidIndex);

    g_printed.clear();
    acutSetPrintSink(capture);
    l.list();
    acutSetPrintSink(nullptr);
    EXPECT_NE(g_printed.find("LEADER"), std::string::npos);
    EXPECT_NE(g_printed.find("Vertex"), std::string::npos);
    AcDbVoidPtrArray none;
    EXPECT_EQ(l.explode(none), Acad::eNotApplicable);
}

// Inside a rotated block reference the leader is drawn and measured where the reference puts it.
TEST_F(CurveDbTest, LeaderInARotatedBlock) {
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, db.blockTableId(), AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord;
    block->setName("NOTE");
    AcDbObjectId blockId;
    ASSERT_EQ(table->add(blockId, block), Acad::eOk);
    table->close();
    AcDbObjectId leaderId;
    auto* leader = new AcDbLeader(makeLeader());
    leader->disableArrowHead();
    ASSERT_EQ(block->appendAcDbEntity(leaderId, leader), Acad::eOk);
    leader->close();
    block->close();
    auto* ref = new AcDbBlockReference(AcGePoint3d(10, 0, 0), blockId);
    ref->setRotation(kPi / 2);
    AcDbExtents ext;
    ASSERT_EQ(ref->getGeomExtents(ext), Acad::eOk);
    expectPoint(ext.minPoint(), AcGePoint3d(7, 0, 0), 1e-9);
    expectPoint(ext.maxPoint(), AcGePoint3d(10, 8, 0), 1e-9);
    addToModel(ref);
    EXPECT_EQ(db.numOpenObjects(), 0);
}

// Saved in the host's drawing file and read back, the leader keeps its vertices and still
// refers to its annotation.
TEST_F(CurveDbTest, DrawingFileKeepsTheAnnotation) {
    auto* text = new AcDbMText;
    const AcDbObjectId textId = addToModel(text);
    auto* l = new AcDbLeader(makeLeader());
    l->attachAnnotation(textId);
    l->setDimensionStyleName("Standard");
    addToModel(l);
    for (const char* kind : {".dwg", ".dxf"}) {
        SCOPED_TRACE(kind);
        AcDbDatabase back(false, true);
        std::vector<AcDbObjectId> ids;
        ASSERT_TRUE(savedAndRead(kind, back, ids));
        ASSERT_EQ(ids.size(), 2u);
        AcDbLeader* read = nullptr;
        ASSERT_EQ(acdbOpenObject(read, ids[1], AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(read->numVertices(), 3);
        expectPoint(read->vertexAt(2), AcGePoint3d(8, 3, 0));
        EXPECT_EQ(read->annotationObjId(), ids[0]);
        read->close();
        EXPECT_EQ(back.numOpenObjects(), 0);
    }
    EXPECT_EQ(db.numOpenObjects(), 0);
}
