// The checksum and the header mask of the R2004 container.
#include "db/dwg/dwgr2004layout.h"
#include <algorithm>

namespace cadhost::db::dwg::r2004 {

uint32_t pageChecksum(uint32_t seed, const uint8_t* data, size_t size) {
    constexpr uint32_t kModulus = 0xFFF1;
    constexpr size_t kChunk = 0x15B0;  // the sums stay below 2^32 over a chunk
    uint32_t sum1 = seed & 0xFFFF, sum2 = seed >> 16;
    while (size > 0) {
        const size_t n = std::min(size, kChunk);
        for (size_t i = 0; i < n; ++i) {
            sum1 += data[i];
            sum2 += sum1;
        }
        sum1 %= kModulus;
        sum2 %= kModulus;
        data += n;
        size -= n;
    }
    return sum2 << 16 | (sum1 & 0xFFFF);
}

void applyHeaderMask(uint8_t* header, size_t size) {
    uint32_t seed = 1;
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 0x343FD + 0x269EC3;
        header[i] ^= uint8_t(seed >> 16);
    }
}

}  // namespace cadhost::db::dwg::r2004
