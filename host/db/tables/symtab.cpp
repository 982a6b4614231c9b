#include "db/tables/symtab.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include "db/core/database.h"
#include "db/core/entrylist.h"
#include "db/core/hostinternal.h"
#include "db/dwg/dwgfilefiler.h"
#include "db/dwg/dwgfileoutfiler.h"

ACRX_HOST_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject, "TABLE", ACRX_NO_CONS)

#define CADHOST_DEFINE_TABLE(TABLE, RECORD)                              \
    ACRX_HOST_DEFINE_MEMBERS(TABLE, AcDbSymbolTable, "TABLE", ACRX_HOST_CONS(TABLE)) \
    TABLE::TABLE() = default;                                            \
    TABLE::~TABLE() = default;                                           \
    AcRxClass* TABLE::recordClass() const { return RECORD::desc(); }

CADHOST_DEFINE_TABLE(AcDbBlockTable, AcDbBlockTableRecord)
CADHOST_DEFINE_TABLE(AcDbLayerTable, AcDbLayerTableRecord)
CADHOST_DEFINE_TABLE(AcDbLinetypeTable, AcDbLinetypeTableRecord)
CADHOST_DEFINE_TABLE(AcDbTextStyleTable, AcDbTextStyleTableRecord)
CADHOST_DEFINE_TABLE(AcDbViewTable, AcDbViewTableRecord)
CADHOST_DEFINE_TABLE(AcDbUCSTable, AcDbUCSTableRecord)
CADHOST_DEFINE_TABLE(AcDbViewportTable, AcDbViewportTableRecord)
CADHOST_DEFINE_TABLE(AcDbRegAppTable, AcDbRegAppTableRecord)
CADHOST_DEFINE_TABLE(AcDbDimStyleTable, AcDbDimStyleTableRecord)

using namespace cadhost::db;

namespace cadhost::db {
std::string symbolKey(const char* name) {
    std::string k = name ? name : "";
    for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return k;
}

// Not empty, at most 255 characters, no blanks at either end, no control characters and none of
// < > / \ " : ; ? , = `; '*' only in front (anonymous blocks, *Active), '|' for dependent names.
namespace {
constexpr char kNotInNames[] = "<>/\\\":;?,=`";
}  // namespace

bool isValidSymbolName(const char* name) {
    if (!name || !*name) return false;
    size_t n = std::strlen(name);
    if (n > 255 || name[0] == ' ' || name[n - 1] == ' ') return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 32 || c == 127 || std::strchr(kNotInNames, c)) return false;
        if (c == '*' && i != 0) return false;
    }
    return !(n == 1 && name[0] == '*');
}

std::string validSymbolName(std::string name) {
    for (char& c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127 || std::strchr(kNotInNames, c)) c = '_';
    }
    for (size_t i = 1; i < name.size(); ++i)
        if (name[i] == '*') name[i] = '_';
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    return name;
}
}  // namespace cadhost::db

AcDbSymbolTable::AcDbSymbolTable() = default;
AcDbSymbolTable::~AcDbSymbolTable() = default;

std::string AcDbSymbolTable::key(const std::string& name) { return symbolKey(name.c_str()); }

AcDbObjectId AcDbSymbolTable::internalLookup(const char* name, bool getErased) const {
    if (!name) return AcDbObjectId::kNull;
    if (!m_lastFound.isNull() && !m_lastFound.isErased() && std::strcmp(name, m_lastName.c_str()) == 0)
        return m_lastFound;
    // Names of the usual length are put in upper case on the stack: no string is made.
    char small[64];
    std::string large;
    std::string_view k;
    const size_t n = std::strlen(name);
    if (n < sizeof small) {
        for (size_t i = 0; i < n; ++i) small[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
        k = std::string_view(small, n);
    } else {
        large = key(name);
        k = large;
    }
    auto it = m_byName.find(k);
    if (it == m_byName.end()) return AcDbObjectId::kNull;
    if (!it->second.isErased()) {
        m_lastName = name;
        m_lastFound = it->second;
    }
    if (getErased || !it->second.isErased()) return it->second;
    // The name may have been taken again by a record added after this one was erased.
    for (const AcDbObjectId& id : m_order) {
        auto* r = peekAs<AcDbSymbolTableRecord>(id);
        if (r && !id.isErased() && key(r->name()) == k) return id;
    }
    return AcDbObjectId::kNull;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const char* name, AcDbObjectId& id, bool getErased) const {
    assertReadEnabled();
    id = internalLookup(name, getErased);
    return id.isNull() ? Acad::eKeyNotFound : Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const char* name, AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                         bool openErased) const {
    AcDbObjectId id;
    record = nullptr;
    Acad::ErrorStatus es = getAt(name, id, openErased);
    return es == Acad::eOk ? acdbOpenObject(record, id, mode, openErased) : es;
}

bool AcDbSymbolTable::has(const char* name) const {
    AcDbObjectId id;
    return getAt(name, id) == Acad::eOk;
}

bool AcDbSymbolTable::has(AcDbObjectId id) const {
    assertReadEnabled();
    for (const AcDbObjectId& r : m_order)
        if (r == id) return !id.isErased();
    return false;
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* record) {
    AcDbObjectId id;
    return add(id, record);
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* record) {
    id = AcDbObjectId::kNull;
    if (!record) return Acad::eNullObjectPointer;
    AcDbDatabase* db = database();
    if (!isDatabaseResident() || !db) return Acad::eNotInDatabase;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (record->isDatabaseResident()) return Acad::eAlreadyInDb;
    if (!record->isKindOf(recordClass())) return Acad::eWrongObjectType;
    const char* name = record->name();
    if (!isValidSymbolName(name)) return Acad::eInvalidSymbolTableName;
    if (!internalLookup(name).isNull()) return Acad::eDuplicateKey;
    assertWriteEnabled();
    record->internalSetOwner(objectId());
    Acad::ErrorStatus es = db->addAcDbObject(id, record);
    if (es != Acad::eOk) return es;
    internalAppend(id, name, true);
    return Acad::eOk;
}

void AcDbSymbolTable::internalAppend(AcDbObjectId id, const std::string& name, bool isNew) {
    if (id.isNull()) return;
    if (isNew || std::find(m_order.begin(), m_order.end(), id) == m_order.end()) {
        m_order.push_back(id);
        noteEntryAdded(this, m_order.size() - 1, id);
    }
    std::string k = key(name);
    auto it = m_byName.find(k);
    if (it == m_byName.end() || it->second.isErased() || !it->second.isValid()) setKey(k, id);
}

void AcDbSymbolTable::internalRename(const std::string& oldName, const std::string& newName, AcDbObjectId id) {
    const std::string oldKey = key(oldName);
    auto it = m_byName.find(oldKey);
    if (it != m_byName.end() && it->second == id) setKey(oldKey, AcDbObjectId::kNull);
    setKey(key(newName), id);
}

// Points the name key at a record (null: at none).
void AcDbSymbolTable::setKey(const std::string& k, AcDbObjectId id) {
    auto it = m_byName.find(k);
    const AcDbObjectId previous = it == m_byName.end() ? AcDbObjectId::kNull : it->second;
    if (previous == id) return;
    m_lastFound = AcDbObjectId::kNull;
    if (id.isNull()) m_byName.erase(it);
    else m_byName[k] = id;
    noteEntryKeyed(this, k, id, previous);
}

bool AcDbSymbolTable::internalSwapEntries(AcDbEntryList& entries) {
    m_order.swap(entries.ids);
    m_byName.swap(entries.byName);
    m_lastFound = AcDbObjectId::kNull;
    return true;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipDeleted) const {
    assertReadEnabled();
    iterator = new AcDbSymbolTableIterator(this, atBeginning, skipDeleted);
    return Acad::eOk;
}

int AcDbSymbolTable::numRecords(bool countErased) const {
    assertReadEnabled();
    int n = 0;
    for (const AcDbObjectId& id : m_order)
        if (countErased || !id.isErased()) ++n;
    return n;
}

// The record ids in order, each with its name (the records may be read after the table).
Acad::ErrorStatus AcDbSymbolTable::dwgOutFields(AcDbDwgFiler* filer) const {
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileOutFiler::cast(filer)) return dwgOutFileFields(*f);
    filer->writeInt32(static_cast<Adesk::Int32>(m_order.size()));
    for (const AcDbObjectId& id : m_order) {
        filer->writeHardOwnershipId(AcDbHardOwnershipId(id));
        auto* r = peekAs<AcDbSymbolTableRecord>(id);
        filer->writeString(r ? r->name() : "");
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTable::dwgInFields(AcDbDwgFiler* filer) {
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileFiler::cast(filer)) return dwgInFileFields(*f);
    Adesk::Int32 n = 0;
    filer->readInt32(&n);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (n < 0) {
        filer->setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    std::vector<AcDbObjectId> order;
    decltype(m_byName) byName;
    for (Adesk::Int32 i = 0; i < n && filer->filerStatus() == Acad::eOk; ++i) {
        AcDbHardOwnershipId id;
        char* name = nullptr;
        filer->readHardOwnershipId(&id);
        filer->readString(&name);
        if (!id.isNull()) {
            order.push_back(id);
            if (name && *name) byName.emplace(key(name), id);
        }
        std::free(name);
    }
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_order = std::move(order);
    m_byName = std::move(byName);
    m_lastFound = AcDbObjectId::kNull;
    return Acad::eOk;
}

// A drawing file's table (control object): the number of records and their handles; the block
// table's model and paper space, the linetype table's BYBLOCK and BYLAYER records come after
// them and are listed first; R2000 the dimension style table's further handles are passed
// over. The names are keyed as the records are read (internalAppend).
Acad::ErrorStatus AcDbSymbolTable::dwgInFileFields(cadhost::db::dwg::DwgFileFiler& f) {
    auto& in = f.data();
    const size_t n = static_cast<uint16_t>(in.BS());
    size_t extra = 0;
    const bool special = AcDbBlockTable::cast(this) || AcDbLinetypeTable::cast(this);
    if (AcDbDimStyleTable::cast(this) && in.atLeast(cadhost::db::dwg::DwgVersion::R2000)) extra = in.RC();
    if (f.filerStatus() != Acad::eOk) return f.filerStatus();
    // Each handle takes a byte at least: counts beyond the handle stream are damage.
    if ((n + extra + (special ? 2 : 0)) * 8 > f.handles().bitsLeft()) {
        f.setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    std::vector<AcDbObjectId> entries, order;
    entries.reserve(n);
    for (size_t i = 0; i < n && f.filerStatus() == Acad::eOk; ++i) entries.push_back(f.readId());
    if (special) order = {f.readId(), f.readId()};
    for (size_t i = 0; i < extra && f.filerStatus() == Acad::eOk; ++i) f.readId();
    if (f.filerStatus() != Acad::eOk) return f.filerStatus();
    order.insert(order.end(), entries.begin(), entries.end());
    std::vector<AcDbObjectId> unique;
    unique.reserve(order.size());
    for (const AcDbObjectId& id : order)
        if (!id.isNull() && std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
    m_order = std::move(unique);
    m_byName.clear();
    return Acad::eOk;
}

// Its writing side: the block table's model and paper space and the linetype table's BYBLOCK and
// BYLAYER follow the other records.
Acad::ErrorStatus AcDbSymbolTable::dwgOutFileFields(cadhost::db::dwg::DwgFileOutFiler& f) const {
    AcDbDatabase* db = f.database();
    std::vector<AcDbObjectId> special;
    if (db && AcDbBlockTable::cast(this)) special = {db->modelSpaceId(), db->paperSpaceId()};
    if (db && AcDbLinetypeTable::cast(this)) special = {db->byBlockLinetype(), db->byLayerLinetype()};
    std::vector<AcDbObjectId> entries;
    for (const AcDbObjectId& id : m_order)
        if (!id.isErased() && std::find(special.begin(), special.end(), id) == special.end()) entries.push_back(id);
    f.data().BS(static_cast<int16_t>(entries.size()));
    if (AcDbDimStyleTable::cast(this) && f.data().atLeast(cadhost::db::dwg::DwgVersion::R2000)) f.data().RC(0);
    for (const AcDbObjectId& id : entries) f.writeId(id, 2);
    for (const AcDbObjectId& id : special) f.writeId(id, 3);
    return f.filerStatus();
}

// Iteration over the table's records in the order they were added.
AcDbSymbolTableIterator::AcDbSymbolTableIterator(const AcDbSymbolTable* table, bool atBeginning, bool skipDeleted)
    : m_table(table) {
    start(atBeginning, skipDeleted);
}

void AcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) {
    long n = m_table ? static_cast<long>(m_table->recordIds().size()) : 0;
    m_pos = atBeginning ? 0 : n - 1;
    skip(atBeginning, skipDeleted);
}

bool AcDbSymbolTableIterator::done() const {
    return !m_table || m_pos < 0 || m_pos >= static_cast<long>(m_table->recordIds().size());
}

void AcDbSymbolTableIterator::step(bool forward, bool skipDeleted) {
    if (done()) return;
    m_pos += forward ? 1 : -1;
    skip(forward, skipDeleted);
}

void AcDbSymbolTableIterator::skip(bool forward, bool skipDeleted) {
    if (!skipDeleted) return;
    while (!done() && m_table->recordIds()[static_cast<size_t>(m_pos)].isErased()) m_pos += forward ? 1 : -1;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
    id = AcDbObjectId::kNull;
    if (done()) return Acad::eInvalidIndex;
    id = m_table->recordIds()[static_cast<size_t>(m_pos)];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                                     bool openErased) const {
    AcDbObjectId id;
    record = nullptr;
    Acad::ErrorStatus es = getRecordId(id);
    return es == Acad::eOk ? acdbOpenObject(record, id, mode, openErased) : es;
}

Acad::ErrorStatus AcDbSymbolTableIterator::seek(AcDbObjectId id) {
    if (!m_table) return Acad::eInvalidInput;
    const auto& ids = m_table->recordIds();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) {
            m_pos = static_cast<long>(i);
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}
