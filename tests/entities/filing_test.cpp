#include <unistd.h>
#include <memory>
#include <set>
#include "db/entities/aligneddim.h"
#include "db/core/dwgmemfiler.h"
#include "db/dxf/dxffiler.h"
#include "db/entities/attdef.h"
#include "db/entities/attribute.h"
#include "db/entities/blockref.h"
#include "db/entities/line.h"
#include "db/entities/minsert.h"
#include "db/entities/mtext.h"
#include "db/core/objectiterator.h"
#include "db/entities/rotateddim.h"
#include "entities_fixture.h"

namespace {

class FilingTest : public EntityTest {
protected:
    template <class T>
    static std::unique_ptr<T> copyOf(const T& source) {
        return std::unique_ptr<T>(T::cast(source.clone()));
    }
    // An entity read back from its drawing-file record, whole or without its last bytes (a
    // record of an earlier layout); the record is read to its end.
    template <class T>
    std::unique_ptr<T> fromFileRecord(const T& source, size_t cut) {
        AcDbDwgMemoryFiler file(AcDb::kFileFiler, &db);
        EXPECT_EQ(source.dwgOutFields(&file), Acad::eOk);
        AcDbDwgMemoryFiler record(file.data(), file.size() - cut, AcDb::kFileFiler, &db);
        auto back = std::make_unique<T>();
        EXPECT_EQ(back->dwgInFields(&record), Acad::eOk) << cut;
        EXPECT_EQ(record.remaining(), 0u);
        return back;
    }
};

// clone() goes through dwgOutFields/dwgInFields: everything must come back.
TEST_F(FilingTest, DwgCopiesKeepTextAndAttributeData) {
    AcDbAttributeDefinition def(AcGePoint3d(1, 2, 3), "dflt", "TAG", "Prompt", db.textstyle());
    def.setHorizontalMode(AcDb::kTextFit);
    def.setAlignmentPoint(AcGePoint3d(9, 2, 3));
    def.setVerticalMode(AcDb::kTextBase);
    def.setHeight(0.7);
    def.setOblique(0.1);
    def.mirrorInX(true);
    def.setPreset(true);
    def.setFieldLength(4);
    def.setNormal(AcGeVector3d(1, 1, 1));
    auto copy = copyOf(def);
    ASSERT_TRUE(copy);
    expectPoint(copy->alignmentPoint(), AcGePoint3d(9, 2, 3));
    EXPECT_EQ(copy->horizontalMode(), AcDb::kTextFit);
    EXPECT_DOUBLE_EQ(copy->height(), 0.7);
    EXPECT_DOUBLE_EQ(copy->oblique(), 0.1);
    EXPECT_TRUE(copy->isMirroredInX());
    EXPECT_TRUE(copy->isPreset());
    EXPECT_EQ(copy->fieldLength(), 4);
    EXPECT_STREQ(copy->promptConst(), "Prompt");
    EXPECT_EQ(copy->textStyle(), db.textstyle());
    EXPECT_TRUE(copy->normal().isEqualTo(AcGeVector3d(1, 1, 1).normal()));

    AcDbAttribute att(AcGePoint3d(4, 5, 6), "v", "T2");
    att.setInvisible(true);
    att.setLockPositionInBlock(true);
    auto attCopy = copyOf(att);
    ASSERT_TRUE(attCopy);
    EXPECT_STREQ(attCopy->tagConst(), "T2");
    EXPECT_TRUE(attCopy->isInvisible());
    EXPECT_TRUE(attCopy->lockPositionInBlock());
    expectPoint(attCopy->position(), AcGePoint3d(4, 5, 6));
}

TEST_F(FilingTest, DwgCopiesKeepMTextAndDimensions) {
    AcDbMText mt;
    mt.setContents("a\\Pb");
    mt.setLocation(AcGePoint3d(1, 1, 1));
    mt.setTextHeight(3);
    mt.setWidth(20);
    mt.setAttachment(AcDbMText::kBottomCenter);
    mt.setFlowDirection(AcDbMText::kTtoB);
    mt.setNormal(AcGeVector3d(0, 1, 0));
    mt.setRotation(0.25);
    auto mtCopy = copyOf(mt);
    ASSERT_TRUE(mtCopy);
    EXPECT_STREQ(mtCopy->contentsConst(), "a\\Pb");
    EXPECT_EQ(mtCopy->attachment(), AcDbMText::kBottomCenter);
    EXPECT_EQ(mtCopy->flowDirection(), AcDbMText::kTtoB);
    EXPECT_NEAR(mtCopy->rotation(), 0.25, 1e-12);
    EXPECT_TRUE(mtCopy->direction().isEqualTo(mt.direction()));
    EXPECT_DOUBLE_EQ(mtCopy->width(), 20);

    AcDbRotatedDimension dim(0.4, AcGePoint3d(0, 0, 0), AcGePoint3d(3, 1, 0), AcGePoint3d(1, 5, 0), "<>!");
    dim.setTextPosition(AcGePoint3d(2, 6, 0));
    auto dimCopy = copyOf(dim);
    ASSERT_TRUE(dimCopy);
    EXPECT_DOUBLE_EQ(dimCopy->rotation(), 0.4);
    EXPECT_DOUBLE_EQ(dimCopy->measurement(), dim.measurement());
    EXPECT_STREQ(dimCopy->dimensionTextConst(), "<>!");
    expectPoint(dimCopy->textPosition(), AcGePoint3d(2, 6, 0));

    AcDbAlignedDimension aligned(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0), AcGePoint3d(0, 1, 0));
    aligned.setOblique(0.3);
    auto alignedCopy = copyOf(aligned);
    ASSERT_TRUE(alignedCopy);
    EXPECT_DOUBLE_EQ(alignedCopy->measurement(), 5.0);
    EXPECT_DOUBLE_EQ(alignedCopy->oblique(), 0.3);
    EXPECT_TRUE(alignedCopy->isUsingDefaultTextPosition());
}

// Line spacing, background mask and defined height come through DXF (as the file has them),
// copies and the drawing file; a file record of the earlier layout, which ends before them,
// reads as single spacing.
TEST_F(FilingTest, MTextKeepsItsLineSpacingAndBackground) {
    AcDbDxfMemoryFiler in(&db);
    in.writeSubclass("AcDbEntity");
    in.writeSubclass("AcDbMText");
    in.writeDouble(40, 1.0);
    in.writeString(1, "A\\PB");
    in.writeInt16(73, 0);
    in.writeDouble(44, 2.0);
    in.writeDouble(46, 2.5);
    in.writeInt32(90, 1);
    in.writeInt16(63, 3);
    in.writeInt32(421, 255);
    in.writeDouble(45, 1.5);
    in.writeInt32(441, 0);
    in.rewind();
    AcDbMText mt;
    ASSERT_EQ(mt.dxfInFields(&in), Acad::eOk);
    EXPECT_EQ(mt.lineSpacingStyle(), AcDb::kAtLeast);
    EXPECT_DOUBLE_EQ(mt.lineSpacingFactor(), 2.0);
    EXPECT_NEAR(mt.actualHeight(), 1.0 + 2 * 5.0 / 3.0, 1e-12);
    auto written = [](const AcDbMText& m) {
        AcDbDxfMemoryFiler out;
        EXPECT_EQ(m.dxfOutFields(&out), Acad::eOk);
        return out.text();
    };
    const std::string text = written(mt);
    EXPECT_NE(text.find(" 73\n0\n 44\n2.0\n 46\n2.5\n 90\n1\n 63\n3\n421\n255\n 45\n1.5\n441\n0\n"), std::string::npos)
        << text;
    EXPECT_EQ(written(*copyOf(mt)), text);
    EXPECT_EQ(written(*fromFileRecord(mt, 0)), text);

    AcDbMText plain;
    plain.setContents("A\\PB");
    ASSERT_EQ(plain.setLineSpacingStyle(AcDb::kExactly), Acad::eOk);
    ASSERT_EQ(plain.setLineSpacingFactor(3.5), Acad::eOk);
    EXPECT_EQ(plain.setLineSpacingFactor(5.0), Acad::eInvalidInput);
    auto copy = copyOf(plain);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->lineSpacingStyle(), AcDb::kExactly);
    EXPECT_DOUBLE_EQ(copy->lineSpacingFactor(), 3.5);
    AcDbDwgMemoryFiler added(AcDb::kFileFiler, &db);
    added.writeInt16(2);
    added.writeDouble(3.5);
    added.writeInt32(0);  // no kept groups
    for (size_t cut : {size_t(0), added.size()}) {
        auto back = fromFileRecord(plain, cut);
        EXPECT_EQ(back->lineSpacingStyle(), cut ? AcDb::kAtLeast : AcDb::kExactly);
        EXPECT_DOUBLE_EQ(back->lineSpacingFactor(), cut ? 1.0 : 3.5);
        EXPECT_STREQ(back->contentsConst(), "A\\PB");
    }
}

// A dimension's text attachment, line spacing and horizontal direction come back from DXF, from
// copies and from the drawing file; a file record of the earlier layout reads the defaults.
TEST_F(FilingTest, DimensionsKeepTheirTextLayout) {
    AcDbDxfMemoryFiler in(&db);
    in.writeSubclass("AcDbEntity");
    in.writeSubclass("AcDbDimension");
    in.writePoint3d(10, AcGePoint3d(0, 5, 0));
    in.writeInt16(70, 0);
    in.writeInt16(71, 1);
    in.writeInt16(72, 2);
    in.writeDouble(41, 1.5);
    in.writeDouble(51, 90.0);
    in.writeSubclass("AcDbAlignedDimension");
    in.writePoint3d(13, AcGePoint3d(0, 0, 0));
    in.writePoint3d(14, AcGePoint3d(10, 0, 0));
    in.writeSubclass("AcDbRotatedDimension");
    in.rewind();
    AcDbRotatedDimension dim;
    ASSERT_EQ(dim.dxfInFields(&in), Acad::eOk) << in.errorMessage();
    const char* kept = " 70\n0\n 71\n1\n 72\n2\n 41\n1.5\n";
    auto written = [](const AcDbDimension& d) {
        AcDbDxfMemoryFiler out;
        EXPECT_EQ(d.dxfOutFields(&out), Acad::eOk);
        return out.text();
    };
    const std::string text = written(dim);
    EXPECT_NE(text.find(kept), std::string::npos) << text;
    EXPECT_NE(text.find(" 51\n90.0\n"), std::string::npos) << text;
    auto copy = copyOf(dim);
    ASSERT_TRUE(copy);
    EXPECT_EQ(written(*copy), text);

    AcDbDwgMemoryFiler layout(AcDb::kFileFiler, &db);
    layout.writeInt16(1);
    layout.writeInt16(2);
    layout.writeDouble(1.5);
    layout.writeDouble(0.5);
    for (size_t cut : {size_t(0), layout.size()}) {
        const std::string again = written(*fromFileRecord(dim, cut));
        EXPECT_EQ(again.find(kept) != std::string::npos, cut == 0) << again;
        EXPECT_NE(again.find(" 71\n5\n 72\n1\n 41\n1.0\n") != std::string::npos, cut == 0) << again;
    }
}

TEST_F(FilingTest, MirroredMInsertKeepsItsGridWhereTheMirrorPutsIt) {
    AcDbObjectId block = addBlock("CELL");
    add(block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    AcDbMInsertBlock grid(AcGePoint3d(2, 0, 0), block, 2, 2, 3.0, 4.0);
    auto starts = [](const AcDbMInsertBlock& g) {
        AcDbVoidPtrArray pieces;
        EXPECT_EQ(g.explode(pieces), Acad::eOk);
        std::set<std::pair<long, long>> out;
        for (void* p : pieces) {
            auto* line = AcDbLine::cast(static_cast<AcDbEntity*>(p));
            if (line) out.insert({std::lround(line->startPoint().x * 10), std::lround(line->startPoint().y * 10)});
            delete static_cast<AcDbEntity*>(p);
        }
        return out;
    };
    AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(), AcGeVector3d::kXAxis));
    std::set<std::pair<long, long>> expected;
    for (const auto& [x, y] : starts(grid)) expected.insert({-x, y});
    ASSERT_EQ(grid.transformBy(mirror), Acad::eOk);
    EXPECT_EQ(starts(grid), expected);
    auto copy = copyOf(grid);
    ASSERT_TRUE(copy);
    EXPECT_EQ(starts(*copy), expected);
}

TEST_F(FilingTest, DrawingFileKeepsReferencesWithTheirAttributes) {
    AcDbObjectId block = addBlock("B", AcGePoint3d(1, 1, 0));
    add(block, new AcDbLine(AcGePoint3d(1, 1, 0), AcGePoint3d(3, 1, 0)));
    auto* ref = new AcDbBlockReference(AcGePoint3d(10, 10, 0), block);
    ref->setRotation(0.5);
    ref->setScaleFactors(AcGeScale3d(2));
    AcDbObjectId refId = addToModel(ref);
    ASSERT_EQ(acdbOpenObject(ref, refId, AcDb::kForWrite), Acad::eOk);
    AcDbAttributeDefinition def(AcGePoint3d(1, 2, 0), "dflt", "TAG", "?");
    for (const char* value : {"first", "second"}) {
        auto* att = new AcDbAttribute;
        att->setAttributeFromBlock(&def, ref->blockTransform());
        att->setTextString(value);
        ASSERT_EQ(ref->appendAttribute(att), Acad::eOk);
        att->close();
    }
    ref->close();

    char path[] = "/tmp/cadhost_entities_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(db.dxfOut(path), Acad::eOk) << db.lastError();
    AcDbDatabase back(false, true);
    Acad::ErrorStatus es = back.readDxfFile(path);
    unlink(path);
    ASSERT_EQ(es, Acad::eOk) << back.lastError();

    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, back.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    std::vector<AcDbObjectId> ids = ms->entityIds();
    ms->close();
    ASSERT_EQ(ids.size(), 1u);
    AcDbBlockReference* read = nullptr;
    ASSERT_EQ(acdbOpenObject(read, ids[0], AcDb::kForRead), Acad::eOk);
    EXPECT_NEAR(read->rotation(), 0.5, 1e-12);
    EXPECT_TRUE(read->scaleFactors().isEqualTo(AcGeScale3d(2)));
    EXPECT_FALSE(read->sequenceEndId().isNull());
    std::vector<std::string> values;
    AcDbObjectIterator* it = read->attributeIterator();
    for (; !it->done(); it->step()) {
        AcDbAttribute* att = nullptr;
        ASSERT_EQ(acdbOpenObject(att, it->objectId(), AcDb::kForRead), Acad::eOk);
        values.push_back(att->textStringConst());
        EXPECT_EQ(att->ownerId(), ids[0]);
        // (1, 2) is 1 up from the origin: 2 along the reference's turned Y axis.
        expectPoint(att->position(), AcGePoint3d(10 - 2 * std::sin(0.5), 10 + 2 * std::cos(0.5), 0), 1e-9);
        att->close();
    }
    delete it;
    read->close();
    EXPECT_EQ(values, (std::vector<std::string>{"first", "second"}));
}

TEST_F(FilingTest, DeepCloneGivesTheCopyAttributesOfItsOwn) {
    AcDbObjectId block = addBlock("B");
    AcDbObjectId refId = addToModel(new AcDbBlockReference(AcGePoint3d(1, 0, 0), block));
    AcDbBlockReference* ref = nullptr;
    ASSERT_EQ(acdbOpenObject(ref, refId, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId original;
    auto* att = new AcDbAttribute(AcGePoint3d(1, 1, 0), "v", "TAG");
    ASSERT_EQ(ref->appendAttribute(original, att), Acad::eOk);
    att->close();
    ref->close();

    AcDbObjectIdArray ids{refId};
    AcDbIdMapping map;
    ASSERT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), map), Acad::eOk);
    AcDbIdPair pair(refId, AcDbObjectId::kNull, false);
    ASSERT_TRUE(map.compute(pair));
    AcDbBlockReference* clone = nullptr;
    ASSERT_EQ(acdbOpenObject(clone, pair.value(), AcDb::kForRead), Acad::eOk);
    std::vector<AcDbObjectId> attributes = clone->internalAttributeIds();
    AcDbObjectId end = clone->sequenceEndId();
    clone->close();
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_NE(attributes[0], original);
    EXPECT_NE(end, AcDbObjectId::kNull);
    AcDbAttribute* copied = nullptr;
    ASSERT_EQ(acdbOpenObject(copied, attributes[0], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(copied->ownerId(), pair.value());
    EXPECT_STREQ(copied->tagConst(), "TAG");
    copied->close();
}

}  // namespace
