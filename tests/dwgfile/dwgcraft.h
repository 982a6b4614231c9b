// Crafting the sections of a .dwg drawing around object records: header variables all zero, no
// classes, an object map listing the records (used by the record tests and the objects fuzz target).
#pragma once
#include <cstdint>
#include <utility>
#include <vector>
#include "db/dwg/dwgbitwriter.h"
#include "db/dwg/dwgfilereader.h"

namespace dwgcraft {

using namespace cadhost::db::dwg;

// A framed section of that many zero bytes.
inline std::vector<uint8_t> framed(const uint8_t (&start)[16], const uint8_t (&end)[16], size_t zeros) {
    std::vector<uint8_t> out(start, start + 16);
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(zeros >> (8 * i)));
    out.resize(out.size() + zeros, 0);
    const uint16_t crc = dwgCrc16(0xC0C1, out.data() + 16, 4 + zeros);
    out.push_back(uint8_t(crc));
    out.push_back(uint8_t(crc >> 8));
    out.insert(out.end(), end, end + 16);
    return out;
}

// An object map of (handle, offset) entries, in sections of at most 2032 bytes.
inline std::vector<uint8_t> objectMap(const std::vector<std::pair<uint64_t, uint64_t>>& entries) {
    std::vector<uint8_t> map;
    auto section = [&](const std::vector<uint8_t>& pairs) {
        const size_t n = pairs.size() + 2;
        const size_t at = map.size();
        map.push_back(uint8_t(n >> 8));
        map.push_back(uint8_t(n));
        map.insert(map.end(), pairs.begin(), pairs.end());
        const uint16_t crc = dwgCrc16(0xC0C1, map.data() + at, n);
        map.push_back(uint8_t(crc >> 8));
        map.push_back(uint8_t(crc));
    };
    DwgBitWriter w;
    uint64_t lastHandle = 0;
    int64_t lastOffset = 0;
    for (const auto& [handle, offset] : entries) {
        DwgBitWriter pair;
        pair.MCU(handle - lastHandle);
        pair.MC(int64_t(offset) - lastOffset);
        if (w.bytes().size() + pair.bytes().size() > 2032) {
            section(w.bytes());
            w = DwgBitWriter();
            lastHandle = 0;
            lastOffset = 0;
            pair = DwgBitWriter();
            pair.MCU(handle);
            pair.MC(int64_t(offset));
        }
        w.bytes(pair.bytes().data(), pair.bytes().size());
        lastHandle = handle;
        lastOffset = int64_t(offset);
    }
    if (!w.bytes().empty()) section(w.bytes());
    section({});
    return map;
}

// The sections of a drawing holding the records (each MS size, bytes, CRC) laid one after
// another, with the map naming them by the given handles.
struct Drawing {
    std::vector<uint8_t> header, classes, map, objects;
    DwgSections sections(DwgVersion version) const {
        DwgSections s;
        s.version = version;
        s.header = {header.data(), header.size()};
        s.classes = {classes.data(), classes.size()};
        s.handles = {map.data(), map.size()};
        s.objects = {objects.data(), objects.size()};
        return s;
    }
};
inline Drawing drawing(DwgVersion version, std::vector<uint8_t> objects,
                       const std::vector<std::pair<uint64_t, uint64_t>>& entries) {
    Drawing d;
    d.header = framed(sentinel::kHeaderStart, sentinel::kHeaderEnd, 4096);
    d.classes = framed(sentinel::kClassesStart, sentinel::kClassesEnd, version >= DwgVersion::R2004 ? 5 : 0);
    d.map = objectMap(entries);
    d.objects = std::move(objects);
    return d;
}

}  // namespace dwgcraft
