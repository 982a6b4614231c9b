#include "db/dwg/dwgbitreader.h"
#include <cstring>

namespace cadhost::db::dwg {

void DwgBitReader::setBitPosition(size_t position) {
    if (position > m_bits) {
        m_failed = true;
        m_pos = m_bits;
        return;
    }
    m_pos = position;
}

void DwgBitReader::limit(size_t bitEnd) {
    if (bitEnd > m_bits) {
        m_failed = true;
        return;
    }
    m_bits = bitEnd;
    if (m_pos > m_bits) m_pos = m_bits;
}

bool DwgBitReader::B() {
    if (!have(1)) return false;
    const bool bit = (m_data[m_pos >> 3] >> (7 - (m_pos & 7))) & 1;
    ++m_pos;
    return bit;
}

uint8_t DwgBitReader::bits(unsigned count) {
    if (count > 8 || !have(count)) return 0;
    // Two bytes hold any run of up to 8 bits.
    const size_t byte = m_pos >> 3;
    const unsigned shift = m_pos & 7;
    unsigned window = static_cast<unsigned>(m_data[byte]) << 8;
    if (shift + count > 8) window |= m_data[byte + 1];
    m_pos += count;
    return static_cast<uint8_t>((window >> (16 - shift - count)) & ((1u << count) - 1));
}

uint8_t DwgBitReader::BB() { return bits(2); }
uint8_t DwgBitReader::RC() { return bits(8); }

bool DwgBitReader::bytes(void* out, size_t count) {
    if (count > SIZE_MAX / 8 || !have(count * 8)) return false;
    auto* dst = static_cast<uint8_t*>(out);
    if ((m_pos & 7) == 0) {
        std::memcpy(dst, m_data + (m_pos >> 3), count);
        m_pos += count * 8;
    } else {
        for (size_t i = 0; i < count; ++i) dst[i] = RC();
    }
    return true;
}

int16_t DwgBitReader::RS() {
    uint8_t b[2] = {};
    bytes(b, 2);
    return static_cast<int16_t>(b[0] | (b[1] << 8));
}

int32_t DwgBitReader::RL() {
    uint8_t b[4] = {};
    bytes(b, 4);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

double DwgBitReader::RD() {
    uint8_t b[8] = {};
    if (!bytes(b, 8)) return 0.0;
    uint64_t raw = 0;
    for (int i = 7; i >= 0; --i) raw = raw << 8 | b[i];
    double value;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

int16_t DwgBitReader::BS() {
    switch (BB()) {
    case 0: return RS();
    case 1: return RC();
    case 2: return 0;
    default: return 256;
    }
}

int32_t DwgBitReader::BL() {
    switch (BB()) {
    case 0: return RL();
    case 1: return RC();
    case 2: return 0;
    default: m_failed = true; return 0;
    }
}

double DwgBitReader::BD() {
    switch (BB()) {
    case 0: return RD();
    case 1: return 1.0;
    case 2: return 0.0;
    default: m_failed = true; return 0.0;
    }
}

double DwgBitReader::DD(double defaultValue) {
    const uint8_t code = BB();
    if (code == 0) return defaultValue;
    if (code == 3) return RD();
    uint8_t b[8];
    std::memcpy(b, &defaultValue, sizeof b);  // little-endian host
    if (code == 1) {
        bytes(b, 4);
    } else {
        bytes(b + 4, 2);
        bytes(b, 4);
    }
    double value;
    std::memcpy(&value, b, sizeof value);
    return m_failed ? 0.0 : value;
}

uint64_t DwgBitReader::MCU() {
    uint64_t value = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
        const uint8_t byte = RC();
        if (m_failed) return 0;
        value |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return value;
    }
    m_failed = true;  // longer than any 64-bit number
    return 0;
}

int64_t DwgBitReader::MC() {
    uint64_t value = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
        const uint8_t byte = RC();
        if (m_failed) return 0;
        if (!(byte & 0x80)) {
            // The last byte's 0x40 is the sign.
            value |= uint64_t(byte & 0x3F) << shift;
            const auto magnitude = static_cast<int64_t>(value & 0x7FFFFFFFFFFFFFFFull);
            return (byte & 0x40) ? -magnitude : magnitude;
        }
        value |= uint64_t(byte & 0x7F) << shift;
    }
    m_failed = true;
    return 0;
}

uint64_t DwgBitReader::MS() {
    uint64_t value = 0;
    for (unsigned shift = 0; shift < 64; shift += 15) {
        const auto word = static_cast<uint16_t>(RS());
        if (m_failed) return 0;
        value |= uint64_t(word & 0x7FFF) << shift;
        if (!(word & 0x8000)) return value;
    }
    m_failed = true;
    return 0;
}

DwgHandleRef DwgBitReader::H() {
    DwgHandleRef ref;
    const uint8_t head = RC();
    ref.code = head >> 4;
    const unsigned counter = head & 0x0F;
    if (counter > 8) {
        m_failed = true;
        return {};
    }
    for (unsigned i = 0; i < counter; ++i) ref.value = ref.value << 8 | RC();
    return m_failed ? DwgHandleRef{} : ref;
}

std::string DwgBitReader::TV() {
    const int length = static_cast<uint16_t>(BS());
    if (m_failed || static_cast<size_t>(length) * 8 > bitsLeft()) {
        m_failed = true;
        return {};
    }
    std::string text(static_cast<size_t>(length), '\0');
    bytes(text.data(), text.size());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

AcGeVector3d DwgBitReader::BE() {
    if (atLeast(DwgVersion::R2000) && B()) return AcGeVector3d(0, 0, 1);
    const double x = BD(), y = BD(), z = BD();
    return AcGeVector3d(x, y, z);
}

double DwgBitReader::BT() {
    if (atLeast(DwgVersion::R2000) && B()) return 0.0;
    return BD();
}

AcGePoint2d DwgBitReader::RD2() {
    const double x = RD(), y = RD();
    return AcGePoint2d(x, y);
}

AcGePoint3d DwgBitReader::RD3() {
    const double x = RD(), y = RD(), z = RD();
    return AcGePoint3d(x, y, z);
}

AcGePoint2d DwgBitReader::BD2() {
    const double x = BD(), y = BD();
    return AcGePoint2d(x, y);
}

AcGePoint3d DwgBitReader::BD3() {
    const double x = BD(), y = BD(), z = BD();
    return AcGePoint3d(x, y, z);
}

AcGePoint2d DwgBitReader::DD2(const AcGePoint2d& defaultValue) {
    const double x = DD(defaultValue.x), y = DD(defaultValue.y);
    return AcGePoint2d(x, y);
}

DwgColor DwgBitReader::CMC() {
    DwgColor color;
    color.index = BS();
    if (atLeast(DwgVersion::R2004)) {
        color.rgb = static_cast<uint32_t>(BL());
        color.flags = RC();
        if (color.flags & 1) color.name = TV();
        if (color.flags & 2) color.book = TV();
    }
    return color;
}

DwgColor DwgBitReader::entityColor(bool* bookHandleFollows, uint32_t* transparency) {
    if (bookHandleFollows) *bookHandleFollows = false;
    if (transparency) *transparency = 0;
    if (!atLeast(DwgVersion::R2004)) {
        DwgColor color;
        color.index = BS();
        return color;
    }
    DwgColor color;
    const auto flags = static_cast<uint16_t>(BS());
    color.index = static_cast<int16_t>(flags & 0x1FF);
    if (flags & 0x8000) color.rgb = static_cast<uint32_t>(BL());
    if ((flags & 0x4000) && bookHandleFollows) *bookHandleFollows = true;
    if (flags & 0x2000) {
        const auto value = static_cast<uint32_t>(BL());
        if (transparency) *transparency = value;
    }
    return color;
}

bool DwgBitReader::sentinel(const uint8_t (&expected)[16]) {
    uint8_t got[16];
    if (!bytes(got, sizeof got)) return false;
    return std::memcmp(got, expected, sizeof got) == 0;
}

namespace {
struct Crc16Table {
    uint16_t entries[256];
    Crc16Table() {
        for (unsigned i = 0; i < 256; ++i) {
            uint16_t crc = static_cast<uint16_t>(i);
            for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
            entries[i] = crc;
        }
    }
};
}  // namespace

uint16_t dwgCrc16(uint16_t seed, const uint8_t* data, size_t size) {
    static const Crc16Table table;
    uint16_t crc = seed;
    for (size_t i = 0; i < size; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ table.entries[(crc ^ data[i]) & 0xFF]);
    return crc;
}

}  // namespace cadhost::db::dwg
