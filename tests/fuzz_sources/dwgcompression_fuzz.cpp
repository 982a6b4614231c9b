// libFuzzer target for the page compression of R2004 files (dwgDecompress, dwgCompress).
//
// Input: byte 0 chooses the form. Even: the rest is a compressed stream, decompressed into at
// most 0x7400 bytes (bit 1 set: at most 64), which must stay within that bound and, when it
// reads, compress and decompress back to the same bytes. Odd: the rest is data that must come
// back unchanged through the compressor and the decompressor.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "db/dwg/dwgcompression.h"

using namespace cadhost::db::dwg;

namespace {

void roundTrip(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> stream = dwgCompress(data, size);
    if (size >= 1 && size <= 3) {
        if (!stream.empty()) std::abort();
        return;
    }
    std::vector<uint8_t> back;
    std::string error;
    if (!dwgDecompress(stream.data(), stream.size(), size, back, error)) std::abort();
    if (back.size() != size || (size && std::memcmp(back.data(), data, size) != 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t form = data[0];
    ++data;
    --size;
    if (form & 1) {
        roundTrip(data, size);
        return 0;
    }
    const size_t bound = (form & 2) ? 64 : 0x7400;
    std::vector<uint8_t> out;
    std::string error;
    const bool ok = dwgDecompress(data, size, bound, out, error);
    if (out.size() > bound || (!ok && error.empty())) std::abort();
    if (ok && out.size() >= 4) roundTrip(out.data(), out.size());
    return 0;
}
