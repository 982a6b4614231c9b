#include "db/dwg/dwgfilefiler.h"
#include <cstdlib>
#include <cstring>
#include "db/core/database.h"

namespace cadhost::db::dwg {

void DwgFileFiler::beginObject(const uint8_t* bytes, size_t size, size_t dataStart, size_t handleStart, uint64_t handle) {
    m_status = Acad::eOk;
    m_ownFields = false;
    m_handle = handle;
    m_data = DwgBitReader(bytes, size, m_version);
    m_handles = DwgBitReader(bytes, size, m_version);
    if (handleStart < dataStart || handleStart > size * 8) {
        m_status = Acad::eFilerError;
        m_data.fail();
        m_handles.fail();
        return;
    }
    m_data.setBitPosition(dataStart);
    m_data.limit(handleStart);
    m_handles.setBitPosition(handleStart);
}

void DwgFileFiler::setHandleStart(size_t handleStart) {
    if (handleStart < m_data.bitPosition()) {
        m_status = Acad::eFilerError;
        return;
    }
    m_data.limit(handleStart);
    m_handles.setBitPosition(handleStart);
}

Acad::ErrorStatus DwgFileFiler::filerStatus() const {
    if (m_status != Acad::eOk) return m_status;
    return m_data.ok() && m_handles.ok() ? Acad::eOk : Acad::eEndOfFile;
}

uint64_t DwgFileFiler::resolve(const DwgHandleRef& ref) const {
    switch (ref.code) {
    case 0x6: return m_handle + 1;
    case 0x8: return m_handle - 1;
    case 0xA: return m_handle + ref.value;
    case 0xC: return m_handle - ref.value;
    default: return ref.value;
    }
}

Acad::ErrorStatus DwgFileFiler::readIdInto(AcDbObjectId& id) {
    id = AcDbObjectId::kNull;
    const DwgHandleRef ref = m_handles.H();
    if (Acad::ErrorStatus es = status(); es != Acad::eOk) return es;
    const uint64_t handle = resolve(ref);
    if (handle == 0) return Acad::eOk;
    if (!m_db) return m_status = Acad::eNoDatabase;
    if (Acad::ErrorStatus es = m_db->getAcDbObjectId(id, true, AcDbHandle(handle)); es != Acad::eOk) {
        id = AcDbObjectId::kNull;
        return m_status = es;
    }
    return Acad::eOk;
}

AcDbObjectId DwgFileFiler::readId() {
    AcDbObjectId id;
    readIdInto(id);
    return id;
}

Acad::ErrorStatus DwgFileFiler::readHardOwnershipId(AcDbHardOwnershipId* out) {
    AcDbObjectId id;
    const Acad::ErrorStatus es = readIdInto(id);
    if (out) *out = id;
    return es;
}

Acad::ErrorStatus DwgFileFiler::readSoftOwnershipId(AcDbSoftOwnershipId* out) {
    AcDbObjectId id;
    const Acad::ErrorStatus es = readIdInto(id);
    if (out) *out = id;
    return es;
}

Acad::ErrorStatus DwgFileFiler::readHardPointerId(AcDbHardPointerId* out) {
    AcDbObjectId id;
    const Acad::ErrorStatus es = readIdInto(id);
    if (out) *out = id;
    return es;
}

Acad::ErrorStatus DwgFileFiler::readSoftPointerId(AcDbSoftPointerId* out) {
    AcDbObjectId id;
    const Acad::ErrorStatus es = readIdInto(id);
    if (out) *out = id;
    return es;
}

Acad::ErrorStatus DwgFileFiler::readString(char** value) {
    if (!value) return refuse();
    const std::string text = m_data.TV();
    *value = static_cast<char*>(std::malloc(text.size() + 1));
    if (!*value) return m_status = Acad::eOutOfMemory;
    std::memcpy(*value, text.c_str(), text.size() + 1);
    return status();
}

Acad::ErrorStatus DwgFileFiler::readBytes(void* buffer, uint32_t length) {
    if (!buffer && length) return refuse();
    if (!m_data.bytes(buffer, length) && length) std::memset(buffer, 0, length);
    return status();
}

Acad::ErrorStatus DwgFileFiler::readBinaryChunk(void** buffer, uint32_t* length) {
    if (!buffer) return refuse();
    *buffer = nullptr;
    if (length) *length = 0;
    const auto n = static_cast<uint32_t>(m_data.BL());
    if (status() != Acad::eOk) return status();
    if (static_cast<uint64_t>(n) * 8 > m_data.bitsLeft()) {
        m_data.fail();
        return status();
    }
    void* copy = std::malloc(n ? n : 1);
    if (!copy) return m_status = Acad::eOutOfMemory;
    m_data.bytes(copy, n);
    *buffer = copy;
    if (length) *length = n;
    return status();
}

Acad::ErrorStatus DwgFileFiler::readAcDbHandle(AcDbHandle* value) {
    const DwgHandleRef ref = m_data.H();
    if (value) *value = AcDbHandle(ref.value);
    return status();
}

Acad::ErrorStatus DwgFileFiler::readInt8(Adesk::Int8* value) {
    const auto v = static_cast<Adesk::Int8>(m_data.RC());
    if (value) *value = v;
    return status();
}

Acad::ErrorStatus DwgFileFiler::readUInt8(Adesk::UInt8* value) {
    const Adesk::UInt8 v = m_data.RC();
    if (value) *value = v;
    return status();
}

Acad::ErrorStatus DwgFileFiler::readInt16(Adesk::Int16* value) {
    const Adesk::Int16 v = m_data.BS();
    if (value) *value = v;
    return status();
}

Acad::ErrorStatus DwgFileFiler::readUInt16(Adesk::UInt16* value) {
    const auto v = static_cast<Adesk::UInt16>(m_data.BS());
    if (value) *value = v;
    return status();
}

Acad::ErrorStatus DwgFileFiler::readInt32(Adesk::Int32* value) {
    const Adesk::Int32 v = m_data.BL();
    if (value) *value = v;
    return status();
}

Acad::ErrorStatus DwgFileFiler::readUInt32(Adesk::UInt32* value) {
    const auto v = static_cast<Adesk::UInt32>(m_data.BL());
    if (value) *value = v;
    return status();
}

Acad::ErrorStatus DwgFileFiler::readBoolean(Adesk::Boolean* value) {
    const bool v = m_data.B();
    if (value) *value = v ? Adesk::kTrue : Adesk::kFalse;
    return status();
}

Acad::ErrorStatus DwgFileFiler::readBool(bool* value) {
    const bool v = m_data.B();
    if (value) *value = v;
    return status();
}

Acad::ErrorStatus DwgFileFiler::readDouble(double* value) {
    const double v = m_data.BD();
    if (value) *value = v;
    return status();
}

Acad::ErrorStatus DwgFileFiler::readPoint2d(AcGePoint2d* value) {
    const AcGePoint2d v = m_data.RD2();
    if (value) *value = v;
    return status();
}

Acad::ErrorStatus DwgFileFiler::readPoint3d(AcGePoint3d* value) {
    const AcGePoint3d v = m_data.BD3();
    if (value) *value = v;
    return status();
}

Acad::ErrorStatus DwgFileFiler::readVector2d(AcGeVector2d* value) {
    const AcGePoint2d v = m_data.RD2();
    if (value) *value = AcGeVector2d(v.x, v.y);
    return status();
}

Acad::ErrorStatus DwgFileFiler::readVector3d(AcGeVector3d* value) {
    const AcGePoint3d v = m_data.BD3();
    if (value) *value = AcGeVector3d(v.x, v.y, v.z);
    return status();
}

Acad::ErrorStatus DwgFileFiler::seek(int64_t offset, int method) {
    int64_t base = 0;
    if (method == 1) base = static_cast<int64_t>(m_data.bitPosition());
    if (method == 2) base = static_cast<int64_t>(m_data.bitSize());
    const int64_t target = base + offset;
    if (target < 0 || static_cast<uint64_t>(target) > m_data.bitSize()) return m_status = Acad::eInvalidInput;
    m_data.setBitPosition(static_cast<size_t>(target));
    return status();
}

}  // namespace cadhost::db::dwg
