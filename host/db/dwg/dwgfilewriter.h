#pragma once
// Writes a database as a .dwg file of R2000 (AC1015) or R2004 (AC1018): header variables from
// the database's header (references by the records they name), the classes of the objects
// whose types are no fixed ones, every object record through the object's dwgOutFields with a
// DwgFileOutFiler (the common part by DwgCommonPartWriter), the object map, and the container
// of the release with the preview image. Proxies read from a .dwg file of the same release are
// written back as they were read; others are left out and named in warning().
// The same drawing gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>
#include "db/dwg/dwgbitwriter.h"
#include "rx/errorstatus.h"

class AcDbDatabase;

namespace cadhost::db::dwg {

class CADHOST_API DwgFileWriter {
public:
    DwgFileWriter(AcDbDatabase* db, DwgVersion version) : m_db(db), m_version(version) {}
    // The preview image (a packed DIB) the file carries; none when empty.
    void setPreview(std::vector<uint8_t> dib) { m_preview = std::move(dib); }
    Acad::ErrorStatus write(std::vector<uint8_t>& file);
    const std::string& error() const { return m_error; }
    // Objects the release cannot keep, by kind, when some were left out.
    const std::string& warning() const { return m_warning; }

private:
    AcDbDatabase* m_db;
    DwgVersion m_version;
    std::vector<uint8_t> m_preview;
    std::string m_error, m_warning;
};

}  // namespace cadhost::db::dwg
