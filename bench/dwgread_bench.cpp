// Reading a real drawing from its .dwg (R2000) against reading the same drawing from the DXF
// saved beside it, for three drawings of growing size (24 KB, 113 KB and 583 KB of .dwg).
// Reports the time per read, bytes/s of the file read and objects/s; the ratio of the two rows
// of a drawing is what the .dwg reader saves.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include "db/core/database.h"

namespace {

const char* const kDrawings[] = {"2000_entities-2d", "2000_PolyLine2D", "example_2000"};

std::string drawingPath(int index, const char* extension) {
    for (const char* up : {"/../shared/data/dwg/", "/../../shared/data/dwg/"}) {
        const std::string path = std::string(CADHOST_SOURCE_DIR) + up + kDrawings[index] + extension;
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return path;
    }
    return {};
}

void readDrawing(benchmark::State& state, const char* extension) {
    const std::string path = drawingPath(int(state.range(0)), extension);
    if (path.empty()) {
        state.SkipWithError("no real drawing beside the project");
        return;
    }
    size_t objects = 0;
    for (auto _ : state) {
        AcDbDatabase db(false, true);
        const Acad::ErrorStatus es =
            std::string(extension) == ".dwg" ? db.readDwgFile(path.c_str()) : db.readDxfFile(path.c_str());
        if (es != Acad::eOk) {
            state.SkipWithError(db.lastError().c_str());
            return;
        }
        objects = db.numObjects();
        benchmark::DoNotOptimize(objects);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(objects));
    state.SetLabel(kDrawings[state.range(0)]);
}

void BM_ReadDwgR2000(benchmark::State& state) { readDrawing(state, ".dwg"); }
void BM_ReadSameDrawingFromDxf(benchmark::State& state) { readDrawing(state, ".dxf"); }

BENCHMARK(BM_ReadDwgR2000)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSameDrawingFromDxf)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
