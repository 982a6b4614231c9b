// The fields of the tables and their records as drawing files of R13 to R2004 keep them: records
// made with the bit writer in each layout, damaged ones, and the records of the real drawings
// against the same drawings saved as DXF.
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include "db/dwg/dwgbitwriter.h"
#include "dwgrecords.h"
#include <filesystem>

using namespace cadhost::db::dwg;

namespace {

// A record of a data stream and a handle stream, read through the object's dwgInFields with
// no common part.
struct Crafted {
    explicit Crafted(DwgVersion v) : version(v), data(v), handles(v) {}
    DwgVersion version;
    DwgBitWriter data, handles;
    std::vector<uint8_t> bytes;
    std::unique_ptr<DwgFileFiler> filer;

    Acad::ErrorStatus readInto(AcDbObject& object, AcDbDatabase& db) {
        bytes = data.bytes();
        const size_t handleStart = bytes.size() * 8;
        bytes.insert(bytes.end(), handles.bytes().begin(), handles.bytes().end());
        filer = std::make_unique<DwgFileFiler>(&db, version);
        filer->beginObject(bytes.data(), bytes.size(), 0, handleStart, 0x100);
        return object.dwgInFields(filer.get());
    }
    // The common part of every record: name, referenced bit, xref index, dependent bit; the
    // xref block handle.
    void record(const std::string& name, bool referenced = true, bool dependent = false) {
        data.TV(name);
        data.B(referenced);
        data.BS(0);
        data.B(dependent);
        handles.H({5, 0});
    }
};

uint64_t handleOf(AcDbObjectId id) { return id.handle().value(); }

const DwgVersion kReleases[] = {DwgVersion::R13, DwgVersion::R14, DwgVersion::R2000, DwgVersion::R2004};

TEST(DwgObjectFields, LayerInEachRelease) {
    for (DwgVersion v : kReleases) {
        SCOPED_TRACE(static_cast<int>(v));
        Crafted c(v);
        c.record("Walls", true, true);
        if (v < DwgVersion::R2000) {
            c.data.B(true);   // frozen
            c.data.B(false);  // off
            c.data.B(true);   // frozen in new viewports
            c.data.B(false);  // not locked
        } else {
            c.data.BS(static_cast<int16_t>(1 | 2 | 8 | (11 << 5)));  // frozen, off, locked, not plotted, 0.50 mm
        }
        c.data.CMC(v >= DwgVersion::R2004 ? DwgColor{0, 0xC3000005, 0, {}, {}} : DwgColor{5, 0, 0, {}, {}});
        if (v >= DwgVersion::R2000) c.handles.H({5, 0x2A});  // plot style
        c.handles.H({5, 0x16});
        AcDbDatabase db(false, true);
        AcDbLayerTableRecord layer;
        ASSERT_EQ(c.readInto(layer, db), Acad::eOk);
        EXPECT_STREQ(layer.name(), "Walls");
        EXPECT_TRUE(layer.isOff());
        EXPECT_EQ(layer.color().colorIndex(), 5);
        EXPECT_EQ(handleOf(layer.linetypeObjectId()), 0x16u);
        EXPECT_TRUE(layer.isFrozen());
        if (v < DwgVersion::R2000) {
            EXPECT_EQ(layer.flags(), 64 | 16 | 2 | 1);
            EXPECT_TRUE(layer.isPlottable());
            EXPECT_EQ(layer.lineWeight(), AcDb::kLnWtByLwDefault);
        } else {
            EXPECT_EQ(layer.flags(), 64 | 16 | 4 | 1);
            EXPECT_FALSE(layer.isPlottable());
            EXPECT_EQ(layer.lineWeight(), AcDb::kLnWt050);
        }
    }
}

// A negative colour is off; a colour out of range is white; no linetype is Continuous.
TEST(DwgObjectFields, LayerColourAndLinetypeAsDxfReadsThem) {
    for (int index : {-3, 0, 300}) {
        Crafted c(DwgVersion::R2000);
        c.record("A");
        c.data.BS(static_cast<int16_t>(16 | (31 << 5)));  // on, plotted, default weight
        c.data.CMC({static_cast<int16_t>(index), 0, 0, {}, {}});
        c.handles.H({5, 0});
        c.handles.H({5, 0});
        AcDbDatabase db(true, true);
        AcDbLayerTableRecord layer;
        ASSERT_EQ(c.readInto(layer, db), Acad::eOk);
        EXPECT_EQ(layer.isOff(), index < 0);
        EXPECT_EQ(layer.color().colorIndex(), index == -3 ? 3 : 7);
        EXPECT_EQ(layer.linetypeObjectId(), db.continuousLinetype());
        EXPECT_EQ(layer.lineWeight(), AcDb::kLnWtByLwDefault);
    }
}

// R2004 colours: by index in the value's low byte, a true colour as the nearest index.
TEST(DwgObjectFields, LayerColoursOfR2004) {
    const std::pair<uint32_t, int> colours[] = {{0xC3000001, 1}, {0xC3000005, 5}, {0xC2FF0000, 1}, {0xC20000FF, 5}};
    for (const auto& [value, index] : colours) {
        Crafted c(DwgVersion::R2004);
        c.record("A");
        c.data.BS(16);
        c.data.CMC({0, value, 0, {}, {}});
        c.handles.H({5, 0});
        c.handles.H({5, 0x16});
        AcDbDatabase db(false, true);
        AcDbLayerTableRecord layer;
        ASSERT_EQ(c.readInto(layer, db), Acad::eOk);
        EXPECT_EQ(layer.color().colorIndex(), index) << std::hex << value;
        EXPECT_FALSE(layer.isOff());
    }
}

TEST(DwgObjectFields, LinetypeDashesAndTextArea) {
    for (DwgVersion v : kReleases) {
        Crafted c(v);
        c.record("DASHDOT");
        c.data.TV("__ . __");
        c.data.BD(1.5);
        c.data.RC('A');
        c.data.RC(3);
        const double lengths[] = {1.0, -0.25, 0.0};
        for (double d : lengths) {
            c.data.BD(d);
            c.data.BS(0);
            c.data.RD(0.0);
            c.data.RD(0.0);
            c.data.BD(1.0);
            c.data.BD(0.0);
            c.data.BS(0);
        }
        const std::vector<uint8_t> area(256, 0);
        c.data.bytes(area.data(), area.size());
        for (int i = 0; i < 3; ++i) c.handles.H({5, 0});
        AcDbDatabase db(false, true);
        AcDbLinetypeTableRecord lt;
        ASSERT_EQ(c.readInto(lt, db), Acad::eOk);
        EXPECT_STREQ(lt.name(), "DASHDOT");
        EXPECT_STREQ(lt.comments(), "__ . __");
        ASSERT_EQ(lt.numDashes(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(lt.dashLengthAt(i), lengths[i]);
        EXPECT_EQ(c.filer->data().bitsLeft(), c.data.bytes().size() * 8 - c.data.bitPosition());
    }
}

TEST(DwgObjectFields, TextStyle) {
    for (DwgVersion v : kReleases) {
        Crafted c(v);
        c.record("Notes");
        c.data.B(false);
        c.data.B(true);  // vertical
        c.data.BD(2.5);
        c.data.BD(0.8);
        c.data.BD(0.2);  // radians
        c.data.RC(4);    // upside down
        c.data.BD(3.5);
        c.data.TV("romans.shx");
        c.data.TV("bigfont.shx");
        AcDbDatabase db(false, true);
        AcDbTextStyleTableRecord style;
        ASSERT_EQ(c.readInto(style, db), Acad::eOk);
        const char* file = nullptr;
        const char* bigFont = nullptr;
        style.fileName(file);
        style.bigFontFileName(bigFont);
        EXPECT_EQ(style.flags(), 64 | 4);
        EXPECT_TRUE(style.isVertical());
        EXPECT_EQ(style.textSize(), 2.5);
        EXPECT_EQ(style.xScale(), 0.8);
        EXPECT_EQ(style.obliquingAngle(), 0.2);
        EXPECT_EQ(style.flagBits(), 4);
        EXPECT_EQ(style.priorSize(), 3.5);
        EXPECT_STREQ(file, "romans.shx");
        EXPECT_STREQ(bigFont, "bigfont.shx");
    }
}

void writeViewport(Crafted& c, double height, double width) {
    const bool r2000 = c.version >= DwgVersion::R2000;
    c.record("*Active");
    c.data.BD(height);
    c.data.BD(width);
    c.data.RD2(AcGePoint2d(3, 4));
    c.data.BD3(AcGePoint3d(0, 0, 0));
    c.data.BD3(AcGePoint3d(0, 0.6, 0.8));
    for (int i = 0; i < 4; ++i) c.data.BD(0.0);
    c.data.bits(0, 4);
    if (r2000) c.data.RC(0);
    c.data.RD2(AcGePoint2d(0, 0));
    c.data.RD2(AcGePoint2d(1, 1));
    c.data.B(false);
    c.data.BS(1000);
    c.data.B(true);
    c.data.bits(3, 2);
    c.data.B(false);
    c.data.RD2(AcGePoint2d(10, 10));
    c.data.B(false);
    c.data.B(false);
    c.data.BS(0);
    c.data.BD(0);
    c.data.RD2(AcGePoint2d(0, 0));
    c.data.RD2(AcGePoint2d(10, 10));
    if (r2000) {
        c.data.B(false);
        c.data.B(true);
        c.data.BD3(AcGePoint3d(0, 0, 0));
        c.data.BD3(AcGePoint3d(1, 0, 0));
        c.data.BD3(AcGePoint3d(0, 1, 0));
        c.data.BD(0);
        c.data.BS(0);
        c.handles.H({5, 0});
        c.handles.H({5, 0});
    }
}

TEST(DwgObjectFields, ViewportKeepsCentreHeightWidthDirection) {
    for (DwgVersion v : kReleases) {
        Crafted c(v);
        writeViewport(c, 9.0, 12.5);
        AcDbDatabase db(false, true);
        AcDbViewportTableRecord vp;
        ASSERT_EQ(c.readInto(vp, db), Acad::eOk);
        EXPECT_EQ(vp.centerPoint(), AcGePoint2d(3, 4));
        EXPECT_EQ(vp.height(), 9.0);
        EXPECT_EQ(vp.width(), 12.5);
        EXPECT_EQ(vp.viewDirection(), AcGeVector3d(0, 0.6, 0.8));
        EXPECT_LT(c.filer->data().bitsLeft(), 8u);
    }
    // A value no view can have fails the record and leaves the viewport as it was.
    Crafted c(DwgVersion::R2000);
    writeViewport(c, std::nan(""), 12.5);
    AcDbDatabase db(false, true);
    AcDbViewportTableRecord vp;
    EXPECT_EQ(c.readInto(vp, db), Acad::eFilerError);
    EXPECT_EQ(vp.height(), 9.0);
}

void writeBlock(Crafted& c, bool preview, int owned) {
    const DwgVersion v = c.version;
    c.record("Door");
    c.data.B(false);  // anonymous
    c.data.B(true);   // attribute definitions
    c.data.B(false);
    c.data.B(false);
    if (v >= DwgVersion::R2000) c.data.B(false);
    if (v >= DwgVersion::R2004) c.data.BL(owned);
    c.data.BD3(AcGePoint3d(1, 2, 3));
    c.data.TV("");
    if (v >= DwgVersion::R2000) {
        c.data.RC(1);
        c.data.RC(1);
        c.data.RC(0);  // two inserts
        c.data.TV("A door");
        const uint8_t bytes[] = {40, 0, 0, 0, 1, 2, 3, 4};
        c.data.BL(preview ? 8 : 0);
        if (preview) c.data.bytes(bytes, sizeof bytes);
    }
    c.handles.H({3, 0x31});  // BLOCK
    if (v < DwgVersion::R2004) {
        c.handles.H({4, 0x32});
        c.handles.H({4, 0x35});
    } else {
        for (int i = 0; i < owned; ++i) c.handles.H({3, static_cast<uint64_t>(0x32 + i)});
    }
    c.handles.H({3, 0x36});  // ENDBLK
    if (v >= DwgVersion::R2000) {
        c.handles.H({4, 0x40});
        c.handles.H({4, 0x41});
        c.handles.H({5, 0});
    }
}

TEST(DwgObjectFields, BlockHeaderInEachRelease) {
    for (DwgVersion v : kReleases) {
        SCOPED_TRACE(static_cast<int>(v));
        Crafted c(v);
        writeBlock(c, true, 4);
        AcDbDatabase db(false, true);
        AcDbBlockTableRecord block;
        ASSERT_EQ(c.readInto(block, db), Acad::eOk);
        EXPECT_STREQ(block.name(), "Door");
        EXPECT_EQ(block.flags(), 64);
        EXPECT_EQ(block.origin(), AcGePoint3d(1, 2, 3));
        EXPECT_EQ(handleOf(block.internalBeginBlockId()), 0x31u);
        EXPECT_EQ(handleOf(block.internalEndBlockId()), 0x36u);
        std::vector<uint64_t> entities;
        for (AcDbObjectId id : block.entityIds()) entities.push_back(handleOf(id));
        if (v < DwgVersion::R2004) EXPECT_EQ(entities, (std::vector<uint64_t>{0x32, 0x35}));  // first and last
        else EXPECT_EQ(entities, (std::vector<uint64_t>{0x32, 0x33, 0x34, 0x35}));
        EXPECT_STREQ(block.comments(), v >= DwgVersion::R2000 ? "A door" : "");
        EXPECT_EQ(block.hasPreviewIcon(), v >= DwgVersion::R2000);
        EXPECT_EQ(c.filer->handles().bitsLeft(), 0u);
    }
}

// Counts beyond the record (preview size, owned entities, table entries, dashes) give an error
// and take no memory for what is not there; a damaged record leaves the class's fields as they were.
TEST(DwgObjectFields, DamagedRecordsFailAndChangeNothing) {
    AcDbDatabase db(false, true);
    {
        // A preview of 2^31-1 bytes.
        Crafted d(DwgVersion::R2000);
        d.record("Door");
        for (int i = 0; i < 5; ++i) d.data.B(false);
        d.data.BD3(AcGePoint3d(1, 2, 3));
        d.data.TV("");
        d.data.RC(0);
        d.data.TV("");
        d.data.BL(0x7FFFFFFF);
        AcDbBlockTableRecord block;
        EXPECT_NE(d.readInto(block, db), Acad::eOk);
        EXPECT_FALSE(block.hasPreviewIcon());
        EXPECT_EQ(block.origin(), AcGePoint3d::kOrigin);
    }
    {
        Crafted d(DwgVersion::R2004);
        d.record("Door");
        for (int i = 0; i < 5; ++i) d.data.B(false);
        d.data.BL(0x7FFFFFFF);  // owned entities
        d.data.BD3(AcGePoint3d(1, 2, 3));
        d.data.TV("");
        d.data.RC(0);
        d.data.TV("");
        d.data.BL(0);
        d.handles.H({3, 0x31});
        AcDbBlockTableRecord block;
        EXPECT_EQ(d.readInto(block, db), Acad::eFilerError);
        EXPECT_TRUE(block.entityIds().empty());
    }
    {
        Crafted c(DwgVersion::R14);
        c.data.BS(30000);  // entries
        c.handles.H({2, 0x10});
        AcDbLayerTable table;
        EXPECT_EQ(c.readInto(table, db), Acad::eFilerError);
        EXPECT_TRUE(table.recordIds().empty());
    }
    {
        Crafted c(DwgVersion::R2000);
        c.record("LONG");
        c.data.TV("");
        c.data.BD(1.0);
        c.data.RC('A');
        c.data.RC(255);
        c.data.BD(1.0);
        AcDbLinetypeTableRecord lt;
        EXPECT_EQ(c.readInto(lt, db), Acad::eEndOfFile);
        EXPECT_EQ(lt.numDashes(), 0);
    }
    // Every record cut short at every bit fails without a crash.
    for (DwgVersion v : kReleases) {
        Crafted full(v);
        writeBlock(full, true, 2);
        std::vector<uint8_t> bytes = full.data.bytes();
        for (size_t cut = 0; cut + 1 < bytes.size(); ++cut) {
            DwgFileFiler f(&db, v);
            f.beginObject(bytes.data(), cut, 0, cut * 8, 0x100);
            AcDbBlockTableRecord block;
            EXPECT_NE(block.dwgInFields(&f), Acad::eOk);
        }
    }
}

TEST(DwgObjectFields, TablesListTheirRecordsAndSpecialOnesFirst) {
    AcDbDatabase db(false, true);
    for (DwgVersion v : kReleases) {
        {
            Crafted c(v);
            c.data.BS(2);
            c.handles.H({2, 0x30});
            c.handles.H({2, 0x31});
            c.handles.H({3, 0x1F});  // model space
            c.handles.H({3, 0x1B});  // paper space
            AcDbBlockTable table;
            ASSERT_EQ(c.readInto(table, db), Acad::eOk);
            std::vector<uint64_t> ids;
            for (AcDbObjectId id : table.recordIds()) ids.push_back(handleOf(id));
            EXPECT_EQ(ids, (std::vector<uint64_t>{0x1F, 0x1B, 0x30, 0x31}));
        }
        {
            Crafted c(v);
            c.data.BS(1);
            c.handles.H({2, 0x16});
            c.handles.H({3, 0x14});  // BYBLOCK
            c.handles.H({3, 0x15});  // BYLAYER
            AcDbLinetypeTable table;
            ASSERT_EQ(c.readInto(table, db), Acad::eOk);
            std::vector<uint64_t> ids;
            for (AcDbObjectId id : table.recordIds()) ids.push_back(handleOf(id));
            EXPECT_EQ(ids, (std::vector<uint64_t>{0x14, 0x15, 0x16}));
        }
        {
            Crafted c(v);
            c.data.BS(2);
            if (v >= DwgVersion::R2000) c.data.RC(1);
            c.handles.H({2, 0x27});
            c.handles.H({2, 0});  // an empty slot
            if (v >= DwgVersion::R2000) c.handles.H({5, 0x27});
            AcDbDimStyleTable table;
            ASSERT_EQ(c.readInto(table, db), Acad::eOk);
            ASSERT_EQ(table.recordIds().size(), 1u);
            EXPECT_EQ(c.filer->handles().bitsLeft(), 0u);
        }
    }
}

// The real drawings: every table and every record of the classes read whole consumes its data
// exactly, and agrees with the same drawing saved as DXF.
std::string sharedDrawing(const std::string& name) {
    const std::string source = CADHOST_SOURCE_DIR;
    for (const std::string& dir : {source + "/../shared/data/dwg/", source + "/../../shared/data/dwg/"})
        if (std::ifstream(dir + name).good()) return dir + name;
    return {};
}

bool readsWhole(const AcDbObject* obj) {
    return AcDbSymbolTable::cast(obj) || AcDbLayerTableRecord::cast(obj) || AcDbLinetypeTableRecord::cast(obj) ||
           AcDbTextStyleTableRecord::cast(obj) || AcDbViewportTableRecord::cast(obj) || AcDbBlockTableRecord::cast(obj);
}

// A table or record of a drawing read (null for the other objects), checked to take its data
// exactly when its class reads all of it.
std::unique_ptr<AcDbObject> readRecord(AcDbDatabase& db, const dwgrecords::DrawingRecords& d, const dwgrecords::Record& rec) {
    std::unique_ptr<AcDbObject> obj(dwgrecords::newObjectOfType(rec.type));
    if (!obj) return obj;
    SCOPED_TRACE(rec.handle);
    DwgFileFiler f(&db, d.version);
    EXPECT_TRUE(dwgrecords::beginRecord(f, rec));
    EXPECT_EQ(obj->dwgInFields(&f), Acad::eOk);
    if (readsWhole(obj.get())) {
        EXPECT_EQ(f.data().bitsLeft(), 0u);
        EXPECT_LT(f.handles().bitsLeft(), 8u);
    }
    return obj;
}

// Every table and record of every sample drawing (R2000 and R2004, here and under z88-data).
TEST(DwgObjectFields, EveryTableAndRecordOfTheSamplesReads) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const std::string& dir : {std::string("/usr/share/z88"), std::filesystem::path(sharedDrawing("example_2000.dwg")).parent_path().string()})
        if (!dir.empty() && std::filesystem::is_directory(dir, ec))
            for (const auto& e : std::filesystem::directory_iterator(dir, ec))
                if (e.path().extension() == ".dwg") files.push_back(e.path().string());
    if (files.empty()) GTEST_SKIP() << "no sample drawings";
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        dwgrecords::DrawingRecords d;
        ASSERT_TRUE(dwgrecords::locate(path, d)) << d.error;
        AcDbDatabase db(false, true);
        int read = 0;
        for (const auto& rec : d.records) {
            std::unique_ptr<AcDbObject> obj = readRecord(db, d, rec);
            read += obj != nullptr;
        }
        EXPECT_GE(read, 9 + 4);
    }
}

template <class Table, class Record, class Check>
void compareRecord(AcDbDatabase& dxf, Acad::ErrorStatus (AcDbDatabase::*get)(Table*&, AcDb::OpenMode) const,
                   const Record& fromDwg, Check check) {
    Table* table = nullptr;
    ASSERT_EQ((dxf.*get)(table, AcDb::kForRead), Acad::eOk);
    Record* fromDxf = nullptr;
    const Acad::ErrorStatus es = table->getAt(fromDwg.name(), fromDxf, AcDb::kForRead);
    table->close();
    ASSERT_EQ(es, Acad::eOk) << fromDwg.name();
    check(*fromDxf);
    fromDxf->close();
}

TEST(DwgObjectFields, RealDrawingsAgreeWithTheirDxf) {
    for (const char* base : {"example_2000", "example_2004", "2000_entities-2d"}) {
        SCOPED_TRACE(base);
        const std::string dwgPath = sharedDrawing(std::string(base) + ".dwg");
        const std::string dxfPath = sharedDrawing(std::string(base) + ".dxf");
        if (dwgPath.empty() || dxfPath.empty()) GTEST_SKIP() << "the sample drawings are not there";
        dwgrecords::DrawingRecords d;
        ASSERT_TRUE(dwgrecords::locate(dwgPath, d)) << d.error;
        AcDbDatabase dxf(false, true);
        ASSERT_EQ(dxf.readDxfFile(dxfPath.c_str()), Acad::eOk);
        AcDbDatabase db(false, true);
        int layers = 0, linetypes = 0, styles = 0, blocks = 0, tables = 0;
        for (const auto& rec : d.records) {
            std::unique_ptr<AcDbObject> obj = readRecord(db, d, rec);
            if (!obj) continue;
            if (auto* table = AcDbSymbolTable::cast(obj.get())) {
                ++tables;
                if (rec.type == 50) {
                    AcDbLayerTable* t = nullptr;
                    ASSERT_EQ(dxf.getLayerTable(t, AcDb::kForRead), Acad::eOk);
                    EXPECT_EQ(table->recordIds().size(), t->recordIds().size());
                    t->close();
                }
            } else if (auto* layer = AcDbLayerTableRecord::cast(obj.get())) {
                ++layers;
                compareRecord(dxf, &AcDbDatabase::getLayerTable, *layer, [&](const AcDbLayerTableRecord& x) {
                    EXPECT_EQ(layer->color().colorIndex(), x.color().colorIndex());
                    EXPECT_EQ(layer->isOff(), x.isOff());
                    EXPECT_EQ(layer->flags() & ~64, x.flags() & ~64);
                    EXPECT_EQ(layer->isPlottable(), x.isPlottable());
                    EXPECT_EQ(layer->lineWeight(), x.lineWeight());
                    EXPECT_EQ(handleOf(layer->linetypeObjectId()), handleOf(x.linetypeObjectId()));
                });
            } else if (auto* lt = AcDbLinetypeTableRecord::cast(obj.get())) {
                ++linetypes;
                compareRecord(dxf, &AcDbDatabase::getLinetypeTable, *lt, [&](const AcDbLinetypeTableRecord& x) {
                    EXPECT_STREQ(lt->comments(), x.comments());
                    EXPECT_EQ(lt->numDashes(), x.numDashes());
                });
            } else if (auto* style = AcDbTextStyleTableRecord::cast(obj.get())) {
                if (*style->name() == 0) continue;  // the shape file's style has no name to look up
                ++styles;
                compareRecord(dxf, &AcDbDatabase::getTextStyleTable, *style, [&](const AcDbTextStyleTableRecord& x) {
                    const char *a = nullptr, *b = nullptr;
                    style->fileName(a);
                    x.fileName(b);
                    EXPECT_STREQ(a, b);
                    EXPECT_EQ(style->flags() & ~64, x.flags() & ~64);
                    EXPECT_DOUBLE_EQ(style->textSize(), x.textSize());
                    EXPECT_DOUBLE_EQ(style->xScale(), x.xScale());
                    EXPECT_NEAR(style->obliquingAngle(), x.obliquingAngle(), 1e-12);
                    EXPECT_EQ(style->flagBits(), x.flagBits());
                    EXPECT_DOUBLE_EQ(style->priorSize(), x.priorSize());
                });
            } else if (auto* vp = AcDbViewportTableRecord::cast(obj.get())) {
                compareRecord(dxf, &AcDbDatabase::getViewportTable, *vp, [&](const AcDbViewportTableRecord& x) {
                    EXPECT_NEAR(vp->width(), x.width(), 1e-6 * x.width());
                    EXPECT_EQ(vp->viewDirection(), x.viewDirection());
                    // The R2000 drawing was saved as DXF with another window.
                    if (d.version == DwgVersion::R2004) {
                        EXPECT_NEAR(vp->height(), x.height(), 1e-6 * x.height());
                        EXPECT_NEAR(vp->centerPoint().y, x.centerPoint().y, 1e-6);
                    }
                });
            } else if (auto* block = AcDbBlockTableRecord::cast(obj.get())) {
                if (*block->name() == '*') continue;  // the file numbers anonymous blocks when it loads
                ++blocks;
                compareRecord(dxf, &AcDbDatabase::getBlockTable, *block, [&](const AcDbBlockTableRecord& x) {
                    EXPECT_EQ(block->origin(), x.origin());
                    EXPECT_EQ(block->hasPreviewIcon(), x.hasPreviewIcon());
                    EXPECT_EQ(block->flags() & ~64, x.flags() & ~64);
                    EXPECT_FALSE(block->internalEndBlockId().isNull());
                });
            }
        }
        EXPECT_EQ(tables, 9);
        EXPECT_GE(layers, 2);
        EXPECT_EQ(linetypes, 3);
        EXPECT_GE(styles, 1);
        EXPECT_GE(blocks, 2);
    }
}

}  // namespace
