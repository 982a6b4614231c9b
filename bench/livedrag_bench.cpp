// A frame of the live window while a grip of an intelligent block is dragged over a drawing of
// N entities: the drag sample (the block's clone moved to the mouse and drawn) and the main
// window painted, the drawing behind coming from the view's kept picture; args: window width,
// height, entities.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "enablerclasses.h"
#include "ZEFTAttribute.h"
#include "ZEFTAttributeDefinition.h"
#include "ZEFTBlockReference.h"
#include "ZEFTGripPoint.h"
#include "db/core/database.h"
#include "db/entities/line.h"
#include "db/tables/symtab.h"
#include "ed/commandline.h"
#include "ed/display.h"
#include "ed/docman.h"
#include "ed/drawingview.h"
#include "ed/winapp.h"
#include "linescene.h"
#include "rx/rxclass.h"
#include "win/render.h"
#include "win/screensize.h"
#include "win/winuser.h"

namespace {


// A 10 x 20 door whose right side a sideways grip point at 10,10 stretches, inserted at the
// origin; answers the reference.
AcDbObjectId insertDoor(AcDbDatabase& db) {
    AcDbObjectId blockId;
    AcDbBlockTableRecord* block = addOpenBlock(db, "DOOR", blockId);
    const AcGePoint3d corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {0, 20, 0}};
    AcDbObjectId sides[4];
    for (int i = 0; i < 4; ++i) {
        auto* side = new AcDbLine(corners[i], corners[(i + 1) % 4]);
        block->appendAcDbEntity(sides[i], side);
        side->close();
    }
    auto* grip = new ZEFTGripPoint();
    grip->setPosition(AcGePoint3d(10, 10, 0));
    grip->setGripType(1);
    grip->setLeftRight(1);
    AcArray<int> both{0, 1}, start{0}, end{1};
    grip->appendChildEntity(sides[1], 0);
    grip->setChildStretchPointIds(both, 0);
    grip->appendChildEntity(sides[0], 0);
    grip->setChildStretchPointIds(end, 0);
    grip->appendChildEntity(sides[2], 0);
    grip->setChildStretchPointIds(start, 0);
    block->appendAcDbEntity(grip);
    grip->close();
    block->close();
    AcDbObjectId refId;
    appendOpenReference(db, blockId, refId)->close();
    return refId;
}

// redrawAll: the drawing is rendered again for each frame instead of coming from the kept
// picture (what the picture saves).
void gripDragFrame(benchmark::State& state, bool redrawAll) {
    registerEnablerClasses();
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const int entities = static_cast<int>(state.range(2));
    acDocManager->closeAllDocuments();
    AcEdCommandLine::instance().setOutput([](const std::string&) {});
    cadhostSetScreenSize(width, height);
    AcDbDatabase* db = acDocManager->newDocument()->database();
    appendLines(*db, entities - 1);
    const AcDbObjectId door = insertDoor(*db);
    CWnd* frame = acedHostCreateAcadFrame();
    AcEdDrawingView* view = frame ? AcEdDrawingView::current() : nullptr;
    if (!view) {
        state.SkipWithError("no main window");
        return;
    }
    acedHostSetView(db, AcGePoint2d(5, 10), 40.0);
    view->refresh();  // the kept picture, once
    view->showGrips(door, AcGePoint3d(0, 15, 0));
    view->startGripDrag(1);
    double gx = 0, gy = 0;
    view->toPixel(AcGePoint3d(10, 10, 0), gx, gy);
    int step = 0;
    for (auto _ : state) {
        view->mouseMove(static_cast<int>(gx) + 1 + step++ % 60, static_cast<int>(gy), MK_LBUTTON);
        if (redrawAll) view->redraw();
        cairo_surface_t* picture = cadhostRenderWindow(frame->GetSafeHwnd());
        benchmark::DoNotOptimize(picture);
        cairo_surface_destroy(picture);
    }
    state.counters["entities"] = entities;
    state.counters["sample_primitives"] = static_cast<double>(view->dragPrimitiveCount());
    acedHostDestroyAcadFrame();
    acDocManager->closeAllDocuments();
    AcEdCommandLine::instance().setOutput(nullptr);
}
void LiveGripDragFrame(benchmark::State& state) { gripDragFrame(state, false); }
void LiveGripDragFrameRenderingAll(benchmark::State& state) { gripDragFrame(state, true); }
BENCHMARK(LiveGripDragFrame)
    ->Args({800, 600, 100000})
    ->Args({1280, 1024, 100000})
    ->Args({1920, 1200, 100000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(LiveGripDragFrameRenderingAll)
    ->Args({800, 600, 100000})
    ->Args({1280, 1024, 100000})
    ->Args({1920, 1200, 100000})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
