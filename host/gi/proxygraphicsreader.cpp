#include "gi/proxygraphicsreader.h"
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "db/core/database.h"
#include "db/dxf/dxftext.h"
#include "db/tables/symtab.h"
#include "gi/geometry.h"
#include "gi/proxygraphicsformat.h"

namespace cadhost::gi {
namespace {

using namespace proxy;

// Reads the items of one command, never past its end.
class Cursor {
public:
    Cursor(const uint8_t* base, size_t pos, size_t end) : m_base(base), m_pos(pos), m_end(end) {}
    size_t remaining() const { return m_end - m_pos; }
    bool int32(int32_t& v) {
        if (remaining() < 4) return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= uint32_t(m_base[m_pos + size_t(i)]) << (8 * i);
        v = static_cast<int32_t>(u);
        m_pos += 4;
        return true;
    }
    bool real(double& v) {
        if (remaining() < 8) return false;
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= uint64_t(m_base[m_pos + size_t(i)]) << (8 * i);
        std::memcpy(&v, &u, 8);
        m_pos += 8;
        return true;
    }
    bool point(AcGePoint3d& p) { return real(p.x) && real(p.y) && real(p.z); }
    bool vector(AcGeVector3d& v) { return real(v.x) && real(v.y) && real(v.z); }
    // A count of items of itemSize bytes that the command holds.
    bool count(int32_t& n, size_t itemSize) { return int32(n) && n >= 0 && size_t(n) <= remaining() / itemSize; }
    bool points(std::vector<AcGePoint3d>& pts) {
        int32_t n = 0;
        if (!count(n, 24)) return false;
        pts.resize(size_t(n));
        for (AcGePoint3d& p : pts) point(p);
        return true;
    }
    // Zero-terminated Windows-1252 text, padded to 4 bytes; as UTF-8.
    bool string(std::string& out) {
        out.clear();
        size_t i = m_pos;
        while (i < m_end && m_base[i] != 0) ++i;
        if (i == m_end) return false;
        for (size_t k = m_pos; k < i; ++k) dxf::appendUtf8(out, dxf::cp1252CodePoint(m_base[k]));
        skipTo(i + 1);
        return true;
    }
    // Zero-terminated UTF-16LE text, padded to 4 bytes; as UTF-8.
    bool unicode(std::string& out) {
        out.clear();
        size_t i = m_pos;
        for (; i + 1 < m_end; i += 2) {
            char32_t unit = char32_t(m_base[i]) | char32_t(m_base[i + 1]) << 8;
            if (unit == 0) break;
            if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < m_end) {
                const char32_t low = char32_t(m_base[i + 2]) | char32_t(m_base[i + 3]) << 8;
                if (low >= 0xDC00 && low < 0xE000) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            dxf::appendUtf8(out, unit);
        }
        if (i + 1 >= m_end) return false;
        skipTo(i + 2);
        return true;
    }
    bool skip(size_t n) {
        if (remaining() < n) return false;
        m_pos += n;
        return true;
    }

private:
    void skipTo(size_t pos) { m_pos = std::min(m_end, (pos + 3) & ~size_t(3)); }
    const uint8_t* m_base;
    size_t m_pos, m_end;
};

// Replays the commands; with no context it only checks them.
class Replay {
public:
    Replay(const uint8_t* data, size_t size, AcGiWorldDraw* mode, AcDbDatabase* db)
        : m_data(data), m_size(size), m_mode(mode), m_db(db) {}
    bool run();

private:
    bool command(int32_t type, Cursor& c);
    bool text(Cursor& c, bool unicode, bool second);
    // The record at an index of a table (layers or linetypes), read once per replay.
    AcDbObjectId record(const std::vector<AcDbObjectId>& ids, int32_t index);
    AcGiGeometry* geometry() const { return m_mode ? &m_mode->geometry() : nullptr; }
    AcGiSubEntityTraits* traits() const { return m_mode ? &m_mode->subEntityTraits() : nullptr; }

    const uint8_t* m_data;
    size_t m_size;
    AcGiWorldDraw* m_mode;
    AcDbDatabase* m_db;
    int m_pushed = 0;
    bool m_tablesRead = false;
    std::vector<AcDbObjectId> m_layers, m_linetypes;
};

bool Replay::run() {
    if (!m_data || m_size < kHeaderSize) return false;
    Cursor header(m_data, 0, m_size);
    int32_t declared = 0, count = 0;
    header.int32(declared);
    header.int32(count);
    if (declared < 0 || size_t(declared) != m_size || count < 0 || size_t(count) > (m_size - kHeaderSize) / 8)
        return false;
    size_t at = kHeaderSize;
    bool ok = true;
    for (int32_t i = 0; i < count && ok; ++i) {
        Cursor head(m_data, at, m_size);
        int32_t length = 0, type = 0;
        if (!head.int32(length) || !head.int32(type) || length < 8 || size_t(length) > m_size - at) return false;
        Cursor body(m_data, at + 8, at + size_t(length));
        ok = command(type, body);
        at += size_t(length);
    }
    while (m_pushed > 0 && geometry()) {
        geometry()->popModelTransform();
        --m_pushed;
    }
    return ok && at == m_size;
}

AcDbObjectId Replay::record(const std::vector<AcDbObjectId>& ids, int32_t index) {
    if (!m_tablesRead && m_db) {
        for (auto [table, out] : {std::pair{m_db->layerTableId(), &m_layers}, {m_db->linetypeTableId(), &m_linetypes}}) {
            AcDbSymbolTable* t = nullptr;
            if (acdbOpenObject(t, table, AcDb::kForRead) != Acad::eOk) continue;
            for (const AcDbObjectId& id : t->recordIds())
                if (!id.isErased()) out->push_back(id);
            t->close();
        }
    }
    m_tablesRead = true;
    return index >= 0 && size_t(index) < ids.size() ? ids[size_t(index)] : AcDbObjectId::kNull;
}

bool Replay::text(Cursor& c, bool unicode, bool second) {
    AcGePoint3d position;
    AcGeVector3d normal, direction;
    double height = 0, width = 1, oblique = 0, tracking = 0;
    std::string message;
    if (!c.point(position) || !c.vector(normal) || !c.vector(direction)) return false;
    if (second) {
        int32_t length = 0, raw = 0;
        if (!(unicode ? c.unicode(message) : c.string(message)) || !c.int32(length) || !c.int32(raw) ||
            !c.real(height) || !c.real(width) || !c.real(oblique) || !c.real(tracking))
            return false;
        if (length >= 0 && size_t(length) < message.size()) message.resize(size_t(length));
    } else if (!c.real(height) || !c.real(width) || !c.real(oblique) || !(unicode ? c.unicode(message) : c.string(message))) {
        return false;
    }
    if (geometry()) geometry()->text(position, normal, direction, height, width, oblique, message.c_str());
    return true;
}

bool Replay::command(int32_t type, Cursor& c) {
    AcGePoint3d p[3];
    AcGeVector3d v[2];
    double r = 0, sweep = 0;
    int32_t n = 0;
    std::vector<AcGePoint3d> pts;
    AcGiGeometry* g = geometry();
    AcGiSubEntityTraits* t = traits();
    switch (type) {
    case kExtents: return c.point(p[0]) && c.point(p[1]);
    case kCircle:
        if (!c.point(p[0]) || !c.real(r) || !c.vector(v[0])) return false;
        if (g) g->circle(p[0], r, v[0]);
        return true;
    case kCircle3Points:
        if (!c.point(p[0]) || !c.point(p[1]) || !c.point(p[2])) return false;
        if (g) g->circle(p[0], p[1], p[2]);
        return true;
    case kCircularArc:
        if (!c.point(p[0]) || !c.real(r) || !c.vector(v[0]) || !c.vector(v[1]) || !c.real(sweep) || !c.int32(n))
            return false;
        if (g) g->circularArc(p[0], r, v[0], v[1], sweep, n >= 0 && n <= 2 ? n : AcGiArcType::kAcGiArcSimple);
        return true;
    case kCircularArc3Points:
        if (!c.point(p[0]) || !c.point(p[1]) || !c.point(p[2]) || !c.int32(n)) return false;
        if (g) g->circularArc(p[0], p[1], p[2], n >= 0 && n <= 2 ? n : AcGiArcType::kAcGiArcSimple);
        return true;
    case kPolyline:
    case kPolygon:
    case kPolylineWithNormal:
        if (!c.points(pts)) return false;
        if (type == kPolylineWithNormal && !c.vector(v[0])) return false;
        if (g && type == kPolygon) g->polygon(Adesk::UInt32(pts.size()), pts.data());
        if (g && type != kPolygon) g->polyline(Adesk::UInt32(pts.size()), pts.data(), type == kPolylineWithNormal ? &v[0] : nullptr);
        return true;
    case kMesh: {  // drawn as the lines of its grid
        int32_t rows = 0, columns = 0;
        if (!c.int32(rows) || !c.int32(columns) || rows < 0 || columns < 0 ||
            uint64_t(rows) * uint64_t(columns) > c.remaining() / 24)
            return false;
        pts.resize(size_t(rows) * size_t(columns));
        for (AcGePoint3d& q : pts) c.point(q);
        if (!g || pts.empty()) return true;  // lines as many as rows and columns, with no vertex none
        std::vector<AcGePoint3d> line;
        for (int32_t i = 0; i < rows; ++i) g->polyline(Adesk::UInt32(columns), pts.data() + size_t(i) * size_t(columns));
        for (int32_t j = 0; j < columns; ++j) {
            line.clear();
            for (int32_t i = 0; i < rows; ++i) line.push_back(pts[size_t(i) * size_t(columns) + size_t(j)]);
            g->polyline(Adesk::UInt32(line.size()), line.data());
        }
        return true;
    }
    case kShell: {  // drawn as the outlines of its faces
        if (!c.points(pts) || !c.count(n, 4)) return false;
        std::vector<int32_t> entries(static_cast<size_t>(n));
        for (int32_t& e : entries) c.int32(e);
        std::vector<AcGePoint3d> face;
        for (size_t i = 0; i < entries.size();) {
            const int64_t k = std::abs(int64_t(entries[i]));
            if (k == 0 || uint64_t(k) > entries.size() - i - 1) return false;
            face.clear();
            for (int64_t j = 1; j <= k; ++j) {
                const int32_t index = entries[i + size_t(j)];
                if (index < 0 || size_t(index) >= pts.size()) return false;
                face.push_back(pts[size_t(index)]);
            }
            face.push_back(face.front());
            if (g) g->polyline(Adesk::UInt32(face.size()), face.data());
            i += size_t(k) + 1;
        }
        return true;  // edge, face and vertex traits are left as they are
    }
    case kText: return text(c, false, false);
    case kText2: return text(c, false, true);
    case kUnicodeText: return text(c, true, false);
    case kUnicodeText2: return text(c, true, true);
    case kXline:
    case kRay:
        if (!c.point(p[0]) || !c.point(p[1])) return false;
        if (g && type == kXline) g->xline(p[0], p[1]);
        if (g && type == kRay) g->ray(p[0], p[1]);
        return true;
    case kColor:
        if (!c.int32(n)) return false;
        if (t && n >= 0 && n <= 256) t->setColor(Adesk::UInt16(n));
        return true;
    case kLayer:
        if (!c.int32(n)) return false;
        if (t) {
            const AcDbObjectId layer = record(m_layers, n);
            if (!layer.isNull()) t->setLayer(layer);
        }
        return true;
    case kLinetype:
        if (!c.int32(n)) return false;
        if (t) {
            AcDbObjectId linetype;
            if (uint32_t(n) == kLinetypeByLayer)
                linetype = m_db ? m_db->byLayerLinetype() : AcDbObjectId::kNull;
            else if (uint32_t(n) == kLinetypeByBlock)
                linetype = m_db ? m_db->byBlockLinetype() : AcDbObjectId::kNull;
            else
                linetype = record(m_linetypes, n);
            if (!linetype.isNull()) t->setLineType(linetype);
        }
        return true;
    case kMarker:
        if (!c.int32(n)) return false;
        if (t) t->setSelectionMarker(n);
        return true;
    case kFill:
        if (!c.int32(n)) return false;
        if (t) t->setFillType(n ? kAcGiFillAlways : kAcGiFillNever);
        return true;
    case kLineweight:
        if (!c.int32(n)) return false;
        if (t && (n == -1 || n == -2 || n == -3 || (n >= 0 && n <= 211))) t->setLineWeight(AcDb::LineWeight(n));
        return true;
    case kLinetypeScale:
    case kThickness: return c.real(r);
    case kPlotStyle: return c.int32(n) && c.int32(n);
    case kPushTransform:
    case kPushTransform2: {
        AcGeMatrix3d m;
        for (auto& row : m.entry)
            for (double& e : row)
                if (!c.real(e)) return false;
        if (g && g->pushModelTransform(m)) ++m_pushed;
        return true;
    }
    case kPopTransform:
        if (g && m_pushed > 0 && g->popModelTransform()) --m_pushed;
        return true;
    // Known commands this host does not draw: colours beyond the index, clipping, materials,
    // polylines in the drawing file's own coding.
    case kTrueColor:
    case kPushClip:
    case kPopClip:
    case kLwPolyline:
    case kMaterial:
    case kMapper:
    case kUnknown37: return true;
    default: return false;
    }
}

}  // namespace

bool proxyGraphicsValid(const uint8_t* data, size_t size) { return Replay(data, size, nullptr, nullptr).run(); }

bool drawProxyGraphics(const uint8_t* data, size_t size, AcGiWorldDraw* mode, AcDbDatabase* db) {
    if (!proxyGraphicsValid(data, size)) return false;
    return mode ? Replay(data, size, mode, db).run() : true;
}

}  // namespace cadhost::gi
