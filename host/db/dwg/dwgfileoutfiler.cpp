#include "db/dwg/dwgfileoutfiler.h"
#include <cstring>
#include "db/core/database.h"

namespace cadhost::db::dwg {

void DwgFileOutFiler::beginObject(uint64_t handle) {
    m_status = Acad::eOk;
    m_ownFields = false;
    m_handle = handle;
    m_data = DwgBitWriter(m_version);
    m_handles = DwgBitWriter(m_version);
}

uint64_t DwgFileOutFiler::handleOf(const AcDbObjectId& id) const {
    if (id.isNull() || id.database() != m_db) return 0;
    return id.handle().value();
}

void DwgFileOutFiler::writeId(const AcDbObjectId& id, uint8_t code) { m_handles.H({code, handleOf(id)}); }

Acad::ErrorStatus DwgFileOutFiler::writeString(const char* value) {
    m_data.TV(value ? value : "");
    return m_status;
}

Acad::ErrorStatus DwgFileOutFiler::writeBytes(const void* buffer, uint32_t length) {
    if (!buffer && length) return refuse();
    m_data.bytes(buffer, length);
    return m_status;
}

Acad::ErrorStatus DwgFileOutFiler::writeBinaryChunk(const void* buffer, uint32_t length) {
    if (!buffer && length) return refuse();
    m_data.BL(static_cast<int32_t>(length));
    m_data.bytes(buffer, length);
    return m_status;
}

Acad::ErrorStatus DwgFileOutFiler::writeAcDbHandle(const AcDbHandle& value) {
    m_data.H({0, value.value()});
    return m_status;
}

}  // namespace cadhost::db::dwg
