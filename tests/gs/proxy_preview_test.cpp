// A preview of a block holding an entity whose class is not loaded draws the entity from its
// proxy graphics.
#include <gtest/gtest.h>
#include "db/entities/proxyentity.h"
#include "gi/proxygraphicswriter.h"
#include "gs_support.h"

using namespace gstest;

namespace {

// Proxy graphics of a red outline from (4, -4) to (16, 4).
std::vector<uint8_t> redOutline() {
    struct Outline : AcGiDrawable {
        Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override {
            mode->subEntityTraits().setColor(1);
            const AcGePoint3d pts[5] = {{4, -4, 0}, {16, -4, 0}, {16, 4, 0}, {4, 4, 0}, {4, -4, 0}};
            mode->geometry().polyline(5, pts);
            return Adesk::kTrue;
        }
    } outline;
    AcGiRecordingDraw recorder;
    recorder.draw(&outline);
    return cadhost::gi::ProxyGraphicsWriter(nullptr).encode(recorder.primitives(), AcGiTraitsState());
}

TEST(GsProxyPreview, AnEntityOfAClassNotLoadedIsDrawnFromItsGraphics) {
    AcDbDatabase db(true, true);
    AcDbObjectId block;
    {
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db.getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbBlockTableRecord;
        record->setName("DOOR");
        ASSERT_EQ(table->add(block, record), Acad::eOk);
        record->close();
        table->close();
    }
    auto* proxy = new AcDbProxyEntity;
    ASSERT_EQ(proxy->setGraphicsData(redOutline()), Acad::eOk);
    append(block, proxy);

    Preview p;
    p.view->setView(AcGePoint3d(10, 0, 50), AcGePoint3d(10, 0, 0), AcGeVector3d(0, 1, 0), 20, 15);
    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, block, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(p.view->add(record, p.model));
    record->close();
    const std::vector<uint32_t> px = p.picture();
    EXPECT_TRUE(p.save("proxy_preview"));
    // 20 pixels a unit: the left edge at x 80, the bottom edge at y 230.
    EXPECT_GT(count(px, p.width, 77, 100, 84, 200, isRed), 50);
    EXPECT_GT(count(px, p.width, 100, 227, 300, 234, isRed), 100);
    EXPECT_EQ(count(px, p.width, 120, 100, 280, 200, isRed), 0);
}

}  // namespace
