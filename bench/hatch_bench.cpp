// PNG export of drawings of 1,000 to 10,000 hatches on a 100 x 100 grid: squares with a round
// island, every other one solid, the rest with a 45-degree line pattern of about 20 lines.
// Time per hatch is the items' rate.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include "db/tables/symtab.h"
#include "db/core/database.h"
#include "db/entities/hatch.h"
#include "gi/renderer.h"

namespace {

AcDbHatch* makeHatch(double x, double y, bool solid) {
    auto* h = new AcDbHatch;
    AcDbHatch::Loop square;
    const double cx[] = {0, 10, 10, 0}, cy[] = {0, 0, 10, 10};
    for (int i = 0; i < 4; ++i) {
        AcDbHatch::Edge e;
        e.a = AcGePoint2d(x + cx[i], y + cy[i]);
        e.b = AcGePoint2d(x + cx[(i + 1) % 4], y + cy[(i + 1) % 4]);
        square.edges.push_back(e);
    }
    AcDbHatch::Loop island;
    island.flags = AcDbHatch::kOutermost;
    AcDbHatch::Edge circle;
    circle.type = AcDbHatch::kCirArc;
    circle.a = AcGePoint2d(x + 5, y + 5);
    circle.radius = 3;
    circle.startAngle = 0;
    circle.endAngle = 360;
    island.edges.push_back(circle);
    h->appendLoop(square);
    h->appendLoop(island);
    if (!solid) {
        h->setPattern(AcDbHatch::kPreDefined, "ANSI31");
        AcDbHatch::PatternLine line;
        line.angle = 45;
        line.offset = AcGeVector2d(-0.5, 0.5);
        h->setPatternLines({line});
    }
    return h;
}

AcDbDatabase* drawing(int hatches) {
    static std::map<int, std::unique_ptr<AcDbDatabase>> drawings;
    std::unique_ptr<AcDbDatabase>& db = drawings[hatches];
    if (db) return db.get();
    db = std::make_unique<AcDbDatabase>(true, true);
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return db.get();
    for (int i = 0; i < hatches; ++i) {
        AcDbHatch* h = makeHatch(12.0 * (i % 100), 12.0 * (i / 100), i % 2 == 0);
        h->setDatabaseDefaults(db.get());
        if (ms->appendAcDbEntity(h) != Acad::eOk) {
            delete h;
            continue;
        }
        h->close();
    }
    ms->close();
    return db.get();
}

void HatchExportPng(benchmark::State& state) {
    const int hatches = static_cast<int>(state.range(0));
    AcDbDatabase* db = drawing(hatches);
    const std::string path = "/tmp/cadhost_hatch_bench_" + std::to_string(getpid()) + ".png";
    AcGiRenderOptions options;
    options.width = 1600;
    options.height = 1200;
    AcGiRenderer renderer(options);
    for (auto _ : state) {
        if (renderer.renderToPng(db, path.c_str()) != Acad::eOk) state.SkipWithError(renderer.lastError().c_str());
    }
    state.SetItemsProcessed(static_cast<int64_t>(hatches) * state.iterations());
    std::remove(path.c_str());
}
BENCHMARK(HatchExportPng)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
