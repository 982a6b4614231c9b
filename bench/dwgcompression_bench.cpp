// The page compression of R2004 drawing files both ways, on drawing-like data (records of
// numbers, names and handles) of three sizes: the time per byte should stay the same.
#include "db/dwg/dwgcompression.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace cadhost::db::dwg;

// Object-like records: a handle, a layer name from a few, coordinates that repeat now and then.
std::vector<uint8_t> drawingData(size_t size) {
    std::mt19937 rng(11);
    std::vector<uint8_t> out;
    out.reserve(size + 64);
    static const char* const kLayers[] = {"0", "Walls", "Doors", "Windows", "Dimensions"};
    while (out.size() < size) {
        const uint32_t handle = uint32_t(out.size() / 40 + 0x100);
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(handle >> (8 * i)));
        for (const char* c = kLayers[rng() % 5]; *c; ++c) out.push_back(uint8_t(*c));
        for (int i = 0; i < 3; ++i) {
            const uint32_t coordinate = rng() % 4 == 0 ? 0x40590000u : rng();
            for (int b = 0; b < 4; ++b) out.push_back(uint8_t(coordinate >> (8 * b)));
        }
    }
    out.resize(size);
    return out;
}

void BM_DwgCompress(benchmark::State& state) {
    const std::vector<uint8_t> data = drawingData(size_t(state.range(0)));
    size_t compressed = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> stream = dwgCompress(data.data(), data.size());
        compressed = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["ratio"] = double(data.size()) / double(compressed);
}
BENCHMARK(BM_DwgCompress)->Arg(0x7400)->Arg(0x7400 * 8)->Arg(0x7400 * 64);

void BM_DwgDecompress(benchmark::State& state) {
    const std::vector<uint8_t> data = drawingData(size_t(state.range(0)));
    const std::vector<uint8_t> stream = dwgCompress(data.data(), data.size());
    std::vector<uint8_t> out;
    std::string error;
    for (auto _ : state) {
        if (!dwgDecompress(stream.data(), stream.size(), data.size(), out, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DwgDecompress)->Arg(0x7400)->Arg(0x7400 * 8)->Arg(0x7400 * 64);

}  // namespace
