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
