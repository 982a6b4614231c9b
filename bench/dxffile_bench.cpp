// DXF file write and read of a generated drawing (bigdrawing.h) of 40,000, 80,000 and 160,000
// entities (about 10, 20 and 40 MB of DXF), so that growth with the size shows. Reports bytes/s
// and items/s; the read case also reports the peak resident memory of a read done in a child
// process, as a multiple of the file size.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include "bigdrawing.h"

namespace {

constexpr int kEntities = 160000;  // about 40 MB of DXF

std::string benchFile(int entities) {
    return "/tmp/cadhost_dxffile_bench_" + std::to_string(getpid()) + "_" + std::to_string(entities) + ".dxf";
}

// The drawing of that many entities written once per run, removed at exit.
const std::string& fileOnDisk(int entities) {
    static std::map<int, std::string> files;
    auto it = files.find(entities);
    if (it != files.end()) return it->second;
    if (files.empty())
        std::atexit([] {
            for (const auto& [n, path] : files) std::remove(path.c_str());
        });
    std::string p = benchFile(entities);
    benchdrawing::makeDrawing(entities)->dxfOut(p.c_str());
    return files.emplace(entities, p).first->second;
}

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// Peak memory of a read, measured in a new process (this program run again) so that memory
// this one holds or has freed does not count: the growth of VmHWM over the resident size
// before the read, as a multiple of the file size.
const bool g_peakChild = [] {
    const char* path = std::getenv("CADHOST_DXF_PEAK_READ");
    if (!path) return false;
    long before = statusKb("VmRSS:");
    {
        AcDbDatabase db(false, true);
        if (db.readDxfFile(path) != Acad::eOk) _exit(2);
        std::printf("%ld %ld\n", statusKb("VmHWM:") - before, statusKb("VmHWM:"));
        std::fflush(stdout);
    }
    _exit(0);
}();

double readPeakMultiple(const std::string& path, double& absoluteMB) {
    (void)g_peakChild;
    std::string command = "CADHOST_DXF_PEAK_READ='" + path + "' /proc/" + std::to_string(getpid()) + "/exe";
    absoluteMB = -1;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    long growth = -1, peak = -1;
    if (std::fscanf(p, "%ld %ld", &growth, &peak) != 2) growth = -1;
    pclose(p);
    absoluteMB = peak / 1024.0;
    return growth * 1024.0 / static_cast<double>(std::filesystem::file_size(path));
}

void DxfWrite(benchmark::State& state) {
    auto db = benchdrawing::makeDrawing(kEntities);
    std::string path = benchFile(kEntities) + ".w";
    for (auto _ : state) {
        if (db->dxfOut(path.c_str()) != Acad::eOk) state.SkipWithError(db->lastError().c_str());
    }
    auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    state.SetBytesProcessed(bytes * state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(kEntities) * state.iterations());
    state.counters["file_MB"] = bytes / 1e6;
    std::remove(path.c_str());
}
BENCHMARK(DxfWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void DxfRead(benchmark::State& state) {
    const int entities = static_cast<int>(state.range(0));
    const std::string& path = fileOnDisk(entities);
    for (auto _ : state) {
        AcDbDatabase db(false, true);
        if (db.readDxfFile(path.c_str()) != Acad::eOk) state.SkipWithError(db.lastError().c_str());
    }
    auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
    state.SetBytesProcessed(bytes * state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(entities) * state.iterations());
    state.counters["file_MB"] = bytes / 1e6;
    double peakMB = 0;
    state.counters["peak_x_file"] = readPeakMultiple(path, peakMB);
    state.counters["peak_MB"] = peakMB;
}
BENCHMARK(DxfRead)->Arg(kEntities / 4)->Arg(kEntities / 2)->Arg(kEntities)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
