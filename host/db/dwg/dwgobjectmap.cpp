// The object map: handles and the offsets of their records, in sections of at most 2032 bytes.
#include "db/dwg/dwgsections.h"

namespace cadhost::db::dwg {

bool parseDwgObjectMap(const DwgSpan& bytes, uint64_t limit, std::vector<DwgMapEntry>& map, size_t* end) {
    map.clear();
    size_t at = 0;
    for (;;) {
        if (bytes.size - at < 2) return false;
        const size_t size = size_t(bytes.data[at]) << 8 | bytes.data[at + 1];
        // The size counts its own two bytes; a section holds at most 2032 bytes of pairs.
        if (size < 2 || size - 2 > 2032 || size + 2 > bytes.size - at) return false;
        const uint8_t* crc = bytes.data + at + size;
        if (dwgCrc16(0xC0C1, bytes.data + at, size) != (crc[0] << 8 | crc[1])) return false;
        if (size == 2) {
            at += size + 2;
            break;
        }
        DwgBitReader r(bytes.data + at + 2, size - 2);
        uint64_t handle = 0;
        int64_t offset = 0;
        while (r.ok() && r.bitsLeft() > 0) {
            handle += r.MCU();
            offset += r.MC();
            if (!r.ok() || offset < 0 || uint64_t(offset) >= limit) return false;
            map.push_back({handle, uint64_t(offset)});
        }
        if (!r.ok()) return false;
        at += size + 2;
    }
    if (end) *end = at;
    return true;
}

}  // namespace cadhost::db::dwg
