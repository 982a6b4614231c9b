#include "db/dwg/dwgbitwriter.h"
#include <cstring>

namespace cadhost::db::dwg {

void DwgBitWriter::B(bool value) {
    if ((m_bits & 7) == 0) m_bytes.push_back(0);
    if (value) m_bytes.back() |= static_cast<uint8_t>(0x80 >> (m_bits & 7));
    ++m_bits;
}

void DwgBitWriter::bits(uint8_t value, unsigned count) {
    if (count == 0) return;
    const unsigned v = count >= 8 ? value : value & ((1u << count) - 1);
    const unsigned used = m_bits & 7;
    if (used == 0) m_bytes.push_back(0);
    const unsigned room = 8 - used;
    if (count <= room) {
        m_bytes.back() |= static_cast<uint8_t>(v << (room - count));
    } else {
        m_bytes.back() |= static_cast<uint8_t>(v >> (count - room));
        m_bytes.push_back(static_cast<uint8_t>(v << (8 - (count - room))));
    }
    m_bits += count;
}

void DwgBitWriter::BB(uint8_t value) { bits(value, 2); }

void DwgBitWriter::RC(uint8_t value) {
    if ((m_bits & 7) == 0) {
        m_bytes.push_back(value);
        m_bits += 8;
        return;
    }
    bits(value, 8);
}

void DwgBitWriter::bytes(const void* data, size_t count) {
    const auto* p = static_cast<const uint8_t*>(data);
    if ((m_bits & 7) == 0) {
        m_bytes.insert(m_bytes.end(), p, p + count);
        m_bits += count * 8;
        return;
    }
    for (size_t i = 0; i < count; ++i) bits(p[i], 8);
}

void DwgBitWriter::alignToByte() { m_bits = m_bytes.size() * 8; }

void DwgBitWriter::RS(int16_t value) {
    const auto v = static_cast<uint16_t>(value);
    RC(static_cast<uint8_t>(v));
    RC(static_cast<uint8_t>(v >> 8));
}

void DwgBitWriter::RL(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) RC(static_cast<uint8_t>(v >> (8 * i)));
}

void DwgBitWriter::RD(double value) {
    uint64_t raw;
    std::memcpy(&raw, &value, sizeof raw);
    for (int i = 0; i < 8; ++i) RC(static_cast<uint8_t>(raw >> (8 * i)));
}

void DwgBitWriter::BS(int16_t value) {
    if (value == 0) {
        BB(2);
    } else if (value == 256) {
        BB(3);
    } else if (value > 0 && value < 256) {
        BB(1);
        RC(static_cast<uint8_t>(value));
    } else {
        BB(0);
        RS(value);
    }
}

void DwgBitWriter::BL(int32_t value) {
    if (value == 0) {
        BB(2);
    } else if (value > 0 && value < 256) {
        BB(1);
        RC(static_cast<uint8_t>(value));
    } else {
        BB(0);
        RL(value);
    }
}

void DwgBitWriter::BD(double value) {
    uint64_t raw;
    std::memcpy(&raw, &value, sizeof raw);
    if (raw == 0) {
        BB(2);  // +0.0 only: -0.0 keeps its sign
    } else if (value == 1.0) {
        BB(1);
    } else {
        BB(0);
        RD(value);
    }
}

void DwgBitWriter::DD(double value, double defaultValue) {
    uint8_t v[8], d[8];
    std::memcpy(v, &value, sizeof v);
    std::memcpy(d, &defaultValue, sizeof d);
    if (std::memcmp(v, d, 8) == 0) {
        BB(0);
    } else if (std::memcmp(v + 4, d + 4, 4) == 0) {
        BB(1);
        bytes(v, 4);
    } else if (std::memcmp(v + 6, d + 6, 2) == 0) {
        BB(2);
        bytes(v + 4, 2);
        bytes(v, 4);
    } else {
        BB(3);
        RD(value);
    }
}

void DwgBitWriter::MCU(uint64_t value) {
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value) byte |= 0x80;
        RC(byte);
    } while (value);
}

void DwgBitWriter::MC(int64_t value) {
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // 7 bits a byte; the last byte holds 6 and the sign.
    while (magnitude >= 0x40) {
        RC(static_cast<uint8_t>(0x80 | (magnitude & 0x7F)));
        magnitude >>= 7;
    }
    RC(static_cast<uint8_t>(magnitude | (negative ? 0x40 : 0)));
}

void DwgBitWriter::MS(uint64_t value) {
    do {
        uint16_t word = value & 0x7FFF;
        value >>= 15;
        if (value) word |= 0x8000;
        RS(static_cast<int16_t>(word));
    } while (value);
}

void DwgBitWriter::H(const DwgHandleRef& ref) {
    unsigned counter = 0;
    for (uint64_t v = ref.value; v; v >>= 8) ++counter;
    RC(static_cast<uint8_t>((ref.code << 4) | counter));
    for (unsigned i = counter; i-- > 0;) RC(static_cast<uint8_t>(ref.value >> (8 * i)));
}

void DwgBitWriter::TV(const std::string& text) {
    const size_t n = text.size() > 0x7FFE ? 0x7FFE : text.size();
    if (n == 0) {
        BS(0);
        return;
    }
    BS(static_cast<int16_t>(n + 1));
    bytes(text.data(), n);
    RC(0);
}

void DwgBitWriter::BE(const AcGeVector3d& e) {
    if (atLeast(DwgVersion::R2000)) {
        const bool standard = e.x == 0.0 && e.y == 0.0 && e.z == 1.0;
        B(standard);
        if (standard) return;
    }
    BD(e.x);
    BD(e.y);
    BD(e.z);
}

void DwgBitWriter::BT(double thickness) {
    if (atLeast(DwgVersion::R2000)) {
        uint64_t raw;
        std::memcpy(&raw, &thickness, sizeof raw);
        B(raw == 0);
        if (raw == 0) return;
    }
    BD(thickness);
}

void DwgBitWriter::RD2(const AcGePoint2d& p) {
    RD(p.x);
    RD(p.y);
}

void DwgBitWriter::RD3(const AcGePoint3d& p) {
    RD(p.x);
    RD(p.y);
    RD(p.z);
}

void DwgBitWriter::BD2(const AcGePoint2d& p) {
    BD(p.x);
    BD(p.y);
}

void DwgBitWriter::BD3(const AcGePoint3d& p) {
    BD(p.x);
    BD(p.y);
    BD(p.z);
}

void DwgBitWriter::DD2(const AcGePoint2d& p, const AcGePoint2d& d) {
    DD(p.x, d.x);
    DD(p.y, d.y);
}

void DwgBitWriter::CMC(const DwgColor& color) {
    BS(color.index);
    if (atLeast(DwgVersion::R2004)) {
        BL(static_cast<int32_t>(color.rgb));
        const uint8_t flags = static_cast<uint8_t>((color.name.empty() ? 0 : 1) | (color.book.empty() ? 0 : 2));
        RC(flags);
        if (flags & 1) TV(color.name);
        if (flags & 2) TV(color.book);
    }
}

}  // namespace cadhost::db::dwg
