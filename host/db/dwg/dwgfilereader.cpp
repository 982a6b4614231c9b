#include "db/dwg/dwgfilereader.h"
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include "db/core/hostinternal.h"
#include "db/core/proxyobject.h"
#include "db/dwg/dwgcommonpart.h"
#include "db/dwg/dwgfilefiler.h"
#include "db/dwg/dwgobjectrecord.h"
#include "db/dwg/dwgobjecttypes.h"
#include "db/entities/attribute.h"
#include "db/entities/blockref.h"
#include "db/entities/polyline2d.h"
#include "db/entities/proxyentity.h"
#include "db/entities/seqend.h"
#include "db/entities/vertex2d.h"
#include "rx/rxclass.h"
#include "rx/dictionary.h"

namespace cadhost::db::dwg {

namespace {

// What the reader keeps of each record until the objects are linked.
struct Item {
    uint64_t handle = 0;
    int type = 0;
    AcDbObject* object = nullptr;  // owned here until it joins the database
    DwgCommonData common;
    std::vector<DwgEed> eed;
    bool structural = false;  // BLOCK, ENDBLK: the block record stands for them
    std::string blockName;    // the whole name a BLOCK gives its block
    bool joined = false;
};

// The registered classes by DXF name (of classes sharing a name the one nearest the root).
std::map<std::string, AcRxClass*> classesByDxfName() {
    std::map<std::string, AcRxClass*> out;
    AcRxDictionaryIterator* it = acrxClassDictionary()->newIterator();
    for (; !it->done(); it->next()) {
        auto* cls = static_cast<AcRxClass*>(it->object());
        if (!cls || !*cls->dxfName()) continue;
        auto [pos, added] = out.emplace(cls->dxfName(), cls);
        if (!added && pos->second->isDerivedFrom(cls)) pos->second = cls;
    }
    delete it;
    return out;
}

class Assembler {
public:
    Assembler(AcDbDatabase* db, const DwgSections& s) : m_db(db), m_s(s), m_filer(db, s.version) {}
    ~Assembler() {
        for (Item& item : m_items)
            if (!item.joined) delete item.object;
    }
    bool run();
    std::string section;
    int demoted = 0, proxies = 0;

private:
    bool fail(const char* name) {
        section = name;
        return false;
    }
    bool readRecords();
    AcDbObject* make(const DwgObjectRecord& record, Item& item);
    AcDbObject* makeProxy(const DwgObjectRecord& record, Item& item, const std::string& dxfName,
                          const std::string& cppName, const std::string& appName, int proxyFlags, bool entity);
    bool readBlockName(const DwgObjectRecord& record, Item& item);
    void nameBlocks();
    void applyXData();
    bool join(Item& item);
    bool link();
    void linkChildren();
    void linkTables();
    void linkBlocks();
    void breakOwnerCycles();
    void setHeader();
    void clearMissingReferences();
    Item* find(uint64_t handle) {
        auto it = m_byHandle.find(handle);
        return it == m_byHandle.end() ? nullptr : &m_items[it->second];
    }
    AcDbObjectId idOf(uint64_t handle) {
        AcDbObjectId id;
        if (handle) m_db->getAcDbObjectId(id, false, AcDbHandle(handle));
        return id;
    }
    std::string recordName(uint64_t handle) {
        Item* item = find(handle);
        auto* record = item ? AcDbSymbolTableRecord::cast(item->object) : nullptr;
        return record ? std::string(record->name()) : std::string();
    }

    AcDbDatabase* m_db;
    const DwgSections& m_s;
    DwgFileFiler m_filer;
    DwgCommonPart m_common;
    DwgHeaderVariables m_header;
    std::vector<DwgClass> m_classes;
    std::unordered_map<int, size_t> m_classByNumber;
    std::vector<DwgMapEntry> m_map;
    std::vector<Item> m_items;
    std::unordered_map<uint64_t, size_t> m_byHandle;
    std::map<std::string, AcRxClass*> m_byDxfName;
};

bool Assembler::run() {
    if (!parseDwgHeaderVariables(m_s.header, m_s.version, m_header)) return fail(section::kHeaderVariables);
    if (!parseDwgClasses(m_s.classes, m_s.version, m_classes)) return fail(section::kClasses);
    for (size_t i = 0; i < m_classes.size(); ++i) m_classByNumber.emplace(m_classes[i].number, i);
    if (!parseDwgObjectMap(m_s.handles, m_s.objects.size, m_map)) return fail(section::kObjectMap);
    m_common.setStandardLinetypes(m_header.handle("*BYLAYER"), m_header.handle("*BYBLOCK"),
                                  m_header.handle("*CONTINUOUS"));
    m_filer.setCommonPartReader([this](DwgFileFiler& f, AcDbObject* o) { return m_common(f, o); });
    if (!readRecords()) return false;
    applyXData();
    return link();
}

bool Assembler::readRecords() {
    m_db->internalReserve(m_map.size());
    m_items.reserve(m_map.size());
    for (const DwgMapEntry& entry : m_map) {
        if (entry.handle == 0 || !m_byHandle.emplace(entry.handle, m_items.size()).second) return fail(section::kObjectMap);
        DwgObjectRecord record;
        if (!readDwgObjectRecord(m_s.objects, entry.offset, m_s.version, entry.handle, record))
            return fail(section::kObjects);
        Item item;
        item.handle = entry.handle;
        item.type = record.type;
        item.eed = std::move(record.eed);
        item.structural = record.type == kDwgBlock || record.type == kDwgEndBlock;
        if (!item.structural) {
            item.object = make(record, item);
            if (!item.object) return fail(section::kObjects);
        } else if (!readBlockName(record, item)) {
            return fail(section::kObjects);
        }
        m_items.push_back(std::move(item));
    }
    return true;
}

// Through the class of the type, read by its own fields; a record the class does not read to
// its end is kept whole in a proxy.
AcDbObject* Assembler::make(const DwgObjectRecord& record, Item& item) {
    std::string dxfName, cppName, appName;
    int proxyFlags = 0;
    bool entity = false;
    AcRxClass* cls = nullptr;
    if (record.type >= 500) {
        auto found = m_classByNumber.find(record.type);
        if (found == m_classByNumber.end()) return nullptr;
        const DwgClass* c = &m_classes[found->second];
        dxfName = c->dxfName;
        cppName = c->cppName;
        appName = c->appName;
        proxyFlags = c->proxyFlags;
        entity = c->isEntity;
        cls = cppName.empty() ? nullptr : acrxFindClass(cppName.c_str());
        if (!cls) {
            if (m_byDxfName.empty()) m_byDxfName = classesByDxfName();
            auto it = m_byDxfName.find(dxfName);
            if (it != m_byDxfName.end()) cls = it->second;
        }
    } else {
        DwgFixedType fixed;
        if (!dwgFixedType(record.type, fixed)) return nullptr;
        dxfName = fixed.dxfName;
        cppName = fixed.className;
        entity = fixed.entity;
        if (*fixed.className) cls = acrxFindClass(fixed.className);
    }
    const AcRxClass* base = entity ? AcDbEntity::desc() : AcDbObject::desc();
    if (cls && (!cls->isDerivedFrom(base) || (!entity && cls->isDerivedFrom(AcDbEntity::desc())) ||
                cls->isDerivedFrom(AcDbProxyEntity::desc()) || cls->isDerivedFrom(AcDbProxyObject::desc())))
        cls = nullptr;
    if (cls) {
        AcRxObject* made = cls->create();
        AcDbObject* obj = AcDbObject::cast(made);
        if (made && !obj) delete made;
        if (obj) {
            obj->internalSetDatabase(m_db);
            m_filer.beginObject(record.bytes, record.size, record.dataStart,
                                record.handleStart ? record.handleStart : record.size * 8, record.handle);
            m_common.reset();
            const Acad::ErrorStatus es = obj->dwgInFields(&m_filer);
            // Read to the end of its data, in the format's fields or with none of its own.
            // A class a module registered files its fields through the generic reads, as the
            // host's releases file them, so reading all of its data is reading it right.
            const bool moduleClass = std::strcmp(cls->appName(), "AutoCAD") != 0;
            const bool own = m_filer.readsOwnFields() || moduleClass ||
                             m_filer.data().bitPosition() == m_common.data().dataEnd;
            if (es == Acad::eOk && m_filer.filerStatus() == Acad::eOk && m_common.data().read && own &&
                m_filer.data().bitsLeft() == 0) {
                item.common = m_common.data();
                return obj;
            }
            delete obj;
            ++demoted;
        }
    }
    return makeProxy(record, item, dxfName, cppName, appName, proxyFlags, entity);
}

AcDbObject* Assembler::makeProxy(const DwgObjectRecord& record, Item& item, const std::string& dxfName,
                                 const std::string& cppName, const std::string& appName, int proxyFlags,
                                 bool entity) {
    std::unique_ptr<AcDbObject> obj;
    if (entity) obj = std::make_unique<AcDbProxyEntity>();
    else obj = std::make_unique<AcDbProxyObject>();
    obj->internalSetDatabase(m_db);
    m_filer.beginObject(record.bytes, record.size, record.dataStart,
                        record.handleStart ? record.handleStart : record.size * 8, record.handle);
    if (m_common(m_filer, obj.get()) != Acad::eOk || m_filer.filerStatus() != Acad::eOk) return nullptr;
    item.common = m_common.data();
    std::vector<uint8_t> kept =
        dwgKeepRecord({m_s.version, cppName, std::vector<uint8_t>(record.raw, record.raw + record.rawSize)});
    if (auto* p = AcDbProxyEntity::cast(obj.get())) {
        p->setOriginalNames("", dxfName.c_str(), appName.c_str());
        p->setProxyFlags(proxyFlags);
        p->dwgData() = std::move(kept);
    } else if (auto* q = AcDbProxyObject::cast(obj.get())) {
        q->setOriginalNames("", dxfName.c_str(), appName.c_str());
        q->setProxyFlags(proxyFlags);
        q->dwgData() = std::move(kept);
    }
    ++proxies;
    return obj.release();
}

// A BLOCK entity: its common part (the owner is its block record) and the block's name.
bool Assembler::readBlockName(const DwgObjectRecord& record, Item& item) {
    AcDbProxyEntity scratch;
    scratch.internalSetDatabase(m_db);
    m_filer.beginObject(record.bytes, record.size, record.dataStart,
                        record.handleStart ? record.handleStart : record.size * 8, record.handle);
    if (m_common(m_filer, &scratch) != Acad::eOk) return false;
    item.common = m_common.data();
    if (record.type == kDwgBlock) item.blockName = m_filer.data().TV();
    return m_filer.filerStatus() == Acad::eOk;
}

// Block records of numbered blocks (*D3, *Paper_Space0) keep only the name's stem; their BLOCK
// entity has it whole.
void Assembler::nameBlocks() {
    for (const Item& item : m_items) {
        Item* owner = item.blockName.empty() ? nullptr : find(item.common.owner);
        auto* record = owner ? AcDbBlockTableRecord::cast(owner->object) : nullptr;
        if (!record || !item.common.read) continue;
        const std::string name = record->name();
        if (name == item.blockName || item.blockName.compare(0, name.size(), name) != 0) continue;
        AcDbBlockTableRecord* open = nullptr;
        if (acdbOpenObject(open, record->objectId(), AcDb::kForWrite) != Acad::eOk) continue;
        open->setName(item.blockName.c_str());
        open->close();
    }
}

void Assembler::applyXData() {
    const auto appName = [this](uint64_t h) {
        Item* item = find(h);
        return item && AcDbRegAppTableRecord::cast(item->object) ? recordName(h) : std::string();
    };
    const auto layerName = [this](uint64_t h) {
        Item* item = find(h);
        std::string name = item && AcDbLayerTableRecord::cast(item->object) ? recordName(h) : std::string();
        return name.empty() ? std::string("0") : name;
    };
    for (Item& item : m_items) {
        if (item.eed.empty() || !item.object) continue;
        resbuf* xdata = nullptr;
        if (dwgEedToXData(item.eed, appName, layerName, xdata) && xdata) item.object->setXData(xdata);
        acutRelRb(xdata);
        item.eed.clear();
    }
}

bool Assembler::join(Item& item) {
    AcDbObjectId id;
    if (m_db->getAcDbObjectId(id, true, AcDbHandle(item.handle)) != Acad::eOk || id.stub()->object)
        return fail(section::kObjects);
    item.object->internalSetId(id);
    AcDbObjectId added;
    if (m_db->addAcDbObject(added, item.object) != Acad::eOk) {
        item.object->internalSetId(AcDbObjectId::kNull);
        return fail(section::kObjects);
    }
    item.joined = true;
    item.object->close();
    return true;
}

// Attributes and vertices join through the reference or polyline that owns them.
bool isChildOf(const Item& child, const Item* owner) {
    if (!owner || !owner->object || child.common.entityMode != 0) return false;
    if (AcDbAttribute::cast(child.object)) return AcDbBlockReference::cast(owner->object) != nullptr;
    if (AcDbVertex::cast(child.object) || AcDbSequenceEnd::cast(child.object))
        return AcDbBlockReference::cast(owner->object) || AcDb2dPolyline::cast(owner->object);
    return false;
}

bool Assembler::link() {
    for (Item& item : m_items)
        if (item.object && !join(item)) return false;
    nameBlocks();
    linkChildren();
    linkTables();
    linkBlocks();
    breakOwnerCycles();
    setHeader();
    clearMissingReferences();
    return true;
}

// The order of the members of a list (a block's entities, a reference's attributes, a
// polyline's vertices): the order the owner lists when it lists them all (R2004), else that of
// the entity links (R13-R2000: an entity without links is followed by the next handle), from the
// first the owner names or the first no member leads to; members the links miss follow by handle.
std::vector<AcDbObjectId> ordered(std::vector<Item*> members, const std::vector<AcDbObjectId>& listed) {
    std::sort(members.begin(), members.end(), [](const Item* a, const Item* b) { return a->handle < b->handle; });
    std::unordered_map<uint64_t, Item*> byHandle;
    for (Item* e : members) byHandle.emplace(e->handle, e);
    std::vector<AcDbObjectId> ids;
    std::unordered_map<uint64_t, bool> seen;
    for (const AcDbObjectId& id : listed)
        if (byHandle.count(id.handle().value()) && !seen[id.handle().value()]) {
            seen[id.handle().value()] = true;
            ids.push_back(id);
        }
    if (ids.size() == members.size()) return ids;
    ids.clear();
    seen.clear();
    const auto next = [](const Item* e) { return e->common.noLinks ? e->handle + 1 : e->common.next; };
    std::unordered_map<uint64_t, bool> led;
    for (Item* e : members) led[next(e)] = true;
    Item* first = nullptr;
    if (!listed.empty() && byHandle.count(listed.front().handle().value())) first = byHandle[listed.front().handle().value()];
    for (size_t i = 0; !first && i < members.size(); ++i)
        if (!led.count(members[i]->handle)) first = members[i];
    for (Item* e = first; e && !seen[e->handle];) {
        seen[e->handle] = true;
        ids.push_back(e->object->objectId());
        auto it = byHandle.find(next(e));
        e = it == byHandle.end() ? nullptr : it->second;
    }
    for (Item* e : members)
        if (!seen[e->handle]) ids.push_back(e->object->objectId());
    return ids;
}

// Attributes, vertices and sequence ends go to the reference or polyline that owns them; the
// owner's class may have named only the first and the last (R13-R2000).
void Assembler::linkChildren() {
    std::map<uint64_t, std::vector<Item*>> byOwner;
    for (Item& item : m_items)
        if (item.object && isChildOf(item, find(item.common.owner))) byOwner[item.common.owner].push_back(&item);
    for (auto& [ownerHandle, children] : byOwner) {
        AcDbObject* open = nullptr;
        if (acdbOpenObject(open, find(ownerHandle)->object->objectId(), AcDb::kForWrite) != Acad::eOk) continue;
        auto* polyline = AcDb2dPolyline::cast(open);
        auto* reference = AcDbBlockReference::cast(open);
        std::vector<Item*> members;
        AcDbObjectId sequenceEnd;
        for (Item* child : children) {
            if (AcDbSequenceEnd::cast(child->object)) sequenceEnd = child->object->objectId();
            else if (polyline ? AcDb2dVertex::cast(child->object) != nullptr : AcDbAttribute::cast(child->object) != nullptr)
                members.push_back(child);
        }
        if (polyline) {
            polyline->internalSetVertexIds(ordered(members, polyline->internalVertexIds()));
            if (!sequenceEnd.isNull()) polyline->internalSetSequenceEnd(sequenceEnd);
        } else if (reference) {
            reference->internalSetAttributeIds(ordered(members, reference->internalAttributeIds()));
            if (!sequenceEnd.isNull()) reference->internalSetSequenceEnd(sequenceEnd);
        }
        open->close();
    }
}

// The table of each control object, and each record in the table that owns it.
void Assembler::linkTables() {
    AcRxClass* const tables[9] = {AcDbBlockTable::desc(),    AcDbLayerTable::desc(),    AcDbLinetypeTable::desc(),
                                  AcDbTextStyleTable::desc(), AcDbViewTable::desc(),     AcDbUCSTable::desc(),
                                  AcDbViewportTable::desc(),  AcDbRegAppTable::desc(),   AcDbDimStyleTable::desc()};
    const char* const controls[9] = {"*BLOCK_CONTROL", "*LAYER_CONTROL", "*LTYPE_CONTROL",
                                     "*STYLE_CONTROL", "*VIEW_CONTROL",  "*UCS_CONTROL",
                                     "*VPORT_CONTROL", "*APPID_CONTROL", "*DIMSTYLE_CONTROL"};
    for (int t = 0; t < 9; ++t) {
        Item* control = find(m_header.handle(controls[t]));
        if (!control || !control->object || !control->object->isKindOf(tables[t])) continue;
        m_db->internalSetTableId(t, control->object->objectId());
    }
    for (Item& item : m_items) {
        auto* record = AcDbSymbolTableRecord::cast(item.object);
        Item* owner = record ? find(item.common.owner) : nullptr;
        auto* table = owner ? AcDbSymbolTable::cast(owner->object) : nullptr;
        if (!table || !record->isKindOf(table->recordClass())) continue;
        if (!cadhost::db::isValidSymbolName(record->name())) {
            // A record without a usable name (a text style of a shape file) cannot be looked up,
            // inserted or written to DXF: it is left out, as DXF reading leaves it out.
            AcDbSymbolTableRecord* open = nullptr;
            if (acdbOpenObject(open, record->objectId(), AcDb::kForWrite) == Acad::eOk) {
                open->erase();
                open->close();
            }
            continue;
        }
        AcDbSymbolTable* open = nullptr;
        if (acdbOpenObject(open, table->objectId(), AcDb::kForWrite) != Acad::eOk) continue;
        if (open->internalLookup(record->name()) != record->objectId())
            open->internalAppend(record->objectId(), record->name());
        open->close();
    }
}

// Entities of each block: model and paper space by the entity mode, others by their owner;
// in the order of the next-entity links where the file gives them all (R13-R2000), else in the
// order the block record lists them (R2004), else by handle.
void Assembler::linkBlocks() {
    const uint64_t model = m_header.handle("*MODEL_SPACE"), paper = m_header.handle("*PAPER_SPACE");
    std::map<uint64_t, std::vector<Item*>> byBlock;
    for (Item& item : m_items) {
        if (!item.object || !item.common.entity || !item.joined) continue;
        if (AcDbAttribute::cast(item.object) || AcDbVertex::cast(item.object) || AcDbSequenceEnd::cast(item.object))
            if (isChildOf(item, find(item.common.owner))) continue;
        uint64_t block = item.common.owner;
        if (item.common.entityMode == 1) block = paper;
        if (item.common.entityMode == 2) block = model;
        Item* owner = find(block);
        if (!owner || !owner->object) {
            item.object->internalSetOwner(AcDbObjectId::kNull);
            continue;
        }
        item.object->internalSetOwner(owner->object->objectId());
        if (!AcDbBlockTableRecord::cast(owner->object)) continue;  // part of an entity, or a block kept as a proxy
        byBlock[block].push_back(&item);
    }
    for (auto& [block, entities] : byBlock) {
        auto* listing = AcDbBlockTableRecord::cast(find(block)->object);
        std::vector<AcDbObjectId> ids = ordered(entities, listing ? listing->entityIds() : std::vector<AcDbObjectId>());
        AcDbBlockTableRecord* record = nullptr;
        if (acdbOpenObject(record, find(block)->object->objectId(), AcDb::kForWrite) != Acad::eOk) continue;
        record->internalSetIds(std::move(ids));
        record->close();
    }
}

// An owner chain that comes back to where it started is cut where it closes.
void Assembler::breakOwnerCycles() {
    std::vector<uint8_t> state(m_items.size(), 0);  // 0 not seen, 1 on the current walk, 2 done
    for (size_t start = 0; start < m_items.size(); ++start) {
        std::vector<size_t> walk;
        size_t at = start;
        while (state[at] == 0) {
            state[at] = 1;
            walk.push_back(at);
            AcDbObject* obj = m_items[at].object;
            AcDbObjectId owner = obj ? obj->ownerId() : AcDbObjectId::kNull;
            const AcDbStub* stub = owner.stub();
            auto next = stub ? m_byHandle.find(stub->handle.value()) : m_byHandle.end();
            if (next == m_byHandle.end()) break;
            if (state[next->second] == 1) {
                obj->internalSetOwner(AcDbObjectId::kNull);
                break;
            }
            at = next->second;
        }
        for (size_t i : walk) state[i] = 2;
    }
}

const char* codepageName(int number) {
    static const char* const kNames[] = {"ANSI_1250", "ANSI_1251", "ANSI_1252", "ANSI_1253", "ANSI_1254",
                                         "ANSI_1255", "ANSI_1256", "ANSI_1257", "ANSI_874",  "ANSI_932",
                                         "ANSI_936",  "ANSI_949",  "ANSI_950",  "ANSI_1361"};
    return number >= 28 && number < 28 + int(sizeof kNames / sizeof kNames[0]) ? kNames[number - 28] : nullptr;
}

void Assembler::setHeader() {
    static const char* const kVersions[] = {"AC1012", "AC1014", "AC1015", "AC1018"};
    m_db->setHeaderValue("ACADVER", std::string(kVersions[static_cast<int>(m_s.version)]));
    if (m_s.maintenance >= 0) m_db->setHeaderValue("ACADMAINTVER", m_s.maintenance);
    if (const char* cp = codepageName(m_s.codepage)) m_db->setHeaderValue("DWGCODEPAGE", std::string(cp));
    if (m_s.measurement == 0 || m_s.measurement == 1) m_db->setHeaderValue("MEASUREMENT", m_s.measurement);
    for (const auto& [name, value] : m_header.values) {
        m_db->setHeaderValue(name, value);
        // The file keeps creation and update times in universal time only.
        if (name == "TDCREATE" || name == "TDUPDATE") m_db->setHeaderValue("TDU" + name.substr(2), value);
    }
    // References to records are kept by the record's name, as DXF keeps them; one the drawing
    // does not name (a record whose name was not read, or another object) is left out.
    for (const auto& [name, handle] : m_header.handles) {
        if (name[0] == '*') continue;
        const std::string record = recordName(handle);
        if (!handle) m_db->setHeaderValue(name, std::string());
        else if (!record.empty()) m_db->setHeaderValue(name, record);
    }
    if (Item* dict = find(m_header.handle("*NAMED_OBJECTS")); dict && dict->object)
        m_db->internalSetNamedObjectsId(dict->object->objectId());
    if (m_header.handseed > 1) m_db->internalBumpHandseed(AcDbHandle(m_header.handseed - 1));
    m_db->internalBuildDefaults();
}

// References of the common parts to handles the file has no object for: the owner, reactors and
// extension dictionary are dropped; an entity's layer becomes layer 0 and its linetype ByLayer.
void Assembler::clearMissingReferences() {
    const auto missing = [](AcDbObjectId id) { return !id.isNull() && (!id.stub() || !id.stub()->object); };
    for (Item& item : m_items) {
        AcDbObject* obj = item.joined ? item.object : nullptr;
        if (!obj) continue;
        if (missing(obj->ownerId())) obj->internalSetOwner(AcDbObjectId::kNull);
        if (missing(obj->extensionDictionary())) obj->internalSetExtensionDictionary(AcDbObjectId::kNull);
        const AcDbObjectIdArray& reactors = obj->persistentReactors();
        if (std::any_of(reactors.begin(), reactors.end(), missing)) {
            AcDbObjectIdArray kept;
            for (const AcDbObjectId& id : reactors)
                if (!missing(id)) kept.append(id);
            obj->internalSetPersistentReactors(kept);
        }
        if (auto* entity = AcDbEntity::cast(obj)) {
            const AcDbObjectId layer = entity->internalLayerId(), linetype = entity->internalLinetypeId();
            if (missing(layer) || layer.isNull() || missing(linetype))
                entity->internalSetSymbolIds(missing(layer) || layer.isNull() ? m_db->layerZero() : layer,
                                             missing(linetype) ? m_db->byLayerLinetype() : linetype);
        }
    }
}

}  // namespace

bool DwgFileReader::read(const DwgSections& sections) {
    Assembler a(m_db, sections);
    const bool ok = a.run();
    m_section = a.section;
    m_demoted = a.demoted;
    m_proxies = a.proxies;
    return ok;
}

}  // namespace cadhost::db::dwg
