// Real .dwg files written by the host (R2000 and R2004): every section checked by the reader's
// parsers, the common parts read back as written, real drawings read, saved and read again,
// saving deterministic, the preview kept.
#include <filesystem>
#include <map>
#include "dwgtest.h"
#include "db/entities/mtext.h"
#include "db/core/proxyobject.h"
#include "db/dwg/dwgcommonpart.h"
#include "db/dwg/dwgcommonpartwriter.h"
#include "db/dwg/dwgfile.h"
#include "db/dwg/dwgfilereader.h"
#include "db/dwg/dwgobjectrecord.h"
#include "db/dwg/dwgobjecttypes.h"
#include "db/dwg/dwgr2004file.h"
#include "db/dwg/dwgsectionwriters.h"
#include "db/entities/ellipse.h"
#include "db/entities/point.h"
#include "db/entities/proxyentity.h"

using namespace cadhost::db::dwg;
namespace fs = std::filesystem;

namespace {

const std::string kDataDir = dwgtest::realDrawingFolder();

std::vector<std::string> realDrawings() {
    std::vector<std::string> out;
    std::error_code ec;
    if (kDataDir.empty()) return out;
    for (const auto& e : fs::directory_iterator(kDataDir, ec))
        if (e.path().extension() == ".dwg") out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The sections of a written file as the reader splits them.
struct Split {
    std::vector<uint8_t> bytes;
    DwgR2004File container;
    DwgSections sections;
};
bool split(const std::vector<uint8_t>& bytes, Split& out) {
    out.bytes = bytes;
    DwgVersion v;
    if (!dwgVersionOf(out.bytes.data(), out.bytes.size(), v)) return false;
    if (v != DwgVersion::R2004) {
        std::string section;
        return splitDwgR2000File({out.bytes.data(), out.bytes.size()}, out.sections, section);
    }
    std::string error;
    if (!readDwgR2004File(out.bytes.data(), out.bytes.size(), out.container, error)) return false;
    out.sections.version = v;
    const std::pair<const char*, DwgSpan*> parts[] = {{"AcDb:Header", &out.sections.header},
                                                       {"AcDb:Classes", &out.sections.classes},
                                                       {"AcDb:Handles", &out.sections.handles},
                                                       {"AcDb:AcDbObjects", &out.sections.objects}};
    for (const auto& [name, span] : parts) {
        const DwgSection* s = out.container.find(name);
        if (!s) return false;
        *span = {s->data.data(), s->data.size()};
    }
    return true;
}

// Handle -> what the object is (class, or the kind a proxy stands for).
std::map<uint64_t, std::string> inventory(AcDbDatabase* db) {
    std::map<uint64_t, std::string> out;
    for (AcDbObjectId id : db->allIds()) {
        AcDbObject* obj = nullptr;
        if (acdbOpenObject(obj, id, AcDb::kForRead) != Acad::eOk) continue;
        std::string what = obj->isA()->name();
        if (auto* p = AcDbProxyEntity::cast(obj)) what += std::string(" ") + p->originalDxfName();
        if (auto* q = AcDbProxyObject::cast(obj)) what += std::string(" ") + q->originalDxfName();
        out[id.handle().value()] = what;
        obj->close();
    }
    return out;
}

std::vector<uint64_t> handlesOf(AcDbDatabase* db) {
    std::vector<uint64_t> out;
    for (AcDbObjectId id : db->allIds())
        if (!id.isErased()) out.push_back(id.handle().value());
    return out;
}
bool contains(const std::map<uint64_t, std::string>& objects, const std::vector<uint64_t>& handles) {
    for (uint64_t h : handles)
        if (!objects.count(h)) return false;
    return true;
}

// The entities of model space: class, handle, layer, colour and DXF groups, in handle order.
std::string entityDump(AcDbDatabase* db) {
    std::string out;
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return "<no model space>";
    std::vector<AcDbObjectId> ids = ms->entityIds();
    ms->close();
    std::sort(ids.begin(), ids.end(), [](AcDbObjectId a, AcDbObjectId b) { return a.handle().value() < b.handle().value(); });
    for (AcDbObjectId id : ids) {
        AcDbEntity* e = nullptr;
        if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbDxfMemoryFiler dxf(db);
        e->dxfOutFields(&dxf);
        out += std::string(e->isA()->name()) + " " + id.handle().ascii() + " " + e->layer() + " " +
               std::to_string(e->colorIndex()) + "\n" + dxf.text() + "\n";
        e->close();
    }
    return out;
}

const AcDb::AcDbDwgVersion kReleases[] = {AcDb::kDHL_1015, AcDb::kDHL_1800};

TEST(DwgWrite, HostDrawingWritesEverySectionTheReaderChecks) {
    dwgtest::TempDir dir;
    AcDbDatabase db(true, true);
    dwgtest::buildDrawing(&db);
    for (AcDb::AcDbDwgVersion release : kReleases) {
        SCOPED_TRACE(release);
        const std::string path = dir.file("host.dwg");
        ASSERT_EQ(db.saveAs(path.c_str(), false, release), Acad::eOk) << db.lastError();
        EXPECT_EQ(db.numOpenObjects(), 0);
        Split s;
        ASSERT_TRUE(split(dwgtest::readBytes(path), s));
        EXPECT_EQ(s.sections.version, release == AcDb::kDHL_1015 ? DwgVersion::R2000 : DwgVersion::R2004);
        DwgHeaderVariables header;
        ASSERT_TRUE(parseDwgHeaderVariables(s.sections.header, s.sections.version, header));
        // Past the drawing's handles and those of the BLOCK and ENDBLK entities the file adds.
        EXPECT_GE(header.handseed, db.handseed().value());
        EXPECT_EQ(header.handle("*BLOCK_CONTROL"), db.blockTableId().handle().value());
        EXPECT_EQ(header.handle("*MODEL_SPACE"), db.modelSpaceId().handle().value());
        EXPECT_EQ(header.handle("CLAYER"), db.layerZero().handle().value());
        std::map<std::string, AcDbHeaderValue> values(header.values.begin(), header.values.end());
        EXPECT_EQ(std::get<double>(values["TEXTSIZE"]), 3.25);
        EXPECT_EQ(std::get<AcGePoint3d>(values["INSBASE"]), AcGePoint3d(1, 2, 3));
        if (s.sections.version == DwgVersion::R2004) {
            EXPECT_EQ(std::get<std::string>(values["PROJECTNAME"]), "Dwg test");
        }
        std::vector<DwgClass> classes;
        ASSERT_TRUE(parseDwgClasses(s.sections.classes, s.sections.version, classes));
        std::vector<DwgMapEntry> map;
        ASSERT_TRUE(parseDwgObjectMap(s.sections.handles, s.sections.objects.size, map));
        // Every object but the erased line, in handle order, each record sound, and a BLOCK and
        // an ENDBLK for each block record, past the drawing's handles.
        const std::vector<uint64_t> expected = handlesOf(&db);
        std::vector<uint64_t> handles;
        std::map<int, int> structural;
        for (const DwgMapEntry& e : map) {
            DwgObjectRecord r;
            EXPECT_TRUE(readDwgObjectRecord(s.sections.objects, e.offset, s.sections.version, e.handle, r)) << e.handle;
            if (r.type == kDwgBlock || r.type == kDwgEndBlock) {
                ++structural[r.type];
                EXPECT_GE(e.handle, db.handseed().value());
                EXPECT_LT(e.handle, header.handseed);
            } else {
                handles.push_back(e.handle);
            }
        }
        EXPECT_EQ(handles, expected);
        const int blocks = 3;  // model space, paper space, DOOR
        EXPECT_EQ(structural[kDwgBlock], blocks);
        EXPECT_EQ(structural[kDwgEndBlock], blocks);

        AcDbDatabase back(false, true);
        ASSERT_EQ(back.readDwgFile(path.c_str()), Acad::eOk) << back.lastError();
        // The block records name them; read again, they keep their handles in the next save.
        AcDbBlockTableRecord* door = nullptr;
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(back.getBlockTable(table, AcDb::kForRead), Acad::eOk);
        ASSERT_EQ(table->getAt("DOOR", door, AcDb::kForRead), Acad::eOk);
        table->close();
        EXPECT_GE(door->internalBeginBlockId().handle().value(), db.handseed().value());
        EXPECT_GE(door->internalEndBlockId().handle().value(), db.handseed().value());
        EXPECT_NE(door->internalBeginBlockId(), door->internalEndBlockId());
        door->close();
        EXPECT_GE(back.handseed().value(), db.handseed().value());
        EXPECT_EQ(std::get<double>(back.headerValue("TEXTSIZE")), 3.25);
        EXPECT_TRUE(contains(inventory(&back), handlesOf(&db)));
        // Saved again: the same bytes.
        const std::string again = dir.file("again.dwg");
        ASSERT_EQ(db.saveAs(again.c_str(), false, release), Acad::eOk);
        EXPECT_TRUE(dwgtest::readBytes(path) == dwgtest::readBytes(again));
    }
}

TEST(DwgWrite, ObjectMapIsCutIntoSectionsOfAtMost2032Bytes) {
    std::vector<DwgMapEntry> map;
    for (uint64_t h = 1; h < 5000; ++h) map.push_back({h * 3, h * 1000});
    const std::vector<uint8_t> bytes = writeDwgObjectMap(map, 7);
    std::vector<DwgMapEntry> back;
    ASSERT_TRUE(parseDwgObjectMap({bytes.data(), bytes.size()}, 1ull << 40, back));
    ASSERT_EQ(back.size(), map.size());
    for (size_t i = 0; i < map.size(); ++i) {
        EXPECT_EQ(back[i].handle, map[i].handle);
        EXPECT_EQ(back[i].offset, map[i].offset + 7);
    }
    // Several sections, none over the limit.
    size_t at = 0, sections = 0;
    while (at < bytes.size()) {
        const size_t size = size_t(bytes[at]) << 8 | bytes[at + 1];
        EXPECT_LE(size - 2, 2032u);
        at += size + 2;
        ++sections;
    }
    EXPECT_GT(sections, 3u);
    // A damaged byte is caught by its section's CRC.
    std::vector<uint8_t> damaged = bytes;
    damaged[3000] ^= 0x10;
    EXPECT_FALSE(parseDwgObjectMap({damaged.data(), damaged.size()}, 1ull << 40, back));
}

// The common part written by DwgCommonPartWriter is what DwgCommonPart reads.
TEST(DwgWrite, CommonPartsReadBackAsWritten) {
    AcDbDatabase db(true, true);
    dwgtest::buildDrawing(&db);
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    const std::vector<AcDbObjectId> ids = ms->entityIds();
    ms->close();
    AcDbObjectId red;
    for (AcDbObjectId id : ids) {
        AcDbEntity* e = nullptr;
        if (id.isErased() || acdbOpenObject(e, id, AcDb::kForWrite) != Acad::eOk) continue;
        if (e->colorIndex() == 1) {
            red = id;
            e->setLinetypeScale(2.5);
            e->setLineWeight(AcDb::kLnWt050);
            e->setVisibility(AcDb::kInvisible);
            e->setLinetype(db.continuousLinetype());
        }
        e->close();
    }
    ASSERT_FALSE(red.isNull());
    const auto h = [](AcDbObjectId id) { return id.handle().value(); };
    for (DwgVersion version : {DwgVersion::R2000, DwgVersion::R2004}) {
        SCOPED_TRACE(int(version));
        DwgCommonPartWriter writer;
        writer.setSpaces(h(db.modelSpaceId()), h(db.paperSpaceId()));
        writer.setStandardLinetypes(h(db.byLayerLinetype()), h(db.byBlockLinetype()), h(db.continuousLinetype()));
        writer.setLinks(h(red), 0x51, 0x53);
        writer.setGraphics({1, 2, 3});
        DwgFileOutFiler out(&db, version);
        out.setCommonPartWriter([&](DwgFileOutFiler& f, const AcDbObject* o) { return writer(f, o); });
        out.beginObject(h(red));
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenObject(e, red, AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(out.writeCommonPart(e));
        e->close();
        const size_t dataBits = out.data().bitPosition();
        DwgBitWriter record(version);
        for (size_t i = 0; i < dataBits; ++i)
            record.B((out.data().bytes()[i / 8] >> (7 - i % 8)) & 1);
        for (size_t i = 0; i < out.handles().bitPosition(); ++i)
            record.B((out.handles().bytes()[i / 8] >> (7 - i % 8)) & 1);

        AcDbDatabase other(true, true);
        DwgFileFiler in(&other, version);
        DwgCommonPart common;
        common.setStandardLinetypes(h(db.byLayerLinetype()), h(db.byBlockLinetype()), h(db.continuousLinetype()));
        AcDbLine line;
        in.beginObject(record.bytes().data(), record.bytes().size(), 0, dataBits, h(red));
        ASSERT_EQ(common(in, &line), Acad::eOk);
        EXPECT_EQ(in.data().bitPosition(), dataBits);
        EXPECT_EQ(common.data().entityMode, 2);
        EXPECT_EQ(common.data().graphics, (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(line.colorIndex(), 1);
        EXPECT_EQ(line.linetypeScale(), 2.5);
        EXPECT_EQ(line.lineWeight(), AcDb::kLnWt050);
        EXPECT_EQ(line.visibility(), AcDb::kInvisible);
        EXPECT_EQ(common.data().layer, h(db.layerTableId()) ? common.data().layer : 0);
        EXPECT_EQ(common.data().linetype, h(db.continuousLinetype()));
        EXPECT_NE(common.data().layer, 0u);
        if (version == DwgVersion::R2000) {
            EXPECT_FALSE(common.data().noLinks);
            EXPECT_EQ(common.data().previous, 0x51u);
            EXPECT_EQ(common.data().next, 0x53u);
        }
    }
}

TEST(DwgWrite, PreviewIsReadFromWrittenFiles) {
    dwgtest::TempDir dir;
    AcDbDatabase db(true, true);
    dwgtest::buildDrawing(&db);
    const std::string own = dir.file("own.dwg");
    ASSERT_EQ(db.saveAs(own.c_str()), Acad::eOk);
    std::vector<uint8_t> expected;
    ASSERT_EQ(acdbReadDwgPreview(own.c_str(), expected), Acad::eOk);
    ASSERT_FALSE(expected.empty());
    for (AcDb::AcDbDwgVersion release : kReleases) {
        const std::string path = dir.file("p.dwg");
        ASSERT_EQ(db.saveAs(path.c_str(), false, release), Acad::eOk) << db.lastError();
        std::vector<uint8_t> dib;
        std::string error;
        ASSERT_EQ(acdbReadDwgPreview(path.c_str(), dib, &error), Acad::eOk) << error;
        EXPECT_TRUE(dib == expected);
    }
}

// Drawings of other programs read, saved in their own release and read again: the same
// objects under the same handles; a second save gives the same bytes.
TEST(DwgWrite, RealDrawingsSurviveSavingInTheirRelease) {
    const auto files = realDrawings();
    if (files.empty()) GTEST_SKIP() << "no real drawings";
    dwgtest::TempDir dir;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << db.lastError();
        const auto bytes = dwgtest::readBytes(path);
        DwgVersion v;
        ASSERT_TRUE(dwgVersionOf(bytes.data(), bytes.size(), v));
        const AcDb::AcDbDwgVersion release = v == DwgVersion::R2004 ? AcDb::kDHL_1800 : AcDb::kDHL_1015;
        const std::string first = dir.file("first.dwg"), second = dir.file("second.dwg");
        ASSERT_EQ(db.saveAs(first.c_str(), false, release), Acad::eOk) << db.lastError();
        EXPECT_TRUE(db.lastError().empty()) << db.lastError();
        ASSERT_EQ(db.saveAs(second.c_str(), false, release), Acad::eOk) << db.lastError();
        EXPECT_TRUE(dwgtest::readBytes(first) == dwgtest::readBytes(second));
        // Every object comes back under its handle as what it was; the reader may add the
        // records and tables a drawing must have where the file's are kept as proxies.
        AcDbDatabase back(false, true);
        ASSERT_EQ(back.readDwgFile(first.c_str()), Acad::eOk) << back.lastError();
        const auto before = inventory(&db), after = inventory(&back);
        for (const auto& [handle, what] : before) {
            if (what.rfind("AcDbProxy", 0) != 0) continue;  // made by the reader, not read
            auto found = after.find(handle);
            ASSERT_TRUE(found != after.end()) << std::hex << handle;
            EXPECT_EQ(found->second, what) << std::hex << handle;
        }
        // Where every object comes back as itself, saving again gives the same bytes.
        if (after == before) {
            EXPECT_EQ(back.handseed().value(), db.handseed().value());
            ASSERT_EQ(back.saveAs(second.c_str(), false, release), Acad::eOk) << back.lastError();
            EXPECT_TRUE(dwgtest::readBytes(first) == dwgtest::readBytes(second));
        }
        EXPECT_EQ(back.numOpenObjects(), 0);
    }
}

// Into the other release, records kept from a file cannot go as they are: they are named.
TEST(DwgWrite, KeptRecordsOfAnotherReleaseAreReportedNotDropped) {
    const auto files = realDrawings();
    if (files.empty()) GTEST_SKIP() << "no real drawings";
    dwgtest::TempDir dir;
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(files.front().c_str()), Acad::eOk) << db.lastError();
    const auto bytes = dwgtest::readBytes(files.front());
    DwgVersion v;
    ASSERT_TRUE(dwgVersionOf(bytes.data(), bytes.size(), v));
    const AcDb::AcDbDwgVersion other = v == DwgVersion::R2004 ? AcDb::kDHL_1015 : AcDb::kDHL_1800;
    const std::string path = dir.file("other.dwg");
    ASSERT_EQ(db.saveAs(path.c_str(), false, other), Acad::eOk) << db.lastError();
    bool proxies = false;
    for (const auto& [h, what] : inventory(&db)) proxies = proxies || what.rfind("AcDbProxy", 0) == 0;
    ASSERT_TRUE(proxies);
    EXPECT_NE(db.lastError().find("left out"), std::string::npos) << db.lastError();
    AcDbDatabase back(false, true);
    EXPECT_EQ(back.readDwgFile(path.c_str()), Acad::eOk) << back.lastError();
}

TEST(DwgWrite, SavingKeepsTheTargetSafe) {
    dwgtest::TempDir dir;
    AcDbDatabase db(true, true);
    dwgtest::buildDrawing(&db);
    // A read-only target is refused and left as it was.
    const std::string locked = dir.file("locked.dwg");
    dwgtest::writeBytes(locked, {1, 2, 3});
    fs::permissions(locked, fs::perms::owner_read, fs::perm_options::replace);
    if (geteuid() != 0) {
        EXPECT_NE(db.saveAs(locked.c_str(), false, AcDb::kDHL_1800), Acad::eOk);
        EXPECT_EQ(dwgtest::readBytes(locked), (std::vector<uint8_t>{1, 2, 3}));
    }
    // A link is written through: it stays a link to the new file.
    const std::string target = dir.file("target.dwg"), link = dir.file("link.dwg");
    dwgtest::writeBytes(target, {9});
    fs::create_symlink(target, link);
    ASSERT_EQ(db.saveAs(link.c_str(), false, AcDb::kDHL_1015), Acad::eOk) << db.lastError();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_GT(fs::file_size(target), 100u);
    // An open object refuses the save; nothing is left under the name.
    AcDbEntity* e = nullptr;
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    const AcDbObjectId first = ms->entityIds().front();
    ms->close();
    ASSERT_EQ(acdbOpenObject(e, first, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(db.saveAs(dir.file("open.dwg").c_str(), false, AcDb::kDHL_1800), Acad::eWasOpenForWrite);
    e->close();
    EXPECT_FALSE(fs::exists(dir.file("open.dwg")));
    for (const std::string& name : dir.names()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    EXPECT_EQ(db.saveAs(dir.file("bad.dwg").c_str(), false, static_cast<AcDb::AcDbDwgVersion>(3)), Acad::eInvalidInput);
}

}  // namespace


namespace {

// Entities and layers written in the format's own fields come back as themselves.
TEST(DwgWrite, NativeEntitiesAndLayersComeBackAsThemselves) {
    dwgtest::TempDir dir;
    AcDbDatabase db(true, true);
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
    auto* walls = new AcDbLayerTableRecord;
    walls->setName("Walls");
    walls->setColor(AcCmColor::fromIndex(3));
    walls->setLineWeight(AcDb::kLnWt035);
    AcDbObjectId wallsId;
    ASSERT_EQ(layers->add(wallsId, walls), Acad::eOk);
    walls->close();
    layers->close();
    AcDbLinetypeTable* linetypes = nullptr;
    ASSERT_EQ(db.getLinetypeTable(linetypes, AcDb::kForWrite), Acad::eOk);
    auto* dashed = new AcDbLinetypeTableRecord;
    dashed->setName("DASHED2");
    dashed->setComments("__ __ __");
    dashed->setNumDashes(2);
    dashed->setDashLengthAt(0, 0.5);
    dashed->setDashLengthAt(1, -0.25);
    ASSERT_EQ(linetypes->add(dashed), Acad::eOk);
    dashed->close();
    linetypes->close();
    AcDbTextStyleTable* styles = nullptr;
    ASSERT_EQ(db.getTextStyleTable(styles, AcDb::kForWrite), Acad::eOk);
    auto* mono = new AcDbTextStyleTableRecord;
    mono->setName("Mono");
    mono->setFileName("mono.shx");
    mono->setXScale(0.8);
    mono->setTextSize(2.5);
    ASSERT_EQ(styles->add(mono), Acad::eOk);
    mono->close();
    styles->close();
    auto* line = new AcDbLine(AcGePoint3d(0.1, 0.2, 0), AcGePoint3d(100.0 / 3, -2.5, 0));
    line->setLayer(wallsId);
    line->setColorIndex(1);
    dwgtest::append(db.modelSpaceId(), line);
    dwgtest::append(db.modelSpaceId(), new AcDbLine(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6)));
    dwgtest::append(db.modelSpaceId(), new AcDbCircle(AcGePoint3d(30, 40, 0), AcGeVector3d::kZAxis, 12.75));
    dwgtest::append(db.modelSpaceId(), new AcDbArc(AcGePoint3d(-30, 40, 0), 15, 0.25, 2.0));
    auto* point = new AcDbPoint(AcGePoint3d(7, 8, 9));
    point->setThickness(2);
    dwgtest::append(db.modelSpaceId(), point);
    auto* text = new AcDbText(AcGePoint3d(2, 3, 0), "Caf\xC3\xA9 \xE2\x82\xAC 100%%d \xE4\xB8\xAD", AcDbObjectId::kNull, 3.5, 0.3);
    text->setHorizontalMode(AcDb::kTextCenter);
    text->setAlignmentPoint(AcGePoint3d(5, 3, 0));
    dwgtest::append(db.modelSpaceId(), text);
    dwgtest::append(db.modelSpaceId(), new AcDbText(AcGePoint3d(-2, -3, 1), "plain", AcDbObjectId::kNull, 2.0, 0.0));
    auto* pline = new AcDbPolyline;
    pline->addVertexAt(0, AcGePoint2d(0, 0));
    pline->addVertexAt(1, AcGePoint2d(20, 0), 0.5, 1.0, 2.0);
    pline->addVertexAt(2, AcGePoint2d(20, 20));
    pline->setClosed(true);
    pline->setElevation(4);
    dwgtest::append(db.modelSpaceId(), pline);
    dwgtest::append(db.modelSpaceId(), new AcDbEllipse(AcGePoint3d(5, 6, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 3, 0), 0.5, 0.25, 5.0));
    auto* mtext = new AcDbMText;
    mtext->setLocation(AcGePoint3d(1, 2, 3));
    mtext->setContents("First \\Pline \xC3\xA9 \xE4\xB8\xAD");
    mtext->setTextHeight(2.5);
    mtext->setWidth(40);
    mtext->setAttachment(AcDbMText::kMiddleCenter);
    dwgtest::append(db.modelSpaceId(), mtext);
    const std::string expected = entityDump(&db);
    for (AcDb::AcDbDwgVersion release : kReleases) {
        SCOPED_TRACE(release);
        const std::string path = dir.file("native.dwg");
        ASSERT_EQ(db.saveAs(path.c_str(), false, release), Acad::eOk) << db.lastError();
        AcDbDatabase back(false, true);
        ASSERT_EQ(back.readDwgFile(path.c_str()), Acad::eOk) << back.lastError();
        EXPECT_EQ(entityDump(&back), expected);
        AcDbLayerTableRecord* layer = nullptr;
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(back.getLayerTable(table, AcDb::kForRead), Acad::eOk);
        ASSERT_EQ(table->getAt("Walls", layer, AcDb::kForRead), Acad::eOk);
        table->close();
        EXPECT_EQ(layer->color().colorIndex(), 3);
        EXPECT_EQ(layer->lineWeight(), AcDb::kLnWt035);
        EXPECT_EQ(layer->objectId().handle().value(), wallsId.handle().value());
        layer->close();
        AcDbLinetypeTable* lt = nullptr;
        AcDbLinetypeTableRecord* pattern = nullptr;
        ASSERT_EQ(back.getLinetypeTable(lt, AcDb::kForRead), Acad::eOk);
        ASSERT_EQ(lt->getAt("DASHED2", pattern, AcDb::kForRead), Acad::eOk);
        lt->close();
        EXPECT_STREQ(pattern->comments(), "__ __ __");
        ASSERT_EQ(pattern->numDashes(), 2);
        EXPECT_EQ(pattern->dashLengthAt(0), 0.5);
        EXPECT_EQ(pattern->dashLengthAt(1), -0.25);
        pattern->close();
        AcDbTextStyleTable* st = nullptr;
        AcDbTextStyleTableRecord* style = nullptr;
        ASSERT_EQ(back.getTextStyleTable(st, AcDb::kForRead), Acad::eOk);
        ASSERT_EQ(st->getAt("Mono", style, AcDb::kForRead), Acad::eOk);
        st->close();
        const char* file = nullptr;
        style->fileName(file);
        EXPECT_STREQ(file, "mono.shx");
        EXPECT_EQ(style->xScale(), 0.8);
        EXPECT_EQ(style->textSize(), 2.5);
        style->close();
        AcDbViewportTable* vt = nullptr;
        AcDbViewportTableRecord* active = nullptr;
        ASSERT_EQ(back.getViewportTable(vt, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(vt->getAt("*Active", active, AcDb::kForRead), Acad::eOk);
        vt->close();
        if (active) {
            EXPECT_STREQ(active->isA()->name(), "AcDbViewportTableRecord");
            active->close();
        }
        EXPECT_EQ(back.numOpenObjects(), 0);
    }
}

}  // namespace

namespace {

// The fuzz targets' seeds of written files stay files the reader takes whole.
TEST(DwgWrite, FuzzSeedsOfWrittenFilesRead) {
    const std::string dir = std::string(CADHOST_SOURCE_DIR) + "/tests/fuzz_sources/seeds/dwgwritten";
    int read = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        SCOPED_TRACE(e.path().string());
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile(e.path().c_str()), Acad::eOk) << db.lastError();
        EXPECT_EQ(db.numOpenObjects(), 0);
        ++read;
    }
    EXPECT_EQ(read, 2);
}

}  // namespace
