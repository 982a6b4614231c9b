#include "db/dwg/dwgfilewriter.h"
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include "db/core/database.h"
#include "db/core/proxyobject.h"
#include "db/dwg/dwgcommonpartwriter.h"
#include "db/dwg/dwgentityfields.h"
#include "db/dwg/dwglayout.h"
#include "db/dwg/dwgobjectrecord.h"
#include "db/dwg/dwgobjecttypes.h"
#include "db/dwg/dwgr2004file.h"
#include "db/dwg/dwgsectionwriters.h"
#include "db/entities/blockref.h"
#include "db/entities/polyline2d.h"
#include "db/entities/proxyentity.h"
#include "db/tables/symtab.h"
#include "gi/proxygraphicswriter.h"
#include "rx/ads.h"
#include "rx/rxclass.h"

namespace cadhost::db::dwg {

namespace {

// Appends the bits a writer holds.
void appendBits(DwgBitWriter& out, const DwgBitWriter& in) {
    const std::vector<uint8_t>& bytes = in.bytes();
    const size_t bits = in.bitPosition();
    out.bytes(bytes.data(), bits / 8);
    if (const size_t rest = bits % 8)
        out.bits(static_cast<uint8_t>(bytes[bits / 8] >> (8 - rest)), static_cast<unsigned>(rest));
}

void putBigEndian(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 7; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putLittleEndian(std::vector<uint8_t>& out, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putDouble(std::vector<uint8_t>& out, double d) {
    uint8_t b[8];
    std::memcpy(b, &d, 8);
    out.insert(out.end(), b, b + 8);
}

// A record's extended data as the record holds it: the inverse of dwgEedToXData.
std::vector<DwgEed> eedOf(const resbuf* xdata, const std::function<uint64_t(const char*)>& appHandle,
                          const std::function<uint64_t(const char*)>& layerHandle) {
    std::vector<DwgEed> out;
    for (const resbuf* rb = xdata; rb; rb = rb->rbnext) {
        const int type = rb->restype;
        if (type == 1001) {
            const uint64_t h = appHandle(rb->resval.rstring ? rb->resval.rstring : "");
            out.push_back({h, {}});
            continue;
        }
        if (out.empty() || out.back().appHandle == 0) continue;
        std::vector<uint8_t>& b = out.back().bytes;
        const char* text = rb->resval.rstring ? rb->resval.rstring : "";
        switch (type) {
        case 1000: {
            const size_t n = std::min<size_t>(std::strlen(text), 255);
            b.push_back(0);
            b.push_back(static_cast<uint8_t>(n));
            putLittleEndian(b, 30, 2);
            b.insert(b.end(), text, text + n);
            break;
        }
        case 1002:
            b.push_back(2);
            b.push_back(text[0] == '}' ? 1 : 0);
            break;
        case 1003:
            b.push_back(3);
            putBigEndian(b, layerHandle(text));
            break;
        case 1004: {
            const size_t n = std::min<size_t>(rb->resval.rbinary.clen > 0 ? size_t(rb->resval.rbinary.clen) : 0, 255);
            b.push_back(4);
            b.push_back(static_cast<uint8_t>(n));
            if (n) b.insert(b.end(), rb->resval.rbinary.buf, rb->resval.rbinary.buf + n);
            break;
        }
        case 1005:
            b.push_back(5);
            putBigEndian(b, AcDbHandle(text).value());
            break;
        case 1010: case 1011: case 1012: case 1013:
            b.push_back(static_cast<uint8_t>(type - 1000));
            for (int i = 0; i < 3; ++i) putDouble(b, rb->resval.rpoint[i]);
            break;
        case 1040: case 1041: case 1042:
            b.push_back(static_cast<uint8_t>(type - 1000));
            putDouble(b, rb->resval.rreal);
            break;
        case 1070:
            b.push_back(70);
            putLittleEndian(b, static_cast<uint16_t>(rb->resval.rint), 2);
            break;
        case 1071:
            b.push_back(71);
            putLittleEndian(b, static_cast<uint32_t>(rb->resval.rlong), 4);
            break;
        default: break;
        }
    }
    out.erase(std::remove_if(out.begin(), out.end(), [](const DwgEed& e) { return e.appHandle == 0 || e.bytes.empty() || e.bytes.size() > 0x7FFF; }),
              out.end());
    return out;
}

struct ClassEntry {
    std::string cppName, dxfName, appName;
    int proxyFlags = 0;
    bool entity = false;
};

class Writer {
public:
    Writer(AcDbDatabase* db, DwgVersion version) : m_db(db), m_version(version), m_filer(db, version), m_graphics(db) {}
    Acad::ErrorStatus run(const std::vector<uint8_t>& preview, std::vector<uint8_t>& file);
    std::string error;
    std::map<std::string, int> leftOut;

private:
    Acad::ErrorStatus fail(Acad::ErrorStatus es, const std::string& message) {
        error = message;
        return es;
    }
    uint64_t recordHandle(const AcDbObjectId& table, const std::string& name) const;
    std::vector<AcDbObjectId> blockRecords() const;
    void prepareLinks();
    void link(const std::vector<AcDbObjectId>& ids);
    DwgHeaderVariables headerVariables() const;
    int classNumber(const ClassEntry& entry);
    Acad::ErrorStatus writeObject(const AcDbObjectId& id);
    bool writeKept(const AcDbObject* obj, const std::vector<uint8_t>& data, const std::string& kind);
    void appendRecord(uint64_t handle, const DwgBitWriter& record);
    void finishRecord(uint64_t handle, int type);
    void prepareBlockEnds();
    Acad::ErrorStatus writeBlockEnds();

    AcDbDatabase* m_db;
    DwgVersion m_version;
    DwgFileOutFiler m_filer;
    DwgCommonPartWriter m_common;
    cadhost::gi::ProxyGraphicsWriter m_graphics;
    std::vector<DwgClass> m_classes;
    std::map<std::string, int> m_classByName;
    std::vector<uint8_t> m_objects;
    std::vector<DwgMapEntry> m_map;
    uint64_t m_nextHandle = 0;  // the first handle no object of the drawing has
    struct BlockEnds {
        AcDbObjectId record;
        std::string name;
        uint64_t begin = 0, end = 0;
    };
    std::vector<BlockEnds> m_blockEnds;
};

uint64_t Writer::recordHandle(const AcDbObjectId& tableId, const std::string& name) const {
    if (name.empty() || tableId.isNull()) return 0;
    AcDbSymbolTable* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return 0;
    const AcDbObjectId id = table->internalLookup(name.c_str());
    table->close();
    return id.isNull() ? 0 : id.handle().value();
}

std::vector<AcDbObjectId> Writer::blockRecords() const {
    std::vector<AcDbObjectId> records;
    AcDbBlockTable* blocks = nullptr;
    if (acdbOpenObject(blocks, m_db->blockTableId(), AcDb::kForRead) != Acad::eOk) return records;
    AcDbSymbolTableIterator* it = nullptr;
    blocks->newIterator(it);
    for (; it && !it->done(); it->step()) {
        AcDbObjectId id;
        if (it->getRecordId(id) == Acad::eOk) records.push_back(id);
    }
    delete it;
    blocks->close();
    return records;
}

void Writer::prepareLinks() {
    if (m_version >= DwgVersion::R2004) return;
    const std::vector<AcDbObjectId> records = blockRecords();
    for (const AcDbObjectId& id : records) {
        AcDbBlockTableRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) continue;
        const std::vector<AcDbObjectId> entities = liveEntities(record->entityIds());
        record->close();
        link(entities);
        // Attributes and vertices: the owner names the first and the last.
        for (const AcDbObjectId& e : entities) {
            AcDbEntity* entity = nullptr;
            if (acdbOpenObject(entity, e, AcDb::kForRead) != Acad::eOk) continue;
            if (const auto* reference = AcDbBlockReference::cast(entity)) link(liveEntities(reference->internalAttributeIds()));
            else if (const auto* polyline = AcDb2dPolyline::cast(entity)) link(polyline->internalVertexIds());
            entity->close();
        }
    }
}

void Writer::link(const std::vector<AcDbObjectId>& ids) {
    for (size_t i = 0; i < ids.size(); ++i)
        m_common.setLinks(ids[i].handle().value(), i ? ids[i - 1].handle().value() : 0,
                          i + 1 < ids.size() ? ids[i + 1].handle().value() : 0);
}

DwgHeaderVariables Writer::headerVariables() const {
    DwgHeaderVariables vars;
    for (const auto& [name, value] : m_db->headerValues()) vars.values.emplace_back(name, value);
    vars.handseed = std::max<uint64_t>(m_db->handseed().value(), m_nextHandle);
    const auto text = [this](const char* name) {
        const AcDbHeaderValue v = m_db->headerValue(name);
        const std::string* t = std::get_if<std::string>(&v);
        return t ? *t : std::string();
    };
    const struct {
        const char* name;
        AcDbObjectId table;
    } named[] = {{"CLAYER", m_db->layerTableId()},    {"TEXTSTYLE", m_db->textStyleTableId()},
                 {"CELTYPE", m_db->linetypeTableId()}, {"DIMSTYLE", m_db->dimStyleTableId()},
                 {"DIMTXSTY", m_db->textStyleTableId()}, {"UCSNAME", m_db->UCSTableId()},
                 {"PUCSNAME", m_db->UCSTableId()},    {"DIMLDRBLK", m_db->blockTableId()},
                 {"DIMBLK", m_db->blockTableId()},    {"DIMBLK1", m_db->blockTableId()},
                 {"DIMBLK2", m_db->blockTableId()}};
    for (const auto& n : named) vars.handles.emplace_back(n.name, recordHandle(n.table, text(n.name)));
    const auto handle = [](const AcDbObjectId& id) { return id.isNull() ? uint64_t(0) : id.handle().value(); };
    const struct {
        const char* name;
        AcDbObjectId id;
    } structure[] = {{"*BLOCK_CONTROL", m_db->blockTableId()},      {"*LAYER_CONTROL", m_db->layerTableId()},
                     {"*STYLE_CONTROL", m_db->textStyleTableId()},  {"*LTYPE_CONTROL", m_db->linetypeTableId()},
                     {"*VIEW_CONTROL", m_db->viewTableId()},        {"*UCS_CONTROL", m_db->UCSTableId()},
                     {"*VPORT_CONTROL", m_db->viewportTableId()},   {"*APPID_CONTROL", m_db->regAppTableId()},
                     {"*DIMSTYLE_CONTROL", m_db->dimStyleTableId()}, {"*NAMED_OBJECTS", m_db->namedObjectsDictionaryId()},
                     {"*MODEL_SPACE", m_db->modelSpaceId()},        {"*PAPER_SPACE", m_db->paperSpaceId()},
                     {"*BYLAYER", m_db->byLayerLinetype()},         {"*BYBLOCK", m_db->byBlockLinetype()},
                     {"*CONTINUOUS", m_db->continuousLinetype()}};
    for (const auto& s : structure) vars.handles.emplace_back(s.name, handle(s.id));
    return vars;
}

int Writer::classNumber(const ClassEntry& entry) {
    const std::string key = entry.dxfName + '\n' + entry.cppName;
    auto found = m_classByName.find(key);
    if (found != m_classByName.end()) return found->second;
    DwgClass c;
    c.number = 500 + static_cast<int>(m_classes.size());
    c.proxyFlags = entry.proxyFlags;
    c.appName = entry.appName;
    c.cppName = entry.cppName;
    c.dxfName = entry.dxfName;
    c.isEntity = entry.entity;
    m_classes.push_back(c);
    m_classByName.emplace(key, c.number);
    return c.number;
}

void Writer::appendRecord(uint64_t handle, const DwgBitWriter& record) {
    m_map.push_back({handle, m_objects.size()});
    const size_t start = m_objects.size();
    DwgBitWriter size;
    size.MS(record.bytes().size());
    m_objects.insert(m_objects.end(), size.bytes().begin(), size.bytes().end());
    m_objects.insert(m_objects.end(), record.bytes().begin(), record.bytes().end());
    const uint16_t crc = dwgCrc16(0xC0C1, m_objects.data() + start, m_objects.size() - start);
    m_objects.push_back(static_cast<uint8_t>(crc));
    m_objects.push_back(static_cast<uint8_t>(crc >> 8));
}

// A record kept by a proxy goes back as it was into the release it came from, its class
// renumbered for this file.
bool Writer::writeKept(const AcDbObject* obj, const std::vector<uint8_t>& data, const std::string& kind) {
    DwgKeptRecord kept;
    if (!dwgKeptRecord(data, kept) || kept.version != m_version) return false;
    DwgSpan span{kept.record.data(), kept.record.size()};
    DwgObjectRecord record;
    if (!readDwgObjectRecord(span, 0, m_version, obj->objectId().handle().value(), record) ||
        record.rawSize != kept.record.size())
        return false;
    std::vector<uint8_t> bytes = kept.record;
    if (record.type >= 500) {
        // A type of 500 or more is always the 16-bit form of BS: two code bits, then the value.
        ClassEntry entry;
        entry.cppName = kept.className;
        entry.dxfName = kind;
        if (const auto* p = AcDbProxyEntity::cast(obj)) {
            entry.appName = p->applicationDescription();
            entry.proxyFlags = p->proxyFlags();
            entry.entity = true;
        } else if (const auto* q = AcDbProxyObject::cast(obj)) {
            entry.appName = q->applicationDescription();
            entry.proxyFlags = q->proxyFlags();
        }
        const int number = classNumber(entry);
        const size_t start = size_t(record.bytes - record.raw);
        uint8_t* p = bytes.data() + start;
        const uint16_t v = static_cast<uint16_t>(number);
        // Bits 2..17 of the record: the low byte first, as RS.
        const uint8_t lo = static_cast<uint8_t>(v), hi = static_cast<uint8_t>(v >> 8);
        p[0] = static_cast<uint8_t>((p[0] & 0xC0) | (lo >> 2));
        p[1] = static_cast<uint8_t>((lo << 6) | (hi >> 2));
        p[2] = static_cast<uint8_t>((hi << 6) | (p[2] & 0x3F));
        const size_t crcAt = start + record.size;
        const uint16_t crc = dwgCrc16(0xC0C1, bytes.data(), crcAt);
        bytes[crcAt] = static_cast<uint8_t>(crc);
        bytes[crcAt + 1] = static_cast<uint8_t>(crc >> 8);
    }
    m_map.push_back({obj->objectId().handle().value(), m_objects.size()});
    m_objects.insert(m_objects.end(), bytes.begin(), bytes.end());
    return true;
}

Acad::ErrorStatus Writer::writeObject(const AcDbObjectId& id) {
    AcDbObject* obj = nullptr;
    if (acdbOpenObject(obj, id, AcDb::kForRead) != Acad::eOk) return Acad::eOk;  // erased
    const uint64_t handle = id.handle().value();
    const auto* proxyEntity = AcDbProxyEntity::cast(obj);
    const auto* proxyObject = AcDbProxyObject::cast(obj);
    if (proxyEntity || proxyObject) {
        const std::string kind = proxyEntity ? proxyEntity->originalDxfName() : proxyObject->originalDxfName();
        const bool kept = writeKept(obj, proxyEntity ? proxyEntity->dwgData() : proxyObject->dwgData(), kind);
        if (!kept) ++leftOut[kind.empty() ? std::string("proxy") : kind];
        obj->close();
        return Acad::eOk;
    }
    AcRxClass* cls = obj->isA();
    int type = dwgFixedTypeOf(cls->name());
    if (type == 0) {
        ClassEntry entry{cls->name(), cls->dxfName(), cls->appName(), cls->proxyFlags(), AcDbEntity::cast(obj) != nullptr};
        type = classNumber(entry);
    }
    std::vector<uint8_t> graphics;
    if (const auto* entity = AcDbEntity::cast(obj); entity && type >= 500 && m_graphics.graphicsOf(entity, AcDb::kDwg, graphics))
        m_common.setGraphics(std::move(graphics));
    m_filer.beginObject(handle);
    DwgBitWriter& d = m_filer.data();
    d.H({0, handle});
    resbuf* xdata = obj->xData();
    const auto appHandle = [this](const char* name) { return recordHandle(m_db->regAppTableId(), name); };
    const auto layerHandle = [this](const char* name) { return recordHandle(m_db->layerTableId(), name); };
    for (const DwgEed& e : eedOf(xdata, appHandle, layerHandle)) {
        d.BS(static_cast<int16_t>(e.bytes.size()));
        d.H({5, e.appHandle});
        d.bytes(e.bytes.data(), e.bytes.size());
    }
    acutRelRb(xdata);
    d.BS(0);
    Acad::ErrorStatus es = obj->dwgOutFields(&m_filer);
    if (es == Acad::eOk) es = m_filer.filerStatus();
    const std::string what = std::string(cls->name()) + " " + id.handle().ascii();
    obj->close();
    if (es != Acad::eOk) return fail(es, what + ": its data could not be written (status " + std::to_string(es) + ")");

    finishRecord(handle, type);
    return Acad::eOk;
}

// The record of the filer's streams: type, bit size of the data, data, handles.
void Writer::finishRecord(uint64_t handle, int type) {
    DwgBitWriter record(m_version);
    record.BS(static_cast<int16_t>(type));
    const size_t typeBits = record.bitPosition();
    record.RL(static_cast<int32_t>(typeBits + 32 + m_filer.data().bitPosition()));
    appendBits(record, m_filer.data());
    appendBits(record, m_filer.handles());
    appendRecord(handle, record);
}

// Every block record has its BLOCK and ENDBLK entities in the file: those read with it keep
// their handles, the others get new ones past the drawing's own.
void Writer::prepareBlockEnds() {
    m_nextHandle = std::max<uint64_t>(m_db->handseed().value(), 1);
    for (const AcDbObjectId& id : m_db->allIds())
        m_nextHandle = std::max<uint64_t>(m_nextHandle, id.handle().value() + 1);
    const std::vector<AcDbObjectId> records = blockRecords();
    const auto handleOr = [this](const AcDbObjectId& kept) {
        return kept.isNull() || kept.database() != m_db ? m_nextHandle++ : kept.handle().value();
    };
    for (const AcDbObjectId& id : records) {
        AcDbBlockTableRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) continue;
        BlockEnds ends{id, record->name(), 0, 0};
        ends.begin = handleOr(record->internalBeginBlockId());
        ends.end = handleOr(record->internalEndBlockId());
        record->close();
        m_filer.setBlockEnds(id.handle().value(), ends.begin, ends.end);
        m_blockEnds.push_back(std::move(ends));
    }
}

// BLOCK (with the block's name) and ENDBLK: entities of the block record on layer 0.
Acad::ErrorStatus Writer::writeBlockEnds() {
    AcDbObjectId layer0;
    AcDbLayerTable* layers = nullptr;
    if (m_db->getLayerTable(layers, AcDb::kForRead) == Acad::eOk) {
        layers->getAt("0", layer0);
        layers->close();
    }
    for (const BlockEnds& ends : m_blockEnds) {
        for (const bool begin : {true, false}) {
            AcDbProxyEntity scratch;
            scratch.internalSetDatabase(m_db);
            scratch.internalSetOwner(ends.record);
            scratch.internalSetSymbolIds(layer0, m_db->byLayerLinetype());
            const uint64_t handle = begin ? ends.begin : ends.end;
            m_filer.beginObject(handle);
            m_filer.data().H({0, handle});
            m_filer.data().BS(0);  // no extended data
            m_filer.writeCommonPart(&scratch);
            if (begin) m_filer.data().TV(ends.name);
            if (m_filer.filerStatus() != Acad::eOk)
                return fail(m_filer.filerStatus(), "the block " + ends.name + ": its BLOCK and ENDBLK could not be written");
            finishRecord(handle, begin ? kDwgBlock : kDwgEndBlock);
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus Writer::run(const std::vector<uint8_t>& preview, std::vector<uint8_t>& file) {
    const std::vector<AcDbObjectId> ids = m_db->allIds();
    for (const AcDbObjectId& id : ids)
        if (id.stub()->writer)
            return fail(Acad::eWasOpenForWrite, "object " + id.handle().ascii() + " is open for write; close it before saving");
    const auto handle = [](const AcDbObjectId& id) { return id.isNull() ? uint64_t(0) : id.handle().value(); };
    m_common.setSpaces(handle(m_db->modelSpaceId()), handle(m_db->paperSpaceId()));
    m_common.setStandardLinetypes(handle(m_db->byLayerLinetype()), handle(m_db->byBlockLinetype()),
                                  handle(m_db->continuousLinetype()));
    m_filer.setCommonPartWriter([this](DwgFileOutFiler& f, const AcDbObject* o) { return m_common(f, o); });
    prepareLinks();
    prepareBlockEnds();
    for (const AcDbObjectId& id : ids)
        if (Acad::ErrorStatus es = writeObject(id); es != Acad::eOk) return es;
    if (Acad::ErrorStatus es = writeBlockEnds(); es != Acad::eOk) return es;
    std::sort(m_map.begin(), m_map.end(), [](const DwgMapEntry& a, const DwgMapEntry& b) { return a.handle < b.handle; });

    const DwgHeaderVariables vars = headerVariables();
    std::vector<uint8_t> header = writeDwgHeaderVariables(vars, m_version);
    std::vector<uint8_t> classes = writeDwgClasses(m_classes, m_version);
    const AcDbHeaderValue measurement = m_db->headerValue("MEASUREMENT");
    const int* metric = std::get_if<int>(&measurement);
    if (m_version == DwgVersion::R2000) {
        DwgR2000Parts parts;
        parts.measurement = metric ? *metric : 0;
        parts.header = std::move(header);
        parts.classes = std::move(classes);
        parts.objects = std::move(m_objects);
        parts.map = std::move(m_map);
        parts.previewDib = preview;
        parts.secondHeaderHandles = {vars.handseed};
        for (const char* name : {"*BLOCK_CONTROL", "*LAYER_CONTROL", "*STYLE_CONTROL", "*LTYPE_CONTROL", "*VIEW_CONTROL",
                                 "*UCS_CONTROL", "*VPORT_CONTROL", "*APPID_CONTROL", "*DIMSTYLE_CONTROL", "*VX_CONTROL",
                                 "*NAMED_OBJECTS", "*MLINESTYLE_DICTIONARY", "*GROUP_DICTIONARY"})
            parts.secondHeaderHandles.push_back(vars.handle(name));
        file = assembleDwgR2000File(parts);
        if (file.size() > 0x7FFFFFFFu) return fail(Acad::eOutOfMemory, "the drawing is too large for a drawing file (2 GB at most)");
        return Acad::eOk;
    }
    DwgR2004File container;
    container.previewAddress = 0x100;
    std::vector<uint8_t> block(container.previewAddress, 0);
    cadhost::dwg::appendPreviewBlock(block, preview);
    block.erase(block.begin(), block.begin() + container.previewAddress);
    std::vector<uint8_t> handles = writeDwgObjectMap(m_map);
    container.sections = {
        {"AcDb:Header", std::move(header), 1, 0x7400, true, 0},
        {"AcDb:Classes", std::move(classes), 2, 0x7400, true, 0},
        {"AcDb:Handles", std::move(handles), 3, 0x7400, true, 0},
        {"AcDb:AcDbObjects", std::move(m_objects), 4, 0x7400, true, 0},
        {"AcDb:Preview", std::move(block), 5, 0x7400, false, 0},
    };
    std::string why;
    if (!writeDwgR2004File(container, file, why)) return fail(Acad::eFilerError, why);
    return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus DwgFileWriter::write(std::vector<uint8_t>& file) {
    file.clear();
    Writer w(m_db, m_version);
    const Acad::ErrorStatus es = w.run(m_preview, file);
    m_error = w.error;
    m_warning.clear();
    for (const auto& [kind, count] : w.leftOut)
        m_warning += (m_warning.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
    if (!m_warning.empty()) m_warning = "left out (the release cannot keep them): " + m_warning;
    if (es != Acad::eOk) file.clear();
    return es;
}

}  // namespace cadhost::db::dwg
