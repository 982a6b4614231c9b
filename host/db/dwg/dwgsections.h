#pragma once
// The sections of a .dwg file of R13 to R2004 as byte ranges, and what their parsers make of
// them. Each parser reads one section's bytes (from the R13-R2000 file, or as the R2004
// container hands them over decompressed), checks everything the format lets it check
// (sentinels, sizes, CRCs) and answers false with the name of the section when a check fails or
// the bytes run out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "db/core/database.h"
#include "db/dwg/dwgbitreader.h"

namespace cadhost::db::dwg {

struct DwgSpan {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Names of the sections as the messages of damaged files give them.
namespace section {
constexpr const char kFileHeader[] = "file header";
constexpr const char kHeaderVariables[] = "header variables";
constexpr const char kClasses[] = "classes";
constexpr const char kObjectMap[] = "object map";
constexpr const char kSecondHeader[] = "second file header";
constexpr const char kObjects[] = "objects";
}  // namespace section

// The sentinels: after the file header, around the second file header, the header variables
// and the classes sections.
namespace sentinel {
constexpr uint8_t kFileHeaderEnd[16] = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                        0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
constexpr uint8_t kSecondHeaderStart[16] = {0xD4, 0x7B, 0x21, 0xCE, 0x28, 0x93, 0x9F, 0xBF,
                                            0x53, 0x24, 0x40, 0x09, 0x12, 0x3C, 0xAA, 0x01};
constexpr uint8_t kSecondHeaderEnd[16] = {0x2B, 0x84, 0xDE, 0x31, 0xD7, 0x6C, 0x60, 0x40,
                                          0xAC, 0xDB, 0xBF, 0xF6, 0xED, 0xC3, 0x55, 0xFE};
constexpr uint8_t kHeaderStart[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                      0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
constexpr uint8_t kHeaderEnd[16] = {0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56,
                                    0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0};
constexpr uint8_t kClassesStart[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                       0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
constexpr uint8_t kClassesEnd[16] = {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A,
                                     0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};
}  // namespace sentinel

// The version of a version string (AC1012 ... AC1018); false for any other.
CADHOST_API bool dwgVersionOf(const uint8_t* data, size_t size, DwgVersion& version);

// The file header of R13 to R2000 and its section locators.
struct DwgLocator {
    uint8_t number = 0;
    uint32_t address = 0, size = 0;
};
struct DwgFileHeader {
    DwgVersion version = DwgVersion::R2000;
    uint8_t maintenance = 0;
    uint32_t previewAddress = 0;
    uint16_t codepage = 0;
    std::vector<DwgLocator> locators;
    size_t end = 0;  // just past the end sentinel
    // The locator of a section number (0 header variables, 1 classes, 2 object map, 3 free
    // space, 4 template, 5 auxiliary header), null when the file has none.
    const DwgLocator* locator(uint8_t number) const {
        for (const DwgLocator& l : locators)
            if (l.number == number) return &l;
        return nullptr;
    }
    // The bytes a locator names, when they lie in the file.
    bool span(const DwgSpan& file, uint8_t number, DwgSpan& out) const;
};
CADHOST_API bool parseDwgFileHeader(const DwgSpan& file, DwgFileHeader& header);
// The second file header (R13-R2000) repeats the section locators after the object map: its
// sentinels, its own address, version, locators and CRC are checked against the first.
// A file without one passes.
CADHOST_API bool checkDwgSecondHeader(const DwgSpan& file, const DwgFileHeader& header);

// Header variables: values by their DXF names (without '$'), handles by name apart.
struct DwgHeaderVariables {
    std::vector<std::pair<std::string, AcDbHeaderValue>> values;
    std::vector<std::pair<std::string, uint64_t>> handles;
    uint64_t handseed = 0;
    uint64_t handle(const std::string& name) const {
        for (const auto& [n, h] : handles)
            if (n == name) return h;
        return 0;
    }
};
CADHOST_API bool parseDwgHeaderVariables(const DwgSpan& bytes, DwgVersion version, DwgHeaderVariables& out);

// A class of the classes section; numbers from 500 up are object types.
struct DwgClass {
    int number = 0;
    int proxyFlags = 0;
    std::string appName, cppName, dxfName;
    bool wasZombie = false;
    bool isEntity = false;  // item class id 0x1F2
};
CADHOST_API bool parseDwgClasses(const DwgSpan& bytes, DwgVersion version, std::vector<DwgClass>& classes);

// The object map: every handle with the offset of its record (from the start of the file for
// R13-R2000, of the objects section for R2004), in the order of the map.
struct DwgMapEntry {
    uint64_t handle = 0;
    uint64_t offset = 0;
};
// Each offset must lie below limit (the size of the bytes the records are in).
CADHOST_API bool parseDwgObjectMap(const DwgSpan& bytes, uint64_t limit, std::vector<DwgMapEntry>& map,
                                   size_t* end = nullptr);

// A section framed by sentinels: start sentinel, RL size, that many bytes, their CRC (seed
// 0xC0C1, over the size and the bytes), end sentinel. body receives the bytes after the size.
CADHOST_API bool dwgFramedSection(const DwgSpan& bytes, const uint8_t (&start)[16], const uint8_t (&end)[16],
                                  DwgSpan& body);

// The colour index of a CMC colour: R2004 keeps it in the RGB value's method byte (by layer, by
// block, an index in the low byte), a true colour answers its index (or by layer without one).
CADHOST_API int dwgColorIndex(const DwgColor& color);

// The lineweight of the format's 5-bit index (entities, header): hundredths of millimetres,
// -1 by layer, -2 by block, -3 default.
CADHOST_API int dwgLineWeight(unsigned index);

}  // namespace cadhost::db::dwg
