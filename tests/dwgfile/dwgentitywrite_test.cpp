// Native entities written into .dwg files (R2000 and R2004) in the format's own fields come back
// as themselves with every field, their attributes and vertices in order.
#include <tuple>
#include "dwgtest.h"
#include "dwgentitycompare.h"
#include "db/entities/minsert.h"
#include "db/entities/aligneddim.h"
#include "db/entities/face.h"
#include "db/entities/rotateddim.h"
#include "db/entities/hatch.h"
#include "db/entities/leader.h"
#include "db/entities/mtext.h"
#include "db/entities/ray.h"
#include "db/entities/seqend.h"
#include "db/entities/solid.h"
#include "db/entities/spline.h"
#include "db/entities/vertex2d.h"
#include "db/core/objectiterator.h"

namespace {

const AcDb::AcDbDwgVersion kReleases[] = {AcDb::kDHL_1015, AcDb::kDHL_1800};

// One entity: class, handle, layer and colour (indented under its owner), and its own groups.
struct Entry {
    std::string head;
    std::vector<AcDbDxfGroup> groups;
};

void collect(AcDbObjectId id, const std::string& indent, std::vector<Entry>& out) {
    AcDbEntity* e = nullptr;
    if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) {
        out.push_back({indent + "<cannot open " + id.handle().ascii() + ">", {}});
        return;
    }
    out.push_back({indent + e->isA()->name() + " " + id.handle().ascii() + " " + e->layer() + " " + std::to_string(e->colorIndex()),
                   dwgcompare::ownGroups(*e)});
    // What the entity owns, in its order, and its SEQEND.
    AcDbObjectIterator* it = nullptr;
    AcDbObjectId end;
    if (auto* ref = AcDbBlockReference::cast(e)) {
        it = ref->attributeIterator();
        end = ref->sequenceEndId();
    } else if (auto* poly = AcDb2dPolyline::cast(e)) {
        it = poly->vertexIterator();
        end = poly->sequenceEndId();
    }
    e->close();
    for (; it && !it->done(); it->step()) collect(it->objectId(), indent + "  ", out);
    delete it;
    if (!end.isNull()) collect(end, indent + "  ", out);
}

// The entities of a block in their order, with what they own.
std::vector<Entry> entitiesOf(AcDbObjectId blockId) {
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return {{"<no block>", {}}};
    const std::vector<AcDbObjectId> ids = block->entityIds();
    block->close();
    std::vector<Entry> out;
    for (const AcDbObjectId& id : ids) collect(id, "", out);
    return out;
}

std::string describe(const std::vector<Entry>& entries) {
    std::string out;
    for (const Entry& e : entries) out += e.head + ": " + dwgcompare::describe(e.groups) + "\n";
    return out;
}

// A spline of fit points is filed by them alone: the knots and control points it works out
// (72, 73, 40, 41, 10) are not in the file.
std::vector<AcDbDxfGroup> filed(const Entry& e) {
    const auto has = [&](int code) {
        return std::any_of(e.groups.begin(), e.groups.end(), [code](const AcDbDxfGroup& g) { return g.code == code; });
    };
    if (e.head.find("AcDbSpline") == std::string::npos || !has(11)) return e.groups;
    std::vector<AcDbDxfGroup> out;
    for (const AcDbDxfGroup& g : e.groups)
        if (g.code != 72 && g.code != 73 && g.code != 40 && g.code != 41 && g.code != 10) out.push_back(g);
    return out;
}

// The same entities with the same values (numbers to 1e-9: positions in the plane of a normal
// go through the plane and back).
bool same(const std::vector<Entry>& a, const std::vector<Entry>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Entry& x, const Entry& y) {
               const std::vector<AcDbDxfGroup> gx = filed(x), gy = filed(y);
               return x.head == y.head && gx.size() == gy.size() && std::equal(gx.begin(), gx.end(), gy.begin(), dwgcompare::sameGroup);
           });
}

// Saves in each release, reads back and compares model space; what was read saves to the same
// bytes unless sameBytes is false (a position kept in world coordinates and filed in the plane
// of a tilted normal may move in its last digit).
void expectRoundTrip(AcDbDatabase& db, const std::vector<std::string>& classes, bool sameBytes = true) {
    const std::vector<Entry> expected = entitiesOf(db.modelSpaceId());
    const std::string text = describe(expected);
    for (const std::string& c : classes) EXPECT_NE(text.find(c + " "), std::string::npos) << c;
    dwgtest::TempDir dir;
    for (AcDb::AcDbDwgVersion release : kReleases) {
        SCOPED_TRACE(release);
        const std::string path = dir.file("entities.dwg");
        ASSERT_EQ(db.saveAs(path.c_str(), false, release), Acad::eOk) << db.lastError();
        AcDbDatabase back(false, true);
        ASSERT_EQ(back.readDwgFile(path.c_str()), Acad::eOk) << back.lastError();
        const std::vector<Entry> got = entitiesOf(back.modelSpaceId());
        EXPECT_TRUE(same(got, expected)) << "got:\n" << describe(got) << "expected:\n" << text;
        const std::string again = dir.file("again.dwg");
        ASSERT_EQ(back.saveAs(again.c_str(), false, release), Acad::eOk) << back.lastError();
        if (sameBytes) {
            EXPECT_TRUE(dwgtest::readBytes(again) == dwgtest::readBytes(path));
        }
        EXPECT_EQ(back.numOpenObjects(), 0);
    }
    EXPECT_EQ(db.numOpenObjects(), 0);
}

// The same in one release only (what only it holds).
void expectRoundTripIn(AcDbDatabase& db, AcDb::AcDbDwgVersion release) {
    const std::vector<Entry> expected = entitiesOf(db.modelSpaceId());
    dwgtest::TempDir dir;
    ASSERT_EQ(db.saveAs(dir.file("one.dwg").c_str(), false, release), Acad::eOk) << db.lastError();
    AcDbDatabase back(false, true);
    ASSERT_EQ(back.readDwgFile(dir.file("one.dwg").c_str()), Acad::eOk) << back.lastError();
    const std::vector<Entry> got = entitiesOf(back.modelSpaceId());
    EXPECT_TRUE(same(got, expected)) << describe(got) << "\n" << describe(expected);
    EXPECT_EQ(back.numOpenObjects(), 0);
}

AcDbObjectId addBlock(AcDbDatabase& db, const char* name) {
    AcDbBlockTable* bt = nullptr;
    EXPECT_EQ(db.getBlockTable(bt, AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord;
    block->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(bt->add(id, block), Acad::eOk);
    bt->close();
    block->close();
    dwgtest::append(id, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 10, 0)));
    return id;
}

// A text part with every field away from its default.
void setTextFields(AcDbText* t, double angle) {
    t->setHorizontalMode(AcDb::kTextRight);
    t->setVerticalMode(AcDb::kTextTop);
    t->setAlignmentPoint(t->position() + AcGeVector3d(4, 1, 0));
    t->setRotation(angle);
    t->setWidthFactor(0.75);
    t->setOblique(0.2);
    t->setThickness(1.5);
}

AcDbAttribute* attribute(const AcGePoint3d& at, const char* text, const char* tag, int flags) {
    auto* att = new AcDbAttribute(at, text, tag);
    setTextFields(att, 0.1 * flags);
    att->setFieldLength(static_cast<Adesk::UInt16>(8 + flags));
    att->setInvisible(flags & 1);
    att->setVerifiable(flags & 4);
    att->setPreset(flags & 8);
    return att;
}

TEST(DwgEntityWrite, BlockReferencesWithAttributesComeBackInOrder) {
    AcDbDatabase db(true, true);
    const AcDbObjectId door = addBlock(db, "DOOR");
    auto* def = new AcDbAttributeDefinition(AcGePoint3d(1, 2, 0.5), "D1", "TAG", "Door number");
    setTextFields(def, 0.3);
    def->setFieldLength(12);
    def->setConstant(true);
    def->setVerifiable(true);
    dwgtest::append(door, def);

    struct Case {
        AcGeScale3d scale;
        AcGeVector3d normal;
        int attributes;
    } cases[] = {{AcGeScale3d(1, 1, 1), AcGeVector3d::kZAxis, 0},
                 {AcGeScale3d(1, 2.5, -3), AcGeVector3d::kZAxis, 1},
                 {AcGeScale3d(2, 2, 2), AcGeVector3d(0.6, 0, 0.8), 2},
                 {AcGeScale3d(-0.5, 4, 7), AcGeVector3d(0, -0.6, 0.8), 3}};
    int n = 0;
    for (const Case& c : cases) {
        auto* ref = new AcDbBlockReference(AcGePoint3d(50 + 20 * n, 60, 1.25 * n), door);
        ref->setScaleFactors(c.scale);
        ref->setRotation(0.5 + n);
        ref->setNormal(c.normal);
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(space->appendAcDbEntity(ref), Acad::eOk);
        space->close();
        for (int a = 0; a < c.attributes; ++a) {
            const std::string text = "D-" + std::to_string(100 * n + a), tag = "TAG" + std::to_string(a);
            AcDbAttribute* att = attribute(AcGePoint3d(51 + a, 61 - a, 0), text.c_str(), tag.c_str(), a * 5 + 1);
            ASSERT_EQ(ref->appendAttribute(att), Acad::eOk);
            att->close();
        }
        ref->close();
        ++n;
    }
    auto* grid = new AcDbMInsertBlock(AcGePoint3d(-5, -6, 0), door, 3, 4, 12.5, -7.25);
    grid->setScaleFactors(AcGeScale3d(1.5, 1.5, 1));
    grid->setRotation(1.25);
    const AcDbObjectId gridId = dwgtest::append(db.modelSpaceId(), grid);
    AcDbMInsertBlock* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, gridId, AcDb::kForWrite), Acad::eOk);
    AcDbAttribute* att = attribute(AcGePoint3d(1, 1, 0), "grid", "G", 8);
    ASSERT_EQ(open->appendAttribute(att), Acad::eOk);
    att->close();
    open->close();
    auto* loose = new AcDbAttributeDefinition(AcGePoint3d(-1, -2, 0), "", "LOOSE", "");
    loose->setInvisible(true);
    dwgtest::append(db.modelSpaceId(), loose);
    expectRoundTrip(db, {"AcDbBlockReference", "AcDbAttribute", "AcDbMInsertBlock", "AcDbAttributeDefinition", "AcDbSequenceEnd"},
                    false);

    // The definition inside the block, too.
    dwgtest::TempDir dir;
    for (AcDb::AcDbDwgVersion release : kReleases) {
        ASSERT_EQ(db.saveAs(dir.file("b.dwg").c_str(), false, release), Acad::eOk) << db.lastError();
        AcDbDatabase back(false, true);
        ASSERT_EQ(back.readDwgFile(dir.file("b.dwg").c_str()), Acad::eOk) << back.lastError();
        AcDbBlockTable* bt = nullptr;
        AcDbObjectId backDoor;
        ASSERT_EQ(back.getBlockTable(bt, AcDb::kForRead), Acad::eOk);
        ASSERT_EQ(bt->getAt("DOOR", backDoor), Acad::eOk);
        bt->close();
        const std::vector<Entry> got = entitiesOf(backDoor), want = entitiesOf(door);
        EXPECT_TRUE(same(got, want)) << describe(got) << "\n" << describe(want);
        EXPECT_EQ(back.numOpenObjects(), 0);
    }
}

TEST(DwgEntityWrite, Polylines2dComeBackWithTheirVerticesInOrder) {
    AcDbDatabase db(true, true);
    auto* poly = new AcDb2dPolyline;
    poly->setClosed(true);
    poly->setDefaultStartWidth(0.25);
    poly->setDefaultEndWidth(0.75);
    poly->setThickness(3);
    poly->setNormal(AcGeVector3d(0, 0.6, 0.8));
    poly->setLinetypeGenerationOn();
    const AcDbObjectId polyId = dwgtest::append(db.modelSpaceId(), poly);
    AcDb2dPolyline* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, polyId, AcDb::kForWrite), Acad::eOk);
    for (int i = 0; i < 5; ++i) {
        // Equal widths (filed as one), different ones, none; bulges and tangents.
        auto* v = new AcDb2dVertex(AcGePoint3d(3 * i, i * i - 2.5, 0), 0.2 * (i - 2), i % 3 == 0 ? 1.5 : i % 3 == 1 ? 0.5 : 0,
                                   i % 3 == 0 ? 1.5 : i % 3 == 1 ? 2.0 : 0);
        if (i % 2) {
            v->setTangent(0.7 * i);
            v->useTangent();
        }
        ASSERT_EQ(open->appendVertex(v), Acad::eOk);
        v->close();
    }
    ASSERT_EQ(open->setElevation(-4.5), Acad::eOk);
    open->close();
    AcGePoint3dArray points;
    for (double x : {0.0, 10.0, 20.0, 30.0, 40.0}) points.append(AcGePoint3d(x, x * x / 40, 0));
    dwgtest::append(db.modelSpaceId(), new AcDb2dPolyline(AcDb::k2dQuadSplinePoly, points, 2.0, false, 0.5, 0.5));
    dwgtest::append(db.modelSpaceId(), new AcDb2dPolyline(AcDb::k2dFitCurvePoly, points, 0.0, true));
    expectRoundTrip(db, {"AcDb2dPolyline", "AcDb2dVertex", "AcDbSequenceEnd"});
}

TEST(DwgEntityWrite, RaysTracesSolidsFacesAndMTextsComeBackWhole) {
    AcDbDatabase db(true, true);
    auto* ray = new AcDbRay;
    ray->setBasePoint(AcGePoint3d(1.5, -2.25, 3));
    ray->setUnitDir(AcGeVector3d(1, 2, 2));
    dwgtest::append(db.modelSpaceId(), ray);
    const AcGeVector3d tilted(0.6, 0, 0.8);
    for (bool solid : {false, true}) {
        // Corners in the plane of the tilted normal (its x axis (0.8, 0, -0.6), its y axis that
        // of the world), at an elevation.
        AcGePoint3d p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = AcGePoint3d::kOrigin + AcGeVector3d(0.8, 0, -0.6) * (i * 3.5) + AcGeVector3d::kYAxis * ((i % 2) * 2.0 - 1.0) + tilted * 7.25;
        AcDbTrace* t = solid ? new AcDbSolid(p[0], p[1], p[2], p[3]) : new AcDbTrace(p[0], p[1], p[2], p[3]);
        t->setNormal(tilted);
        t->setThickness(solid ? -2.0 : 0.5);
        dwgtest::append(db.modelSpaceId(), t);
    }
    dwgtest::append(db.modelSpaceId(), new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0), AcGePoint3d(0, 5, 0)));
    auto* face = new AcDbFace(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 1), AcGePoint3d(10, 10, 2), AcGePoint3d(0, 10, 3));
    face->makeEdgeInvisibleAt(1);
    face->makeEdgeInvisibleAt(3);
    dwgtest::append(db.modelSpaceId(), face);
    dwgtest::append(db.modelSpaceId(), new AcDbFace(AcGePoint3d(1, 2, 4), AcGePoint3d(3, 2, 4), AcGePoint3d(3, 5, 4), AcGePoint3d(1, 5, 4)));
    auto* mtext = new AcDbMText;
    mtext->setLocation(AcGePoint3d(4, 5, 6));
    mtext->setContents("{\\fArial|b1;Bold} line\\Psecond caf\xC3\xA9");
    mtext->setTextHeight(2.5);
    mtext->setWidth(40);
    mtext->setNormal(AcGeVector3d(0, -0.6, 0.8));
    mtext->setRotation(0.75);
    mtext->setAttachment(AcDbMText::kMiddleCenter);
    mtext->setFlowDirection(AcDbMText::kTtoB);
    mtext->setLineSpacingStyle(AcDb::kExactly);
    mtext->setLineSpacingFactor(1.75);
    dwgtest::append(db.modelSpaceId(), mtext);
    dwgtest::append(db.modelSpaceId(), new AcDbMText);
    expectRoundTrip(db, {"AcDbRay", "AcDbTrace", "AcDbSolid", "AcDbFace", "AcDbMText"});
}

TEST(DwgEntityWrite, SplinesComeBackByControlPointsOrByFitPoints) {
    AcDbDatabase db(true, true);
    AcGePoint3dArray control;
    for (int i = 0; i < 6; ++i) control.append(AcGePoint3d(i * 2.5, (i % 2) * 4.0 - 1.0, i * 0.5));
    AcGeDoubleArray knots;
    for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 2.5, 4.0, 4.0, 4.0, 4.0}) knots.append(k);
    AcGeDoubleArray knots2;  // degree 2
    for (double k : {0.0, 0.0, 0.0, 1.0, 2.0, 3.0, 4.0, 4.0, 4.0}) knots2.append(k);
    AcGeDoubleArray weights;
    for (double w : {1.0, 0.5, 2.0, 1.0, 0.75, 1.0}) weights.append(w);
    dwgtest::append(db.modelSpaceId(), new AcDbSpline(3, control, knots, weights));
    dwgtest::append(db.modelSpaceId(), new AcDbSpline(2, control, knots2));
    AcGePoint3dArray fit;
    for (int i = 0; i < 5; ++i) fit.append(AcGePoint3d(i * 3.0, i * i * 0.5, 0));
    dwgtest::append(db.modelSpaceId(), new AcDbSpline(fit, AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), 0.01));
    expectRoundTrip(db, {"AcDbSpline"});
}

TEST(DwgEntityWrite, RotatedAndAlignedDimensionsComeBackWhole) {
    AcDbDatabase db(true, true);
    auto* rotated = new AcDbRotatedDimension(0.3, AcGePoint3d(0, 0, 0), AcGePoint3d(30, 5, 0), AcGePoint3d(10, 20, 0), "<> mm");
    rotated->setOblique(0.2);
    rotated->setTextPosition(AcGePoint3d(12, 22, 0));
    rotated->setTextRotation(0.1);
    dwgtest::append(db.modelSpaceId(), rotated);
    auto* aligned = new AcDbAlignedDimension(AcGePoint3d(1, 2, 0), AcGePoint3d(21, 17, 0), AcGePoint3d(5, 25, 0));
    aligned->setOblique(-0.4);
    aligned->setNormal(AcGeVector3d(0, 0.6, 0.8));
    dwgtest::append(db.modelSpaceId(), aligned);
    dwgtest::append(db.modelSpaceId(), new AcDbAlignedDimension(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 10, 0), AcGePoint3d(-3, 5, 0), " "));
    expectRoundTrip(db, {"AcDbRotatedDimension", "AcDbAlignedDimension"});
}

TEST(DwgEntityWrite, LeadersComeBackWithTheirAnnotation) {
    AcDbDatabase db(true, true);
    auto* note = new AcDbMText;
    note->setLocation(AcGePoint3d(20, 12, 0));
    note->setContents("note");
    const AcDbObjectId noteId = dwgtest::append(db.modelSpaceId(), note);
    auto* leader = new AcDbLeader;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(8, 6, 0), AcGePoint3d(14, 10, 0), AcGePoint3d(19, 11, 0)})
        leader->appendVertex(p);
    leader->setToSplineLeader();
    leader->attachAnnotation(noteId);
    const AcDbObjectId leaderId = dwgtest::append(db.modelSpaceId(), leader);
    auto* plain = new AcDbLeader;
    plain->appendVertex(AcGePoint3d(1, 2, 3));
    plain->appendVertex(AcGePoint3d(4, -5, 3));
    plain->disableArrowHead();
    plain->setNormal(AcGeVector3d(0, 0, -1));
    dwgtest::append(db.modelSpaceId(), plain);
    expectRoundTrip(db, {"AcDbLeader"});
    dwgtest::TempDir dir;
    for (AcDb::AcDbDwgVersion release : kReleases) {
        ASSERT_EQ(db.saveAs(dir.file("l.dwg").c_str(), false, release), Acad::eOk) << db.lastError();
        AcDbDatabase back(false, true);
        ASSERT_EQ(back.readDwgFile(dir.file("l.dwg").c_str()), Acad::eOk) << back.lastError();
        AcDbObjectId id;
        ASSERT_EQ(back.getAcDbObjectId(id, false, leaderId.handle()), Acad::eOk);
        AcDbLeader* read = nullptr;
        ASSERT_EQ(acdbOpenObject(read, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(read->annotationObjId().handle().value(), noteId.handle().value());
        read->close();
    }
}

TEST(DwgEntityWrite, HatchesComeBackWithEveryLoopEdgeAndPatternLine) {
    AcDbDatabase db(true, true);
    const AcDbObjectId circle = dwgtest::append(db.modelSpaceId(), new AcDbCircle(AcGePoint3d(50, 50, 0), AcGeVector3d::kZAxis, 5));
    auto* hatch = new AcDbHatch;
    ASSERT_EQ(hatch->setPattern(AcDbHatch::kPreDefined, "ANSI31"), Acad::eOk);
    hatch->setElevation(2.5);
    hatch->setNormal(AcGeVector3d(0, 0.6, 0.8));
    hatch->setAssociative(true);
    ASSERT_EQ(hatch->setHatchStyle(AcDbHatch::kOuter), Acad::eOk);
    ASSERT_EQ(hatch->setPatternProperties(0.25, 2.0, false), Acad::eOk);
    AcDbHatch::Loop outer;
    outer.flags = AcDbHatch::kExternal | AcDbHatch::kPolyline;
    outer.hasBulge = true;
    for (const auto& [x, y, b] : {std::tuple{0.0, 0.0, 0.0}, {40.0, 0.0, 0.5}, {40.0, 30.0, 0.0}, {0.0, 30.0, -0.25}})
        outer.vertices.push_back({AcGePoint2d(x, y), b});
    outer.sources.push_back(circle);
    ASSERT_EQ(hatch->appendLoop(outer), Acad::eOk);
    AcDbHatch::Loop inner;
    inner.flags = AcDbHatch::kOutermost;
    AcDbHatch::Edge line;
    line.a = AcGePoint2d(5, 5);
    line.b = AcGePoint2d(15, 5);
    AcDbHatch::Edge arc;
    arc.type = AcDbHatch::kCirArc;
    arc.a = AcGePoint2d(15, 10);
    arc.radius = 5;
    arc.startAngle = 270;
    arc.endAngle = 450;
    AcDbHatch::Edge ellipse;
    ellipse.type = AcDbHatch::kEllArc;
    ellipse.a = AcGePoint2d(10, 15);
    ellipse.b = AcGePoint2d(5, 0);
    ellipse.radius = 0.4;
    ellipse.startAngle = 0;
    ellipse.endAngle = 180;
    ellipse.ccw = false;
    AcDbHatch::Edge spline;
    spline.type = AcDbHatch::kSpline;
    spline.degree = 2;
    spline.rational = true;
    spline.knots = {0, 0, 0, 1, 1, 1};
    spline.controlPoints = {AcGePoint2d(5, 15), AcGePoint2d(3, 10), AcGePoint2d(5, 5)};
    spline.weights = {1, 0.7, 1};
    inner.edges = {line, arc, ellipse, spline};
    ASSERT_EQ(hatch->appendLoop(inner), Acad::eOk);
    hatch->setSeedPoints({AcGePoint2d(1, 1), AcGePoint2d(20, 20)});
    dwgtest::append(db.modelSpaceId(), hatch);

    auto* user = new AcDbHatch;
    ASSERT_EQ(user->setPattern(AcDbHatch::kUserDefined, "_USER"), Acad::eOk);
    ASSERT_EQ(user->setPatternProperties(0.5, 1.0, true), Acad::eOk);
    AcDbHatch::PatternLine a, b;
    a.angle = 30;
    a.offset = AcGeVector2d(-1, 2);
    a.dashes = {1.5, -0.5, 0};
    b.angle = 120;
    b.base = AcGePoint2d(0.25, 0.5);
    b.offset = AcGeVector2d(2, 1);
    ASSERT_EQ(user->setPatternLines({a, b}), Acad::eOk);
    AcDbHatch::Loop square;
    square.flags = AcDbHatch::kPolyline;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) square.vertices.push_back({AcGePoint2d(x, y), 0.0});
    ASSERT_EQ(user->appendLoop(square), Acad::eOk);
    dwgtest::append(db.modelSpaceId(), user);

    auto* solid = new AcDbHatch;
    ASSERT_EQ(solid->appendLoop(square), Acad::eOk);
    dwgtest::append(db.modelSpaceId(), solid);
    expectRoundTrip(db, {"AcDbHatch"});
}

TEST(DwgEntityWrite, MTextBackgroundFillComesBackFromR2004) {
    AcDbDatabase db(true, true);
    AcDbDxfMemoryFiler in;
    in.writeSubclass("AcDbEntity");
    in.writeString(8, "0");
    in.writeSubclass("AcDbMText");
    in.writePoint3d(10, AcGePoint3d(1, 2, 0));
    in.writeDouble(40, 2.5);
    in.writeString(1, "framed");
    in.writeInt32(90, 1);
    in.writeDouble(45, 1.25);
    in.writeInt16(63, 3);
    in.writeInt32(441, 0);
    in.rewind();
    auto* framed = new AcDbMText;
    ASSERT_EQ(framed->dxfInFields(&in), Acad::eOk);
    dwgtest::append(db.modelSpaceId(), framed);
    ASSERT_NE(describe(entitiesOf(db.modelSpaceId())).find("90="), std::string::npos);
    expectRoundTripIn(db, AcDb::kDHL_1800);
}

TEST(DwgEntityWrite, HatchGradientComesBackFromR2004) {
    AcDbDatabase db(true, true);
    AcDbDxfMemoryFiler in;
    in.writeSubclass("AcDbEntity");
    in.writeString(8, "0");
    in.writeSubclass("AcDbHatch");
    in.writePoint3d(10, AcGePoint3d(0, 0, 0));
    in.writeVector3d(210, AcGeVector3d::kZAxis);
    in.writeString(2, "SOLID");
    in.writeInt16(70, 1);
    in.writeInt16(71, 0);
    in.writeInt32(91, 1);
    in.writeInt32(92, 2);
    in.writeInt16(72, 0);
    in.writeInt16(73, 1);
    in.writeInt32(93, 3);
    for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(10, 0), AcGePoint2d(5, 8)}) in.writePoint2d(10, p);
    in.writeInt32(97, 0);
    in.writeInt16(75, 1);
    in.writeInt16(76, 1);
    in.writeInt32(98, 0);
    in.writeInt32(450, 1);
    in.writeInt32(451, 0);
    in.writeInt32(452, 0);
    in.writeInt32(453, 2);
    in.writeDouble(460, 0.5);
    in.writeDouble(461, 0.25);
    in.writeDouble(462, 0.75);
    in.writeDouble(463, 0.0);
    in.writeInt16(63, 5);
    in.writeInt32(421, 0x0000FF);
    in.writeDouble(463, 1.0);
    in.writeInt16(63, 2);
    in.writeInt32(421, 0xFFFF00);
    in.writeString(470, "LINEAR");
    in.rewind();
    auto* gradient = new AcDbHatch;
    ASSERT_EQ(gradient->dxfInFields(&in), Acad::eOk);
    ASSERT_TRUE(gradient->isGradient());
    dwgtest::append(db.modelSpaceId(), gradient);
    expectRoundTripIn(db, AcDb::kDHL_1800);
}

}  // namespace
