#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "db/dwg/dwgbitreader.h"

namespace cadhost::db::dwg {

// Writes the format's bit codes, most significant bit first, choosing the shortest encoding
// of each value; what it writes DwgBitReader reads back.
class CADHOST_API DwgBitWriter {
public:
    explicit DwgBitWriter(DwgVersion version = DwgVersion::R2000) : m_version(version) {}

    DwgVersion version() const { return m_version; }
    bool atLeast(DwgVersion version) const { return m_version >= version; }
    size_t bitPosition() const { return m_bits; }
    // The bytes written, the last one padded with zero bits.
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

    void B(bool value);
    void BB(uint8_t value);
    void bits(uint8_t value, unsigned count);
    void BS(int16_t value);
    void BL(int32_t value);
    void BD(double value);
    void DD(double value, double defaultValue);
    void RC(uint8_t value);
    void RS(int16_t value);
    void RL(int32_t value);
    void RD(double value);
    void MC(int64_t value);
    void MCU(uint64_t value);
    void MS(uint64_t value);
    // A reference with its code; the value in as few bytes as it needs.
    void H(const DwgHandleRef& ref);
    void TV(const std::string& text);
    void BE(const AcGeVector3d& extrusion);
    void BT(double thickness);
    void RD2(const AcGePoint2d& p);
    void RD3(const AcGePoint3d& p);
    void BD2(const AcGePoint2d& p);
    void BD3(const AcGePoint3d& p);
    void DD2(const AcGePoint2d& p, const AcGePoint2d& defaultValue);
    void CMC(const DwgColor& color);
    void bytes(const void* data, size_t count);
    void alignToByte();

private:
    std::vector<uint8_t> m_bytes;
    size_t m_bits = 0;
    DwgVersion m_version;
};

}  // namespace cadhost::db::dwg
