// A minimal locator of the object records of real drawing files (R2000: the section locators'
// object map; R2004: the AcDb:Handles and AcDb:AcDbObjects sections), and a reader that puts
// one record through a class's dwgInFields with the common object part read here.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "db/core/database.h"
#include "db/dwg/dwgbitreader.h"
#include "db/dwg/dwgfilefiler.h"
#include "db/dwg/dwgr2004file.h"
#include "db/tables/symtab.h"

namespace dwgrecords {

using namespace cadhost::db::dwg;

struct Record {
    uint64_t handle = 0;
    int type = 0;
    const uint8_t* bytes = nullptr;  // after the size
    size_t size = 0;
};

struct DrawingRecords {
    DwgVersion version = DwgVersion::R2000;
    std::vector<uint8_t> file, objects;  // objects: the R2004 object section
    std::vector<Record> records;          // in handle order
    std::string error;
};

// The handle -> offset pairs of an object map (sections of a big-endian size, pairs of
// modular numbers, a CRC; an empty section ends it).
inline bool readObjectMap(const uint8_t* map, size_t size, std::map<uint64_t, int64_t>& out) {
    size_t pos = 0;
    while (pos + 2 <= size) {
        const size_t section = size_t(map[pos]) << 8 | map[pos + 1];
        if (section <= 2) return true;
        if (pos + section + 2 > size) return false;
        DwgBitReader r(map + pos + 2, section - 2);
        uint64_t handle = 0;
        int64_t offset = 0;
        while (r.ok() && r.bitsLeft() >= 8) {
            handle += r.MCU();
            offset += r.MC();
            if (r.ok()) out[handle] = offset;
        }
        pos += section + 2;
    }
    return false;
}

inline bool locate(const std::string& path, DrawingRecords& out) {
    std::ifstream in(path, std::ios::binary);
    out.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::vector<uint8_t>& f = out.file;
    if (f.size() < 0x80) return false;
    std::map<uint64_t, int64_t> map;
    const uint8_t* base = nullptr;
    size_t baseSize = 0;
    if (std::memcmp(f.data(), "AC1015", 6) == 0) {
        out.version = DwgVersion::R2000;
        DwgBitReader r(f.data() + 0x15, f.size() - 0x15);
        const int32_t count = r.RL();
        for (int32_t i = 0; i < count && r.ok(); ++i) {
            const uint8_t number = r.RC();
            const uint32_t seek = static_cast<uint32_t>(r.RL()), size = static_cast<uint32_t>(r.RL());
            if (number == 2 && seek < f.size() && size <= f.size() - seek && !readObjectMap(f.data() + seek, size, map))
                return false;
        }
        base = f.data();
        baseSize = f.size();
    } else if (std::memcmp(f.data(), "AC1018", 6) == 0) {
        out.version = DwgVersion::R2004;
        DwgR2004File file;
        if (!readDwgR2004File(f.data(), f.size(), file, out.error)) return false;
        const DwgSection* handles = file.find("AcDb:Handles");
        const DwgSection* objects = file.find("AcDb:AcDbObjects");
        if (!handles || !objects || !readObjectMap(handles->data.data(), handles->data.size(), map)) return false;
        out.objects = objects->data;
        base = out.objects.data();
        baseSize = out.objects.size();
    } else {
        return false;
    }
    for (const auto& [handle, offset] : map) {
        if (offset < 0 || static_cast<uint64_t>(offset) >= baseSize) return false;
        DwgBitReader r(base + offset, baseSize - static_cast<size_t>(offset), out.version);
        const uint64_t size = r.MS();
        const size_t start = r.bitPosition() / 8;
        if (!r.ok() || size > baseSize - static_cast<size_t>(offset) - start) return false;
        Record rec;
        rec.handle = handle;
        rec.bytes = base + offset + start;
        rec.size = static_cast<size_t>(size);
        DwgBitReader t(rec.bytes, rec.size, out.version);
        rec.type = t.BS();
        out.records.push_back(rec);
    }
    return !map.empty();
}

// The common part of a non-entity object: reactors, R2004 the missing-dictionary bit; the
// owner, reactor and dictionary handles.
inline void readCommonObjectPart(DwgFileFiler& f) {
    const int32_t reactors = f.data().BL();
    const bool noDictionary = f.version() >= DwgVersion::R2004 && f.data().B();
    f.handles().H();
    for (int32_t i = 0; i < reactors && f.handles().ok(); ++i) f.handles().H();
    if (!noDictionary) f.handles().H();
}

// Starts the filer on a record (R2000 and R2004: the type, the bit size, the handle, the
// extended data) with the common part read by the hook.
inline bool beginRecord(DwgFileFiler& f, const Record& rec) {
    DwgBitReader r(rec.bytes, rec.size, f.version());
    r.BS();
    const uint32_t bitSize = static_cast<uint32_t>(r.RL());
    const DwgHandleRef own = r.H();
    for (int16_t n = r.BS(); n != 0 && r.ok(); n = r.BS()) {
        r.H();
        r.setBitPosition(r.bitPosition() + size_t(static_cast<uint16_t>(n)) * 8);
    }
    if (!r.ok() || bitSize > rec.size * 8) return false;
    f.beginObject(rec.bytes, rec.size, r.bitPosition(), bitSize, own.value);
    f.setCommonPartReader([](DwgFileFiler& filer, AcDbObject*) {
        readCommonObjectPart(filer);
        return filer.filerStatus();
    });
    return true;
}

// The class of a table or record type number (null for the others).
inline AcDbObject* newObjectOfType(int type) {
    switch (type) {
    case 48: return new AcDbBlockTable;
    case 49: return new AcDbBlockTableRecord;
    case 50: return new AcDbLayerTable;
    case 51: return new AcDbLayerTableRecord;
    case 52: return new AcDbTextStyleTable;
    case 53: return new AcDbTextStyleTableRecord;
    case 56: return new AcDbLinetypeTable;
    case 57: return new AcDbLinetypeTableRecord;
    case 60: return new AcDbViewTable;
    case 61: return new AcDbViewTableRecord;
    case 62: return new AcDbUCSTable;
    case 63: return new AcDbUCSTableRecord;
    case 64: return new AcDbViewportTable;
    case 65: return new AcDbViewportTableRecord;
    case 66: return new AcDbRegAppTable;
    case 67: return new AcDbRegAppTableRecord;
    case 68: return new AcDbDimStyleTable;
    case 69: return new AcDbDimStyleTableRecord;
    default: return nullptr;
    }
}

}  // namespace dwgrecords
