// PNG export of a grid of lines and circles (half each) drawn in a dashed linetype, against the
// same grid drawn Continuous and against a pattern below a pixel (drawn solid), at 2,500 to
// 40,000 entities on 1600 x 1200 pixels fitted to the extents.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include "db/entities/circle.h"
#include "db/core/database.h"
#include "db/entities/line.h"
#include "db/tables/symtab.h"
#include "gi/renderer.h"

namespace {

enum Kind { kContinuous = 0, kDashed = 1, kFine = 2 };

std::unique_ptr<AcDbDatabase> makeGrid(int entities, Kind kind) {
    auto db = std::make_unique<AcDbDatabase>();
    AcDbObjectId linetype = db->continuousLinetype();
    if (kind != kContinuous) {
        AcDbLinetypeTable* table = nullptr;
        db->getLinetypeTable(table, AcDb::kForWrite);
        auto* record = new AcDbLinetypeTableRecord;
        record->setName("BENCHDASH");
        const double s = kind == kFine ? 1e-3 : 1.0;
        const double dashes[] = {1.0 * s, -0.5 * s, 0.0, -0.5 * s};
        record->setNumDashes(4);
        for (int i = 0; i < 4; ++i) record->setDashLengthAt(i, dashes[i]);
        table->add(linetype, record);
        record->close();
        table->close();
    }
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite);
    const int side = static_cast<int>(std::ceil(std::sqrt(entities)));
    for (int i = 0; i < entities; ++i) {
        const double x = (i % side) * 10.0, y = (i / side) * 10.0;
        AcDbEntity* e = i % 2 ? static_cast<AcDbEntity*>(new AcDbCircle(AcGePoint3d(x + 5, y + 5, 0), AcGeVector3d::kZAxis, 4.0))
                              : new AcDbLine(AcGePoint3d(x + 1, y + 1, 0), AcGePoint3d(x + 9, y + 7, 0));
        e->setDatabaseDefaults(db.get());
        e->setLinetype(linetype);
        AcDbObjectId id;
        space->appendAcDbEntity(id, e);
        e->close();
    }
    space->close();
    return db;
}

void exportGrid(benchmark::State& state) {
    const int entities = static_cast<int>(state.range(0));
    const Kind kind = static_cast<Kind>(state.range(1));
    static std::map<std::pair<int, int>, std::unique_ptr<AcDbDatabase>> drawings;
    std::unique_ptr<AcDbDatabase>& db = drawings[{entities, kind}];
    if (!db) db = makeGrid(entities, kind);
    const std::string path = "/tmp/cadhost_linetype_bench_" + std::to_string(getpid()) + ".png";
    AcGiRenderOptions options;
    options.width = 1600;
    options.height = 1200;
    AcGiRenderer renderer(options);
    for (auto _ : state) {
        if (renderer.renderToPng(db.get(), path.c_str()) != Acad::eOk) state.SkipWithError(renderer.lastError().c_str());
    }
    state.SetItemsProcessed(static_cast<int64_t>(entities) * state.iterations());
    state.counters["primitives"] = static_cast<double>(renderer.drawnCount());
    std::remove(path.c_str());
}

BENCHMARK(exportGrid)
    ->ArgNames({"entities", "continuous0_dashed1_fine2"})
    ->ArgsProduct({{2500, 10000, 40000}, {kContinuous, kDashed, kFine}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
