// libFuzzer target for the object records of .dwg files and the database made of them: the
// record envelope, the extended data, the common parts, every class's reader of its fields,
// proxies and the linking of tables, blocks, attributes and vertices.
//
// Input: a whole R13-R2000 file (starting "AC10"), read as OPEN reads it; or byte 0 choosing the
// release (low two bits) and the rest a run of object records (MS size, bytes, two CRC bytes that
// are made good here so that mutations reach inside the records). The header variables are
// zeros, there are no classes, and the object map lists each record by the handle it names.
// Seed with the real drawings:
//   tests/fuzz_sources/build.sh dwgobjects_fuzz
//   cp ../shared/data/dwg/2000_*.dwg tests/fuzz_sources/seeds/dwgwritten/*.dwg out/fuzz/corpus/dwgobjects
//   out/fuzz/dwgobjects_fuzz -max_len=200000 -timeout=30 out/fuzz/corpus/dwgobjects
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include "db/core/database.h"
#include "db/dwg/dwgbitwriter.h"
#include "db/dwg/dwgfilereader.h"

using namespace cadhost::db::dwg;

namespace {

// A framed section of that many zero bytes (the header variables all zero, the classes none).
std::vector<uint8_t> framed(const uint8_t (&start)[16], const uint8_t (&end)[16], size_t zeros) {
    std::vector<uint8_t> out(start, start + 16);
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(zeros >> (8 * i)));
    out.resize(out.size() + zeros, 0);
    const uint16_t crc = dwgCrc16(0xC0C1, out.data() + 16, 4 + zeros);
    out.push_back(uint8_t(crc));
    out.push_back(uint8_t(crc >> 8));
    out.insert(out.end(), end, end + 16);
    return out;
}

constexpr uint8_t kHeaderStart[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                      0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
constexpr uint8_t kHeaderEnd[16] = {0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56,
                                    0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0};
constexpr uint8_t kClassesStart[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                       0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
constexpr uint8_t kClassesEnd[16] = {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A,
                                     0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};

void readRecords(DwgVersion version, std::vector<uint8_t> objects) {
    // Each record's CRC made good, its handle listed.
    std::vector<std::pair<uint64_t, uint64_t>> entries;
    for (size_t at = 0; at < objects.size() && entries.size() < 4096;) {
        DwgBitReader r(objects.data() + at, objects.size() - at, version);
        const uint64_t size = r.MS();
        const size_t start = r.bitPosition() / 8;
        if (!r.ok() || size == 0 || size > objects.size() - at - start || objects.size() - at - start - size < 2) break;
        DwgBitReader body(objects.data() + at + start, size_t(size), version);
        body.BS();
        if (version >= DwgVersion::R2000) body.RL();
        const uint64_t handle = body.H().value;
        const uint16_t crc = dwgCrc16(0xC0C1, objects.data() + at, start + size);
        objects[at + start + size] = uint8_t(crc);
        objects[at + start + size + 1] = uint8_t(crc >> 8);
        if (body.ok()) entries.emplace_back(handle, at);
        at += start + size + 2;
    }
    // The object map: one section (handles in the order found, deltas as they come).
    DwgBitWriter w(version);
    uint64_t lastHandle = 0;
    int64_t lastOffset = 0;
    for (const auto& [handle, offset] : entries) {
        w.MCU(handle - lastHandle);
        w.MC(int64_t(offset) - lastOffset);
        lastHandle = handle;
        lastOffset = int64_t(offset);
        if (w.bytes().size() > 2000) break;
    }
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
    if (!w.bytes().empty()) section(w.bytes());
    section({});

    const auto header = framed(kHeaderStart, kHeaderEnd, 4096);
    const auto classes = framed(kClassesStart, kClassesEnd, version >= DwgVersion::R2004 ? 5 : 0);
    DwgSections s;
    s.version = version;
    s.header = {header.data(), header.size()};
    s.classes = {classes.data(), classes.size()};
    s.handles = {map.data(), map.size()};
    s.objects = {objects.data(), objects.size()};
    AcDbDatabase db(false, true);
    DwgFileReader reader(&db);
    reader.read(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (size >= 4 && std::memcmp(data, "AC10", 4) == 0) {
        DwgSections s;
        std::string section;
        if (!splitDwgR2000File({data, size}, s, section)) return 0;
        AcDbDatabase db(false, true);
        DwgFileReader reader(&db);
        reader.read(s);
        return 0;
    }
    readRecords(static_cast<DwgVersion>(data[0] & 3), std::vector<uint8_t>(data + 1, data + size));
    return 0;
}
