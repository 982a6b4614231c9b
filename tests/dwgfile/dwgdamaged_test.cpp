// Damaged copies of a real R2000 drawing: each is refused with the file's name and the damaged
// section, and the drawing it was to replace stays as it was.
#include <filesystem>
#include "dwgtest.h"
#include "db/dwg/dwgsections.h"

using namespace cadhost::db::dwg;
namespace fs = std::filesystem;

namespace {

std::string realDrawing() {
    for (const char* up : {"/../shared/data/dwg/2000_entities-2d.dwg", "/../../shared/data/dwg/2000_entities-2d.dwg"}) {
        const std::string path = std::string(CADHOST_SOURCE_DIR) + up;
        if (fs::exists(path)) return path;
    }
    return {};
}

class DwgDamaged : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = realDrawing();
        if (path.empty()) GTEST_SKIP() << "no real R2000 drawing";
        m_good = dwgtest::readBytes(path);
        ASSERT_TRUE(parseDwgFileHeader({m_good.data(), m_good.size()}, m_header));
        dwgtest::buildDrawing(&m_db);
        m_before = dwgtest::dumpDatabase(&m_db);
    }
    const DwgLocator& locator(uint8_t n) { return *m_header.locator(n); }
    // Reads the bytes into the drawing: refused, naming the file and the section, nothing changed.
    void expectRefused(const std::vector<uint8_t>& bytes, const std::string& section, const std::string& what) {
        const std::string path = m_dir.file("bad.dwg");
        dwgtest::writeBytes(path, bytes);
        EXPECT_EQ(m_db.readDwgFile(path.c_str()), Acad::eFilerError) << what;
        EXPECT_EQ(m_db.lastError(), path + ": damaged drawing file (" + section + ")") << what;
        EXPECT_EQ(m_db.numOpenObjects(), 0) << what;
        EXPECT_EQ(dwgtest::dumpDatabase(&m_db), m_before) << what;
    }
    size_t firstRecord() {
        std::vector<DwgMapEntry> map;
        const DwgLocator& l = locator(2);
        EXPECT_TRUE(parseDwgObjectMap({m_good.data() + l.address, l.size}, m_good.size(), map));
        return map.empty() ? 0 : size_t(map.front().offset);
    }
    std::vector<uint8_t> flipped(size_t at) {
        std::vector<uint8_t> b = m_good;
        b.at(at) ^= 0x5A;
        return b;
    }

    dwgtest::TempDir m_dir;
    AcDbDatabase m_db;
    std::vector<uint8_t> m_good;
    DwgFileHeader m_header;
    std::string m_before;
};

TEST_F(DwgDamaged, TruncatedCopiesNameTheSectionThatIsCut) {
    const struct {
        size_t size;
        const char* section;
    } cases[] = {
        {20, section::kFileHeader},
        {locator(0).address + 30, section::kHeaderVariables},
        {locator(1).address + 30, section::kClasses},
        {locator(2).address + 10, section::kObjectMap},
        {m_good.size() - 20, section::kSecondHeader},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> b(m_good.begin(), m_good.begin() + std::ptrdiff_t(c.size));
        expectRefused(b, c.section, "truncated to " + std::to_string(c.size));
    }
}

TEST_F(DwgDamaged, AFlippedByteInEachSectionIsFound) {
    const size_t secondHeader = locator(3).address + locator(3).size;
    const struct {
        size_t at;
        const char* section;
    } cases[] = {
        {0x1C, section::kFileHeader},
        {locator(0).address + 3, section::kHeaderVariables},  // the start sentinel
        {locator(0).address + locator(0).size / 2, section::kHeaderVariables},
        {locator(1).address + locator(1).size / 2, section::kClasses},
        {locator(1).address + locator(1).size - 3, section::kClasses},  // the end sentinel
        {locator(2).address + 4, section::kObjectMap},
        {secondHeader + 30, section::kSecondHeader},
        {firstRecord() + 4, section::kObjects},
    };
    for (const auto& c : cases) expectRefused(flipped(c.at), c.section, "byte " + std::to_string(c.at) + " flipped");
}

// Sizes and offsets that send the reader past the data, with every CRC made good again.
TEST_F(DwgDamaged, SizesAndOffsetsBeyondTheDataAreRefused) {
    {
        // The header variables' size beyond the section.
        std::vector<uint8_t> b = m_good;
        dwgtest::putLe32(b, locator(0).address + 16, 0x7FFFFFF0u);
        expectRefused(b, section::kHeaderVariables, "header size");
    }
    {
        // The first object's offset beyond the end of the file, in the same number of bytes.
        std::vector<uint8_t> b = m_good;
        const size_t map = locator(2).address;
        const size_t size = size_t(b[map]) << 8 | b[map + 1];
        size_t at = map + 2;
        while (b[at] & 0x80) ++at;  // the handle delta
        const size_t first = ++at;
        while (b[at] & 0x80) ++at;  // the offset delta, last byte at `at`
        const size_t n = at - first + 1;
        const uint64_t beyond = (uint64_t(1) << (7 * n - 1)) - 1;
        ASSERT_GT(beyond, b.size());
        for (size_t i = 0; i < n; ++i) {
            const uint8_t group = static_cast<uint8_t>((beyond >> (7 * i)) & 0x7F);
            b[first + i] = i + 1 < n ? uint8_t(group | 0x80) : uint8_t(group & 0x3F);
        }
        const uint16_t crc = dwgCrc16(0xC0C1, b.data() + map, size);
        b[map + size] = uint8_t(crc >> 8);
        b[map + size + 1] = uint8_t(crc);
        expectRefused(b, section::kObjectMap, "object offset beyond the file");
    }
    {
        // A section locator past the end of the file.
        std::vector<uint8_t> b = m_good;
        dwgtest::putLe32(b, 0x19 + 9 * 1 + 1, uint32_t(b.size() + 100));
        const size_t crcAt = 0x19 + 9 * m_header.locators.size();
        const uint16_t crc = dwgCrc16(0xC0C1, b.data(), crcAt);
        b[crcAt] = uint8_t(crc);
        b[crcAt + 1] = uint8_t(crc >> 8);
        expectRefused(b, section::kClasses, "classes locator beyond the file");
    }
}

}  // namespace
