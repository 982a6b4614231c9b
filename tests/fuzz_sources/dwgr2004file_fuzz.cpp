// libFuzzer target for the reader and the writer of R2004 drawing files (readDwgR2004File,
// writeDwgR2004File).
//
// Input: a whole file. When its byte 0x0B (the maintenance release) is odd, the target first
// puts right the encrypted header's CRC and the checksums of every page it can find, so that
// mutations get past them to the maps and the compressed data. The samples of
// ../shared/data/dwg (2004_*.dwg, example_2004.dwg) are the seeds (build.sh copies them), with
// tests/fuzz_sources/seeds/dwgwritten/host_r2004.dwg, a file this host wrote.
// What reads must write, and read back to the same sections.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "db/dwg/dwgcompression.h"
#include "db/dwg/dwgr2004file.h"
#include "db/dwg/dwgr2004layout.h"

using namespace cadhost::db::dwg;
using namespace cadhost::db::dwg::r2004;

namespace {

// The system page at address, its checksum put right; its data decompressed into out.
bool fixSystemPage(std::vector<uint8_t>& f, uint64_t address, std::vector<uint8_t>* out) {
    if (address > f.size() || f.size() - address < kSystemPageHeaderSize) return false;
    uint8_t* h = f.data() + address;
    const uint32_t stored = get32(h + 8);
    if (stored > f.size() - address - kSystemPageHeaderSize) return false;
    put32(h + 16, 0);
    put32(h + 16, pageChecksum(pageChecksum(0, h, kSystemPageHeaderSize), h + kSystemPageHeaderSize, stored));
    std::string error;
    return !out || dwgDecompress(h + kSystemPageHeaderSize, stored, std::min<size_t>(get32(h + 4), 1 << 20), *out, error);
}

void fixDataPage(std::vector<uint8_t>& f, uint64_t address) {
    if (address > f.size() || f.size() - address < kDataPageHeaderSize) return;
    uint32_t v[8];
    const uint32_t mask = kDataPageMask ^ uint32_t(address);
    for (size_t i = 0; i < 8; ++i) v[i] = get32(f.data() + address + 4 * i) ^ mask;
    if (v[0] != kDataPageType || v[2] > f.size() - address - kDataPageHeaderSize) return;
    v[7] = pageChecksum(0, f.data() + address + kDataPageHeaderSize, v[2]);
    v[6] = 0;
    uint8_t h[kDataPageHeaderSize];
    for (size_t i = 0; i < 8; ++i) put32(h + 4 * i, v[i]);
    v[6] = pageChecksum(v[7], h, sizeof h);
    for (size_t i = 0; i < 8; ++i) put32(f.data() + address + 4 * i, v[i] ^ mask);
}

void fixChecksums(std::vector<uint8_t>& f) {
    if (f.size() < kPagesStart) return;
    uint8_t h[kEncryptedHeaderSize];
    std::memcpy(h, f.data() + kEncryptedHeaderAt, sizeof h);
    applyHeaderMask(h, sizeof h);
    put32(h + 0x68, 0);
    put32(h + 0x68, cadhost::dwg::crc32(h, sizeof h));
    const uint64_t mapAt = get64(h + 0x54) + kPagesStart, copyAt = get64(h + 0x34);
    const uint32_t sectionMapId = get32(h + 0x5C);
    applyHeaderMask(h, sizeof h);
    std::memcpy(f.data() + kEncryptedHeaderAt, h, sizeof h);
    if (copyAt <= f.size() && f.size() - copyAt >= sizeof h) std::memcpy(f.data() + copyAt, h, sizeof h);
    std::vector<uint8_t> map;
    if (mapAt < 0x100 || !fixSystemPage(f, mapAt, &map)) return;
    uint64_t address = kPagesStart;
    for (size_t at = 0; at + 8 <= map.size() && address < f.size();) {
        const int32_t id = int32_t(get32(map.data() + at));
        const uint32_t pageSize = get32(map.data() + at + 4);
        at += id < 0 ? 24 : 8;  // a gap's entry is longer
        if (id > 0 && uint32_t(id) == sectionMapId) {
            fixSystemPage(f, address, nullptr);
        } else if (id > 0 && address != mapAt) {
            fixDataPage(f, address);
        }
        address += pageSize;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (size > kMaintenanceAt && (data[kMaintenanceAt] & 1)) fixChecksums(bytes);
    DwgR2004File file;
    std::string error;
    if (!readDwgR2004File(bytes.data(), bytes.size(), file, error)) {
        if (error.empty() || !file.sections.empty()) std::abort();  // a failure answers why and nothing else
        return 0;
    }
    // Sections are no larger than the format's compression can make of the file.
    size_t total = 0;
    for (const DwgSection& s : file.sections) total += s.data.size();
    if (total > 256 * size) std::abort();
    std::vector<uint8_t> written;
    if (!writeDwgR2004File(file, written, error)) return 0;  // e.g. a name the map could not hold
    DwgR2004File again;
    if (!readDwgR2004File(written.data(), written.size(), again, error) || again.sections.size() != file.sections.size())
        std::abort();
    for (size_t i = 0; i < file.sections.size(); ++i)
        if (again.sections[i].name != file.sections[i].name ||
            (again.sections[i].name != "AcDb:Preview" && again.sections[i].data != file.sections[i].data))
            std::abort();
    return 0;
}
