// Drawing splines (flattened to the recorder's deviation): 1,000 to 30,000 cubic splines of
// eight control points, and as many splines given by six fit points only (interpolated when
// drawn). Items are entities.
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>
#include "db/entities/spline.h"
#include "gi/recorder.h"

namespace {

std::vector<std::unique_ptr<AcDbSpline>> makeSplines(int count, bool fitOnly) {
    std::vector<std::unique_ptr<AcDbSpline>> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double x = (i % 100) * 12.0, y = (i / 100) * 12.0;
        AcGePoint3dArray pts;
        const int n = fitOnly ? 6 : 8;
        for (int k = 0; k < n; ++k) pts.append(AcGePoint3d(x + k * 1.5, y + 4.0 * std::sin(k + i * 0.1), 0.0));
        if (fitOnly) {
            out.push_back(std::make_unique<AcDbSpline>(pts));
        } else {
            AcGeDoubleArray knots{0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5};
            out.push_back(std::make_unique<AcDbSpline>(3, pts, knots));
        }
    }
    return out;
}

void drawSplines(benchmark::State& state, bool fitOnly) {
    const int count = static_cast<int>(state.range(0));
    auto splines = makeSplines(count, fitOnly);
    AcGiRecordingDraw rec;
    rec.setDeviation(0.005);
    size_t points = 0;
    for (auto _ : state) {
        rec.clear();
        for (auto& s : splines) rec.draw(s.get());
        points = 0;
        for (const AcGiPrimitive& p : rec.primitives()) points += p.points.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(count) * state.iterations());
    state.counters["points_per_spline"] = static_cast<double>(points) / count;
}

void DrawSplineControl(benchmark::State& state) { drawSplines(state, false); }
void DrawSplineFit(benchmark::State& state) { drawSplines(state, true); }
BENCHMARK(DrawSplineControl)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawSplineFit)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
