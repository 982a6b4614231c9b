// libFuzzer target for the proxy-graphics reader: checking graphics and drawing them again.
//
// Input: the graphics bytes. When the first 8 bytes do not declare the input's size, a second
// run puts the right size in front so that the commands themselves are reached.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include "db/core/database.h"
#include "gi/proxygraphicsreader.h"
#include "gi/recorder.h"

namespace {

void check(const std::vector<uint8_t>& bytes) {
    static AcDbDatabase db(true, true);
    const bool valid = cadhost::gi::proxyGraphicsValid(bytes.data(), bytes.size());
    AcGiRecordingDraw recorder;
    recorder.setDatabase(&db);
    const bool drawn = cadhost::gi::drawProxyGraphics(bytes.data(), bytes.size(), &recorder.worldDraw(), &db);
    if (drawn != valid) std::abort();  // drawing answers what checking answers
    if (!valid && !recorder.primitives().empty()) std::abort();  // refused graphics draw nothing
    if (recorder.unbalancedPops() != 0) std::abort();  // pops only what the graphics pushed
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    check(bytes);
    if (size >= 8) {
        for (int i = 0; i < 4; ++i) bytes[size_t(i)] = uint8_t(size >> (8 * i));
        check(bytes);
    }
    return 0;
}
