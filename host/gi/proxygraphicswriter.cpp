#include "gi/proxygraphicswriter.h"
#include <cmath>
#include <cstring>
#include "db/core/database.h"
#include "db/dxf/dxftext.h"
#include "db/entities/entity.h"
#include "db/entities/proxyentity.h"
#include "db/tables/symtab.h"
#include "db/entities/text.h"
#include "gi/proxygraphicsformat.h"
#include "rx/rxclass.h"

namespace cadhost::gi {
namespace {

using namespace proxy;

// Commands laid out in little-endian, 4-byte units.
class CommandWriter {
public:
    CommandWriter() { m_out.resize(kHeaderSize); }
    void begin(Command type) {
        m_start = m_out.size();
        int32(0);
        int32(type);
        ++m_count;
    }
    void end() { put32At(m_start, static_cast<uint32_t>(m_out.size() - m_start)); }
    void int32(int64_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) m_out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void real(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i) m_out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void point(const AcGePoint3d& p) { real(p.x), real(p.y), real(p.z); }
    void vector(const AcGeVector3d& v) { real(v.x), real(v.y), real(v.z); }
    // Zero-terminated in Windows-1252, padded to 4 bytes.
    void string(const std::string& utf8) {
        m_out.insert(m_out.end(), utf8.begin(), utf8.end());
        m_out.push_back(0);
        while (m_out.size() % 4) m_out.push_back(0);
    }
    void points(const std::vector<AcGePoint3d>& pts) {
        int32(static_cast<int64_t>(pts.size()));
        for (const AcGePoint3d& p : pts) point(p);
    }
    std::vector<uint8_t> finish() {
        put32At(0, static_cast<uint32_t>(m_out.size()));
        put32At(4, m_count);
        return std::move(m_out);
    }

private:
    void put32At(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) m_out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
    std::vector<uint8_t> m_out;
    size_t m_start = 0;
    uint32_t m_count = 0;
};

// UTF-8 to Windows-1252; what the code page lacks becomes '?'.
std::string toCp1252(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        size_t n = 1;
        if (c >= 0xF0 && i + 3 < utf8.size()) {
            cp = (c & 0x07u) << 18 | (utf8[i + 1] & 0x3Fu) << 12 | (utf8[i + 2] & 0x3Fu) << 6 | (utf8[i + 3] & 0x3Fu);
            n = 4;
        } else if (c >= 0xE0 && i + 2 < utf8.size()) {
            cp = (c & 0x0Fu) << 12 | (utf8[i + 1] & 0x3Fu) << 6 | (utf8[i + 2] & 0x3Fu);
            n = 3;
        } else if (c >= 0xC0 && i + 1 < utf8.size()) {
            cp = (c & 0x1Fu) << 6 | (utf8[i + 1] & 0x3Fu);
            n = 2;
        }
        i += n;
        char byte = '?';
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            byte = static_cast<char>(cp);
        } else {
            for (unsigned b = 0x80; b < 0xA0; ++b)
                if (cadhost::dxf::cp1252CodePoint(static_cast<unsigned char>(b)) == cp) byte = static_cast<char>(b);
        }
        out += byte;
    }
    return out;
}

// The drawable a save records: the entity's attributes and its saveAs drawing.
class SavedDrawing : public AcGiDrawable {
public:
    SavedDrawing(AcDbEntity* entity, AcDb::SaveType type) : m_entity(entity), m_type(type) {}
    Adesk::UInt32 setAttributes(AcGiDrawableTraits* traits) override { return m_entity->setAttributes(traits); }
    Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override {
        m_entity->saveAs(mode, m_type);
        return Adesk::kTrue;
    }

private:
    AcDbEntity* m_entity;
    AcDb::SaveType m_type;
};

void numberRecords(AcDbObjectId tableId, std::unordered_map<AcDbObjectId, int64_t>& out) {
    AcDbSymbolTable* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return;
    int64_t index = 0;
    for (const AcDbObjectId& id : table->recordIds())
        if (!id.isErased()) out.emplace(id, index++);
    table->close();
}

}  // namespace

bool acgiKeepsProxyGraphics(const AcDbEntity* entity) {
    const AcRxClass* cls = entity ? entity->isA() : nullptr;
    return cls && std::strcmp(cls->appName(), "AutoCAD") != 0;
}

ProxyGraphicsWriter::ProxyGraphicsWriter(AcDbDatabase* db) : m_db(db) {}

int64_t ProxyGraphicsWriter::layerIndex(AcDbObjectId id) {
    if (!m_numbered && m_db) {
        numberRecords(m_db->layerTableId(), m_layers);
        numberRecords(m_db->linetypeTableId(), m_linetypes);
    }
    m_numbered = true;
    const auto it = m_layers.find(id);
    return it == m_layers.end() ? -1 : it->second;
}

int64_t ProxyGraphicsWriter::linetypeIndex(AcDbObjectId id) {
    if (m_db && id == m_db->byLayerLinetype()) return kLinetypeByLayer;
    if (m_db && id == m_db->byBlockLinetype()) return kLinetypeByBlock;
    layerIndex(AcDbObjectId::kNull);  // numbers the tables
    const auto it = m_linetypes.find(id);
    return it == m_linetypes.end() ? -1 : it->second;
}

// The font file of the text style of a text entity that drew it; "txt" otherwise.
std::string ProxyGraphicsWriter::fontOf(const AcGiPrimitive& text) {
    std::string font = "txt";
    AcDbText* entity = nullptr;
    if (text.entityId.isNull() || acdbOpenObject(entity, text.entityId, AcDb::kForRead) != Acad::eOk) return font;
    AcDbTextStyleTableRecord* style = nullptr;
    if (acdbOpenObject(style, entity->textStyle(), AcDb::kForRead) == Acad::eOk) {
        const char* file = nullptr;
        if (style->fileName(file) == Acad::eOk && file && *file) font = file;
        style->close();
    }
    entity->close();
    return font;
}

std::vector<uint8_t> ProxyGraphicsWriter::encode(const std::vector<AcGiPrimitive>& primitives,
                                                 const AcGiTraitsState& start) {
    CommandWriter w;
    AcGiTraitsState now = start;
    auto command = [&w](Command type, int64_t value) {
        w.begin(type);
        w.int32(value);
        w.end();
    };
    for (const AcGiPrimitive& p : primitives) {
        if (p.viewportDependent || !p.isFinite()) continue;  // the world drawing alone is kept
        const AcGiTraitsState& want = p.effective;
        if (want.color != now.color) command(kColor, want.color);
        if (want.layerId != now.layerId && !want.layerId.isNull()) {
            if (const int64_t index = layerIndex(want.layerId); index >= 0) command(kLayer, index);
        }
        if (want.linetypeId != now.linetypeId && !want.linetypeId.isNull()) {
            if (const int64_t index = linetypeIndex(want.linetypeId); index != -1) command(kLinetype, index);
        }
        if (want.lineWeight != now.lineWeight) command(kLineweight, want.lineWeight);
        const AcGiFillType fill = p.type == AcGiPrimitiveType::kPolygon ? want.fillType : now.fillType;
        if (fill != now.fillType) command(kFill, fill == kAcGiFillAlways ? 1 : 0);
        now = want;
        now.fillType = fill;

        switch (p.type) {
        case AcGiPrimitiveType::kCircle:
            w.begin(kCircle);
            w.point(p.center);
            w.real(p.radius);
            w.vector(p.normal);
            break;
        case AcGiPrimitiveType::kArc:
            w.begin(kCircularArc);
            w.point(p.center);
            w.real(p.radius);
            w.vector(p.normal);
            w.vector(p.startVector);
            w.real(p.sweep);
            w.int32(p.arcType);
            break;
        case AcGiPrimitiveType::kEllipse:  // the format has no ellipse: its path within a fine deviation
            w.begin(kPolyline);
            w.points(p.flatten(std::max(p.radius * 1e-3, 1e-9)));
            break;
        case AcGiPrimitiveType::kPolyline:
        case AcGiPrimitiveType::kPolygon:
            w.begin(p.type == AcGiPrimitiveType::kPolygon ? kPolygon : kPolyline);
            w.points(p.points);
            break;
        case AcGiPrimitiveType::kText:
            w.begin(kText2);
            w.point(p.position);
            w.vector(p.normal);
            w.vector(p.direction);
            w.string(toCp1252(p.text));
            w.int32(-1);  // zero-terminated
            w.int32(0);   // raw: drawn as it is
            w.real(p.height);
            w.real(p.widthFactor);
            w.real(p.oblique);
            w.real(1.0);  // tracking
            for (int flag = 0; flag < 5; ++flag) w.int32(0);  // backward, upside down, vertical, under- and overlined
            w.string(fontOf(p));
            w.string("");
            break;
        case AcGiPrimitiveType::kXline:
        case AcGiPrimitiveType::kRay:
            w.begin(p.type == AcGiPrimitiveType::kXline ? kXline : kRay);
            w.point(p.points.size() > 0 ? p.points[0] : AcGePoint3d());
            w.point(p.points.size() > 1 ? p.points[1] : AcGePoint3d());
            break;
        }
        w.end();
    }
    return w.finish();
}

bool ProxyGraphicsWriter::graphicsOf(const AcDbEntity* entity, AcDb::SaveType type, std::vector<uint8_t>& out) {
    out.clear();
    if (const auto* proxy = AcDbProxyEntity::cast(entity)) {
        out = proxy->graphicsData();
        return !out.empty();
    }
    if (!acgiKeepsProxyGraphics(entity)) return false;
    auto* drawn = const_cast<AcDbEntity*>(entity);  // drawing leaves the entity as it is
    AcGiRecordingDraw recorder;
    recorder.setDatabase(m_db ? m_db : entity->database());
    SavedDrawing saved(drawn, type);
    recorder.draw(&saved);
    AcGiTraitsState start;
    start.color = entity->colorIndex();
    start.layerId = entity->layerId();
    start.linetypeId = entity->linetypeId();
    start.lineWeight = entity->lineWeight();
    out = encode(recorder.primitives(), start);
    return true;
}

}  // namespace cadhost::gi
