#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include "db/core/database.h"
#include "db/core/entrylist.h"
#include "db/core/hostinternal.h"
#include "db/clone/referencefiler.h"
#include "db/dwg/dwgfilefiler.h"
#include "db/dwg/dwgfileoutfiler.h"

ACRX_HOST_DEFINE_MEMBERS(AcDbBlockTableRecord, AcDbSymbolTableRecord, "BLOCK_RECORD",
                         ACRX_HOST_CONS(AcDbBlockTableRecord))

using namespace cadhost::db;

AcDbBlockTableRecord::AcDbBlockTableRecord() = default;
AcDbBlockTableRecord::~AcDbBlockTableRecord() = default;

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity) {
    AcDbObjectId id;
    return appendAcDbEntity(id, entity);
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity) {
    id = AcDbObjectId::kNull;
    if (!entity) return Acad::eNullObjectPointer;
    AcDbDatabase* db = database();
    if (!isDatabaseResident() || !db) return Acad::eNotInDatabase;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (entity->isDatabaseResident()) return Acad::eAlreadyInDb;
    assertWriteEnabled();
    entity->internalBindToDatabase(db);
    entity->internalSetOwner(objectId());
    Acad::ErrorStatus es = db->addAcDbObject(id, entity);
    if (es != Acad::eOk) return es;
    internalAppendId(id);
    return Acad::eOk;
}

void AcDbBlockTableRecord::internalAppendId(AcDbObjectId id) {
    m_entities.push_back(id);
    noteEntryAdded(this, m_entities.size() - 1, id);
}

void AcDbBlockTableRecord::internalRemoveId(AcDbObjectId id) {
    for (size_t i = m_entities.size(); i-- > 0;) {
        if (m_entities[i] != id) continue;
        m_entities.erase(m_entities.begin() + static_cast<std::ptrdiff_t>(i));
        noteEntryRemoved(this, i, id);
    }
}

void AcDbBlockTableRecord::internalSetIds(std::vector<AcDbObjectId> ids) {
    if (ids == m_entities) return;
    noteEntriesReplaced(this, m_entities, ids);
    m_entities = std::move(ids);
}

bool AcDbBlockTableRecord::internalSwapEntries(AcDbEntryList& entries) {
    m_entities.swap(entries.ids);
    return true;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning,
                                                    bool skipDeleted) const {
    assertReadEnabled();
    iterator = new AcDbBlockTableRecordIterator(this, atBeginning, skipDeleted);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::setOrigin(const AcGePoint3d& origin) {
    assertWriteEnabled();
    m_origin = origin;
    return Acad::eOk;
}

bool AcDbBlockTableRecord::isLayout() const {
    std::string k = symbolKey(name());
    return k.rfind("*MODEL_SPACE", 0) == 0 || k.rfind("*PAPER_SPACE", 0) == 0;
}

bool AcDbBlockTableRecord::hasAttributeDefinitions() const {
    assertReadEnabled();
    AcRxClass* attdef = acrxFindClass("AcDbAttributeDefinition");
    if (!attdef) return false;
    for (const AcDbObjectId& id : m_entities) {
        AcRxClass* cls = id.objectClass();
        if (cls && !id.isErased() && cls->isDerivedFrom(attdef)) return true;
    }
    return false;
}

Acad::ErrorStatus AcDbBlockTableRecord::getPreviewIcon(AcArray<Adesk::UInt8>& icon) const {
    assertReadEnabled();
    icon = m_preview;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::setPreviewIcon(const AcArray<Adesk::UInt8>& icon) {
    if (icon.length() > 0x7fffffff / 2) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_preview = icon;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::setComments(const char* text) {
    assertWriteEnabled();
    m_comments = text ? text : "";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::setPathName(const char* path) {
    assertWriteEnabled();
    m_path = path ? path : "";
    return Acad::eOk;
}

namespace {
// Live block references of the database that refer to the block (hard pointer).
void directReferences(AcDbDatabase* db, AcDbObjectId block, std::vector<AcDbObjectId>& out) {
    AcRxClass* refClass = acrxFindClass("AcDbBlockReference");
    if (!db || !refClass) return;
    for (const AcDbObjectId& id : db->allIds()) {
        AcRxClass* cls = id.objectClass();
        if (!cls || id.isErased() || !cls->isDerivedFrom(refClass)) continue;
        ReferenceFiler filer(db);
        if (!collectReferences(id, filer)) continue;
        if (std::find(filer.hardPointers.begin(), filer.hardPointers.end(), block) != filer.hardPointers.end())
            out.push_back(id);
    }
}
}  // namespace

// With directOnly false, references to the blocks that hold references to this one count too.
Acad::ErrorStatus AcDbBlockTableRecord::getBlockReferenceIds(AcDbObjectIdArray& ids, bool directOnly) const {
    assertReadEnabled();
    AcDbDatabase* db = database();
    if (!db || !isDatabaseResident()) return Acad::eNotInDatabase;
    std::vector<AcDbObjectId> pending{objectId()};
    std::set<AcDbObjectId> visited{objectId()};
    while (!pending.empty()) {
        AcDbObjectId block = pending.back();
        pending.pop_back();
        std::vector<AcDbObjectId> refs;
        directReferences(db, block, refs);
        for (const AcDbObjectId& ref : refs) {
            if (!ids.contains(ref)) ids.append(ref);
            if (directOnly) continue;
            AcDbObjectId owner;
            if (AcDbObject* r = peek(ref)) owner = r->ownerId();
            auto* ownerBlock = peekAs<AcDbBlockTableRecord>(owner);
            if (ownerBlock && !ownerBlock->isLayout() && visited.insert(owner).second) pending.push_back(owner);
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileOutFiler::cast(filer)) return dwgOutFileFields(*f);
    filer->writePoint3d(m_origin);
    filer->writeString(m_comments.c_str());
    filer->writeString(m_path.c_str());
    filer->writeBinaryChunk(m_preview.asArrayPtr(), static_cast<uint32_t>(m_preview.length()));
    filer->writeHardOwnershipId(AcDbHardOwnershipId(m_beginBlock));
    filer->writeHardOwnershipId(AcDbHardOwnershipId(m_endBlock));
    filer->writeInt32(static_cast<Adesk::Int32>(m_entities.size()));
    for (const AcDbObjectId& id : m_entities) filer->writeHardOwnershipId(AcDbHardOwnershipId(id));
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockTableRecord::dwgInFields(AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileFiler::cast(filer)) return dwgInFileFields(*f);
    AcGePoint3d origin;
    char* comments = nullptr;
    char* path = nullptr;
    void* preview = nullptr;
    uint32_t previewLength = 0;
    AcDbHardOwnershipId begin, end;
    Adesk::Int32 n = 0;
    filer->readPoint3d(&origin);
    filer->readString(&comments);
    filer->readString(&path);
    filer->readBinaryChunk(&preview, &previewLength);
    filer->readHardOwnershipId(&begin);
    filer->readHardOwnershipId(&end);
    filer->readInt32(&n);
    if (filer->filerStatus() == Acad::eOk && n < 0) filer->setFilerStatus(Acad::eFilerError);
    std::vector<AcDbObjectId> entities;
    for (Adesk::Int32 i = 0; i < n && filer->filerStatus() == Acad::eOk; ++i) {
        AcDbHardOwnershipId id;
        filer->readHardOwnershipId(&id);
        if (!id.isNull()) entities.push_back(id);
    }
    if (filer->filerStatus() == Acad::eOk) {
        m_origin = origin;
        m_comments = comments ? comments : "";
        m_path = path ? path : "";
        m_preview.removeAll();
        for (uint32_t i = 0; preview && i < previewLength; ++i) m_preview.append(static_cast<Adesk::UInt8*>(preview)[i]);
        m_beginBlock = begin;
        m_endBlock = end;
        m_entities = std::move(entities);
    }
    std::free(comments);
    std::free(path);
    std::free(preview);
    return filer->filerStatus();
}

// A drawing file: the flags (anonymous, attribute definitions, xref, overlaid; R2000 loaded;
// R2004 the number of owned entities), the base point, the xref path; R2000 the inserts'
// count, the description and the preview. Handles: the BLOCK entity, R13-R2000 the first and
// last entity (none for an xref), R2004 the owned entities, the ENDBLK entity; R2000 the
// inserts and the layout. R13-R2000 keep the first and last entity as the entity list, for the
// file's reader to fill in from the chain between them.
// Its writing side. R13-R2000 name the first and last entity, the entity chain the others.
Acad::ErrorStatus AcDbBlockTableRecord::dwgOutFileFields(cadhost::db::dwg::DwgFileOutFiler& f) const {
    using cadhost::db::dwg::DwgVersion;
    auto& out = f.data();
    const int bits = flags();
    std::vector<AcDbObjectId> entities;
    for (const AcDbObjectId& id : m_entities)
        if (!id.isNull() && !id.isErased()) entities.push_back(id);
    const bool xref = isFromExternalReference(), overlaid = bits & 8;
    out.B(isAnonymous());
    out.B(hasAttributeDefinitions());
    out.B(xref);
    out.B(overlaid);
    if (out.atLeast(DwgVersion::R2000)) out.B(bits & 32);
    if (out.atLeast(DwgVersion::R2004)) out.BL(static_cast<int32_t>(entities.size()));
    out.BD3(m_origin);
    out.TV(m_path);
    if (out.atLeast(DwgVersion::R2000)) {
        out.RC(0);  // no inserts listed
        out.TV(m_comments);
        out.BL(static_cast<int32_t>(m_preview.length()));
        out.bytes(m_preview.asArrayPtr(), static_cast<size_t>(m_preview.length()));
    }
    // The BLOCK and ENDBLK entities: those the file's writer makes, else those read.
    const auto ends = f.blockEnds(f.objectHandle());
    const auto writeEnd = [&f](uint64_t given, const AcDbObjectId& kept) {
        if (given) f.handles().H({3, given});
        else f.writeId(kept, 3);
    };
    writeEnd(ends.first, m_beginBlock);
    if (!out.atLeast(DwgVersion::R2004)) {
        if (!xref && !overlaid) {
            f.writeId(entities.empty() ? AcDbObjectId::kNull : entities.front(), 4);
            f.writeId(entities.empty() ? AcDbObjectId::kNull : entities.back(), 4);
        }
    } else {
        for (const AcDbObjectId& id : entities) f.writeId(id, 3);
    }
    writeEnd(ends.second, m_endBlock);
    if (out.atLeast(DwgVersion::R2000)) f.handles().H({5, 0});  // the layout
    return f.filerStatus();
}

Acad::ErrorStatus AcDbBlockTableRecord::dwgInFileFields(cadhost::db::dwg::DwgFileFiler& f) {
    using cadhost::db::dwg::DwgVersion;
    auto& in = f.data();
    // Anonymity, attribute definitions and xrefs are told from the block itself, as DXF
    // reading leaves them.
    int bits = flags() & (16 | 64);
    in.B();
    in.B();
    const bool xref = in.B(), overlaid = in.B();
    if (overlaid) bits |= 8;
    if (in.atLeast(DwgVersion::R2000) && in.B()) bits |= 32;
    int64_t owned = 0;
    if (in.atLeast(DwgVersion::R2004)) owned = static_cast<uint32_t>(in.BL());
    const AcGePoint3d origin = in.BD3();
    std::string path = in.TV();
    size_t inserts = 0;
    std::string comments;
    AcArray<Adesk::UInt8> preview;
    if (in.atLeast(DwgVersion::R2000)) {
        while (in.ok() && in.RC() != 0) ++inserts;
        comments = in.TV();
        const auto size = static_cast<uint32_t>(in.BL());
        if (in.ok() && static_cast<uint64_t>(size) * 8 > in.bitsLeft()) in.fail();
        if (in.ok() && size > 0) {
            preview.setLogicalLength(static_cast<int>(size));
            in.bytes(preview.asArrayPtr(), size);
        }
    }
    if (f.filerStatus() != Acad::eOk) return f.filerStatus();
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) {
        f.setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    // Each handle takes a byte at least: counts beyond the handle stream are damage.
    if (static_cast<uint64_t>(owned) * 8 > f.handles().bitsLeft() || inserts * 8 > f.handles().bitsLeft()) {
        f.setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    const AcDbObjectId begin = f.readId();
    std::vector<AcDbObjectId> entities;
    if (!in.atLeast(DwgVersion::R2004)) {
        if (!xref && !overlaid) {
            const AcDbObjectId first = f.readId(), last = f.readId();
            if (!first.isNull()) entities.push_back(first);
            if (!last.isNull() && last != first) entities.push_back(last);
        }
    } else {
        for (int64_t i = 0; i < owned && f.filerStatus() == Acad::eOk; ++i)
            if (const AcDbObjectId id = f.readId(); !id.isNull()) entities.push_back(id);
    }
    const AcDbObjectId end = f.readId();
    if (in.atLeast(DwgVersion::R2000)) {
        for (size_t i = 0; i < inserts && f.filerStatus() == Acad::eOk; ++i) f.readId();
        f.readId();  // the layout
    }
    if (f.filerStatus() != Acad::eOk) return f.filerStatus();
    setFlags(static_cast<Adesk::Int16>(bits));
    m_origin = origin;
    m_path = std::move(path);
    m_comments = std::move(comments);
    m_preview = preview;
    m_beginBlock = begin;
    m_endBlock = end;
    m_entities = std::move(entities);
    return Acad::eOk;
}

// Iteration over a block's entities in the order they were appended.
AcDbBlockTableRecordIterator::AcDbBlockTableRecordIterator(const AcDbBlockTableRecord* record, bool atBeginning,
                                                           bool skipDeleted)
    : m_record(record ? record->objectId() : AcDbObjectId::kNull), m_rec(record) {
    start(atBeginning, skipDeleted);
}

void AcDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted) {
    long n = m_rec ? static_cast<long>(m_rec->entityIds().size()) : 0;
    m_pos = atBeginning ? 0 : n - 1;
    skip(atBeginning, skipDeleted);
}

bool AcDbBlockTableRecordIterator::done() const {
    return !m_rec || m_pos < 0 || m_pos >= static_cast<long>(m_rec->entityIds().size());
}

void AcDbBlockTableRecordIterator::step(bool forward, bool skipDeleted) {
    if (done()) return;
    m_pos += forward ? 1 : -1;
    skip(forward, skipDeleted);
}

void AcDbBlockTableRecordIterator::skip(bool forward, bool skipDeleted) {
    if (!skipDeleted) return;
    while (!done() && m_rec->entityIds()[static_cast<size_t>(m_pos)].isErased()) m_pos += forward ? 1 : -1;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const {
    id = AcDbObjectId::kNull;
    if (done()) return Acad::eInvalidIndex;
    id = m_rec->entityIds()[static_cast<size_t>(m_pos)];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                                          bool openErased) const {
    entity = nullptr;
    AcDbObjectId id;
    Acad::ErrorStatus es = getEntityId(id);
    return es == Acad::eOk ? acdbOpenObject(entity, id, mode, openErased) : es;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::seek(AcDbObjectId id) {
    if (!m_rec) return Acad::eInvalidInput;
    const auto& ids = m_rec->entityIds();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) {
            m_pos = static_cast<long>(i);
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}
