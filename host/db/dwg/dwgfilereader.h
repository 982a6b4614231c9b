#pragma once
// Reads a .dwg drawing of R13 to R2004 from its sections into a database: the header
// variables, the classes, the object map and every object record, made objects of their
// classes (or proxies that keep the record), then linked as the drawing has them: tables and
// their records, blocks and their entities, attributes and vertices with their sequence ends,
// the named objects dictionary and the header's references.
#include <cstdint>
#include <string>
#include "db/dwg/dwgsections.h"

namespace cadhost::db::dwg {

// The sections of a drawing; for R13-R2000 the objects are the whole file (the object map's
// offsets are file offsets), for R2004 the objects section.
struct DwgSections {
    DwgVersion version = DwgVersion::R2000;
    DwgSpan header, classes, handles, objects;
    // What the container's own header gives (-1 when it does not).
    int maintenance = -1, codepage = -1, measurement = -1;
};

// Splits an R13-R2000 file into its sections, checking the file header and the second header.
// False with the name of the damaged section.
CADHOST_API bool splitDwgR2000File(const DwgSpan& file, DwgSections& sections, std::string& section);

class CADHOST_API DwgFileReader {
public:
    // db is a new, empty database (AcDbDatabase(false, true)).
    explicit DwgFileReader(AcDbDatabase* db) : m_db(db) {}
    // False with the damaged section in section().
    bool read(const DwgSections& sections);
    const std::string& section() const { return m_section; }
    // Objects kept as proxies although the host has a class for them (their class could not
    // read the record).
    int demoted() const { return m_demoted; }
    int proxies() const { return m_proxies; }

private:
    AcDbDatabase* m_db;
    std::string m_section;
    int m_demoted = 0;
    int m_proxies = 0;
};

}  // namespace cadhost::db::dwg
