// R2004 drawings as their sections: the samples read with the sections every drawing has, and
// damaged copies fail with an error naming the damaged part.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include "db/dwg/dwgfile.h"
#include "db/dwg/dwglayout.h"
#include "db/dwg/dwgr2004file.h"
#include "r2004test.h"

using namespace cadhost::db::dwg;
using namespace cadhost::db::dwg::r2004;

namespace {

constexpr uint8_t kHeaderSentinel[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                         0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
constexpr uint8_t kClassesSentinel[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                          0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};

bool startsWith(const std::vector<uint8_t>& data, const uint8_t (&sentinel)[16]) {
    return data.size() >= 16 && std::equal(sentinel, sentinel + 16, data.begin());
}

// The error reading bytes gives; empty when they read.
std::string readError(const std::vector<uint8_t>& bytes) {
    DwgR2004File file;
    std::string error;
    const bool ok = readDwgR2004File(bytes.data(), bytes.size(), file, error);
    EXPECT_EQ(ok, error.empty()) << error;
    if (!ok) {
        EXPECT_TRUE(file.sections.empty());
    }
    return error;
}

// Changes the decrypted header (both copies), keeping its CRC right.
void editEncryptedHeader(std::vector<uint8_t>& file, const std::function<void(uint8_t*)>& edit) {
    std::vector<uint8_t> h = r2004test::encryptedHeader(file);
    edit(h.data());
    put32(h.data() + 0x68, 0);
    put32(h.data() + 0x68, dwgtest::crc32(h.data(), h.size()));
    applyHeaderMask(h.data(), h.size());
    const uint64_t copy = get64(r2004test::encryptedHeader(file).data() + 0x34);
    std::copy(h.begin(), h.end(), file.begin() + kEncryptedHeaderAt);
    std::copy(h.begin(), h.end(), file.begin() + ptrdiff_t(copy));
}

// Changes the plain header fields and the data of the data page at address (the data no
// longer than before), keeping its checksums right.
void editDataPage(std::vector<uint8_t>& file, uint64_t address, const std::function<void(uint32_t*, std::vector<uint8_t>&)>& edit) {
    uint32_t v[8];
    for (size_t i = 0; i < 8; ++i) v[i] = get32(file.data() + address + 4 * i) ^ (kDataPageMask ^ uint32_t(address));
    const auto begin = file.begin() + ptrdiff_t(address + kDataPageHeaderSize);
    std::vector<uint8_t> data(begin, begin + v[2]);
    edit(v, data);
    ASSERT_LE(data.size(), v[2]);
    std::fill(std::copy(data.begin(), data.end(), begin), begin + v[2], 0);
    v[7] = pageChecksum(0, file.data() + address + kDataPageHeaderSize, v[2]);
    v[6] = 0;
    uint8_t h[32];
    for (size_t i = 0; i < 8; ++i) put32(h + 4 * i, v[i]);
    v[6] = pageChecksum(v[7], h, sizeof h);
    for (size_t i = 0; i < 8; ++i) put32(file.data() + address + 4 * i, v[i] ^ (kDataPageMask ^ uint32_t(address)));
}

// Changes the decompressed section map of the file, which must still fit its page.
void editSectionMap(std::vector<uint8_t>& file, const std::function<void(std::vector<uint8_t>&)>& edit) {
    const uint64_t at = r2004test::pageAddresses(file).at(r2004test::sectionMapId(file));
    std::vector<uint8_t> map;
    std::string error;
    ASSERT_TRUE(dwgDecompress(file.data() + at + kSystemPageHeaderSize, get32(file.data() + at + 8), get32(file.data() + at + 4),
                              map, error));
    edit(map);
    const std::vector<uint8_t> stream = dwgCompress(map.data(), map.size());
    ASSERT_LE(stream.size(), get32(file.data() + at + 8) + 0x20u);
    uint8_t* h = file.data() + at;
    put32(h + 4, uint32_t(map.size()));
    put32(h + 8, uint32_t(stream.size()));
    put32(h + 16, 0);
    put32(h + 16, pageChecksum(pageChecksum(0, h, kSystemPageHeaderSize), stream.data(), stream.size()));
    std::copy(stream.begin(), stream.end(), file.begin() + ptrdiff_t(at + kSystemPageHeaderSize));
}

// The address of the first data page of the section.
uint64_t dataPageOf(const std::vector<uint8_t>& bytes, const char* section) {
    DwgR2004File file;
    std::string error;
    EXPECT_TRUE(readDwgR2004File(bytes.data(), bytes.size(), file, error)) << error;
    const DwgSection* s = file.find(section);
    if (!s) return 0;
    for (const auto& [id, address] : r2004test::pageAddresses(bytes))
        if (id != r2004test::pageMapId(bytes) && id != r2004test::sectionMapId(bytes) &&
            (get32(bytes.data() + address + 4) ^ kDataPageMask ^ uint32_t(address)) == s->id)
            return address;
    ADD_FAILURE() << "no data page of " << section;
    return 0;
}

}  // namespace

// Every sample reads, with the sections every drawing has, each starting as its reader expects,
// and the preview section holding the image the preview reader finds.
TEST(DwgR2004File, ReadsTheSamples) {
    R2004_SAMPLES_OR_SKIP(files);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> bytes = dwgtest::readBytes(path);
        DwgR2004File file;
        std::string error;
        ASSERT_TRUE(readDwgR2004File(bytes.data(), bytes.size(), file, error)) << error;
        EXPECT_EQ(file.version, "AC1018");
        for (const char* name : {"AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects"}) {
            const DwgSection* s = file.find(name);
            ASSERT_NE(s, nullptr) << name;
            EXPECT_FALSE(s->data.empty()) << name;
        }
        EXPECT_EQ(file.find("AcDb:Nothing"), nullptr);
        EXPECT_TRUE(startsWith(file.find("AcDb:Header")->data, kHeaderSentinel));
        EXPECT_TRUE(startsWith(file.find("AcDb:Classes")->data, kClassesSentinel));
        // The handle map ends with an empty block: its size 2, big-endian, and its CRC.
        const std::vector<uint8_t>& handles = file.find("AcDb:Handles")->data;
        ASSERT_GE(handles.size(), 4u);
        EXPECT_EQ(handles[handles.size() - 4] << 8 | handles[handles.size() - 3], 2);

        // The preview section, when the writing program made one, is the block the file header
        // points at, holding the image.
        if (!file.find("AcDb:Preview")) continue;
        EXPECT_EQ(file.codePage, 30);
        const std::vector<uint8_t>& preview = file.find("AcDb:Preview")->data;
        EXPECT_TRUE(std::equal(cadhost::dwg::kStartSentinel, cadhost::dwg::kStartSentinel + 16, preview.begin()));
        ASSERT_LE(file.previewAddress + preview.size(), bytes.size());
        EXPECT_TRUE(std::equal(preview.begin(), preview.end(), bytes.begin() + file.previewAddress));
        std::vector<uint8_t> dib;
        ASSERT_EQ(acdbReadDwgPreview(path.c_str(), dib, &error), Acad::eOk) << error;
        EXPECT_NE(std::search(preview.begin(), preview.end(), dib.begin(), dib.end()), preview.end());
        const DwgSection* info = file.find("AcDb:SummaryInfo");
        if (info) {
            EXPECT_FALSE(info->data.empty());
        }
    }
}

// Cut files, flipped bytes in each part and inconsistent counts each fail naming the part.
TEST(DwgR2004File, RefusesDamagedCopies) {
    R2004_SAMPLES_OR_SKIP(files);
    const std::vector<uint8_t> good = dwgtest::readBytes(files.front());
    ASSERT_EQ(readError(good), "");
    const auto expectError = [](const std::vector<uint8_t>& bytes, const std::string& part, const char* what) {
        const std::string error = readError(bytes);
        EXPECT_EQ(error.rfind(part, 0), 0u) << what << ": " << error;
    };
    for (size_t size : {size_t(0), size_t(5)})
        expectError(std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(size)), "not an R2004 drawing file", "cut early");
    for (size_t size : {size_t(6), size_t(0x80), size_t(0xFF)})
        expectError(std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(size)), "damaged drawing file (file header)", "cut early");
    for (size_t size : {size_t(0x100), size_t(0x1000), good.size() / 2, good.size() - 0x40, good.size() - 1}) {
        const std::string error = readError(std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(size)));
        EXPECT_EQ(error.rfind("damaged drawing file", 0), 0u) << size << ": " << error;
    }
    std::vector<uint8_t> bad = good;
    bad[3] = '5';
    expectError(bad, "not an R2004 drawing file", "version");
    for (size_t at : {size_t(0x80), size_t(0x80 + 0x2A), size_t(0x80 + 0x68)}) {
        bad = good;
        bad[at] ^= 0x10;
        expectError(bad, "damaged drawing file (encrypted header)", "flipped header byte");
    }

    const std::map<uint32_t, uint64_t> pages = r2004test::pageAddresses(good);
    const uint64_t pageMap = pages.at(r2004test::pageMapId(good)), sectionMap = pages.at(r2004test::sectionMapId(good));
    for (size_t at : {size_t(4), size_t(16), size_t(kSystemPageHeaderSize + 3)}) {
        bad = good;
        bad[pageMap + at] ^= 0x01;
        expectError(bad, "damaged drawing file (page map)", "flipped page map byte");
        bad = good;
        bad[sectionMap + at] ^= 0x01;
        expectError(bad, "damaged drawing file (section map)", "flipped section map byte");
    }
    const uint64_t dataPage = dataPageOf(good, "AcDb:Header");
    for (size_t at : {size_t(0), size_t(4), size_t(8), size_t(16), size_t(24), size_t(28), size_t(kDataPageHeaderSize + 1)}) {
        bad = good;
        bad[dataPage + at] ^= 0x04;
        expectError(bad, "damaged drawing file (data page)", "flipped data page byte");
    }
    // Compressed data that refers before its start, with checksums that fit it.
    bad = good;
    editDataPage(bad, dataPage, [](uint32_t*, std::vector<uint8_t>& data) { data = {0x01, 'a', 'b', 'c', 'd', 0x4C, 0x01, 0x11, 0, 0}; });
    expectError(bad, "damaged drawing file (data page)", "bad stream");
    EXPECT_NE(readError(bad).find("before its start"), std::string::npos);
    // A page size other than the page map's, with checksums that fit it.
    bad = good;
    editDataPage(bad, dataPage, [](uint32_t* v, std::vector<uint8_t>&) { v[3] += 0x20; });
    expectError(bad, "damaged drawing file (data page)", "page size");
    EXPECT_NE(readError(bad).find("page map"), std::string::npos);

    // Counts in the header that disagree with the page map.
    for (size_t field : {size_t(0x28), size_t(0x2C), size_t(0x3C), size_t(0x40), size_t(0x50)}) {
        bad = good;
        editEncryptedHeader(bad, [field](uint8_t* h) { put32(h + field, get32(h + field) + 1); });
        expectError(bad, "damaged drawing file (page map)", "header count");
    }
    bad = good;
    editEncryptedHeader(bad, [](uint8_t* h) { put32(h + 0x54, 0x7FFFFFF0); });
    expectError(bad, "damaged drawing file (page map)", "page map address");
    bad = good;
    editEncryptedHeader(bad, [](uint8_t* h) { put32(h + 0x5C, 0x7FFF); });
    expectError(bad, "damaged drawing file (section map)", "section map id");

    // Sizes in the section map beyond what its pages or the file could hold are refused before
    // anything is allocated for them: a section's size, its page size, its page count; and a
    // page that is the section map's own.
    constexpr size_t kFirstSection = 20;  // the map's header
    for (const auto& [field, value] : {std::pair<size_t, uint32_t>{4, 0x40}, {12, 0x7FFFFFFF}, {8, 0x10000},
                                       {kSectionEntrySize, r2004test::sectionMapId(good)}}) {
        bad = good;
        editSectionMap(bad, [field = field, value = value](std::vector<uint8_t>& map) {
            for (size_t at = kFirstSection, i = 0; i < get32(map.data()); ++i) {
                if (get32(map.data() + at + 8) > 0) {  // the first section with pages
                    put32(map.data() + at + field, value);
                    return;
                }
                at += kSectionEntrySize + kSectionPageEntrySize * get32(map.data() + at + 8);
            }
        });
        expectError(bad, "damaged drawing file (section map)", "section size");
    }
}

// What was read, written and read again has the same sections and header fields; writing is
// deterministic, the preview reader finds the image in the written file, and sections the format
// cannot hold are refused.
TEST(DwgR2004File, WritesWhatItReads) {
    R2004_SAMPLES_OR_SKIP(files);
    dwgtest::TempDir dir;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> bytes = dwgtest::readBytes(path);
        DwgR2004File read, again;
        std::string error;
        ASSERT_TRUE(readDwgR2004File(bytes.data(), bytes.size(), read, error)) << error;
        std::vector<uint8_t> written, twice;
        ASSERT_TRUE(writeDwgR2004File(read, written, error)) << error;
        ASSERT_TRUE(writeDwgR2004File(read, twice, error)) << error;
        EXPECT_EQ(written, twice);
        ASSERT_TRUE(readDwgR2004File(written.data(), written.size(), again, error)) << error;
        ASSERT_EQ(again.sections.size(), read.sections.size());
        for (size_t i = 0; i < read.sections.size(); ++i) {
            EXPECT_EQ(again.sections[i].name, read.sections[i].name);
            EXPECT_EQ(again.sections[i].id, read.sections[i].id);
            std::vector<uint8_t> data = again.sections[i].data;
            if (read.sections[i].name == "AcDb:Preview") {
                // Its entries give file addresses, which move with it.
                for (size_t e = 0; e < data[20]; ++e)
                    put32(data.data() + 21 + 9 * e + 1, get32(data.data() + 21 + 9 * e + 1) - again.previewAddress + read.previewAddress);
                EXPECT_NE(data, again.sections[i].data);
            }
            EXPECT_TRUE(data == read.sections[i].data) << read.sections[i].name;
        }
        EXPECT_EQ(again.maintenanceVersion, read.maintenanceVersion);
        EXPECT_EQ(again.appVersion, read.appVersion);
        EXPECT_EQ(again.codePage, read.codePage);
        EXPECT_EQ(again.summaryInfoAddress != 0, read.summaryInfoAddress != 0);
        if (!read.find("AcDb:Preview")) continue;
        EXPECT_NE(again.previewAddress, 0u);
        const std::string copy = dir.file("written.dwg");
        dwgtest::writeBytes(copy, written);
        std::vector<uint8_t> dib, originalDib;
        ASSERT_EQ(acdbReadDwgPreview(copy.c_str(), dib, &error), Acad::eOk) << error;
        ASSERT_EQ(acdbReadDwgPreview(path.c_str(), originalDib, &error), Acad::eOk) << error;
        EXPECT_EQ(dib, originalDib);
    }

    DwgR2004File odd;
    std::vector<uint8_t> out;
    std::string error;
    odd.sections.push_back({std::string(64, 'n'), {1, 2, 3}});
    EXPECT_FALSE(writeDwgR2004File(odd, out, error));
    EXPECT_NE(error.find("longer than"), std::string::npos) << error;
    odd.sections[0].name = "AcDb:Secret";
    odd.sections[0].encrypted = 1;
    EXPECT_FALSE(writeDwgR2004File(odd, out, error));
    odd.sections[0].encrypted = 0;
    odd.sections[0].pageSize = 0;
    EXPECT_FALSE(writeDwgR2004File(odd, out, error));
    odd.sections[0].pageSize = kLargestPageSize + 1;
    EXPECT_FALSE(writeDwgR2004File(odd, out, error));
    // Small pages: a section over many of them comes back whole.
    odd.sections[0].pageSize = 16;
    odd.sections[0].data.assign(1000, 0);
    for (size_t i = 0; i < 1000; ++i) odd.sections[0].data[i] = uint8_t(i * i);
    odd.sections.push_back({"AcDb:Plain", std::vector<uint8_t>(100, 7), 9, 32, false});
    ASSERT_TRUE(writeDwgR2004File(odd, out, error)) << error;
    DwgR2004File back;
    ASSERT_TRUE(readDwgR2004File(out.data(), out.size(), back, error)) << error;
    ASSERT_EQ(back.sections.size(), 2u);
    EXPECT_EQ(back.sections[0].data, odd.sections[0].data);
    EXPECT_EQ(back.sections[1].data, odd.sections[1].data);
    EXPECT_FALSE(back.sections[1].compressed);
}
