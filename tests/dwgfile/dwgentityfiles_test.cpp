// The entity fields read from the records of real R2000 drawings agree with the DXF of the same
// drawing. The records are found here through the section locators and the object map, and the
// common entity part is stepped over by a reader of the test's own.
#include "dwgentityrecords.h"
#include "dwgentitycompare.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include "db/dwg/dwgbitreader.h"
#include "db/dxf/dxffiler.h"
#include "rx/rxclass.h"

using namespace cadhost::db::dwg;

namespace {
using namespace dwgcompare;

// The drawings beside the project's checkout (or beside the folder of its worktrees).
std::string dataFolder() {
    std::filesystem::path dir = CADHOST_SOURCE_DIR;
    for (int up = 0; up < 3; ++up, dir = dir.parent_path())
        if (std::filesystem::is_directory(dir.parent_path() / "shared/data/dwg"))
            return (dir.parent_path() / "shared/data/dwg/").string();
    return std::string(CADHOST_SOURCE_DIR) + "/../shared/data/dwg/";
}

// The object records of an R2000 file by handle.
struct R2000File {
    std::vector<uint8_t> bytes;
    std::map<uint64_t, size_t> offsets;

    bool load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() < 0x19 || std::string(bytes.begin(), bytes.begin() + 6) != "AC1015") return false;
        DwgBitReader header(bytes.data(), bytes.size());
        header.setBitPosition(0x15 * 8);
        const int32_t records = header.RL();
        for (int32_t i = 0; i < records && header.ok(); ++i) {
            const uint8_t number = header.RC();
            const uint32_t seeker = static_cast<uint32_t>(header.RL());
            header.RL();
            if (number == 2) return readObjectMap(seeker);
        }
        return false;
    }

    // Sections of a big-endian size, pairs of handle and offset steps, and a CRC.
    bool readObjectMap(size_t at) {
        uint64_t handle = 0;
        int64_t offset = 0;
        while (at + 2 <= bytes.size()) {
            const size_t size = size_t(bytes[at]) << 8 | bytes[at + 1];
            if (size <= 2) return true;
            if (at + size > bytes.size()) return false;
            DwgBitReader r(bytes.data() + at + 2, size - 2);
            while (r.ok() && r.bitsLeft() >= 8) {
                handle += r.MCU();
                offset += r.MC();
                if (r.ok()) offsets[handle] = static_cast<size_t>(offset);
            }
            at += size + 2;
        }
        return false;
    }

    // Reads an entity's own fields from its record, stepping over the common part.
    Acad::ErrorStatus read(AcDbDatabase& db, uint64_t handle, AcDbEntity& entity) const {
        const auto it = offsets.find(handle);
        if (it == offsets.end() || it->second >= bytes.size()) return Acad::eKeyNotFound;
        DwgBitReader head(bytes.data() + it->second, bytes.size() - it->second);
        const uint64_t size = head.MS();
        const size_t dataStart = head.bitPosition();
        head.BS();
        const uint32_t bits = static_cast<uint32_t>(head.RL());
        if (!head.ok() || dataStart / 8 + size > bytes.size() - it->second) return Acad::eInvalidInput;
        DwgFileFiler filer(&db, DwgVersion::R2000);
        filer.beginObject(bytes.data() + it->second, dataStart / 8 + size, dataStart, dataStart + bits, handle);
        filer.setCommonPartReader([](DwgFileFiler& f, AcDbObject*) {
            DwgBitReader& d = f.data();
            d.BS();
            d.RL();
            d.H();
            for (int16_t n = d.BS(); n > 0 && d.ok(); n = d.BS()) {  // extended data
                d.H();
                d.setBitPosition(d.bitPosition() + size_t(n) * 8);
            }
            if (d.B()) d.setBitPosition(d.bitPosition() + size_t(static_cast<uint32_t>(d.RL())) * 8);
            const uint8_t mode = d.BB();
            const int32_t reactors = d.BL();
            const bool noLinks = d.B();
            d.BS();
            d.BD();
            const uint8_t linetype = d.BB();
            const uint8_t plotStyle = d.BB();
            d.BS();
            d.RC();
            DwgBitReader& h = f.handles();
            if (mode == 0) h.H();
            for (int32_t i = 0; i < reactors && h.ok(); ++i) h.H();
            h.H();
            if (!noLinks) {
                h.H();
                h.H();
            }
            h.H();
            if (linetype == 3) h.H();
            if (plotStyle == 3) h.H();
            return f.filerStatus();
        });
        return entity.dwgInFields(&filer);
    }
};

// Every native entity of the drawing, read from the .dwg, writes the groups its twin read from
// the DXF writes.
void compareDrawing(const std::string& name, size_t atLeast) {
    const std::string dwg = dataFolder() + name + ".dwg", dxf = dataFolder() + name + ".dxf";
    if (!std::filesystem::exists(dwg) || !std::filesystem::exists(dxf)) GTEST_SKIP() << "no " << dwg;
    R2000File file;
    ASSERT_TRUE(file.load(dwg));
    AcDbDatabase fromDxf(false, true);
    ASSERT_EQ(fromDxf.readDxfFile(dxf.c_str()), Acad::eOk);
    static const std::set<std::string> classes = {
        "AcDbLine", "AcDbPoint", "AcDbCircle", "AcDbArc", "AcDbEllipse", "AcDbRay", "AcDbText", "AcDbAttribute",
        "AcDbAttributeDefinition", "AcDbMText", "AcDbBlockReference", "AcDbMInsertBlock", "AcDbPolyline",
        "AcDb2dPolyline", "AcDb2dVertex", "AcDbRotatedDimension", "AcDbAlignedDimension", "AcDbFace", "AcDbSolid",
        "AcDbTrace", "AcDbSpline", "AcDbHatch", "AcDbLeader"};
    AcDbDatabase fromDwg(false, true);
    size_t compared = 0;
    for (const auto& [handle, offset] : file.offsets) {
        AcDbObjectId id;
        if (fromDxf.getAcDbObjectId(id, false, AcDbHandle(handle)) != Acad::eOk) continue;
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) continue;
        const std::string cls = object->isA()->name();
        if (classes.count(cls)) {
            auto* twin = static_cast<AcDbEntity*>(AcDbEntity::cast(object->isA()->create()));
            ASSERT_NE(twin, nullptr);
            const Acad::ErrorStatus es = file.read(fromDwg, handle, *twin);
            EXPECT_EQ(es, Acad::eOk) << cls << " " << std::hex << handle;
            const std::vector<AcDbDxfGroup> dwgGroups = ownGroups(*twin);
            const bool fitOnly = cls == "AcDbSpline" && std::none_of(dwgGroups.begin(), dwgGroups.end(),
                                                                      [](const AcDbDxfGroup& g) { return g.code == 10; });
            const std::vector<AcDbDxfGroup> want = comparable(cls, ownGroups(*AcDbEntity::cast(object)), fitOnly),
                                            got = comparable(cls, dwgGroups, fitOnly);
            const bool same = want.size() == got.size() && std::equal(want.begin(), want.end(), got.begin(), sameGroup);
            EXPECT_TRUE(same) << cls << " " << std::hex << handle << "\n dxf: " << describe(want)
                              << "\n dwg: " << describe(got);
            ++compared;
            delete twin;
        }
        object->close();
    }
    EXPECT_GE(compared, atLeast);
    EXPECT_EQ(fromDxf.numOpenObjects(), 0);
}

TEST(DwgEntityFiles, TwoDimensionalEntitiesAgreeWithTheDxf) { compareDrawing("2000_entities-2d", 20); }
TEST(DwgEntityFiles, ThreeDimensionalEntitiesAgreeWithTheDxf) { compareDrawing("2000_entities-3d", 20); }
TEST(DwgEntityFiles, SampleDrawingAgreesWithTheDxf) { compareDrawing("example_2000", 150); }
TEST(DwgEntityFiles, OldStylePolylineAgreesWithTheDxf) { compareDrawing("2000_PolyLine2D", 6); }

}  // namespace
