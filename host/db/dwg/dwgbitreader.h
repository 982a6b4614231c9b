#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "ge/vector.h"
#include "rx/export.h"

namespace cadhost::db::dwg {

// The releases whose .dwg layout differs in the bit stream.
enum class DwgVersion { R13, R14, R2000, R2004 };

// A handle reference of the format: its code (the kind of reference, or how the value is taken
// relative to the referring object's handle) and the value as written.
struct DwgHandleRef {
    uint8_t code = 0;
    uint64_t value = 0;
};

// A colour as the format files it: an index, and for R2004 and later an RGB value and names.
struct DwgColor {
    int16_t index = 0;
    uint32_t rgb = 0;        // the format's BL: 0xC2rrggbb for a true colour, 0 for none
    uint8_t flags = 0;       // 1: a colour name follows, 2: a book name follows
    std::string name, book;
};

// Reads the format's bit codes from a byte range, most significant bit first. A read past the
// end answers zero and leaves the reader failed for good (ok() false), so that a caller checks
// once after a group of reads; nothing is read outside the range.
class CADHOST_API DwgBitReader {
public:
    DwgBitReader() = default;
    DwgBitReader(const uint8_t* data, size_t size, DwgVersion version = DwgVersion::R2000)
        : m_data(data), m_bits(size > SIZE_MAX / 8 ? SIZE_MAX : size * 8), m_version(version) {}

    bool ok() const { return !m_failed; }
    void fail() { m_failed = true; }
    DwgVersion version() const { return m_version; }
    void setVersion(DwgVersion version) { m_version = version; }
    bool atLeast(DwgVersion version) const { return m_version >= version; }

    size_t bitPosition() const { return m_pos; }
    size_t bitSize() const { return m_bits; }
    size_t bitsLeft() const { return m_pos < m_bits ? m_bits - m_pos : 0; }
    // Moves to a bit position within the range (a position beyond it fails the reader).
    void setBitPosition(size_t position);
    // Ends the range at a bit position before its end (the object's data before its handles).
    void limit(size_t bitEnd);
    // Moves to the next byte boundary.
    void alignToByte() { setBitPosition((m_pos + 7) & ~size_t(7)); }
    const uint8_t* data() const { return m_data; }

    bool B();
    uint8_t BB();
    uint8_t bits(unsigned count);  // up to 8 bits
    int16_t BS();
    int32_t BL();
    double BD();
    // A double whose bytes patch a default value.
    double DD(double defaultValue);
    uint8_t RC();
    int16_t RS();
    int32_t RL();
    double RD();
    // Modular char: a signed number in 7-bit groups, lowest first.
    int64_t MC();
    // The same, unsigned (the handle offsets of the object map).
    uint64_t MCU();
    // Modular short: an unsigned number in 15-bit groups of little-endian shorts.
    uint64_t MS();
    DwgHandleRef H();
    // Text of R2004 and earlier: a BS length and that many bytes (a trailing NUL dropped).
    std::string TV();
    // Extrusion: R2000 and later a bit for the default (0,0,1), else three BD.
    AcGeVector3d BE();
    // Thickness: R2000 and later a bit for 0, else a BD.
    double BT();
    AcGePoint2d RD2();
    AcGePoint3d RD3();
    AcGePoint2d BD2();
    AcGePoint3d BD3();
    AcGePoint2d DD2(const AcGePoint2d& defaultValue);
    // Colour of tables and objects (CMC).
    DwgColor CMC();
    // Colour of an entity (R2004 and later: the flags of an encoded colour, an RGB value, a
    // transparency; the colour book's handle, when flagged, is in the handle stream).
    DwgColor entityColor(bool* bookHandleFollows = nullptr, uint32_t* transparency = nullptr);
    // Copies count bytes; false (and failed) when they are not there.
    bool bytes(void* out, size_t count);
    // Checks that the next 16 bytes are the sentinel.
    bool sentinel(const uint8_t (&expected)[16]);

private:
    bool have(size_t count) {
        if (m_failed || count > bitsLeft()) {
            m_failed = true;
            return false;
        }
        return true;
    }

    const uint8_t* m_data = nullptr;
    size_t m_bits = 0;
    size_t m_pos = 0;
    DwgVersion m_version = DwgVersion::R2000;
    bool m_failed = false;
};

// The format's 16-bit CRC (reflected, polynomial 0xA001) from a seed.
CADHOST_API uint16_t dwgCrc16(uint16_t seed, const uint8_t* data, size_t size);

}  // namespace cadhost::db::dwg
