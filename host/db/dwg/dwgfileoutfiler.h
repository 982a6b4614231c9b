#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include "db/core/filer.h"
#include "db/dwg/dwgbitwriter.h"

namespace cadhost::db::dwg {

// The writing side of DwgFileFiler: an object record's data stream and handle stream. The
// generic writes map to the same codes as the reader's generic reads (double BD, 16-bit BS,
// 32-bit BL, 8-bit RC, bool B, string TV, points 3BD / 2RD, chunks BL and bytes); every id goes
// to the handle stream as a reference of its kind (soft owner 2, hard owner 3, soft pointer 4,
// hard pointer 5). Native classes that file fields in the format's own codes write them through
// data() and handles().
//
// Only writing: the read calls answer eNotApplicable.
class CADHOST_API DwgFileOutFiler : public AcDbDwgFiler {
public:
    DwgFileOutFiler(AcDbDatabase* db, DwgVersion version) : m_db(db), m_version(version), m_data(version), m_handles(version) {}

    // The filer of a file being written, when this is one. Asking marks the object as written
    // in the format's own fields (see writesOwnFields).
    static DwgFileOutFiler* cast(AcDbDwgFiler* filer) {
        auto* f = filer && filer->filerType() == AcDb::kFileFiler ? dynamic_cast<DwgFileOutFiler*>(filer) : nullptr;
        if (f) f->m_ownFields = true;
        return f;
    }
    bool writesOwnFields() const { return m_ownFields; }

    // Starts an object: data stream and handle stream empty.
    void beginObject(uint64_t handle);
    DwgBitWriter& data() { return m_data; }
    DwgBitWriter& handles() { return m_handles; }
    DwgVersion version() const { return m_version; }
    uint64_t objectHandle() const { return m_handle; }

    // The handle of an id of the filer's database; 0 for a null id or one of another database.
    uint64_t handleOf(const AcDbObjectId& id) const;
    // Writes a reference to the handle stream.
    void writeId(const AcDbObjectId& id, uint8_t code);
    // The handles of the BLOCK and ENDBLK entities the file has for a block record, by the
    // record's handle; 0 where the file's writer gave none.
    void setBlockEnds(uint64_t record, uint64_t begin, uint64_t end) { m_blockEnds[record] = {begin, end}; }
    std::pair<uint64_t, uint64_t> blockEnds(uint64_t record) const {
        const auto found = m_blockEnds.find(record);
        return found == m_blockEnds.end() ? std::pair<uint64_t, uint64_t>() : found->second;
    }

    using CommonPartWriter = std::function<Acad::ErrorStatus(DwgFileOutFiler&, const AcDbObject*)>;
    void setCommonPartWriter(CommonPartWriter writer) { m_common = std::move(writer); }
    bool writeCommonPart(const AcDbObject* object) override {
        if (m_common) {
            const Acad::ErrorStatus es = m_common(*this, object);
            if (es != Acad::eOk && m_status == Acad::eOk) m_status = es;
        }
        return true;
    }

    Acad::ErrorStatus filerStatus() const override { return m_status; }
    AcDb::FilerType filerType() const override { return AcDb::kFileFiler; }
    void setFilerStatus(Acad::ErrorStatus status) override { m_status = status; }
    void resetFilerStatus() override { m_status = Acad::eOk; }
    AcDbDatabase* database() const override { return m_db; }

    Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) override { return idOut(id, 3); }
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) override { return idOut(id, 2); }
    Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) override { return idOut(id, 5); }
    Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) override { return idOut(id, 4); }
    Acad::ErrorStatus writeString(const char* value) override;
    Acad::ErrorStatus writeBytes(const void* buffer, uint32_t length) override;
    Acad::ErrorStatus writeBinaryChunk(const void* buffer, uint32_t length) override;
    Acad::ErrorStatus writeAcDbHandle(const AcDbHandle& value) override;
    Acad::ErrorStatus writeInt8(Adesk::Int8 value) override { return done((m_data.RC(uint8_t(value)), 0)); }
    Acad::ErrorStatus writeUInt8(Adesk::UInt8 value) override { return done((m_data.RC(value), 0)); }
    Acad::ErrorStatus writeInt16(Adesk::Int16 value) override { return done((m_data.BS(value), 0)); }
    Acad::ErrorStatus writeUInt16(Adesk::UInt16 value) override { return done((m_data.BS(int16_t(value)), 0)); }
    Acad::ErrorStatus writeInt32(Adesk::Int32 value) override { return done((m_data.BL(value), 0)); }
    Acad::ErrorStatus writeUInt32(Adesk::UInt32 value) override { return done((m_data.BL(int32_t(value)), 0)); }
    Acad::ErrorStatus writeBoolean(Adesk::Boolean value) override { return done((m_data.B(value != 0), 0)); }
    Acad::ErrorStatus writeBool(bool value) override { return done((m_data.B(value), 0)); }
    Acad::ErrorStatus writeDouble(double value) override { return done((m_data.BD(value), 0)); }
    Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) override { return done((m_data.RD2(value), 0)); }
    Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) override { return done((m_data.BD3(value), 0)); }
    Acad::ErrorStatus writeVector2d(const AcGeVector2d& v) override { return done((m_data.RD2(AcGePoint2d(v.x, v.y)), 0)); }
    Acad::ErrorStatus writeVector3d(const AcGeVector3d& v) override { return done((m_data.BD3(AcGePoint3d(v.x, v.y, v.z)), 0)); }

    Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId*) override { return refuse(); }
    Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId*) override { return refuse(); }
    Acad::ErrorStatus readHardPointerId(AcDbHardPointerId*) override { return refuse(); }
    Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId*) override { return refuse(); }
    Acad::ErrorStatus readString(char**) override { return refuse(); }
    Acad::ErrorStatus readBytes(void*, uint32_t) override { return refuse(); }
    Acad::ErrorStatus readBinaryChunk(void**, uint32_t*) override { return refuse(); }
    Acad::ErrorStatus readAcDbHandle(AcDbHandle*) override { return refuse(); }
    Acad::ErrorStatus readInt8(Adesk::Int8*) override { return refuse(); }
    Acad::ErrorStatus readUInt8(Adesk::UInt8*) override { return refuse(); }
    Acad::ErrorStatus readInt16(Adesk::Int16*) override { return refuse(); }
    Acad::ErrorStatus readUInt16(Adesk::UInt16*) override { return refuse(); }
    Acad::ErrorStatus readInt32(Adesk::Int32*) override { return refuse(); }
    Acad::ErrorStatus readUInt32(Adesk::UInt32*) override { return refuse(); }
    Acad::ErrorStatus readBoolean(Adesk::Boolean*) override { return refuse(); }
    Acad::ErrorStatus readBool(bool*) override { return refuse(); }
    Acad::ErrorStatus readDouble(double*) override { return refuse(); }
    Acad::ErrorStatus readPoint2d(AcGePoint2d*) override { return refuse(); }
    Acad::ErrorStatus readPoint3d(AcGePoint3d*) override { return refuse(); }
    Acad::ErrorStatus readVector2d(AcGeVector2d*) override { return refuse(); }
    Acad::ErrorStatus readVector3d(AcGeVector3d*) override { return refuse(); }

    // Writing goes forward only; positions are those of the data stream, in bits.
    Acad::ErrorStatus seek(int64_t, int) override { return refuse(); }
    int64_t tell() const override { return static_cast<int64_t>(m_data.bitPosition()); }

private:
    Acad::ErrorStatus refuse() { return m_status = Acad::eNotApplicable; }
    Acad::ErrorStatus done(int) const { return m_status; }
    Acad::ErrorStatus idOut(const AcDbObjectId& id, uint8_t code) {
        writeId(id, code);
        return m_status;
    }

    AcDbDatabase* m_db;
    DwgVersion m_version;
    DwgBitWriter m_data, m_handles;
    uint64_t m_handle = 0;
    std::unordered_map<uint64_t, std::pair<uint64_t, uint64_t>> m_blockEnds;
    CommonPartWriter m_common;
    Acad::ErrorStatus m_status = Acad::eOk;
    bool m_ownFields = false;
};

}  // namespace cadhost::db::dwg
