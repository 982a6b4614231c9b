#pragma once
// The writing side of the section parsers of dwgsections.h: each makes the bytes of one section
// that its parser reads back, sentinels, sizes and CRCs included.
#include <cstdint>
#include <string>
#include <vector>
#include "db/dwg/dwgbitwriter.h"
#include "db/dwg/dwgsections.h"

namespace cadhost::db::dwg {

// The format's 5-bit lineweight index of a lineweight (the inverse of dwgLineWeight).
CADHOST_API unsigned dwgLineWeightIndex(int weight);

// Start sentinel, RL size, the body, the CRC (seed 0xC0C1, over the size and the body), end
// sentinel.
CADHOST_API void dwgFrameSection(const uint8_t (&start)[16], const uint8_t (&end)[16], const std::vector<uint8_t>& body,
                                 std::vector<uint8_t>& out);

// Every variable of the release in the format's order: the values named in vars, the others
// their defaults; handles by name (HANDSEED from vars.handseed).
CADHOST_API std::vector<uint8_t> writeDwgHeaderVariables(const DwgHeaderVariables& vars, DwgVersion version);

// The classes in the order given (numbers from 500 up).
CADHOST_API std::vector<uint8_t> writeDwgClasses(const std::vector<DwgClass>& classes, DwgVersion version);

// The object map of entries sorted by handle: sections of at most 2032 bytes of pairs, each with
// its CRC, and the empty section that ends the map. offsetBase is added to every offset.
CADHOST_API std::vector<uint8_t> writeDwgObjectMap(const std::vector<DwgMapEntry>& map, uint64_t offsetBase = 0);

// An R2000 (AC1015) file: the parts in the order file header, preview, header variables,
// classes, template, objects, object map, free space, second header. Record offsets of the map
// are from the start of objects; the preview block is that of appendPreviewBlock (dwglayout.h)
// for the packed DIB (none when empty).
struct DwgR2000Parts {
    uint8_t maintenance = 0;
    uint16_t codepage = 30;
    int measurement = 0;
    std::vector<uint8_t> header, classes, objects, previewDib;
    std::vector<DwgMapEntry> map;
    // Handles the second header repeats: HANDSEED and the tables and dictionaries.
    std::vector<uint64_t> secondHeaderHandles;
};
CADHOST_API std::vector<uint8_t> assembleDwgR2000File(const DwgR2000Parts& parts);

}  // namespace cadhost::db::dwg
