#pragma once
#include <cstdint>
#include <functional>
#include "db/core/filer.h"
#include "db/dwg/dwgbitreader.h"

namespace cadhost::db::dwg {

// The filer of an object record of a .dwg file: the object's data stream and its handle
// stream over the record's bytes. The generic reads map to the format's codes (double BD,
// 16-bit BS, 32-bit BL, 8-bit RC, bool B, string TV, points 3BD / 2RD, chunks BL and bytes);
// every id is the next handle reference of the handle stream, resolved against the object's
// own handle and made an id of the filer's database (forward references allowed). Native
// classes that file fields in the format's own codes take the readers through data() and
// handles(). A read past either stream sets the status to eEndOfFile.
//
// Only reading: the write calls answer eNotApplicable.
class CADHOST_API DwgFileFiler : public AcDbDwgFiler {
public:
    DwgFileFiler(AcDbDatabase* db, DwgVersion version) : m_db(db), m_version(version) {}

    // The filer of a file, when this is one; others (copy, undo, the host's own file layout)
    // answer null.
    // Asking marks the object as read in the format's own fields (see readsOwnFields).
    static DwgFileFiler* cast(AcDbDwgFiler* filer) {
        auto* f = filer && filer->filerType() == AcDb::kFileFiler ? dynamic_cast<DwgFileFiler*>(filer) : nullptr;
        if (f) f->m_ownFields = true;
        return f;
    }
    // Whether the object begun last asked for this filer by cast: a class that did reads its
    // fields in the format's layout; one that did not read them in another layout.
    bool readsOwnFields() const { return m_ownFields; }

    // Starts an object: its data bits run from dataStart to handleStart, its handle stream
    // from handleStart to the end of the record (bit offsets within bytes).
    void beginObject(const uint8_t* bytes, size_t size, size_t dataStart, size_t handleStart, uint64_t handle);
    // Where the handles begin, when the record says so only within its data (R13, R14).
    void setHandleStart(size_t handleStart);
    DwgBitReader& data() { return m_data; }
    DwgBitReader& handles() { return m_handles; }
    DwgVersion version() const { return m_version; }
    uint64_t objectHandle() const { return m_handle; }

    // The common part of a record (owner, reactors, extension dictionary; for an entity the
    // whole entity part), read by AcDbObject::dwgInFields and AcDbEntity::dwgInFields through
    // the reader the file's reader sets; without one nothing is read, so that a class's own
    // fields can be read alone.
    using CommonPartReader = std::function<Acad::ErrorStatus(DwgFileFiler&, AcDbObject*)>;
    void setCommonPartReader(CommonPartReader reader) { m_common = std::move(reader); }
    bool readCommonPart(AcDbObject* object) override {
        if (m_common) m_common(*this, object);
        return true;
    }

    // The handle a reference names, relative codes taken from the object's own handle.
    uint64_t resolve(const DwgHandleRef& ref) const;
    // Reads the next reference of the handle stream as an id (null for handle 0).
    AcDbObjectId readId();

    Acad::ErrorStatus filerStatus() const override;
    AcDb::FilerType filerType() const override { return AcDb::kFileFiler; }
    void setFilerStatus(Acad::ErrorStatus status) override { m_status = status; }
    void resetFilerStatus() override { m_status = Acad::eOk; }
    AcDbDatabase* database() const override { return m_db; }

    Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) override;
    Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) override;
    Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) override;
    Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) override;
    Acad::ErrorStatus readString(char** value) override;
    Acad::ErrorStatus readBytes(void* buffer, uint32_t length) override;
    Acad::ErrorStatus readBinaryChunk(void** buffer, uint32_t* length) override;
    Acad::ErrorStatus readAcDbHandle(AcDbHandle* value) override;
    Acad::ErrorStatus readInt8(Adesk::Int8* value) override;
    Acad::ErrorStatus readUInt8(Adesk::UInt8* value) override;
    Acad::ErrorStatus readInt16(Adesk::Int16* value) override;
    Acad::ErrorStatus readUInt16(Adesk::UInt16* value) override;
    Acad::ErrorStatus readInt32(Adesk::Int32* value) override;
    Acad::ErrorStatus readUInt32(Adesk::UInt32* value) override;
    Acad::ErrorStatus readBoolean(Adesk::Boolean* value) override;
    Acad::ErrorStatus readBool(bool* value) override;
    Acad::ErrorStatus readDouble(double* value) override;
    Acad::ErrorStatus readPoint2d(AcGePoint2d* value) override;
    Acad::ErrorStatus readPoint3d(AcGePoint3d* value) override;
    Acad::ErrorStatus readVector2d(AcGeVector2d* value) override;
    Acad::ErrorStatus readVector3d(AcGeVector3d* value) override;

    Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId&) override { return refuse(); }
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId&) override { return refuse(); }
    Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId&) override { return refuse(); }
    Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId&) override { return refuse(); }
    Acad::ErrorStatus writeString(const char*) override { return refuse(); }
    Acad::ErrorStatus writeBytes(const void*, uint32_t) override { return refuse(); }
    Acad::ErrorStatus writeBinaryChunk(const void*, uint32_t) override { return refuse(); }
    Acad::ErrorStatus writeAcDbHandle(const AcDbHandle&) override { return refuse(); }
    Acad::ErrorStatus writeInt8(Adesk::Int8) override { return refuse(); }
    Acad::ErrorStatus writeUInt8(Adesk::UInt8) override { return refuse(); }
    Acad::ErrorStatus writeInt16(Adesk::Int16) override { return refuse(); }
    Acad::ErrorStatus writeUInt16(Adesk::UInt16) override { return refuse(); }
    Acad::ErrorStatus writeInt32(Adesk::Int32) override { return refuse(); }
    Acad::ErrorStatus writeUInt32(Adesk::UInt32) override { return refuse(); }
    Acad::ErrorStatus writeBoolean(Adesk::Boolean) override { return refuse(); }
    Acad::ErrorStatus writeBool(bool) override { return refuse(); }
    Acad::ErrorStatus writeDouble(double) override { return refuse(); }
    Acad::ErrorStatus writePoint2d(const AcGePoint2d&) override { return refuse(); }
    Acad::ErrorStatus writePoint3d(const AcGePoint3d&) override { return refuse(); }
    Acad::ErrorStatus writeVector2d(const AcGeVector2d&) override { return refuse(); }
    Acad::ErrorStatus writeVector3d(const AcGeVector3d&) override { return refuse(); }

    // Positions are those of the data stream, in bits.
    Acad::ErrorStatus seek(int64_t offset, int method) override;
    int64_t tell() const override { return static_cast<int64_t>(m_data.bitPosition()); }

private:
    Acad::ErrorStatus refuse() { return m_status = Acad::eNotApplicable; }
    Acad::ErrorStatus status() { return filerStatus(); }
    Acad::ErrorStatus readIdInto(AcDbObjectId& id);

    AcDbDatabase* m_db;
    DwgVersion m_version;
    DwgBitReader m_data, m_handles;
    uint64_t m_handle = 0;
    CommonPartReader m_common;
    Acad::ErrorStatus m_status = Acad::eOk;
    bool m_ownFields = false;
};

}  // namespace cadhost::db::dwg
