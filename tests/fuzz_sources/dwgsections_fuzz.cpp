// libFuzzer target for the section parsers of .dwg files (R13 to R2004): the file header and
// its locators, the second header, the header variables, the classes and the object map.
//
// Input: a whole file (starting "AC10"), or byte 0 choosing a parser and a release (low two
// bits: R13, R14, R2000, R2004; the next two: header variables, classes, object map, file
// header), the rest the section's bytes. A good seed is each real drawing:
//   tests/fuzz_sources/build.sh dwgsections_fuzz
//   cp ../shared/data/dwg/*.dwg tests/fuzz_sources/seeds/dwgwritten/*.dwg out/fuzz/corpus/dwgsections
//   out/fuzz/dwgsections_fuzz -max_len=200000 -timeout=20 out/fuzz/corpus/dwgsections
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "db/dwg/dwgfilereader.h"

using namespace cadhost::db::dwg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (size >= 4 && std::memcmp(data, "AC10", 4) == 0) {
        DwgSections s;
        std::string section;
        if (!splitDwgR2000File({data, size}, s, section)) return 0;
        DwgHeaderVariables header;
        std::vector<DwgClass> classes;
        std::vector<DwgMapEntry> map;
        parseDwgHeaderVariables(s.header, s.version, header);
        parseDwgClasses(s.classes, s.version, classes);
        parseDwgObjectMap(s.handles, s.objects.size, map);
        return 0;
    }
    const auto version = static_cast<DwgVersion>(data[0] & 3);
    const DwgSpan rest{data + 1, size - 1};
    switch ((data[0] >> 2) & 3) {
    case 0: {
        DwgHeaderVariables header;
        parseDwgHeaderVariables(rest, version, header);
        break;
    }
    case 1: {
        std::vector<DwgClass> classes;
        parseDwgClasses(rest, version, classes);
        break;
    }
    case 2: {
        std::vector<DwgMapEntry> map;
        parseDwgObjectMap(rest, UINT32_MAX, map);
        break;
    }
    default: {
        DwgFileHeader header;
        if (parseDwgFileHeader(rest, header)) checkDwgSecondHeader(rest, header);
        break;
    }
    }
    return 0;
}
