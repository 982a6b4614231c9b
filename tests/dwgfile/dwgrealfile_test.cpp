// Real .dwg drawings of other programs: every section parsed and checked, every drawing opened,
// drawings compared with the same drawing saved as DXF, damaged copies refused.
#include <filesystem>
#include <cmath>
#include <map>
#include <sstream>
#include "dwgtest.h"
#include "dwgentitycompare.h"
#include "db/dwg/dwgfilereader.h"
#include "db/dwg/dwgobjectrecord.h"
#include "db/dwg/dwgsectionwriters.h"
#include "db/core/hostinternal.h"
#include "db/entities/proxyentity.h"
#include "db/core/proxyobject.h"
#include "ed/drawingfiles.h"

using namespace cadhost::db::dwg;
namespace fs = std::filesystem;

namespace {

const std::string kDataDir = dwgtest::realDrawingFolder();
using dwgtest::dwgFiles;

bool isR2000(const std::vector<uint8_t>& bytes) {
    DwgVersion v;
    return dwgVersionOf(bytes.data(), bytes.size(), v) && v <= DwgVersion::R2000;
}

TEST(DwgRealFile, SectionsOfEveryR2000FileParseCheckAndWriteBack) {
    const auto files = dwgFiles(kDataDir);
    if (files.empty()) GTEST_SKIP() << "no real drawings in " << kDataDir;
    int checked = 0;
    for (const std::string& path : files) {
        const auto bytes = dwgtest::readBytes(path);
        if (!isR2000(bytes)) continue;
        SCOPED_TRACE(path);
        DwgSections s;
        std::string section;
        ASSERT_TRUE(splitDwgR2000File({bytes.data(), bytes.size()}, s, section)) << section;
        DwgHeaderVariables header;
        ASSERT_TRUE(parseDwgHeaderVariables(s.header, s.version, header));
        EXPECT_NE(header.handseed, 0u);
        for (const char* h : {"*BLOCK_CONTROL", "*LAYER_CONTROL", "*MODEL_SPACE", "*PAPER_SPACE", "*BYLAYER", "CLAYER"})
            EXPECT_NE(header.handle(h), 0u) << h;
        // Written back from what it holds, the header variables section is the file's, values
        // and reference codes bit for bit, of the same size with the four closing 16-bit shorts
        // (values not kept); the unnamed values that open it are not kept either, so a drawing
        // whose are not the usual ones writes back otherwise.
        const std::vector<uint8_t> written = writeDwgHeaderVariables(header, s.version);
        const std::vector<uint8_t> original(s.header.data, s.header.data + s.header.size);
        if (std::memcmp(written.data(), original.data(), 30) == 0) {
            EXPECT_EQ(written.size(), s.header.size);
            // All but the closing shorts: 72 bits and the padding, within the body's last 10 bytes.
            const size_t body = 20 + dwgtest::le32(written, 16);
            EXPECT_EQ(0, std::memcmp(written.data(), original.data(), std::min(body, original.size()) - 10)) << "variables";
        }
        std::vector<DwgClass> classes;
        ASSERT_TRUE(parseDwgClasses(s.classes, s.version, classes));
        std::vector<DwgMapEntry> map;
        ASSERT_TRUE(parseDwgObjectMap(s.handles, s.objects.size, map));
        ASSERT_FALSE(map.empty());
        for (const DwgMapEntry& e : map) {
            DwgObjectRecord r;
            ASSERT_TRUE(readDwgObjectRecord(s.objects, e.offset, s.version, e.handle, r)) << std::hex << e.handle;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(DwgRealFile, EveryDrawingOpens) {
    auto files = dwgFiles(kDataDir);
    for (const std::string& f : dwgFiles("/usr/share/z88")) files.push_back(f);
    if (files.empty()) GTEST_SKIP() << "no real drawings";
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        AcDbDatabase db(false, true);
        const Acad::ErrorStatus es = db.readDwgFile(path.c_str());
        const auto bytes = dwgtest::readBytes(path);
        ASSERT_EQ(es, Acad::eOk) << db.lastError();
        EXPECT_EQ(db.numOpenObjects(), 0);
        EXPECT_FALSE(db.modelSpaceId().isNull());
        EXPECT_FALSE(db.layerZero().isNull());
    }
}

std::string withoutExtension(const std::string& path) { return path.substr(0, path.size() - 4); }

std::string dxfNameOf(const AcDbObject* obj) {
    if (auto* p = AcDbProxyEntity::cast(obj)) return p->originalDxfName();
    if (auto* q = AcDbProxyObject::cast(obj)) return q->originalDxfName();
    return obj->isA()->dxfName();
}

std::vector<std::string> handlesOf(const std::vector<AcDbObjectId>& ids) {
    std::vector<std::string> out;
    for (const AcDbObjectId& id : ids) out.push_back(id.handle().ascii());
    return out;
}

// A record read by its class (its name known), or none.
bool isNative(AcDbObjectId id) {
    AcDbObject* obj = nullptr;
    if (id.isNull()) return true;
    if (acdbOpenObject(obj, id, AcDb::kForRead) != Acad::eOk) return false;
    const bool native = !AcDbProxyObject::cast(obj);
    obj->close();
    return native;
}

// The DXF file's handle seed: objects the DXF reader makes (a missing sequence end, ...) are
// above it.
uint64_t dxfHandseed(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("$HANDSEED", 0) == 0 && std::getline(in, line) && std::getline(in, line))
            return std::stoull(line, nullptr, 16);
    return UINT64_MAX;
}

// Drawings with the DXF beside them, R2000 first; those of R2004 where the build reads them.
std::vector<std::pair<std::string, std::string>> drawingPairs() {
    std::vector<std::pair<std::string, std::string>> out, later;
    for (const std::string& dwg : dwgFiles(kDataDir)) {
        const std::string dxf = withoutExtension(dwg) + ".dxf";
        if (!fs::exists(dxf)) continue;
        if (isR2000(dwgtest::readBytes(dwg))) {
            out.emplace_back(dwg, dxf);
        } else {
            AcDbDatabase probe(false, true);
            if (probe.readDwgFile(dwg.c_str()) == Acad::eOk) later.emplace_back(dwg, dxf);
        }
    }
    out.insert(out.end(), later.begin(), later.end());
    return out;
}

// The numbers and points of the header as the DXF beside the drawing has them (times and
// extents are those of the save that wrote each file, and are left out).
TEST(DwgRealFile, HeaderVariablesMatchTheDxfOfTheSameDrawing) {
    const auto pairs = drawingPairs();
    if (pairs.empty()) GTEST_SKIP() << "no drawings with a DXF beside them";
    for (const auto& [dwgPath, dxfPath] : pairs) {
        SCOPED_TRACE(dwgPath);
        AcDbDatabase dwg(false, true), dxf(false, true);
        ASSERT_EQ(dwg.readDwgFile(dwgPath.c_str()), Acad::eOk) << dwg.lastError();
        ASSERT_EQ(dxf.readDxfFile(dxfPath.c_str()), Acad::eOk) << dxf.lastError();
        int compared = 0;
        for (const auto& [name, value] : dxf.headerValues()) {
            // XCLIPFRAME: DXF keeps a flag where the .dwg keeps 0, 1 or 2.
            if (name.rfind("TD", 0) == 0 || name.rfind("EXT", 0) == 0 || name == "ACADMAINTVER" || name == "XCLIPFRAME" ||
                std::holds_alternative<std::string>(value))
                continue;
            ASSERT_TRUE(dwg.hasHeaderValue(name)) << name;
            if (const auto* p = std::get_if<AcGePoint3d>(&value)) {
                EXPECT_LT(p->distanceTo(dwg.headerPoint(name)), 1e-9) << name;
            } else {
                // Some reals are kept in single precision.
                const double v = dxf.headerReal(name);
                EXPECT_NEAR(v, dwg.headerReal(name), 1e-7 * std::max(1.0, std::fabs(v))) << name;
            }
            ++compared;
        }
        EXPECT_GT(compared, 150);
        EXPECT_EQ(std::get<std::string>(dwg.headerValue("DWGCODEPAGE")), std::get<std::string>(dxf.headerValue("DWGCODEPAGE")));
        // The current layer by name, once the layer records are read by their class.
        if (isNative(dwg.clayer()) && dwg.clayer() != dwg.layerZero()) {
            EXPECT_EQ(std::get<std::string>(dwg.headerValue("CLAYER")), std::get<std::string>(dxf.headerValue("CLAYER")));
        }
    }
}

// Every entity of the DXF is in the drawing read from the .dwg under the same handle, of the
// same type, with the same colour, lineweight, linetype scale and visibility and in the same
// block. Where the .dwg's object is of the host's own class (its class read the whole record)
// its DXF groups are those of the DXF's entity; proxies of types whose fields are not read yet
// are compared by type, handle and common part only, and tighten as the classes learn them.
TEST(DwgRealFile, EntitiesMatchTheDxfOfTheSameDrawing) {
    const auto pairs = drawingPairs();
    if (pairs.empty()) GTEST_SKIP() << "no drawings with a DXF beside them";
    for (const auto& [dwgPath, dxfPath] : pairs) {
        SCOPED_TRACE(dwgPath);
        AcDbDatabase dwg(false, true), dxf(false, true);
        ASSERT_EQ(dwg.readDwgFile(dwgPath.c_str()), Acad::eOk) << dwg.lastError();
        ASSERT_EQ(dxf.readDxfFile(dxfPath.c_str()), Acad::eOk) << dxf.lastError();
        int entities = 0, native = 0;
        const uint64_t seed = dxfHandseed(dxfPath);
        for (AcDbObjectId id : dxf.allIds()) {
            AcDbEntity* want = nullptr;
            if (id.handle().value() >= seed) continue;
            if (acdbOpenObject(want, id, AcDb::kForRead) != Acad::eOk) continue;
            AcDbObjectId other;
            AcDbEntity* got = nullptr;
            const bool found = dwg.getAcDbObjectId(other, false, id.handle()) == Acad::eOk &&
                               acdbOpenObject(got, other, AcDb::kForRead) == Acad::eOk;
            EXPECT_TRUE(found) << "entity " << id.handle().ascii() << " " << dxfNameOf(want);
            if (found) {
                ++entities;
                EXPECT_EQ(dxfNameOf(got), dxfNameOf(want)) << id.handle().ascii();
                EXPECT_EQ(got->colorIndex(), want->colorIndex()) << id.handle().ascii();
                EXPECT_EQ(got->lineWeight(), want->lineWeight()) << id.handle().ascii();
                EXPECT_DOUBLE_EQ(got->linetypeScale(), want->linetypeScale()) << id.handle().ascii();
                EXPECT_EQ(got->visibility(), want->visibility()) << id.handle().ascii();
                // Parts of an entity kept whole (a proxy polyline's vertices) stay with it.
                if (got->ownerId().objectClass() && !got->ownerId().objectClass()->isDerivedFrom(AcDbEntity::desc())) {
                    EXPECT_EQ(got->ownerId().handle(), want->ownerId().handle()) << id.handle().ascii();
                }
                if (!AcDbProxyEntity::cast(got) && isNative(got->layerId()) && isNative(got->linetypeId())) {
                    ++native;
                    EXPECT_EQ(dwgcompare::differences(*got, *want), "") << id.handle().ascii();
                    // Attributes and vertices, all of them in order (R2000 names only the first
                    // and the last; the reader links the rest).
                    auto* ref = AcDbBlockReference::cast(got);
                    // (The DXF reader gives attributes it remakes handles above the file's seed.)
                    const auto remade = [&](const std::vector<AcDbObjectId>& ids) {
                        return std::any_of(ids.begin(), ids.end(), [&](AcDbObjectId a) { return a.handle().value() >= seed; });
                    };
                    if (auto* wantRef = AcDbBlockReference::cast(want); ref && wantRef && !remade(wantRef->internalAttributeIds())) {
                        EXPECT_EQ(handlesOf(ref->internalAttributeIds()), handlesOf(wantRef->internalAttributeIds()));
                    }
                    auto* poly = AcDb2dPolyline::cast(got);
                    if (auto* wantPoly = AcDb2dPolyline::cast(want); poly && wantPoly) {
                        EXPECT_EQ(handlesOf(poly->internalVertexIds()), handlesOf(wantPoly->internalVertexIds()));
                    }
                }
                got->close();
            }
            want->close();
        }
        EXPECT_GT(entities, 0);
        RecordProperty(fs::path(dwgPath).filename().string(), std::to_string(native) + " of " + std::to_string(entities) + " native");
        EXPECT_EQ(dwg.numOpenObjects(), 0);
        EXPECT_EQ(dxf.numOpenObjects(), 0);
    }
}

// Block definitions hold the same entities in both, in the same order.
TEST(DwgRealFile, BlocksHoldTheEntitiesOfTheDxf) {
    const auto pairs = drawingPairs();
    if (pairs.empty()) GTEST_SKIP() << "no drawings with a DXF beside them";
    for (const auto& [dwgPath, dxfPath] : pairs) {
        SCOPED_TRACE(dwgPath);
        AcDbDatabase dwg(false, true), dxf(false, true);
        ASSERT_EQ(dwg.readDwgFile(dwgPath.c_str()), Acad::eOk) << dwg.lastError();
        ASSERT_EQ(dxf.readDxfFile(dxfPath.c_str()), Acad::eOk) << dxf.lastError();
        for (AcDbObjectId id : dxf.allIds()) {
            AcDbBlockTableRecord* want = nullptr;
            if (acdbOpenObject(want, id, AcDb::kForRead) != Acad::eOk) continue;
            // Parts of entities the host keeps whole (the vertices of a 3-D polyline) are entities
            // of the block when read from DXF, parts of their entity when read from .dwg.
            std::vector<std::string> wanted, got;
            for (AcDbObjectId e : want->entityIds()) {
                AcDbObjectId same;
                if (dwg.getAcDbObjectId(same, false, e.handle()) == Acad::eOk && same.objectClass() &&
                    same.objectClass()->isDerivedFrom(AcDbEntity::desc())) {
                    AcDbEntity* part = nullptr;
                    if (acdbOpenObject(part, same, AcDb::kForRead) != Acad::eOk) continue;
                    const AcRxClass* ownerClass = part->ownerId().objectClass();
                    part->close();
                    if (ownerClass && ownerClass->isDerivedFrom(AcDbEntity::desc())) continue;
                }
                wanted.push_back(e.handle().ascii());
            }
            want->close();
            // Block records kept as proxies (their class does not read them yet) list nothing.
            AcDbObjectId other;
            AcDbBlockTableRecord* block = nullptr;
            if (dwg.getAcDbObjectId(other, false, id.handle()) != Acad::eOk ||
                acdbOpenObject(block, other, AcDb::kForRead) != Acad::eOk)
                continue;
            for (AcDbObjectId e : block->entityIds()) got.push_back(e.handle().ascii());
            block->close();
            EXPECT_EQ(got, wanted) << "block " << id.handle().ascii();
        }
    }
}

// The kept record of each proxy of a drawing, by handle.
std::map<uint64_t, DwgKeptRecord> keptRecords(AcDbDatabase& db) {
    std::map<uint64_t, DwgKeptRecord> out;
    for (AcDbObjectId id : db.allIds()) {
        AcDbObject* obj = nullptr;
        if (acdbOpenObject(obj, id, AcDb::kForRead) != Acad::eOk) continue;
        const std::vector<uint8_t>* data = nullptr;
        if (const AcDbProxyEntity* p = AcDbProxyEntity::cast(obj)) data = &p->dwgData();
        if (const AcDbProxyObject* q = AcDbProxyObject::cast(obj)) data = &q->dwgData();
        DwgKeptRecord kept;
        if (data) {
            EXPECT_TRUE(dwgKeptRecord(*data, kept)) << id.handle().ascii();
            out.emplace(id.handle().value(), std::move(kept));
        }
        obj->close();
    }
    return out;
}

// Objects of kinds the host does not read keep their record as the file has it, and keep it
// through the host's own file: written back, they are the bytes that were read.
TEST(DwgRealFile, ProxiesKeepTheirRecordsThroughTheHostsFile) {
    const auto pairs = drawingPairs();
    if (pairs.empty()) GTEST_SKIP() << "no real drawings";
    const std::string path = pairs.front().first;
    const auto bytes = dwgtest::readBytes(path);
    DwgSections s;
    std::string section;
    ASSERT_TRUE(splitDwgR2000File({bytes.data(), bytes.size()}, s, section));
    std::vector<DwgMapEntry> map;
    ASSERT_TRUE(parseDwgObjectMap(s.handles, s.objects.size, map));

    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk) << db.lastError();
    const auto kept = keptRecords(db);
    ASSERT_FALSE(kept.empty());
    for (const DwgMapEntry& e : map) {
        auto it = kept.find(e.handle);
        if (it == kept.end()) continue;
        EXPECT_EQ(it->second.version, DwgVersion::R2000);
        DwgObjectRecord r;
        ASSERT_TRUE(readDwgObjectRecord(s.objects, e.offset, s.version, e.handle, r));
        EXPECT_EQ(it->second.record, std::vector<uint8_t>(r.raw, r.raw + r.rawSize)) << std::hex << e.handle;
    }

    dwgtest::TempDir dir;
    const std::string ours = dir.file("again.dwg");
    ASSERT_EQ(db.saveAs(ours.c_str()), Acad::eOk) << db.lastError();
    AcDbDatabase again(false, true);
    ASSERT_EQ(again.readDwgFile(ours.c_str()), Acad::eOk) << again.lastError();
    const auto back = keptRecords(again);
    ASSERT_EQ(back.size(), kept.size());
    for (const auto& [handle, record] : kept) {
        ASSERT_TRUE(back.count(handle)) << std::hex << handle;
        EXPECT_EQ(back.at(handle).record, record.record) << std::hex << handle;
        EXPECT_EQ(back.at(handle).className, record.className);
    }
    EXPECT_EQ(again.numOpenObjects(), 0);
}

// OPEN reads through the document's reader, INSERT makes a block of a drawing read aside.
TEST(DwgRealFile, OpenAndInsertReachTheReader) {
    const auto pairs = drawingPairs();
    if (pairs.empty()) GTEST_SKIP() << "no real drawings";
    const std::string path = pairs.front().first;
    AcDbDatabase opened(false, true);
    std::string error;
    ASSERT_EQ(acedHostReadDrawing(opened, path.c_str(), error), Acad::eOk) << error;
    EXPECT_EQ(std::get<std::string>(opened.headerValue("ACADVER")), "AC1015");
    EXPECT_EQ(opened.numOpenObjects(), 0);

    AcDbDatabase target;
    auto side = std::make_unique<AcDbDatabase>(false, true);
    ASSERT_EQ(side->readDwgFile(path.c_str()), Acad::eOk) << side->lastError();
    AcDbObjectId block;
    ASSERT_EQ(target.insert(block, "REAL", side.get(), false), Acad::eOk);
    EXPECT_FALSE(block.isNull());
    EXPECT_EQ(target.numOpenObjects(), 0);
    EXPECT_EQ(side->numOpenObjects(), 0);

    // A damaged drawing changes nothing in the document.
    auto bytes = dwgtest::readBytes(path);
    bytes.resize(bytes.size() / 2);
    dwgtest::TempDir dir;
    const std::string bad = dir.file("half.dwg");
    dwgtest::writeBytes(bad, bytes);
    EXPECT_NE(acedHostReadDrawing(opened, bad.c_str(), error), Acad::eOk);
    EXPECT_NE(error.find("damaged drawing file"), std::string::npos) << error;
    EXPECT_EQ(std::get<std::string>(opened.headerValue("ACADVER")), "AC1015");
}

}  // namespace
