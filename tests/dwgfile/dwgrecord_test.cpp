// Object records crafted bit by bit: the record's envelope (size, CRC, handle, extended data) and
// the common parts of objects and entities of each release, read as the file reader reads them.
#include "dwgtest.h"
#include "dwgcraft.h"
#include "db/core/proxyobject.h"
#include "db/dwg/dwgbitwriter.h"
#include "db/dwg/dwgcommonpart.h"
#include "db/dwg/dwgfilefiler.h"
#include "db/dwg/dwgfilereader.h"
#include "db/dwg/dwgobjectrecord.h"
#include "db/entities/proxyentity.h"

using namespace cadhost::db::dwg;

namespace {

// MS size, the body, the CRC of both.
std::vector<uint8_t> envelope(const std::vector<uint8_t>& body) {
    DwgBitWriter w;
    w.MS(body.size());
    std::vector<uint8_t> out = w.bytes();
    out.insert(out.end(), body.begin(), body.end());
    const uint16_t crc = dwgCrc16(0xC0C1, out.data(), out.size());
    out.push_back(uint8_t(crc));
    out.push_back(uint8_t(crc >> 8));
    return out;
}

struct Refs {
    uint64_t owner = 0x1F, reactor = 0x30, xdic = 0x31, layer = 0x10, linetype = 0x14, prev = 0x29, next = 0x2B;
};

// An entity record of the release: written twice, the second time with the data's size in bits.
std::vector<uint8_t> entityRecord(DwgVersion v, int type, uint64_t handle, int mode, const Refs& r,
                                  const std::vector<uint8_t>& eed = {}) {
    size_t dataBits = 0;
    std::vector<uint8_t> body;
    for (int pass = 0; pass < 2; ++pass) {
        DwgBitWriter w(v);
        w.BS(int16_t(type));
        if (v >= DwgVersion::R2000) w.RL(int32_t(dataBits));
        w.H({0, handle});
        if (!eed.empty()) {
            w.BS(int16_t(eed.size()));
            w.H({5, 0x12});
            w.bytes(eed.data(), eed.size());
        }
        w.BS(0);
        w.B(false);  // no graphics
        if (v <= DwgVersion::R14) w.RL(int32_t(dataBits));
        w.BB(uint8_t(mode));
        w.BL(1);  // one reactor
        if (v >= DwgVersion::R2004) w.B(false);  // an extension dictionary follows
        if (v <= DwgVersion::R14) w.B(false);    // the linetype is not by layer
        if (v <= DwgVersion::R2000) w.B(false);  // links follow
        if (v >= DwgVersion::R2004) w.BS(int16_t(0x4000 | 5));  // index 5 and a colour book
        else w.BS(3);
        w.BD(2.0);
        if (v >= DwgVersion::R2000) {
            w.BB(3);  // linetype by handle
            w.BB(0);
        }
        w.BS(1);  // invisible
        if (v >= DwgVersion::R2000) w.RC(5);  // 0.18 mm
        dataBits = w.bitPosition();
        if (mode == 0) w.H({4, r.owner});
        w.H({4, r.reactor});
        w.H({3, r.xdic});
        if (v <= DwgVersion::R14) {
            w.H({5, r.layer});
            w.H({5, r.linetype});
        }
        if (v <= DwgVersion::R2000) {
            w.H({4, r.prev});
            w.H({4, r.next});
        }
        if (v >= DwgVersion::R2004) w.H({5, 0x77});  // the colour book
        if (v >= DwgVersion::R2000) {
            w.H({5, r.layer});
            w.H({5, r.linetype});
        }
        body = w.bytes();
    }
    return envelope(body);
}

struct Read {
    AcDbDatabase db{false, true};
    DwgObjectRecord record;
    DwgCommonPart common;
};

// The record read and its common part given to a proxy, as the file reader does.
void readCommon(Read& out, const std::vector<uint8_t>& bytes, DwgVersion v, uint64_t handle, AcDbObject* object) {
    ASSERT_TRUE(readDwgObjectRecord({bytes.data(), bytes.size()}, 0, v, handle, out.record));
    DwgFileFiler filer(&out.db, v);
    filer.beginObject(out.record.bytes, out.record.size, out.record.dataStart,
                      out.record.handleStart ? out.record.handleStart : out.record.size * 8, handle);
    object->internalSetDatabase(&out.db);
    EXPECT_EQ(out.common(filer, object), Acad::eOk);
    EXPECT_EQ(filer.data().bitsLeft(), 0u);  // the common part ends where the handles begin
    EXPECT_TRUE(filer.handles().ok());
}

TEST(DwgRecord, EntityCommonPartsOfEachRelease) {
    const Refs refs;
    for (DwgVersion v : {DwgVersion::R13, DwgVersion::R14, DwgVersion::R2000, DwgVersion::R2004}) {
        SCOPED_TRACE(static_cast<int>(v));
        for (int mode : {0, 2}) {
            Read read;
            AcDbProxyEntity entity;
            readCommon(read, entityRecord(v, 33, 0x2A, mode, refs), v, 0x2A, &entity);
            const DwgCommonData& d = read.common.data();
            EXPECT_TRUE(d.entity);
            EXPECT_EQ(d.entityMode, mode);
            EXPECT_EQ(d.owner, mode == 0 ? refs.owner : 0u);
            EXPECT_EQ(d.reactors, std::vector<uint64_t>{refs.reactor});
            EXPECT_EQ(d.extensionDictionary, refs.xdic);
            EXPECT_EQ(d.layer, refs.layer);
            EXPECT_EQ(d.linetype, refs.linetype);
            EXPECT_EQ(d.previous, v <= DwgVersion::R2000 ? refs.prev : 0u);
            EXPECT_EQ(d.next, v <= DwgVersion::R2000 ? refs.next : 0u);
            EXPECT_EQ(entity.colorIndex(), v >= DwgVersion::R2004 ? 5 : 3);
            EXPECT_DOUBLE_EQ(entity.linetypeScale(), 2.0);
            EXPECT_EQ(entity.visibility(), AcDb::kInvisible);
            EXPECT_EQ(entity.lineWeight(), v >= DwgVersion::R2000 ? AcDb::LineWeight(18) : AcDb::kLnWtByLayer);
            EXPECT_EQ(entity.internalLayerId().handle().value(), refs.layer);
            EXPECT_EQ(entity.extensionDictionary().handle().value(), refs.xdic);
        }
    }
}

// Objects: R13 and R14 give the data's size after the extended data, R2004 may say that there is
// no extension dictionary.
TEST(DwgRecord, ObjectCommonPartsOfEachRelease) {
    for (DwgVersion v : {DwgVersion::R13, DwgVersion::R2000, DwgVersion::R2004}) {
        SCOPED_TRACE(static_cast<int>(v));
        size_t dataBits = 0;
        std::vector<uint8_t> body;
        for (int pass = 0; pass < 2; ++pass) {
            DwgBitWriter w(v);
            w.BS(42);
            if (v >= DwgVersion::R2000) w.RL(int32_t(dataBits));
            w.H({0, 0x40});
            w.BS(0);
            if (v <= DwgVersion::R14) w.RL(int32_t(dataBits));
            w.BL(2);
            if (v >= DwgVersion::R2004) w.B(true);  // no extension dictionary
            dataBits = w.bitPosition();
            w.H({4, 0x0C});
            w.H({4, 0x50});
            w.H({8, 0});  // the handle before this one
            if (v < DwgVersion::R2004) w.H({3, 0x52});
            body = w.bytes();
        }
        Read read;
        AcDbProxyObject object;
        readCommon(read, envelope(body), v, 0x40, &object);
        const DwgCommonData& d = read.common.data();
        EXPECT_FALSE(d.entity);
        EXPECT_EQ(d.owner, 0x0Cu);
        EXPECT_EQ(d.reactors, (std::vector<uint64_t>{0x50, 0x3F}));
        EXPECT_EQ(d.extensionDictionary, v < DwgVersion::R2004 ? 0x52u : 0u);
        EXPECT_EQ(object.ownerId().handle().value(), 0x0Cu);
    }
}

TEST(DwgRecord, EnvelopeChecks) {
    const auto good = entityRecord(DwgVersion::R2000, 19, 0x2A, 2, Refs());
    DwgObjectRecord r;
    EXPECT_TRUE(readDwgObjectRecord({good.data(), good.size()}, 0, DwgVersion::R2000, 0x2A, r));
    EXPECT_EQ(r.type, 19);
    EXPECT_EQ(r.rawSize, good.size());
    // Another handle than the map's, a flipped bit, a cut record, an offset past the end.
    EXPECT_FALSE(readDwgObjectRecord({good.data(), good.size()}, 0, DwgVersion::R2000, 0x2B, r));
    auto bad = good;
    bad[5] ^= 0x10;
    EXPECT_FALSE(readDwgObjectRecord({bad.data(), bad.size()}, 0, DwgVersion::R2000, 0x2A, r));
    EXPECT_FALSE(readDwgObjectRecord({good.data(), good.size() - 1}, 0, DwgVersion::R2000, 0x2A, r));
    EXPECT_FALSE(readDwgObjectRecord({good.data(), good.size()}, good.size(), DwgVersion::R2000, 0x2A, r));
    // Extended data longer than the record, with a good CRC.
    DwgBitWriter w;
    w.BS(19);
    w.RL(0);
    w.H({0, 0x2A});
    w.BS(30000);
    w.H({5, 0x12});
    const auto longEed = envelope(w.bytes());
    EXPECT_FALSE(readDwgObjectRecord({longEed.data(), longEed.size()}, 0, DwgVersion::R2000, 0x2A, r));
}

// Colours of tables and the header: R2004 names by layer, by block and indexes in the method byte
// of the RGB value (its index field is 0); lineweights by their 5-bit index.
TEST(DwgRecord, ColoursAndLineweightsByTheirCodes) {
    EXPECT_EQ(dwgColorIndex({7, 0, 0, "", ""}), 7);
    EXPECT_EQ(dwgColorIndex({0, 0xC0000000u, 0, "", ""}), 256);
    EXPECT_EQ(dwgColorIndex({0, 0xC1000000u, 0, "", ""}), 0);
    EXPECT_EQ(dwgColorIndex({0, 0xC3000005u, 0, "", ""}), 5);
    EXPECT_EQ(dwgColorIndex({0, 0xC2FF8000u, 0, "", ""}), 256);  // a true colour without an index
    EXPECT_EQ(dwgLineWeight(0), 0);
    EXPECT_EQ(dwgLineWeight(5), 18);
    EXPECT_EQ(dwgLineWeight(23), 211);
    EXPECT_EQ(dwgLineWeight(29), -1);
    EXPECT_EQ(dwgLineWeight(30), -2);
    EXPECT_EQ(dwgLineWeight(31), -3);
}

// An object record of R2000 (a dictionary: the host keeps it as a proxy).
std::vector<uint8_t> objectRecord(uint64_t handle, uint64_t owner, uint64_t reactor, uint64_t xdic) {
    size_t dataBits = 0;
    std::vector<uint8_t> body;
    for (int pass = 0; pass < 2; ++pass) {
        DwgBitWriter w;
        w.BS(42);
        w.RL(int32_t(dataBits));
        w.H({0, handle});
        w.BS(0);
        w.BL(reactor ? 1 : 0);
        dataBits = w.bitPosition();
        w.H({4, owner});
        if (reactor) w.H({4, reactor});
        w.H({3, xdic});
        body = w.bytes();
    }
    return envelope(body);
}

struct Crafted {
    std::vector<uint8_t> objects;
    std::vector<std::pair<uint64_t, uint64_t>> map;
    void add(uint64_t handle, const std::vector<uint8_t>& record) {
        map.emplace_back(handle, objects.size());
        objects.insert(objects.end(), record.begin(), record.end());
    }
};

AcDbObject* openRead(AcDbDatabase& db, uint64_t handle) {
    AcDbObjectId id;
    AcDbObject* obj = nullptr;
    if (db.getAcDbObjectId(id, false, AcDbHandle(handle)) != Acad::eOk) return nullptr;
    return acdbOpenObject(obj, id, AcDb::kForRead) == Acad::eOk ? obj : nullptr;
}

// Objects owning each other, and references to handles the file has no object for.
TEST(DwgRecord, OwnershipCyclesAndMissingReferencesAreCleared) {
    Crafted c;
    c.add(0x40, objectRecord(0x40, 0x41, 0, 0));
    c.add(0x41, objectRecord(0x41, 0x40, 0, 0));
    c.add(0x42, objectRecord(0x42, 0x99, 0x98, 0x97));
    Refs refs;
    refs.layer = 0x96;
    c.add(0x2A, entityRecord(DwgVersion::R2000, 33, 0x2A, 0, refs));
    const auto d = dwgcraft::drawing(DwgVersion::R2000, c.objects, c.map);
    AcDbDatabase db(false, true);
    DwgFileReader reader(&db);
    ASSERT_TRUE(reader.read(d.sections(DwgVersion::R2000))) << reader.section();
    EXPECT_EQ(reader.proxies(), 4);

    AcDbObject* a = openRead(db, 0x40);
    AcDbObject* b = openRead(db, 0x41);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->ownerId().isNull() || b->ownerId().isNull());
    EXPECT_FALSE(a->ownerId().isNull() && b->ownerId().isNull());
    a->close();
    b->close();
    AcDbObject* orphan = openRead(db, 0x42);
    ASSERT_TRUE(orphan);
    EXPECT_TRUE(orphan->ownerId().isNull());
    EXPECT_TRUE(orphan->extensionDictionary().isNull());
    EXPECT_EQ(orphan->persistentReactors().length(), 0);
    orphan->close();
    auto* entity = AcDbEntity::cast(openRead(db, 0x2A));
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->layerId(), db.layerZero());
    EXPECT_TRUE(entity->ownerId().isNull());
    entity->close();
    EXPECT_EQ(db.numOpenObjects(), 0);
}

// A handle twice in the map, a record of a class the classes section does not list.
TEST(DwgRecord, MapAndTypeFaultsNameTheirSection) {
    Crafted c;
    c.add(0x40, objectRecord(0x40, 0, 0, 0));
    c.map.emplace_back(0x40, 0);
    AcDbDatabase db(false, true);
    DwgFileReader twice(&db);
    auto d = dwgcraft::drawing(DwgVersion::R2000, c.objects, c.map);
    EXPECT_FALSE(twice.read(d.sections(DwgVersion::R2000)));
    EXPECT_EQ(twice.section(), section::kObjectMap);

    Crafted k;
    k.add(0x2A, entityRecord(DwgVersion::R2000, 500, 0x2A, 2, Refs()));
    d = dwgcraft::drawing(DwgVersion::R2000, k.objects, k.map);
    AcDbDatabase other(false, true);
    DwgFileReader unknown(&other);
    EXPECT_FALSE(unknown.read(d.sections(DwgVersion::R2000)));
    EXPECT_EQ(unknown.section(), section::kObjects);
}

std::vector<uint8_t> le(uint64_t v, int n);
std::vector<uint8_t> le(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    return le(v, 8);
}
std::vector<uint8_t> le(uint64_t v, int n) {
    std::vector<uint8_t> out;
    for (int i = 0; i < n; ++i) out.push_back(uint8_t(v >> (8 * i)));
    return out;
}

TEST(DwgRecord, ExtendedDataBecomesResultBuffers) {
    std::vector<uint8_t> items = {0, 5, 30, 0, 'h', 'e', 'l', 'l', 'o', 2, 0, 70};
    auto add = [&](const std::vector<uint8_t>& b) { items.insert(items.end(), b.begin(), b.end()); };
    add(le(7, 2));
    items.push_back(40);
    add(le(1.5));
    items.push_back(10);
    for (double c : {1.0, 2.0, 3.0}) add(le(c));
    add({2, 1, 5, 0, 0, 0, 0, 0, 0, 0x01, 0x2C, 4, 3, 9, 8, 7, 71});
    add(le(123456, 4));
    const auto name = [](uint64_t h) { return h == 0x12 ? std::string("MYAPP") : std::string(); };
    const auto layer = [](uint64_t) { return std::string("0"); };
    resbuf* xdata = nullptr;
    ASSERT_TRUE(dwgEedToXData({{0x12, items}, {0x99, {2, 0}}}, name, layer, xdata));
    std::vector<int> types;
    for (resbuf* rb = xdata; rb; rb = rb->rbnext) types.push_back(rb->restype);
    EXPECT_EQ(types, (std::vector<int>{1001, 1000, 1002, 1070, 1040, 1010, 1002, 1005, 1004, 1071}));
    EXPECT_STREQ(xdata->resval.rstring, "MYAPP");
    EXPECT_STREQ(xdata->rbnext->resval.rstring, "hello");
    EXPECT_EQ(xdata->rbnext->rbnext->rbnext->resval.rint, 7);
    resbuf* handle = xdata;
    for (int i = 0; i < 7; ++i) handle = handle->rbnext;
    EXPECT_STREQ(handle->resval.rstring, "12C");
    EXPECT_EQ(handle->rbnext->resval.rbinary.clen, 3);
    EXPECT_EQ(handle->rbnext->rbnext->resval.rlong, 123456);
    AcDbProxyObject object;
    EXPECT_EQ(object.setXData(xdata), Acad::eOk);
    acutRelRb(xdata);
    // A string longer than what is left, an unknown code.
    EXPECT_FALSE(dwgEedToXData({{0x12, {0, 9, 30, 0, 'x'}}}, name, layer, xdata));
    EXPECT_EQ(xdata, nullptr);
    EXPECT_FALSE(dwgEedToXData({{0x12, {99}}}, name, layer, xdata));
    EXPECT_EQ(xdata, nullptr);
}

}  // namespace
