// Proxy graphics in DXF files: an entity of an unknown class keeps the graphics of its common
// part and writes them back there; graphics that are not whole or not valid are ignored and the
// entity is kept all the same.
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <vector>
#include "dxftestutil.h"
#include "db/core/database.h"
#include "db/entities/proxyentity.h"
#include "gi/proxygraphicsformat.h"

namespace {

// A square outline as proxy graphics.
std::vector<uint8_t> square() {
    std::vector<uint8_t> b(8, 0);
    auto i32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto f64 = [&](double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(u >> (8 * i)));
    };
    i32(8 + 4 + 5 * 24), i32(cadhost::gi::proxy::kPolyline), i32(5);
    for (auto [x, y] : {std::pair{2.0, 3.0}, {7.0, 3.0}, {7.0, 9.0}, {2.0, 9.0}, {2.0, 3.0}}) f64(x), f64(y), f64(0);
    for (int i = 0; i < 4; ++i) b[size_t(i)] = uint8_t(b.size() >> (8 * i)), b[size_t(4 + i)] = uint8_t(i == 0);
    return b;
}

// A DXF file of one entity of an unknown class with the given graphics groups.
std::string drawingWith(size_t declared, const std::vector<uint8_t>& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "  0\nSECTION\n  2\nENTITIES\n  0\nMYTHING\n  5\n2A\n100\nAcDbEntity\n  8\n0\n 92\n" +
                       std::to_string(declared) + "\n";
    for (size_t at = 0; at < bytes.size(); at += 100) {
        text += "310\n";
        for (size_t i = at; i < std::min(bytes.size(), at + 100); ++i) text += {kHex[bytes[i] >> 4], kHex[bytes[i] & 15]};
        text += "\n";
    }
    return text + "100\nAcDbMyThing\n  1\nkept\n  0\nENDSEC\n  0\nEOF\n";
}

// The proxy of model space (open for read) in f.
template <class F>
void withProxy(AcDbDatabase& db, F f) {
    int found = 0;
    for (AcDbObjectId id : db.allIds()) {
        AcDbProxyEntity* proxy = nullptr;
        if (acdbOpenObject(proxy, id, AcDb::kForRead) != Acad::eOk) continue;
        ++found;
        f(static_cast<const AcDbProxyEntity*>(proxy));
        proxy->close();
    }
    EXPECT_EQ(found, 1);
}

TEST(DxfProxyGraphics, AnUnknownEntityKeepsItsGraphicsAndWritesThemBack) {
    dxftest::TempDir dir;
    const std::vector<uint8_t> graphics = square();
    dxftest::writeText(dir.file("in.dxf"), drawingWith(graphics.size(), graphics));
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDxfFile(dir.file("in.dxf").c_str()), Acad::eOk) << db.lastError();
    withProxy(db, [&](const AcDbProxyEntity* proxy) {
        EXPECT_EQ(proxy->graphicsData(), graphics);
        ASSERT_GT(proxy->dxfGroups().length(), 0);
        EXPECT_EQ(proxy->dxfGroups()[0], (std::pair<int, std::string>{100, "AcDbMyThing"})) << "graphics are not own groups";
        AcDbExtents ext;
        ASSERT_EQ(proxy->getGeomExtents(ext), Acad::eOk) << "the graphics give the extents";
        EXPECT_DOUBLE_EQ(ext.minPoint().x, 2.0);
        EXPECT_DOUBLE_EQ(ext.maxPoint().y, 9.0);
        // A copy (as undo and cloning make them) has them too.
        std::unique_ptr<AcDbProxyEntity> copy(AcDbProxyEntity::cast(proxy->clone()));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->graphicsData(), graphics);
    });
    ASSERT_EQ(db.saveAs(dir.file("out.dxf").c_str()), Acad::eOk) << db.lastError();
    const std::string out = dxftest::readText(dir.file("out.dxf"));
    const size_t entity = out.find("MYTHING\n"), count = out.find(" 92\n" + std::to_string(graphics.size()) + "\n", entity);
    ASSERT_NE(count, std::string::npos);
    EXPECT_LT(count, out.find("AcDbMyThing", entity)) << "in the common part, before the class's own groups";
    EXPECT_EQ(out.find("310\n", out.find("AcDbMyThing", entity)), std::string::npos) << "written once";
    AcDbDatabase again(false, true);
    ASSERT_EQ(again.readDxfFile(dir.file("out.dxf").c_str()), Acad::eOk) << again.lastError();
    withProxy(again, [&](const AcDbProxyEntity* proxy) { EXPECT_EQ(proxy->graphicsData(), graphics); });
}

TEST(DxfProxyGraphics, BrokenGraphicsAreIgnoredAndTheEntityIsKept) {
    std::vector<uint8_t> unknown = square();
    unknown[12] = 15;  // no such command
    std::vector<uint8_t> overrun = square();
    overrun[4] = 2;  // two commands, one there
    const std::vector<uint8_t> good = square();
    const struct {
        const char* why;
        size_t declared;
        std::vector<uint8_t> bytes;
    } cases[] = {{"count of bytes too large", good.size() + 4, good},
                 {"count of bytes too small", good.size() - 8, good},
                 {"unknown command", unknown.size(), unknown},
                 {"command count overruns", overrun.size(), overrun}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        dxftest::TempDir dir;
        dxftest::writeText(dir.file("in.dxf"), drawingWith(c.declared, c.bytes));
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDxfFile(dir.file("in.dxf").c_str()), Acad::eOk) << db.lastError();
        withProxy(db, [&](const AcDbProxyEntity* proxy) {
            EXPECT_TRUE(proxy->graphicsData().empty());
            ASSERT_EQ(proxy->dxfGroups().length(), 2);
            EXPECT_EQ(proxy->dxfGroups()[1], (std::pair<int, std::string>{1, "kept"}));
        });
    }
}

}  // namespace
