// writeDwgR2004File: the sections as data pages, then the section map and the page map, then
// the headers that point at them.
#include <algorithm>
#include <cstring>
#include "db/dwg/dwgcompression.h"
#include "db/dwg/dwgr2004file.h"
#include "db/dwg/dwgr2004layout.h"

namespace cadhost::db::dwg {

using namespace r2004;

namespace {

size_t aligned(size_t n) { return (n + kPageAlignment - 1) / kPageAlignment * kPageAlignment; }

void append32(std::vector<uint8_t>& out, uint32_t v) {
    out.resize(out.size() + 4);
    put32(out.data() + out.size() - 4, v);
}
void append64(std::vector<uint8_t>& out, uint64_t v) {
    out.resize(out.size() + 8);
    put64(out.data() + out.size() - 8, v);
}

struct PageEntry {
    uint32_t id = 0;
    uint64_t size = 0;  // in the file
};

class Writer {
public:
    Writer(const DwgR2004File& file, std::vector<uint8_t>& out) : m_file(file), m_out(out) {}

    void run() {
        m_out.assign(kPagesStart, 0);
        std::vector<uint8_t> sectionMap(kSectionMapHeaderSize, 0);
        put32(sectionMap.data(), uint32_t(m_file.sections.size()));
        put32(sectionMap.data() + 4, 2);
        put32(sectionMap.data() + 8, kDefaultPageSize);
        put32(sectionMap.data() + 16, uint32_t(m_file.sections.size()));
        for (const DwgSection& s : m_file.sections) writeSection(s, sectionMap);

        const uint32_t sectionMapId = nextId();
        const std::vector<uint8_t> sectionStream = dwgCompress(sectionMap.data(), sectionMap.size());
        const std::vector<uint8_t> sectionPage = systemPage(kSectionMapType, sectionMap.size(), sectionStream);
        m_pages.push_back({sectionMapId, aligned(sectionPage.size())});
        m_out.insert(m_out.end(), sectionPage.begin(), sectionPage.end());
        m_out.resize(kPagesStart + pagesLength());

        // The page map lists itself: its size is found by growing it until its data fits.
        const uint32_t pageMapId = nextId();
        const uint64_t pageMapAddress = m_out.size();
        m_pages.push_back({pageMapId, 0});
        std::vector<uint8_t> pageMapPage;
        for (uint64_t size = kPageAlignment;;) {
            m_pages.back().size = size;
            std::vector<uint8_t> map;
            for (const PageEntry& p : m_pages) {
                append32(map, p.id);
                append32(map, uint32_t(p.size));
            }
            pageMapPage = systemPage(kPageMapType, map.size(), dwgCompress(map.data(), map.size()));
            // The page also holds an empty page header and the encrypted header's copy.
            const uint64_t needed = aligned(pageMapPage.size() + kSystemPageHeaderSize + kEncryptedHeaderSize);
            if (needed <= size) break;
            size = needed;
        }
        m_out.insert(m_out.end(), pageMapPage.begin(), pageMapPage.end());
        std::vector<uint8_t> empty(kSystemPageHeaderSize, 0);
        put32(empty.data(), kPageMapType);
        put32(empty.data() + 12, kCompressed);
        m_out.insert(m_out.end(), empty.begin(), empty.end());
        const uint64_t copyAddress = m_out.size();

        std::vector<uint8_t> header = encryptedHeader(sectionMapId, pageMapId, pageMapAddress, copyAddress);
        applyHeaderMask(header.data(), header.size());
        m_out.insert(m_out.end(), header.begin(), header.end());
        std::copy(header.begin(), header.end(), m_out.begin() + kEncryptedHeaderAt);
        std::copy(std::begin(kHeaderPadding), std::end(kHeaderPadding), m_out.begin() + kEncryptedHeaderAt + kEncryptedHeaderSize);
        writeFileHeader();
    }

private:
    uint32_t nextId() const { return uint32_t(m_pages.size() + 1); }
    uint64_t pagesLength() const {
        uint64_t n = 0;
        for (const PageEntry& p : m_pages) n += p.size;
        return n;
    }

    // Header and data of a system page.
    static std::vector<uint8_t> systemPage(uint32_t type, size_t decompressedSize, const std::vector<uint8_t>& stream) {
        std::vector<uint8_t> page(kSystemPageHeaderSize, 0);
        put32(page.data(), type);
        put32(page.data() + 4, uint32_t(decompressedSize));
        put32(page.data() + 8, uint32_t(stream.size()));
        put32(page.data() + 12, kCompressed);
        put32(page.data() + 16, pageChecksum(pageChecksum(0, page.data(), page.size()), stream.data(), stream.size()));
        page.insert(page.end(), stream.begin(), stream.end());
        return page;
    }

    // The preview block's entries give file addresses: they move with the block, from where the
    // file header put it to the first page of the section.
    std::vector<uint8_t> movedPreview(const DwgSection& s) const {
        std::vector<uint8_t> data = s.data;
        const uint32_t from = m_file.previewAddress;
        const uint64_t to = m_out.size() + kDataPageHeaderSize;
        constexpr size_t kEntriesAt = 16 + 4 + 1, kEntrySize = 9;
        if (from == 0 || data.size() < kEntriesAt || std::memcmp(data.data(), cadhost::dwg::kStartSentinel, 16) != 0)
            return data;
        const size_t count = data[kEntriesAt - 1];
        for (size_t i = 0; i < count && kEntriesAt + (i + 1) * kEntrySize <= data.size(); ++i) {
            uint8_t* address = data.data() + kEntriesAt + i * kEntrySize + 1;
            if (get32(address) >= from) put32(address, uint32_t(get32(address) - from + to));
        }
        return data;
    }

    void writeSection(const DwgSection& section, std::vector<uint8_t>& map) {
        const bool preview = section.name == "AcDb:Preview" && !section.compressed;
        DwgSection moved;
        if (preview) moved = {section.name, movedPreview(section), section.id, section.pageSize, false, section.encrypted};
        const DwgSection& s = preview ? moved : section;
        const size_t pageCount = s.data.empty() ? 0 : (s.data.size() + s.pageSize - 1) / s.pageSize;
        append64(map, s.data.size());
        append32(map, uint32_t(pageCount));
        append32(map, s.pageSize);
        append32(map, 1);
        append32(map, s.compressed ? kCompressed : kNotCompressed);
        append32(map, s.id);
        append32(map, s.encrypted);
        map.resize(map.size() + kSectionNameSize, 0);
        std::copy(s.name.begin(), s.name.end(), map.end() - kSectionNameSize);
        for (size_t i = 0; i < pageCount; ++i) {
            const size_t offset = i * s.pageSize, n = std::min<size_t>(s.pageSize, s.data.size() - offset);
            std::vector<uint8_t> stored;
            if (s.compressed) {
                // Every page of a compressed section holds its full size.
                std::vector<uint8_t> piece(s.pageSize, 0);
                std::copy_n(s.data.begin() + ptrdiff_t(offset), n, piece.begin());
                stored = dwgCompress(piece.data(), piece.size());
            } else {
                stored.assign(s.data.begin() + ptrdiff_t(offset), s.data.begin() + ptrdiff_t(offset + n));
            }
            const uint32_t id = nextId();
            append32(map, id);
            append32(map, uint32_t(stored.size()));
            append64(map, offset);
            writeDataPage(s, id, offset, stored);
        }
    }

    void writeDataPage(const DwgSection& s, uint32_t id, uint64_t offset, const std::vector<uint8_t>& stored) {
        const uint64_t address = m_out.size();
        const size_t size = aligned(kDataPageHeaderSize + stored.size());
        uint8_t h[kDataPageHeaderSize] = {};
        put32(h, kDataPageType);
        put32(h + 4, s.id);
        put32(h + 8, uint32_t(stored.size()));
        put32(h + 12, uint32_t(size));
        put64(h + 16, offset);
        const uint32_t dataChecksum = pageChecksum(0, stored.data(), stored.size());
        put32(h + 28, dataChecksum);
        put32(h + 24, pageChecksum(dataChecksum, h, sizeof h));
        for (size_t i = 0; i < kDataPageHeaderSize; i += 4) put32(h + i, get32(h + i) ^ kDataPageMask ^ uint32_t(address));
        m_out.insert(m_out.end(), h, h + sizeof h);
        m_out.insert(m_out.end(), stored.begin(), stored.end());
        m_out.resize(address + size, 0);
        m_pages.push_back({id, size});
        if (s.name == "AcDb:Preview" && offset == 0) m_previewAddress = address + kDataPageHeaderSize;
        if (s.name == "AcDb:SummaryInfo" && offset == 0) m_summaryAddress = address + kDataPageHeaderSize;
        if (s.name == "AcDb:VBAProject" && offset == 0) m_vbaAddress = address + kDataPageHeaderSize;
    }

    std::vector<uint8_t> encryptedHeader(uint32_t sectionMapId, uint32_t pageMapId, uint64_t pageMapAddress, uint64_t copyAddress) const {
        const DwgR2004File& f = m_file;
        std::vector<uint8_t> h(kEncryptedHeaderSize, 0);
        uint8_t* p = h.data();
        std::memcpy(p, kFileId, sizeof kFileId);
        put32(p + 0x10, uint32_t(kEncryptedHeaderSize));
        put32(p + 0x14, 4);
        put32(p + 0x18, f.rootTreeNodeGap);
        put32(p + 0x1C, f.lowermostLeftTreeNodeGap);
        put32(p + 0x20, f.lowermostRightTreeNodeGap);
        put32(p + 0x24, 1);
        put32(p + 0x28, pageMapId);
        put64(p + 0x2C, pagesLength());
        put64(p + 0x34, copyAddress);
        put32(p + 0x40, uint32_t(m_pages.size()));
        put32(p + 0x44, 0x20);
        put32(p + 0x48, 0x80);
        put32(p + 0x4C, 0x40);
        put32(p + 0x50, pageMapId);
        put64(p + 0x54, pageMapAddress - kPagesStart);
        put32(p + 0x5C, sectionMapId);
        put32(p + 0x60, pageMapId);
        put32(p + 0x68, cadhost::dwg::crc32(p, kEncryptedHeaderSize));
        return h;
    }

    void writeFileHeader() {
        const DwgR2004File& f = m_file;
        uint8_t* p = m_out.data();
        std::memcpy(p, "AC1018", 6);
        p[kMaintenanceAt] = f.maintenanceVersion;
        p[kZeroOneOrThreeAt] = f.zeroOneOrThree;
        put32(p + kPreviewAt, uint32_t(m_previewAddress));
        p[kAppVersionAt] = f.appVersion;
        p[kAppMaintenanceAt] = f.appMaintenanceVersion;
        p[kCodePageAt] = uint8_t(f.codePage);
        p[kCodePageAt + 1] = uint8_t(f.codePage >> 8);
        put32(p + kSecurityAt, f.securityFlags);
        put32(p + kSummaryInfoAt, uint32_t(m_summaryAddress));
        put32(p + kVbaProjectAt, uint32_t(m_vbaAddress));
        put32(p + kHeaderMarkAt, 0x80);
    }

    const DwgR2004File& m_file;
    std::vector<uint8_t>& m_out;
    std::vector<PageEntry> m_pages;
    uint64_t m_previewAddress = 0, m_summaryAddress = 0, m_vbaAddress = 0;
};

}  // namespace

bool writeDwgR2004File(const DwgR2004File& file, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    error.clear();
    for (const DwgSection& s : file.sections) {
        if (s.name.size() >= kSectionNameSize || s.name.find('\0') != std::string::npos)
            error = "the section name \"" + s.name + "\" is longer than the format holds";
        else if (s.encrypted == 1)
            error = "section " + s.name + " is encrypted";
        else if (!s.data.empty() && (s.pageSize == 0 || (s.compressed && s.pageSize < 4)))
            error = "section " + s.name + " has no page size";
        else if (s.pageSize > kLargestPageSize)
            error = "section " + s.name + " has pages larger than the format allows";
        if (!error.empty()) return false;
    }
    Writer(file, out).run();
    return true;
}

}  // namespace cadhost::db::dwg
