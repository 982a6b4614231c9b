// Multilines: filing every group (with and without subclass markers, counts that do not match
// what follows), drawing the elements in their style's colours with its caps, transformation,
// grips, explode, extents, and the drawing files keeping the style they refer to.
#include <cmath>
#include <memory>
#include <string>
#include "curves_fixture.h"
#include "filing_helpers.h"
#include "db/core/proxyobject.h"
#include "db/entities/line.h"
#include "db/entities/mline.h"
#include "ge/plane.h"
#include "gi/recorder.h"
#include "rx/print.h"

namespace {
const double kOffsets[] = {0.0, -1.0, -2.0};

// An L of three elements, the top one on the reference line: (0,0) (10,0) (10,8).
std::vector<AcDbMline::Vertex> lShape() {
    const double r = std::sqrt(0.5);
    const struct {
        AcGePoint3d p;
        AcGeVector3d dir, miter;
        double stretch;
    } at[] = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0},
              {{10, 0, 0}, {0, 1, 0}, {-r, r, 0}, std::sqrt(2.0)},
              {{10, 8, 0}, {0, 1, 0}, {-1, 0, 0}, 1.0}};
    std::vector<AcDbMline::Vertex> out;
    for (const auto& a : at) {
        AcDbMline::Vertex v{a.p, a.dir, a.miter, {}};
        for (double o : kOffsets) v.elements.push_back({{o * a.stretch, 0.0}, {}});
        out.push_back(v);
    }
    return out;
}

// The groups a file gives for the L, with or without the subclass markers.
void writeGroups(AcDbDxfMemoryFiler& f, bool markers) {
    if (markers) f.writeSubclass("AcDbEntity");
    f.writeString(8, "0");
    if (markers) f.writeSubclass("AcDbMline");
    f.writeString(2, "TRIPLE");
    f.writeDouble(40, 2.0);
    f.writeInt16(70, 0);
    f.writeInt16(71, 1);
    f.writeInt16(72, 3);
    f.writeInt16(73, 3);
    f.writePoint3d(10, AcGePoint3d(0, 0, 0));
    f.writeVector3d(210, AcGeVector3d(0, 0, 1));
    for (const AcDbMline::Vertex& v : lShape()) {
        f.writePoint3d(11, v.point);
        f.writeVector3d(12, v.direction);
        f.writeVector3d(13, v.miter);
        for (const AcDbMline::Element& e : v.elements) {
            f.writeInt16(74, static_cast<Adesk::Int16>(e.params.size()));
            for (double x : e.params) f.writeDouble(41, x);
            f.writeInt16(75, 0);
        }
    }
}

// A style as a drawing file keeps it (an object of a class the host files by its groups):
// elements in red, green and blue, line caps at both ends unless other flags are given.
AcDbObjectId addStyle(AcDbDatabase& db, const char* flags = "272") {
    auto* style = new AcDbProxyObject;
    style->setOriginalNames("AcDbMlineStyle", "MLINESTYLE", "");
    AcArray<AcDbProxyObject::DxfGroup>& g = style->dxfGroups();
    for (const auto& [code, text] : std::initializer_list<std::pair<int, const char*>>{
             {100, "AcDbMlineStyle"}, {2, "TRIPLE"}, {70, flags}, {3, ""}, {62, "256"}, {51, "90"}, {52, "90"},
             {71, "3"}, {49, "0.5"}, {62, "1"}, {6, "BYLAYER"}, {49, "0"}, {62, "3"}, {6, "BYLAYER"},
             {49, "-0.5"}, {62, "5"}, {6, "BYLAYER"}})
        g.append({code, text});
    AcDbObjectId id;
    EXPECT_EQ(db.addAcDbObject(id, style), Acad::eOk);
    style->close();
    return id;
}
}  // namespace

TEST(Mline, FilesEveryGroupWithAndWithoutMarkers) {
    std::string written;
    for (bool markers : {true, false}) {
        SCOPED_TRACE(markers);
        AcDbDxfMemoryFiler in;
        writeGroups(in, markers);
        in.rewind();
        AcDbMline m;
        ASSERT_EQ(m.dxfInFields(&in), Acad::eOk) << in.errorMessage();
        EXPECT_EQ(m.styleName(), "TRIPLE");
        EXPECT_EQ(m.scale(), 2.0);
        EXPECT_EQ(m.justification(), AcDbMline::kTop);
        ASSERT_EQ(m.numVertices(), 3);
        expectPoint(m.vertexAt(2), AcGePoint3d(10, 8, 0));
        ASSERT_EQ(m.vertices()[1].elements.size(), 3u);
        EXPECT_NEAR(m.vertices()[1].elements[2].params[0], -2.0 * std::sqrt(2.0), 1e-12);

        AcDbDxfMemoryFiler mem;
        auto back = dxfCopy(m, mem);
        EXPECT_EQ(group(mem, 72)->integer, 3);
        EXPECT_EQ(group(mem, 74, 8)->integer, 2);
        EXPECT_EQ(group(mem, 41, 16)->xyz[0], -2.0);
        if (written.empty()) written = mem.text();
        EXPECT_EQ(mem.text(), written);  // markers or not, the same entity
        auto twice = dwgCopy(*back);
        AcDbDxfMemoryFiler again;
        ASSERT_EQ(twice->dxfOutFields(&again), Acad::eOk);
        EXPECT_EQ(again.text(), written);
    }
}

// Counts are not trusted: a file claiming more vertices, elements or parameters than it holds,
// or giving parameters before any element, reads what it holds.
TEST(Mline, CountsThatDoNotMatchTheGroupsReadWhatIsThere) {
    AcDbDxfMemoryFiler in;
    in.writeSubclass("AcDbEntity");
    in.writeString(8, "0");
    in.writeSubclass("AcDbMline");
    in.writeInt16(72, 30000);
    in.writeInt16(73, 32767);
    in.writeDouble(41, 5.0);   // no element yet
    in.writeInt16(74, 32767);  // before any vertex
    in.writePoint3d(11, AcGePoint3d(0, 0, 0));
    in.writeInt16(75, 9);      // fill parameters without their element
    in.writeDouble(42, 1.0);
    in.writeInt16(74, 1000);
    in.writeDouble(41, 0.5);
    in.writeInt16(75, 4);
    in.writeDouble(41, 7.0);  // a parameter among fill parameters
    in.writePoint3d(11, AcGePoint3d(4, 0, 0));
    in.rewind();
    AcDbMline m;
    ASSERT_EQ(m.dxfInFields(&in), Acad::eOk) << in.errorMessage();
    ASSERT_EQ(m.numVertices(), 2);
    ASSERT_EQ(m.vertices()[0].elements.size(), 1u);
    EXPECT_EQ(m.vertices()[0].elements[0].params, std::vector<double>{0.5});
    EXPECT_TRUE(m.vertices()[0].elements[0].fillParams.empty());
    EXPECT_TRUE(m.vertices()[1].elements.empty());
    AcGiRecordingDraw rec;
    EXPECT_TRUE(rec.draw(&m));
    EXPECT_EQ(rec.count(AcGiPrimitiveType::kPolyline), 0u);  // no element at the second vertex

    // The drawing file's record refuses counts beyond its limits before making anything.
    AcDbDwgMemoryFiler out(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(m.dwgOutFields(&out), Acad::eOk);
    std::vector<uint8_t> bytes(out.data(), out.data() + out.size());
    AcDbDwgMemoryFiler truncated(bytes.data(), bytes.size() - 12, AcDb::kCopyFiler, nullptr);
    AcDbMline cut;
    EXPECT_NE(cut.dwgInFields(&truncated), Acad::eOk);
    EXPECT_EQ(cut.numVertices(), 0);
}

// Each element is drawn along every segment from miter to miter in its style's colour, and
// the style's line caps close both ends; a multiline that suppresses its start caps has one.
TEST_F(CurveDbTest, MlineDrawsItsStylesElementsAndCaps) {
    const AcDbObjectId styleId = addStyle(db);
    auto* m = new AcDbMline;
    ASSERT_EQ(m->setVertices(lShape()), Acad::eOk);
    m->setStyle(styleId, "TRIPLE");
    m->setColorIndex(7);
    const AcDbObjectId id = addToModel(m);
    AcDbMline* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForRead), Acad::eOk);
    AcGiRecordingDraw rec;
    EXPECT_TRUE(rec.draw(open));
    const std::vector<const AcGiPrimitive*> lines = rec.primitives(AcGiPrimitiveType::kPolyline);
    ASSERT_EQ(lines.size(), 8u);  // 3 elements x 2 segments, 2 caps
    const int colors[] = {1, 3, 5, 1, 3, 5, 7, 7};
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]->effective.color, colors[i]) << i;
    expectPoint(lines[2]->points[0], AcGePoint3d(0, -2, 0));
    expectPoint(lines[2]->points[1], AcGePoint3d(12, -2, 0));  // to the miter at the corner
    expectPoint(lines[5]->points[1], AcGePoint3d(12, 8, 0));
    expectPoint(lines[6]->points[0], AcGePoint3d(0, -2, 0));  // the start cap, across all
    expectPoint(lines[6]->points[1], AcGePoint3d(0, 0, 0));
    AcDbExtents ext;
    ASSERT_EQ(open->getGeomExtents(ext), Acad::eOk);
    expectPoint(ext.minPoint(), AcGePoint3d(0, -2, 0));
    expectPoint(ext.maxPoint(), AcGePoint3d(12, 8, 0));
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(open->explode(pieces), Acad::eOk);
    ASSERT_EQ(pieces.length(), 8);
    EXPECT_EQ(static_cast<AcDbLine*>(pieces[1])->colorIndex(), 3);
    for (void* p : pieces) delete static_cast<AcDbEntity*>(p);
    open->close();

    ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk);
    AcDbDxfMemoryFiler in;
    writeGroups(in, true);
    in.writeInt16(71, 1 | 4);  // a later 71: start caps suppressed
    in.rewind();
    ASSERT_EQ(open->dxfInFields(&in), Acad::eOk);
    open->setStyle(styleId, "TRIPLE");
    rec.clear();
    EXPECT_TRUE(rec.draw(open));
    EXPECT_EQ(rec.count(AcGiPrimitiveType::kPolyline), 7u);
    open->close();
    EXPECT_EQ(db.numOpenObjects(), 0);
}

TEST(Mline, TransformGripsAndList) {
    AcDbMline m;
    ASSERT_EQ(m.setVertices(lShape()), Acad::eOk);
    const AcGeMatrix3d rot = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
    ASSERT_EQ(m.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0)) * AcGeMatrix3d::scaling(2.0) * rot),
              Acad::eOk);
    expectPoint(m.vertexAt(1), AcGePoint3d(1, 20, 0));
    EXPECT_NEAR(m.vertices()[0].elements[2].params[0], -4.0, 1e-12);
    expectVector(m.vertices()[0].miter, AcGeVector3d(-1, 0, 0));
    EXPECT_EQ(m.scale(), 2.0);
    AcGeMatrix3d stretch;
    stretch.entry[1][1] = 2.0;
    EXPECT_EQ(m.transformBy(stretch), Acad::eCannotScaleNonUniformly);
    expectPoint(m.vertexAt(1), AcGePoint3d(1, 20, 0));  // unchanged

    AcGePoint3dArray grips;
    AcDbIntArray modes, ids;
    ASSERT_EQ(m.getGripPoints(grips, modes, ids), Acad::eOk);
    ASSERT_EQ(grips.length(), 3);
    EXPECT_EQ(m.moveGripPointsAt(AcDbIntArray{2}, AcGeVector3d(0, 0, 5)), Acad::eOk);
    expectPoint(m.vertexAt(2), AcGePoint3d(-15, 20, 5));
    EXPECT_EQ(m.moveStretchPointsAt(AcDbIntArray{3}, AcGeVector3d(1, 0, 0)), Acad::eInvalidIndex);

    static std::string printed;
    printed.clear();
    acutSetPrintSink([](const char* text) { printed += text; });
    m.list();
    acutSetPrintSink(nullptr);
    EXPECT_NE(printed.find("MLINE"), std::string::npos);
    EXPECT_NE(printed.find("Vertices: 3"), std::string::npos);
}

// Saved in the host's drawing file and in DXF and read back, the multiline keeps its vertices
// and draws in its style's colours still.
TEST_F(CurveDbTest, MlineDrawingFilesKeepTheStyle) {
    const AcDbObjectId styleId = addStyle(db);
    auto* m = new AcDbMline;
    m->setVertices(lShape());
    m->setStyle(styleId, "TRIPLE");
    addToModel(m);
    for (const char* kind : {".dwg", ".dxf"}) {
        SCOPED_TRACE(kind);
        AcDbDatabase back(false, true);
        std::vector<AcDbObjectId> ids;
        ASSERT_TRUE(savedAndRead(kind, back, ids));
        ASSERT_EQ(ids.size(), 1u);
        AcDbMline* read = nullptr;
        ASSERT_EQ(acdbOpenObject(read, ids[0], AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(read->numVertices(), 3);
        EXPECT_FALSE(read->style().isNull());
        AcGiRecordingDraw rec;
        EXPECT_TRUE(rec.draw(read));
        ASSERT_EQ(rec.count(AcGiPrimitiveType::kPolyline), 8u);
        EXPECT_EQ(rec.first(AcGiPrimitiveType::kPolyline)->effective.color, 1);
        read->close();
        EXPECT_EQ(back.numOpenObjects(), 0);
    }
    EXPECT_EQ(db.numOpenObjects(), 0);
}

// Written out to a drawing of its own (a clone through the wblock filer), the multiline brings
// its style along and draws from the style's copy; a copy within the drawing shares the style.
TEST_F(CurveDbTest, MlineClonesKeepTheirStyle) {
    const AcDbObjectId styleId = addStyle(db);
    auto* m = new AcDbMline;
    m->setVertices(lShape());
    m->setStyle(styleId, "TRIPLE");
    const AcDbObjectId id = addToModel(m);
    AcDbDatabase* made = nullptr;
    ASSERT_EQ(db.wblock(made, AcDbObjectIdArray{id}, AcGePoint3d(0, 0, 0)), Acad::eOk);
    std::unique_ptr<AcDbDatabase> out(made);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, out->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    const std::vector<AcDbObjectId> ids = space->entityIds();
    space->close();
    ASSERT_EQ(ids.size(), 1u);
    AcDbMline* copy = nullptr;
    ASSERT_EQ(acdbOpenObject(copy, ids[0], AcDb::kForRead), Acad::eOk);
    EXPECT_FALSE(copy->style().isNull());
    EXPECT_EQ(copy->style().database(), out.get());
    AcGiRecordingDraw rec;
    EXPECT_TRUE(rec.draw(copy));
    ASSERT_EQ(rec.count(AcGiPrimitiveType::kPolyline), 8u);
    EXPECT_EQ(rec.primitives(AcGiPrimitiveType::kPolyline)[1]->effective.color, 3);
    copy->close();
    EXPECT_EQ(out->numOpenObjects(), 0);

    AcDbIdMapping map;
    AcDbObjectIdArray list{id};
    ASSERT_EQ(db.deepCloneObjects(list, db.modelSpaceId(), map), Acad::eOk);
    AcDbIdPair pair(id, AcDbObjectId::kNull, false);
    ASSERT_TRUE(map.compute(pair));
    ASSERT_EQ(acdbOpenObject(copy, pair.value(), AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(copy->style(), styleId);
    EXPECT_EQ(copy->numVertices(), 3);
    copy->close();
    EXPECT_EQ(db.numOpenObjects(), 0);
}

// Round caps are half circles outward between the outermost elements, each half in its
// element's colour; they count in the extents.
TEST_F(CurveDbTest, MlineRoundCapsAreHalfCircles) {
    const AcDbObjectId styleId = addStyle(db, "1088");  // 64 | 1024
    auto* m = new AcDbMline;
    m->setVertices(lShape());
    m->setStyle(styleId, "TRIPLE");
    const AcDbObjectId id = addToModel(m);
    AcDbMline* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForRead), Acad::eOk);
    AcGiRecordingDraw rec;
    EXPECT_TRUE(rec.draw(open));
    EXPECT_EQ(rec.count(AcGiPrimitiveType::kPolyline), 6u);  // no line caps
    const std::vector<const AcGiPrimitive*> arcs = rec.primitives(AcGiPrimitiveType::kArc);
    ASSERT_EQ(arcs.size(), 4u);
    expectPoint(arcs[0]->center, AcGePoint3d(0, -1, 0));
    EXPECT_NEAR(arcs[0]->radius, 1.0, 1e-12);
    expectPoint(arcs[0]->startPoint(), AcGePoint3d(0, 0, 0));
    expectPoint(arcs[0]->endPoint(), AcGePoint3d(-1, -1, 0));  // the tip, away from the line
    expectPoint(arcs[1]->endPoint(), AcGePoint3d(0, -2, 0));
    EXPECT_EQ(arcs[0]->effective.color, 1);
    EXPECT_EQ(arcs[1]->effective.color, 5);
    expectPoint(arcs[2]->endPoint(), AcGePoint3d(11, 9, 0));  // the end cap's tip
    AcDbExtents ext;
    ASSERT_EQ(open->getGeomExtents(ext), Acad::eOk);
    expectPoint(ext.minPoint(), AcGePoint3d(-1, -2, 0));
    expectPoint(ext.maxPoint(), AcGePoint3d(12, 9, 0));
    open->close();
    EXPECT_EQ(db.numOpenObjects(), 0);
}
