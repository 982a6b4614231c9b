// libFuzzer target for the reader of R2004 drawing files (readDwgR2004File).
//
// Input: the whole file. The samples of ../shared/data/dwg (2004_*.dwg, example_2004.dwg) are
// the seeds (build.sh copies them into the corpus).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "db/dwg/dwgr2004file.h"

using namespace cadhost::db::dwg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DwgR2004File file;
    std::string error;
    const bool ok = readDwgR2004File(data, size, file, error);
    if (!ok) {
        if (error.empty() || !file.sections.empty()) std::abort();  // a failure answers why and nothing else
        return 0;
    }
    if (!error.empty()) std::abort();
    // Sections are no larger than the format's compression can make of the file.
    size_t total = 0;
    for (const DwgSection& s : file.sections) {
        total += s.data.size();
        if (file.find(s.name) == nullptr) std::abort();
    }
    if (total > 256 * size) std::abort();
    return 0;
}
