// libFuzzer target for the fields of the tables and their records as drawing files keep them.
//
// Input: byte 0 chooses the class (modulo the 18 table and record types) and byte 1 the release
// (low two bits) and whether the common object part is read first (bit 2); bytes 2-3 give where
// the handle stream begins (bits, little-endian, modulo the record's size); the rest is the
// record.
//
// Build: tests/fuzz_sources/build.sh dwgobjectfields_fuzz
#include <cstddef>
#include <cstdint>
#include <memory>
#include "../dwgfile/dwgrecords.h"

using namespace cadhost::db::dwg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static const int types[] = {48, 49, 50, 51, 52, 53, 56, 57, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69};
    const int type = types[data[0] % (sizeof types / sizeof types[0])];
    const auto version = static_cast<DwgVersion>(data[1] & 3);
    const bool common = data[1] & 4;
    const uint8_t* record = data + 4;
    const size_t length = size - 4;
    const size_t handleStart = length ? (size_t(data[2]) | size_t(data[3]) << 8) % (length * 8 + 1) : 0;
    AcDbDatabase db(false, true);
    std::unique_ptr<AcDbObject> object(dwgrecords::newObjectOfType(type));
    DwgFileFiler filer(&db, version);
    filer.beginObject(record, length, 0, handleStart, 0x100);
    if (common)
        filer.setCommonPartReader([](DwgFileFiler& f, AcDbObject*) {
            dwgrecords::readCommonObjectPart(f);
            return f.filerStatus();
        });
    object->dwgInFields(&filer);
    if (auto* table = AcDbSymbolTable::cast(object.get())) (void)table->recordIds().size();
    return 0;
}
