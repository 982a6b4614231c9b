// Saving drawings of doors to DXF and to the binary file: intelligent doors, whose proxy
// graphics each save records, against the same doors as plain block references (no graphics),
// at three sizes. Reports doors/s; the ratio of the two is the cost of the graphics.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <cstdio>
#include <memory>
#include <string>
#include "ZEFTBlockReference.h"
#include "db/entities/blockref.h"
#include "db/core/database.h"
#include "db/entities/line.h"
#include "db/tables/symtab.h"

namespace {

std::unique_ptr<AcDbDatabase> doors(int count, bool intelligent) {
    static const bool registered = [] {
        ZEFTBlockReference::rxInit();
        acrxBuildClassHierarchy();
        return true;
    }();
    (void)registered;
    auto db = std::make_unique<AcDbDatabase>(true, true);
    AcDbBlockTable* table = nullptr;
    AcDbObjectId block;
    if (db->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return db;
    auto* record = new AcDbBlockTableRecord;
    record->setName("DOOR");
    table->add(block, record);
    table->close();
    const AcGePoint3d corners[5] = {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}, {0, 20, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        auto* line = new AcDbLine(corners[i], corners[i + 1]);
        line->setDatabaseDefaults(db.get());
        record->appendAcDbEntity(line);
        line->close();
    }
    record->close();
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return db;
    for (int i = 0; i < count; ++i) {
        AcDbBlockReference* ref = intelligent ? new ZEFTBlockReference : new AcDbBlockReference;
        ref->setDatabaseDefaults(db.get());
        ref->setPosition(AcGePoint3d(15.0 * (i % 100), 25.0 * (i / 100), 0));
        if (auto* zeft = ZEFTBlockReference::cast(ref)) {
            zeft->setBlockTableRecordId(block);
        } else {
            ref->setBlockTableRecord(block);
        }
        space->appendAcDbEntity(ref);
        ref->close();
    }
    space->close();
    return db;
}

void SaveDoors(benchmark::State& state, bool intelligent, const char* extension) {
    const int count = static_cast<int>(state.range(0));
    auto db = doors(count, intelligent);
    const std::string path = "/tmp/cadhost_proxygraphics_bench_" + std::to_string(getpid()) + extension;
    for (auto _ : state)
        if (db->saveAs(path.c_str()) != Acad::eOk) state.SkipWithError(db->lastError().c_str());
    std::remove(path.c_str());
    state.SetItemsProcessed(static_cast<int64_t>(count) * state.iterations());
}

void SaveDxfIntelligentDoors(benchmark::State& state) { SaveDoors(state, true, ".dxf"); }
void SaveDxfPlainDoors(benchmark::State& state) { SaveDoors(state, false, ".dxf"); }
void SaveDwgIntelligentDoors(benchmark::State& state) { SaveDoors(state, true, ".dwg"); }
void SaveDwgPlainDoors(benchmark::State& state) { SaveDoors(state, false, ".dwg"); }

BENCHMARK(SaveDxfIntelligentDoors)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveDxfPlainDoors)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveDwgIntelligentDoors)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveDwgPlainDoors)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
