#pragma once
// One object record of a .dwg file (R13-R2004): its size, CRC, type, handle and extended data,
// and where its own data and handle streams begin.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "db/dwg/dwgsections.h"
#include "rx/ads.h"

namespace cadhost::db::dwg {

// The extended data of one application, as the record holds it.
struct DwgEed {
    uint64_t appHandle = 0;
    std::vector<uint8_t> bytes;
};

struct DwgObjectRecord {
    uint64_t handle = 0;
    int type = 0;
    const uint8_t* bytes = nullptr;  // the record after its size, up to its CRC
    size_t size = 0;
    size_t dataStart = 0;    // bit of the first field after the extended data
    size_t handleStart = 0;  // bit of the handle stream (R2000 and later; R13-R14 give it later)
    std::vector<DwgEed> eed;
    // The whole record as the file holds it: size, bytes and CRC.
    const uint8_t* raw = nullptr;
    size_t rawSize = 0;
};

// Reads the record at offset of bytes: the size and CRC checked, the type, the handle (which must
// be the one the object map gives) and the extended data read. False when any of it fails.
CADHOST_API bool readDwgObjectRecord(const DwgSpan& bytes, uint64_t offset, DwgVersion version,
                                     uint64_t mapHandle, DwgObjectRecord& record);

// The extended data as the result buffers of AcDbObject::setXData: for each application a 1001
// group with its name (appName answers it for a handle; an application without a name is left
// out), then its items. False when the items are damaged; xdata is null when none is left.
CADHOST_API bool dwgEedToXData(const std::vector<DwgEed>& eed,
                               const std::function<std::string(uint64_t)>& appName,
                               const std::function<std::string(uint64_t)>& layerName, resbuf*& xdata);

// A proxy keeps the record it was read from in its file data: this tag, the release (the
// DwgVersion as a byte), the length (a byte) and text of its class's C++ name, then the record
// as the file has it, so that it is written back to that release as it was. The proxy's own
// class name stays empty: a reader of this host's files that knows the class must not take
// these bytes for the class's own.
constexpr char kDwgRecordTag[8] = {'D', 'W', 'G', 'R', 'E', 'C', 'v', '1'};
struct DwgKeptRecord {
    DwgVersion version = DwgVersion::R2000;
    std::string className;
    std::vector<uint8_t> record;
};
CADHOST_API std::vector<uint8_t> dwgKeepRecord(const DwgKeptRecord& kept);
// False when the data is not a kept record.
CADHOST_API bool dwgKeptRecord(const std::vector<uint8_t>& data, DwgKeptRecord& kept);

}  // namespace cadhost::db::dwg
