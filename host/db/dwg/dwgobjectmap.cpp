// The object map: handles and the offsets of their records, in sections of at most 2032 bytes.
#include "db/dwg/dwgsectionwriters.h"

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

namespace {
void closeMapSection(std::vector<uint8_t>& out, size_t start) {
    const size_t size = out.size() - start;
    out[start] = static_cast<uint8_t>(size >> 8);
    out[start + 1] = static_cast<uint8_t>(size);
    const uint16_t crc = dwgCrc16(0xC0C1, out.data() + start, size);
    out.push_back(static_cast<uint8_t>(crc >> 8));
    out.push_back(static_cast<uint8_t>(crc));
}
}  // namespace

std::vector<uint8_t> writeDwgObjectMap(const std::vector<DwgMapEntry>& map, uint64_t offsetBase) {
    constexpr size_t kMostPairBytes = 2032;
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < map.size()) {
        const size_t start = out.size();
        out.resize(start + 2);
        uint64_t handle = 0;
        int64_t offset = 0;
        for (; i < map.size(); ++i) {
            DwgBitWriter pair;
            pair.MCU(map[i].handle - handle);
            pair.MC(int64_t(map[i].offset + offsetBase) - offset);
            if (out.size() - start - 2 + pair.bytes().size() > kMostPairBytes) break;
            out.insert(out.end(), pair.bytes().begin(), pair.bytes().end());
            handle = map[i].handle;
            offset = int64_t(map[i].offset + offsetBase);
        }
        closeMapSection(out, start);
    }
    const size_t start = out.size();
    out.resize(start + 2);
    closeMapSection(out, start);
    return out;
}

}  // namespace cadhost::db::dwg
