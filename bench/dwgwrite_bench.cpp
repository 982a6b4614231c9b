// Writing a generated drawing (lines, circles, arcs, texts, polylines, inserts with an
// attribute) as a .dwg file of R2004 and of R2000 against writing it as DXF, at three sizes up
// to 160,000 entities. Reports the time per save and the file's size (counter "bytes"); the
// ratios of the rows of a size are what the .dwg writer saves.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <string>
#include "bigdrawing.h"

namespace {

AcDbDatabase* drawing(int entities) {
    static std::map<int, std::unique_ptr<AcDbDatabase>> made;
    auto& db = made[entities];
    if (!db) db = benchdrawing::makeDrawing(entities);
    return db.get();
}

enum Format { kR2004, kR2000, kDxf };

void save(benchmark::State& state, Format format) {
    AcDbDatabase* db = drawing(int(state.range(0)));
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("cadhost-dwgwrite-bench-" + std::to_string(::getpid()) + (format == kDxf ? ".dxf" : ".dwg")))
                                 .string();
    for (auto _ : state) {
        Acad::ErrorStatus es = format == kDxf ? db->dxfOut(path.c_str())
                                              : db->saveAs(path.c_str(), false, format == kR2000 ? AcDb::kDHL_1015 : AcDb::kDHL_1800);
        if (es != Acad::eOk) {
            state.SkipWithError(db->lastError().c_str());
            break;
        }
    }
    std::error_code ec;
    state.counters["bytes"] = double(std::filesystem::file_size(path, ec));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    std::filesystem::remove(path, ec);
}

void BM_WriteDwgR2004(benchmark::State& state) { save(state, kR2004); }
void BM_WriteDwgR2000(benchmark::State& state) { save(state, kR2000); }
void BM_WriteSameDrawingAsDxf(benchmark::State& state) { save(state, kDxf); }

BENCHMARK(BM_WriteDwgR2004)->RangeMultiplier(4)->Range(10000, 160000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDwgR2000)->RangeMultiplier(4)->Range(10000, 160000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameDrawingAsDxf)->RangeMultiplier(4)->Range(10000, 160000)->Unit(benchmark::kMillisecond);

}  // namespace
