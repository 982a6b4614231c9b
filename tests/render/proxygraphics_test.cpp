// Proxy graphics: what a drawable draws, written in the format and drawn again from it, gives
// the same primitives; graphics that break the format are refused whole.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>
#include "db/core/database.h"
#include "db/tables/symtab.h"
#include "gi/proxygraphicsformat.h"
#include "gi/proxygraphicsreader.h"
#include "gi/proxygraphicswriter.h"
#include "gi/recorder.h"

namespace {
using namespace cadhost::gi;

class Scripted : public AcGiDrawable {
public:
    std::function<void(AcGiDrawableTraits*)> attributes;
    std::function<void(AcGiWorldDraw*)> world;
    Adesk::UInt32 setAttributes(AcGiDrawableTraits* traits) override {
        if (attributes) attributes(traits);
        return 0;
    }
    Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override {
        if (world) world(mode);
        return Adesk::kTrue;
    }
};

// Bytes laid out by hand, as the format describes them.
struct Bytes {
    std::vector<uint8_t> b{0, 0, 0, 0, 0, 0, 0, 0};
    void i32(int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    }
    void f64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(u >> (8 * i)));
    }
    void set32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    // A closed square polyline and a colour, with header.
    static Bytes square(int32_t commands = 2) {
        Bytes g;
        g.i32(12), g.i32(proxy::kColor), g.i32(3);
        g.i32(8 + 4 + 5 * 24), g.i32(proxy::kPolyline), g.i32(5);
        for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}}) g.f64(x), g.f64(y), g.f64(0);
        g.set32(0, uint32_t(g.b.size()));
        g.set32(4, uint32_t(commands));
        return g;
    }
};

std::vector<AcGiPrimitive> drawn(const std::vector<uint8_t>& graphics, AcDbDatabase* db, const AcGiTraitsState& start) {
    Scripted replay;
    replay.attributes = [&](AcGiDrawableTraits* t) {
        t->setColor(start.color);
        t->setLayer(start.layerId);
        t->setLineType(start.linetypeId);
        t->setLineWeight(start.lineWeight);
    };
    replay.world = [&](AcGiWorldDraw* mode) { drawProxyGraphics(graphics.data(), graphics.size(), mode, db); };
    AcGiRecordingDraw recorder;
    recorder.setDatabase(db);
    recorder.draw(&replay);
    return recorder.primitives();
}

void expectNear(const AcGePoint3d& a, const AcGePoint3d& b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST(ProxyGraphics, DrawnAgainTheyGiveTheSamePrimitivesAndTraits) {
    AcDbDatabase db(true, true);
    AcDbObjectId doors;
    {
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord;
        layer->setName("DOORS");
        ASSERT_EQ(layers->add(doors, layer), Acad::eOk);
        layer->close();
        layers->close();
    }
    AcGiTraitsState start;
    start.color = 256;
    start.layerId = db.layerZero();
    start.linetypeId = db.byLayerLinetype();
    start.lineWeight = AcDb::kLnWtByLayer;
    Scripted source;
    source.attributes = [&](AcGiDrawableTraits* t) {
        t->setColor(start.color);
        t->setLayer(start.layerId);
        t->setLineType(start.linetypeId);
        t->setLineWeight(start.lineWeight);
    };
    source.world = [&](AcGiWorldDraw* mode) {
        AcGiWorldGeometry& g = mode->geometry();
        g.circle(AcGePoint3d(1, 2, 0), 3, AcGeVector3d::kZAxis);
        mode->subEntityTraits().setColor(1);
        mode->subEntityTraits().setLayer(doors);
        mode->subEntityTraits().setLineType(db.byBlockLinetype());
        g.circularArc(AcGePoint3d(0, 0, 0), 2, AcGeVector3d::kZAxis, AcGeVector3d(0, 1, 0), -std::numbers::pi / 2);
        mode->subEntityTraits().setLineWeight(AcDb::kLnWt050);
        const AcGePoint3d pts[3] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};
        g.polyline(3, pts);
        mode->subEntityTraits().setFillType(kAcGiFillAlways);
        g.polygon(3, pts);
        g.pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)));
        g.text(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.5, 0.8, 0.1, "T\xC3\xBCr 3");
        g.popModelTransform();
        g.ray(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
    };
    AcGiRecordingDraw recorder;
    recorder.setDatabase(&db);
    recorder.draw(&source);
    const std::vector<AcGiPrimitive>& before = recorder.primitives();
    ProxyGraphicsWriter writer(&db);
    const std::vector<uint8_t> graphics = writer.encode(before, start);
    ASSERT_TRUE(proxyGraphicsValid(graphics.data(), graphics.size()));
    EXPECT_EQ(graphics.size() % 4, 0u);

    const std::vector<AcGiPrimitive> after = drawn(graphics, &db, start);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        const AcGiPrimitive &a = before[i], &b = after[i];
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.effective.color, b.effective.color);
        EXPECT_EQ(a.effective.layerId, b.effective.layerId);
        EXPECT_EQ(a.effective.linetypeId, b.effective.linetypeId);
        EXPECT_EQ(a.effective.lineWeight, b.effective.lineWeight);
        if (a.type == AcGiPrimitiveType::kPolygon) {
            EXPECT_EQ(a.effective.fillType, b.effective.fillType);
        }
        ASSERT_EQ(a.points.size(), b.points.size());
        for (size_t k = 0; k < a.points.size(); ++k) expectNear(a.points[k], b.points[k]);
        expectNear(a.center, b.center);
        EXPECT_NEAR(a.radius, b.radius, 1e-9);
        EXPECT_NEAR(a.sweep, b.sweep, 1e-9);
        expectNear(a.startPoint(), b.startPoint());
        expectNear(a.position, b.position);
        EXPECT_EQ(a.text, b.text);
        EXPECT_NEAR(a.height, b.height, 1e-9);
        EXPECT_NEAR(a.widthFactor, b.widthFactor, 1e-9);
        EXPECT_NEAR(a.oblique, b.oblique, 1e-9);
    }
    EXPECT_EQ(after[1].effective.layerId, doors);
    EXPECT_EQ(after[2].effective.lineWeight, AcDb::kLnWt050);
}

TEST(ProxyGraphics, AnEllipseIsKeptAsItsPath) {
    Scripted source;
    source.world = [](AcGiWorldDraw* mode) {
        mode->geometry().ellipticalArc(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5, 0,
                                       2 * std::numbers::pi);
    };
    AcGiRecordingDraw recorder;
    recorder.draw(&source);
    const std::vector<uint8_t> graphics = ProxyGraphicsWriter(nullptr).encode(recorder.primitives(), AcGiTraitsState());
    const std::vector<AcGiPrimitive> after = drawn(graphics, nullptr, AcGiTraitsState());
    ASSERT_EQ(after.size(), 1u);
    ASSERT_EQ(after[0].type, AcGiPrimitiveType::kPolyline);
    ASSERT_GT(after[0].points.size(), 16u);
    for (const AcGePoint3d& p : after[0].points) EXPECT_NEAR(p.x * p.x / 16 + p.y * p.y / 4, 1.0, 1e-9);
}

TEST(ProxyGraphics, GraphicsThatBreakTheFormatAreRefusedWhole) {
    const Bytes good = Bytes::square();
    ASSERT_TRUE(proxyGraphicsValid(good.b.data(), good.b.size()));
    EXPECT_EQ(drawn(good.b, nullptr, AcGiTraitsState()).size(), 1u);

    std::vector<std::pair<const char*, std::vector<uint8_t>>> bad;
    Bytes size = good;
    size.set32(0, uint32_t(good.b.size() + 4));
    bad.push_back({"declared size larger", size.b});
    size.b.resize(good.b.size() - 4);
    size.set32(0, uint32_t(size.b.size()));
    bad.push_back({"truncated command", size.b});
    bad.push_back({"count overruns", Bytes::square(3).b});
    bad.push_back({"count short of the data", Bytes::square(1).b});
    Bytes unknown = good;
    unknown.set32(12, 15);  // no such command
    bad.push_back({"unknown command", unknown.b});
    Bytes points = good;
    points.set32(28, 1000);  // more points than the command holds
    bad.push_back({"point count overruns", points.b});
    Bytes length = good;
    length.set32(20, 0x7FFFFFF0);
    bad.push_back({"command size overruns", length.b});
    Bytes tiny = good;
    tiny.set32(20, 4);
    bad.push_back({"command smaller than its header", tiny.b});
    bad.push_back({"header only, cut", std::vector<uint8_t>(good.b.begin(), good.b.begin() + 6)});
    for (const auto& [why, bytes] : bad) {
        SCOPED_TRACE(why);
        EXPECT_FALSE(proxyGraphicsValid(bytes.data(), bytes.size()));
        EXPECT_TRUE(drawn(bytes, nullptr, AcGiTraitsState()).empty()) << "nothing of them is drawn";
    }
}

// A mesh of no rows and two billion columns holds no vertex: it draws nothing, at once.
TEST(ProxyGraphics, AMeshWithoutVerticesDrawsNothing) {
    Bytes g;
    g.i32(16), g.i32(proxy::kMesh), g.i32(0), g.i32(0x7FFFFFFF);
    g.set32(0, uint32_t(g.b.size()));
    g.set32(4, 1);
    ASSERT_TRUE(proxyGraphicsValid(g.b.data(), g.b.size()));
    EXPECT_TRUE(drawn(g.b, nullptr, AcGiTraitsState()).empty());
}

}  // namespace
