// libFuzzer target for the object records of .dwg files and the database made of them: the
// record envelope, the extended data, the common parts, every class's reader of its fields,
// proxies and the linking of tables, blocks, attributes and vertices.
//
// Input: a whole R13-R2000 file (starting "AC10"), read as OPEN reads it; or byte 0 choosing the
// release (low two bits) and the rest a run of object records (MS size, bytes, two CRC bytes that
// are made good here so that mutations reach inside the records), put in a drawing by
// dwgcraft.h: the header variables zeros, no classes, the map listing each record by its handle.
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
#include "../dwgfile/dwgcraft.h"

using namespace cadhost::db::dwg;

namespace {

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
    const dwgcraft::Drawing d = dwgcraft::drawing(version, std::move(objects), entries);
    const DwgSections s = d.sections(version);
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
