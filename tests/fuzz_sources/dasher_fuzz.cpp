// Lays arbitrary linetype patterns (as a drawing file may hold them) at arbitrary scales along
// arbitrary paths: the drawn stretches must lie within the path, in order, and stay bounded in
// number; the pieces cut from a path must be as many.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "gi/dasher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<double> values(size / sizeof(double));
    if (!values.empty()) std::memcpy(values.data(), data, values.size() * sizeof(double));
    if (values.size() < 2) return 0;
    const size_t dashes = std::min<size_t>(static_cast<size_t>(data[0] % 8), values.size() - 1);
    const AcGiLinePattern pattern(values.data() + 1, dashes);
    AcGiDasher dasher(pattern, values[0]);
    std::vector<AcGePoint3d> path;
    for (size_t i = 1 + dashes; i + 2 < values.size(); i += 3) path.emplace_back(values[i], values[i + 1], values[i + 2]);
    const double length = acgiPathLength(path.data(), path.size());
    std::vector<std::pair<double, double>> runs;
    AcGiDasher copy = dasher;
    copy.stretches(length, runs);
    if (runs.size() > AcGiDasher::kMaxPieces + 2) std::abort();
    double last = 0.0;
    for (const auto& [from, to] : runs) {
        if (!(from >= last && to >= from && to <= length)) std::abort();
        last = to;
    }
    std::vector<std::vector<AcGePoint3d>> pieces;
    dasher.cut(path.data(), path.size(), pieces);
    if (std::isfinite(length) && !path.empty() && pieces.size() != runs.size()) std::abort();
    return 0;
}
