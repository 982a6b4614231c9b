// The file header of R13-R2000 drawings, its section locators and the second file header.
#include <cstring>
#include "db/dwg/dwgsectionwriters.h"
#include "db/dwg/dwglayout.h"

namespace cadhost::db::dwg {

namespace {
constexpr size_t kLocatorsAt = 0x19;
constexpr size_t kLocatorSize = 9;
constexpr uint32_t kMostLocators = 16;

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void put32le(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16le(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void set32le(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

bool dwgVersionOf(const uint8_t* data, size_t size, DwgVersion& version) {
    if (size < 6 || std::memcmp(data, "AC10", 4) != 0) return false;
    const std::string tag(reinterpret_cast<const char*>(data) + 4, 2);
    if (tag == "12") version = DwgVersion::R13;
    else if (tag == "14") version = DwgVersion::R14;
    else if (tag == "15") version = DwgVersion::R2000;
    else if (tag == "18") version = DwgVersion::R2004;
    else return false;
    return true;
}

bool DwgFileHeader::span(const DwgSpan& file, uint8_t number, DwgSpan& out) const {
    const DwgLocator* l = locator(number);
    if (!l || l->address > file.size || l->size > file.size - l->address) return false;
    out = {file.data + l->address, l->size};
    return true;
}

bool parseDwgFileHeader(const DwgSpan& file, DwgFileHeader& header) {
    if (file.size < kLocatorsAt || !dwgVersionOf(file.data, file.size, header.version)) return false;
    header.maintenance = file.data[0x0B];
    header.previewAddress = le32(file.data + 0x0D);
    header.codepage = le16(file.data + 0x13);
    const uint32_t count = le32(file.data + 0x15);
    if (count > kMostLocators || file.size < kLocatorsAt + count * kLocatorSize + 2 + 16) return false;
    header.locators.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = file.data + kLocatorsAt + i * kLocatorSize;
        header.locators.push_back({p[0], le32(p + 1), le32(p + 5)});
    }
    const size_t crcAt = kLocatorsAt + count * kLocatorSize;
    if (dwgCrc16(0xC0C1, file.data, crcAt) != le16(file.data + crcAt)) return false;
    if (std::memcmp(file.data + crcAt + 2, sentinel::kFileHeaderEnd, 16) != 0) return false;
    header.end = crcAt + 18;
    return true;
}

bool checkDwgSecondHeader(const DwgSpan& file, const DwgFileHeader& header) {
    // It follows the object map, or the free-space section when that comes after the map.
    size_t at = 0;
    for (uint8_t number : {2, 3}) {
        const DwgLocator* l = header.locator(number);
        if (l && l->size && size_t(l->address) + l->size > at) at = size_t(l->address) + l->size;
    }
    if (at == 0 || at >= file.size) return true;
    if (file.size - at < 16 + 4 || std::memcmp(file.data + at, sentinel::kSecondHeaderStart, 16) != 0) return false;
    const uint32_t size = le32(file.data + at + 16);
    const size_t body = at + 16;
    if (size < 4 + 2 || size > file.size - body || file.size - body - size < 16) return false;
    if (std::memcmp(file.data + body + size, sentinel::kSecondHeaderEnd, 16) != 0) return false;
    DwgBitReader r(file.data + body + 4, size - 4, header.version);
    const uint32_t address = static_cast<uint32_t>(r.BL());
    char version[6];
    for (char& c : version) c = static_cast<char>(r.RC());
    if (!r.ok() || address != at || std::memcmp(version, file.data, 6) != 0) return false;
    // The CRC of what comes before it; R14 and R2000 put 8 more bytes after it.
    auto crcAt = [&](size_t trailing) {
        return size >= trailing + 2 && dwgCrc16(0xC0C1, file.data + body, size - trailing - 2) ==
                                           le16(file.data + body + size - trailing - 2);
    };
    return crcAt(8) || (header.version == DwgVersion::R13 && crcAt(0));
}

bool dwgFramedSection(const DwgSpan& bytes, const uint8_t (&start)[16], const uint8_t (&end)[16], DwgSpan& body) {
    if (bytes.size < 16 + 4 + 2 + 16 || std::memcmp(bytes.data, start, 16) != 0) return false;
    const uint8_t* p = bytes.data + 16;
    const uint32_t size = le32(p);
    if (size > bytes.size - (16 + 4 + 2 + 16)) return false;
    const uint8_t* crc = p + 4 + size;
    if (dwgCrc16(0xC0C1, p, 4 + size) != le16(crc) || std::memcmp(crc + 2, end, 16) != 0) return false;
    body = {p + 4, size};
    return true;
}

int dwgColorIndex(const DwgColor& color) {
    if (color.rgb == 0) return color.index;
    switch (color.rgb >> 24) {
    case 0xC0: return 256;
    case 0xC1: return 0;
    case 0xC3: return int(color.rgb & 0xFF);
    default: return color.index > 0 ? color.index : 256;
    }
}

int dwgLineWeight(unsigned index) {
    static const int kWeights[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                   53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
    if (index < sizeof kWeights / sizeof kWeights[0]) return kWeights[index];
    if (index == 29) return -1;
    if (index == 30) return -2;
    return -3;
}

}  // namespace cadhost::db::dwg

#include "db/dwg/dwgfilereader.h"

namespace cadhost::db::dwg {

bool splitDwgR2000File(const DwgSpan& file, DwgSections& sections, std::string& section) {
    DwgFileHeader header;
    section = section::kFileHeader;
    if (!parseDwgFileHeader(file, header) || header.version == DwgVersion::R2004) return false;
    sections.version = header.version;
    section = section::kHeaderVariables;
    if (!header.span(file, 0, sections.header)) return false;
    section = section::kClasses;
    if (!header.span(file, 1, sections.classes)) return false;
    section = section::kObjectMap;
    if (!header.span(file, 2, sections.handles)) return false;
    section = section::kSecondHeader;
    if (!checkDwgSecondHeader(file, header)) return false;
    sections.objects = file;
    sections.maintenance = header.maintenance;
    sections.codepage = header.codepage;
    // The template section holds the drawing's measurement system after two bytes.
    if (DwgSpan t; header.span(file, 4, t) && t.size >= 4) sections.measurement = le16(t.data + 2);
    section.clear();
    return true;
}

void dwgFrameSection(const uint8_t (&start)[16], const uint8_t (&end)[16], const std::vector<uint8_t>& body,
                     std::vector<uint8_t>& out) {
    out.insert(out.end(), start, start + 16);
    const size_t sizeAt = out.size();
    put32le(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    put16le(out, dwgCrc16(0xC0C1, out.data() + sizeAt, out.size() - sizeAt));
    out.insert(out.end(), end, end + 16);
}

std::vector<uint8_t> assembleDwgR2000File(const DwgR2000Parts& parts) {
    constexpr uint32_t kLocators = 5;
    std::vector<uint8_t> file = {'A', 'C', '1', '0', '1', '5', 0, 0, 0, 0, 0, parts.maintenance, 1};
    put32le(file, 0);  // the preview's address
    file.push_back(0x17);
    file.push_back(0);
    put16le(file, parts.codepage);
    put32le(file, kLocators);
    const size_t locatorsAt = file.size();
    file.resize(locatorsAt + kLocators * kLocatorSize + 2, 0);
    file.insert(file.end(), sentinel::kFileHeaderEnd, sentinel::kFileHeaderEnd + 16);

    DwgLocator locators[kLocators];
    const auto place = [&](uint8_t number, const std::vector<uint8_t>& bytes) {
        locators[number] = {number, static_cast<uint32_t>(file.size()), static_cast<uint32_t>(bytes.size())};
        file.insert(file.end(), bytes.begin(), bytes.end());
    };
    set32le(file, 0x0D, static_cast<uint32_t>(file.size()));
    cadhost::dwg::appendPreviewBlock(file, parts.previewDib);
    place(0, parts.header);
    place(1, parts.classes);
    place(4, {0, 0, static_cast<uint8_t>(parts.measurement), 0});
    const size_t objectsAt = file.size();
    file.insert(file.end(), parts.objects.begin(), parts.objects.end());
    place(2, writeDwgObjectMap(parts.map, objectsAt));
    std::vector<uint8_t> freeSpace;
    put32le(freeSpace, 0);
    put32le(freeSpace, static_cast<uint32_t>(parts.map.size()));
    put32le(freeSpace, 0);
    put32le(freeSpace, 0);
    put32le(freeSpace, static_cast<uint32_t>(objectsAt));
    freeSpace.push_back(4);
    for (uint32_t v : {0x32u, 0u, 0x64u, 0u, 0x200u, 0u, 0xFFFFFFFFu, 0u}) put32le(freeSpace, v);
    place(3, freeSpace);

    // The second header: the locators again and the handles of the drawing's structure.
    const size_t secondAt = file.size();
    DwgBitWriter b(DwgVersion::R2000);
    b.BL(static_cast<int32_t>(secondAt));
    for (int i = 0; i < 6; ++i) b.RC(file[i]);
    for (int i = 0; i < 5; ++i) b.RC(0);
    b.RC(parts.maintenance);
    b.RC(1);
    b.BS(static_cast<int16_t>(kLocators));
    for (const DwgLocator& l : locators) {
        b.RC(l.number);
        b.BL(static_cast<int32_t>(l.address));
        b.BL(static_cast<int32_t>(l.size));
    }
    b.BS(static_cast<int16_t>(parts.secondHeaderHandles.size()));
    for (size_t i = 0; i < parts.secondHeaderHandles.size(); ++i) {
        uint8_t bytes[8];
        uint8_t n = 0;
        for (uint64_t v = parts.secondHeaderHandles[i]; v; v >>= 8) bytes[n++] = static_cast<uint8_t>(v);
        b.RC(n);
        b.RC(static_cast<uint8_t>(i));
        for (uint8_t k = n; k > 0; --k) b.RC(bytes[k - 1]);
    }
    std::vector<uint8_t> body;
    put32le(body, 0);
    body.insert(body.end(), b.bytes().begin(), b.bytes().end());
    set32le(body, 0, static_cast<uint32_t>(body.size() + 2 + 8));
    put16le(body, dwgCrc16(0xC0C1, body.data(), body.size()));
    body.resize(body.size() + 8, 0);
    file.insert(file.end(), sentinel::kSecondHeaderStart, sentinel::kSecondHeaderStart + 16);
    file.insert(file.end(), body.begin(), body.end());
    file.insert(file.end(), sentinel::kSecondHeaderEnd, sentinel::kSecondHeaderEnd + 16);

    for (uint32_t i = 0; i < kLocators; ++i) {
        uint8_t* p = file.data() + locatorsAt + i * kLocatorSize;
        p[0] = locators[i].number;
        for (int k = 0; k < 4; ++k) {
            p[1 + k] = static_cast<uint8_t>(locators[i].address >> (8 * k));
            p[5 + k] = static_cast<uint8_t>(locators[i].size >> (8 * k));
        }
    }
    const size_t crcAt = locatorsAt + kLocators * kLocatorSize;
    const uint16_t crc = dwgCrc16(0xC0C1, file.data(), crcAt);
    file[crcAt] = static_cast<uint8_t>(crc);
    file[crcAt + 1] = static_cast<uint8_t>(crc >> 8);
    return file;
}

}  // namespace cadhost::db::dwg
