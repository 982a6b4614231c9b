// readDwgR2004File: the headers, the page map, the section map and the data pages of an AC1018
// file, each checked before anything is taken from it.
#include "db/dwg/dwgr2004file.h"
#include <algorithm>
#include <cstring>
#include <map>
#include "db/dwg/dwgcompression.h"
#include "db/dwg/dwglayout.h"
#include "db/dwg/dwgr2004layout.h"

namespace cadhost::db::dwg {

using namespace r2004;

const DwgSection* DwgR2004File::find(std::string_view name) const {
    for (const DwgSection& s : sections)
        if (s.name == name) return &s;
    return nullptr;
}

namespace {

// No page holds more than the format's compression can make of it (a long count adds 0xFF per
// byte), so no file holds sections larger than this many times its size.
constexpr uint64_t kMostExpansion = 256;

struct Failure {
    std::string text;
};

struct PageSlot {
    uint64_t address = 0, size = 0;
    bool used = false;
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size, DwgR2004File& file) : m_data(data), m_size(size), m_file(file) {}

    void run() {
        readFileHeader();
        readEncryptedHeader();
        readPageMap();
        readSectionMap();
    }

private:
    [[noreturn]] static void damaged(const char* part, const std::string& why) {
        throw Failure{std::string("damaged drawing file (") + part + "): " + why};
    }

    void readFileHeader() {
        if (m_size < 6 || std::memcmp(m_data, "AC1018", 6) != 0) throw Failure{"not an R2004 drawing file"};
        if (m_size < kPagesStart) damaged("file header", "the file is cut short");
        DwgR2004File& f = m_file;
        f.version.assign(reinterpret_cast<const char*>(m_data), 6);
        f.maintenanceVersion = m_data[kMaintenanceAt];
        f.zeroOneOrThree = m_data[kZeroOneOrThreeAt];
        f.previewAddress = get32(m_data + kPreviewAt);
        f.appVersion = m_data[kAppVersionAt];
        f.appMaintenanceVersion = m_data[kAppMaintenanceAt];
        f.codePage = uint16_t(m_data[kCodePageAt] | m_data[kCodePageAt + 1] << 8);
        f.securityFlags = get32(m_data + kSecurityAt);
        f.summaryInfoAddress = get32(m_data + kSummaryInfoAt);
        f.vbaProjectAddress = get32(m_data + kVbaProjectAt);
    }

    void readEncryptedHeader() {
        uint8_t h[kEncryptedHeaderSize];
        std::memcpy(h, m_data + kEncryptedHeaderAt, sizeof h);
        applyHeaderMask(h, sizeof h);
        if (std::memcmp(h, kFileId, sizeof kFileId) != 0) damaged("encrypted header", "no file ID");
        DwgR2004File& f = m_file;
        f.headerCrc = get32(h + 0x68);
        put32(h + 0x68, 0);
        if (cadhost::dwg::crc32(h, sizeof h) != f.headerCrc) damaged("encrypted header", "CRC mismatch");
        f.rootTreeNodeGap = get32(h + 0x18);
        f.lowermostLeftTreeNodeGap = get32(h + 0x1C);
        f.lowermostRightTreeNodeGap = get32(h + 0x20);
        f.lastSectionPageId = get32(h + 0x28);
        f.lastSectionPageEndAddress = get64(h + 0x2C);
        f.secondHeaderAddress = get64(h + 0x34);
        f.gapAmount = get32(h + 0x3C);
        f.sectionPageAmount = get32(h + 0x40);
        f.sectionPageMapId = get32(h + 0x50);
        f.sectionPageMapAddress = get64(h + 0x54);
        f.sectionMapId = get32(h + 0x5C);
        f.sectionPageArraySize = get32(h + 0x60);
        f.gapArraySize = get32(h + 0x64);
        // The copy at the end of the file, when the header gives its address.
        const uint64_t copy = f.secondHeaderAddress;
        if (copy != 0 && (copy > m_size || m_size - copy < kEncryptedHeaderSize ||
                          std::memcmp(m_data + copy, m_data + kEncryptedHeaderAt, kEncryptedHeaderSize) != 0))
            damaged("encrypted header", "its second copy is missing or differs");
    }

    // A system page at address: its header checked, its data decompressed to the size it gives.
    std::vector<uint8_t> systemPage(uint64_t address, uint32_t type, const char* part) {
        if (address > m_size || m_size - address < kSystemPageHeaderSize) damaged(part, "the page lies outside the file");
        uint8_t h[kSystemPageHeaderSize];
        std::memcpy(h, m_data + address, sizeof h);
        const uint32_t pageType = get32(h), decompressedSize = get32(h + 4), compressedSize = get32(h + 8),
                       compression = get32(h + 12), checksum = get32(h + 16);
        if (pageType != type) damaged(part, "wrong page type");
        const uint8_t* stored = m_data + address + kSystemPageHeaderSize;
        if (compressedSize > m_size - address - kSystemPageHeaderSize) damaged(part, "the page's data runs past the end of the file");
        put32(h + 16, 0);
        if (pageChecksum(pageChecksum(0, h, sizeof h), stored, compressedSize) != checksum) damaged(part, "checksum mismatch");
        std::vector<uint8_t> out;
        if (compression == kNotCompressed) {
            if (compressedSize != decompressedSize) damaged(part, "sizes disagree");
            out.assign(stored, stored + compressedSize);
            return out;
        }
        if (compression != kCompressed) damaged(part, "unknown compression type");
        if (decompressedSize > uint64_t(compressedSize) * kMostExpansion) damaged(part, "implausible decompressed size");
        std::string why;
        if (!dwgDecompress(stored, compressedSize, decompressedSize, out, why)) damaged(part, why);
        if (out.size() != decompressedSize) damaged(part, "the data is shorter than the page header says");
        return out;
    }

    // Header and data of the system page at address, read before.
    uint64_t storedSize(uint64_t address) const { return kSystemPageHeaderSize + uint64_t(get32(m_data + address + 8)); }

    void readPageMap() {
        const DwgR2004File& f = m_file;
        const char* part = "page map";
        if (f.sectionPageMapAddress > m_size) damaged(part, "the page lies outside the file");
        const uint64_t mapAddress = f.sectionPageMapAddress + kPagesStart;
        const std::vector<uint8_t> map = systemPage(mapAddress, kPageMapType, part);
        uint64_t address = kPagesStart;
        uint32_t pages = 0, gaps = 0, highest = 0;
        for (size_t at = 0; at < map.size();) {
            if (map.size() - at < 8) damaged(part, "an entry is cut short");
            const int32_t id = int32_t(get32(map.data() + at));
            const uint32_t size = get32(map.data() + at + 4);
            at += 8;
            if (id < 0) {
                if (map.size() - at < 16) damaged(part, "a gap entry is cut short");
                at += 16;
                ++gaps;
            } else {
                if (id == 0 || !m_pages.emplace(uint32_t(id), PageSlot{address, size}).second)
                    damaged(part, "a page id is zero or given twice");
                highest = std::max(highest, uint32_t(id));
                ++pages;
            }
            // Every page but the last lies inside the file; the last may reach beyond its end.
            if (address > m_size) damaged(part, "a page lies outside the file");
            address += size;
        }
        if (pages != f.sectionPageAmount) damaged(part, "the number of pages disagrees with the file header");
        if (gaps != f.gapAmount) damaged(part, "the number of gaps disagrees with the file header");
        if (highest != f.lastSectionPageId) damaged(part, "the last page id disagrees with the file header");
        if (address - kPagesStart != f.lastSectionPageEndAddress) damaged(part, "the pages end elsewhere than the file header says");
        const auto self = m_pages.find(f.sectionPageMapId);
        if (self == m_pages.end() || self->second.address != mapAddress) damaged(part, "the map is not where its own entry puts it");
        if (storedSize(mapAddress) > self->second.size) damaged(part, "the map runs past its page");
        self->second.used = true;
    }

    void readSectionMap() {
        const char* part = "section map";
        const auto slot = m_pages.find(m_file.sectionMapId);
        if (slot == m_pages.end()) damaged(part, "no page with the section map's id");
        slot->second.used = true;
        const std::vector<uint8_t> map = systemPage(slot->second.address, kSectionMapType, part);
        if (storedSize(slot->second.address) > slot->second.size) damaged(part, "the map runs past its page");
        if (map.size() < kSectionMapHeaderSize) damaged(part, "the map is cut short");
        const uint32_t count = get32(map.data());
        size_t at = kSectionMapHeaderSize;
        if (count > (map.size() - at) / kSectionEntrySize) damaged(part, "more sections than the map holds");
        uint64_t total = 0;
        std::vector<DwgSection>& sections = m_file.sections;
        sections.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            if (map.size() - at < kSectionEntrySize) damaged(part, "a section entry is cut short");
            const uint8_t* e = map.data() + at;
            at += kSectionEntrySize;
            DwgSection s;
            const uint64_t size = get64(e);
            const uint32_t pageCount = get32(e + 8);
            s.pageSize = get32(e + 12);
            if (s.pageSize > kLargestPageSize) damaged(part, "implausible page size");
            const uint32_t compression = get32(e + 20);
            s.id = get32(e + 24);
            s.encrypted = get32(e + 28);
            const char* name = reinterpret_cast<const char*>(e + 32);
            s.name.assign(name, strnlen(name, kSectionNameSize));
            if (s.name.size() == kSectionNameSize) damaged(part, "a section name has no end");
            if (compression != kCompressed && compression != kNotCompressed) damaged(part, "unknown compression type of " + s.name);
            s.compressed = compression == kCompressed;
            if (pageCount > (map.size() - at) / kSectionPageEntrySize) damaged(part, "more pages than the map holds");
            // Sections fill their pages, but for the last; one without pages may still have a size.
            if (size > (uint64_t(pageCount) + 1) * s.pageSize || (total += size) > kMostExpansion * m_size)
                damaged(part, "section " + s.name + " is larger than its pages");
            if (s.encrypted == 1) throw Failure{"the drawing is protected by a password (section " + s.name + " is encrypted)"};
            s.data.assign(size_t(size), 0);
            uint64_t end = 0;
            for (uint32_t p = 0; p < pageCount; ++p, at += kSectionPageEntrySize) {
                const uint8_t* pe = map.data() + at;
                const uint64_t offset = get64(pe + 8);
                if (offset < end || offset > size) damaged(part, "pages of " + s.name + " overlap or lie past its end");
                end = offset + readDataPage(s, get32(pe), get32(pe + 4), offset);
            }
            sections.push_back(std::move(s));
        }
        if (at != map.size()) damaged(part, "the map holds more than its sections");
    }

    // Decompresses one page of s into place; answers how much it produced.
    size_t readDataPage(DwgSection& s, uint32_t id, uint32_t dataSize, uint64_t offset) {
        const auto slot = m_pages.find(id);
        if (slot == m_pages.end() || slot->second.used) damaged("section map", "a page of " + s.name + " is missing or shared");
        slot->second.used = true;
        const char* part = "data page";
        const uint64_t address = slot->second.address;
        if (address > m_size || m_size - address < kDataPageHeaderSize) damaged(part, "the page lies outside the file");
        uint8_t h[kDataPageHeaderSize];
        uint32_t v[kDataPageHeaderSize / 4];
        for (size_t i = 0; i < 8; ++i) {
            v[i] = get32(m_data + address + 4 * i) ^ (kDataPageMask ^ uint32_t(address));
            put32(h + 4 * i, v[i]);
        }
        if (v[0] != kDataPageType) damaged(part, "wrong page type");
        if (v[1] != s.id) damaged(part, "the page belongs to another section");
        if (v[2] != dataSize || get64(h + 16) != offset) damaged(part, "the page header disagrees with the section map");
        if (v[3] != slot->second.size) damaged(part, "the page header disagrees with the page map");
        if (dataSize > m_size - address - kDataPageHeaderSize || dataSize + kDataPageHeaderSize > slot->second.size)
            damaged(part, "the page's data runs past its page");
        const uint8_t* stored = m_data + address + kDataPageHeaderSize;
        const uint32_t dataChecksum = pageChecksum(0, stored, dataSize);
        if (dataChecksum != v[7]) damaged(part, "data checksum mismatch");
        put32(h + 24, 0);
        if (pageChecksum(dataChecksum, h, sizeof h) != v[6]) damaged(part, "header checksum mismatch");
        std::vector<uint8_t> out;
        if (s.compressed) {
            std::string why;
            if (!dwgDecompress(stored, dataSize, s.pageSize, out, why)) damaged(part, s.name + ": " + why);
        } else {
            if (dataSize > s.pageSize) damaged(part, "the page of " + s.name + " holds more than its section's pages may");
            out.assign(stored, stored + dataSize);
        }
        const size_t n = size_t(std::min<uint64_t>(out.size(), s.data.size() - offset));
        std::copy_n(out.begin(), n, s.data.begin() + ptrdiff_t(offset));
        return out.size();
    }

    const uint8_t* m_data;
    size_t m_size;
    DwgR2004File& m_file;
    std::map<uint32_t, PageSlot> m_pages;
};

}  // namespace

bool readDwgR2004File(const uint8_t* data, size_t size, DwgR2004File& out, std::string& error) {
    out = DwgR2004File();
    error.clear();
    try {
        Reader(data, size, out).run();
        return true;
    } catch (const Failure& f) {
        out = DwgR2004File();
        error = f.text;
        return false;
    }
}

}  // namespace cadhost::db::dwg
