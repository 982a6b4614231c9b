#include "db/entities/mline.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "db/core/database.h"
#include "db/core/hostinternal.h"
#include "db/core/proxyobject.h"
#include "db/dxf/dxftokens.h"
#include "db/entities/curvesupport.h"
#include "db/entities/entitysupport.h"
#include "db/entities/line.h"
#include "gi/geometry.h"
#include "rx/print.h"
#include "rx/rxclass.h"

ACRX_HOST_DEFINE_MEMBERS(AcDbMline, AcDbEntity, "MLINE", ACRX_HOST_CONS(AcDbMline))

using namespace cadhost::curve;
using cadhost::ent::unitNormal;

namespace {
const char* const kMarkers[] = {"AcDbMline", nullptr};
constexpr size_t kMaxVertices = 1u << 20;
constexpr size_t kMaxElements = 1024;  // a style has at most 16; more is taken for a bad file
constexpr size_t kMaxParams = 4096;    // of one element at one vertex
constexpr size_t kNoElement = std::numeric_limits<size_t>::max();

bool finite(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const AcGePoint3d& p) { return finite(p.asVector()); }

// What a multiline style (an MLINESTYLE object the drawing keeps by its groups) gives the
// drawing: flags (1 fill, 2 miters, 16 start line cap, 256 end line cap), the fill colour and
// the elements' colours and linetype names.
struct Style {
    struct Element {
        int color = 0;
        std::string linetype = "BYLAYER";
    };
    int flags = 0, fillColor = 256;
    std::vector<Element> elements;
};

bool readStyle(AcDbObjectId id, Style& style) {
    if (id.isNull()) return false;
    cadhost::ent::ReadAccess access(id);
    const auto* proxy = access.as<AcDbProxyObject>();
    if (!proxy || std::string(proxy->originalDxfName()) != "MLINESTYLE") return false;
    bool inElements = false;
    const auto integer = [](const std::string& text) {
        const double v = cadhost::dxf::parseDouble(text).value_or(0.0);
        return std::isfinite(v) && std::fabs(v) < 1e9 ? static_cast<int>(v) : 0;
    };
    for (const auto& [code, text] : proxy->dxfGroups()) {
        switch (code) {
        case 70: style.flags = integer(text); break;
        case 71: inElements = true; break;
        case 49:
            if (style.elements.size() >= kMaxElements) return true;
            inElements = true;
            style.elements.emplace_back();
            break;
        case 62:
            if (!inElements) style.fillColor = integer(text);
            else if (!style.elements.empty()) style.elements.back().color = integer(text);
            break;
        case 6:
            if (!style.elements.empty()) style.elements.back().linetype = text;
            break;
        default: break;
        }
    }
    return true;
}

// Line caps of a style: 1 at the start, 2 at the end.
int capsOf(const Style& style) { return (style.flags & 16 ? 1 : 0) | (style.flags & 256 ? 2 : 0); }

// The traits an element draws with: its colour and linetype, BYBLOCK ones the entity's own.
class ElementTraits {
public:
    ElementTraits(AcGiSubEntityTraits& traits, AcDbDatabase* db)
        : m_traits(traits), m_db(db), m_color(traits.color()), m_linetype(traits.lineTypeId()) {}
    ~ElementTraits() { restore(); }
    ElementTraits(const ElementTraits&) = delete;
    ElementTraits& operator=(const ElementTraits&) = delete;
    void apply(int color, const std::string& linetype) {
        m_traits.setColor(color >= 1 && color <= 256 ? static_cast<Adesk::UInt16>(color) : m_color);
        AcDbObjectId lt = m_linetype;
        if (m_db && !linetype.empty() && !equalsNoCase(linetype, "BYBLOCK")) {
            if (equalsNoCase(linetype, "BYLAYER")) {
                lt = m_db->byLayerLinetype();
            } else {
                const AcDbObjectId named = cadhost::ent::recordByFileName(m_db->linetypeTableId(), linetype.c_str());
                if (!named.isNull()) lt = named;
            }
        }
        m_traits.setLineType(lt);
    }
    void restore() {
        m_traits.setColor(m_color);
        m_traits.setLineType(m_linetype);
    }

private:
    static bool equalsNoCase(const std::string& a, const char* b) {
        size_t i = 0;
        for (; i < a.size() && b[i]; ++i)
            if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
        return i == a.size() && !b[i];
    }
    AcGiSubEntityTraits& m_traits;
    AcDbDatabase* m_db;
    Adesk::UInt16 m_color;
    AcDbObjectId m_linetype;
};
}  // namespace

AcDbMline::AcDbMline() = default;
AcDbMline::~AcDbMline() = default;

int AcDbMline::numVertices() const { assertReadEnabled(); return static_cast<int>(m_d.vertices.size()); }

AcGePoint3d AcDbMline::vertexAt(int i) const {
    assertReadEnabled();
    return i >= 0 && i < numVertices() ? m_d.vertices[static_cast<size_t>(i)].point : AcGePoint3d();
}

const std::vector<AcDbMline::Vertex>& AcDbMline::vertices() const {
    assertReadEnabled();
    return m_d.vertices;
}

bool AcDbMline::valid(const Data& d) {
    if (d.vertices.size() > kMaxVertices) return false;
    for (const Vertex& v : d.vertices) {
        if (!finite(v.point) || !finite(v.direction) || !finite(v.miter) || v.elements.size() > kMaxElements)
            return false;
        for (const Element& e : v.elements) {
            if (e.params.size() > kMaxParams || e.fillParams.size() > kMaxParams) return false;
            for (const std::vector<double>* list : {&e.params, &e.fillParams})
                for (double x : *list)
                    if (!std::isfinite(x)) return false;
        }
    }
    return finite(d.start) && std::isfinite(d.scale);
}

Acad::ErrorStatus AcDbMline::setVertices(const std::vector<Vertex>& vertices) {
    Data d = m_d;
    d.vertices = vertices;
    if (!valid(d)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_d.vertices = vertices;
    if (!vertices.empty()) m_d.start = vertices.front().point;
    m_d.flags = vertices.empty() ? (m_d.flags & ~kHasVertex) : (m_d.flags | kHasVertex);
    size_t elements = 0;
    for (const Vertex& v : vertices) elements = std::max(elements, v.elements.size());
    m_d.styleElements = static_cast<int>(elements);
    return Acad::eOk;
}

AcDbObjectId AcDbMline::style() const { assertReadEnabled(); return m_d.style; }
std::string AcDbMline::styleName() const { assertReadEnabled(); return m_d.styleName; }
double AcDbMline::scale() const { assertReadEnabled(); return m_d.scale; }
bool AcDbMline::closedMline() const { assertReadEnabled(); return (m_d.flags & kClosed) != 0; }
AcGeVector3d AcDbMline::normal() const { assertReadEnabled(); return m_d.normal; }

AcDbMline::Justification AcDbMline::justification() const {
    assertReadEnabled();
    return m_d.justification == kTop || m_d.justification == kBottom ? static_cast<Justification>(m_d.justification)
                                                                     : kZero;
}

Acad::ErrorStatus AcDbMline::setStyle(AcDbObjectId style, const std::string& name) {
    assertWriteEnabled();
    m_d.style = style;
    m_d.styleName = name;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::setClosedMline(bool closed) {
    assertWriteEnabled();
    m_d.flags = closed ? (m_d.flags | kClosed) : (m_d.flags & ~kClosed);
    return Acad::eOk;
}

void AcDbMline::pieces(int caps, bool miters, std::vector<Piece>& lines, std::vector<AcGePoint3d>* fill) const {
    const std::vector<Vertex>& v = m_d.vertices;
    const size_t n = v.size();
    if (n < 2) return;
    const bool closed = (m_d.flags & kClosed) != 0;
    // Where an element's line crosses the miter of a vertex.
    const auto at = [&v](size_t i, size_t e) {
        const std::vector<double>& p = v[i].elements[e].params;
        return v[i].point + v[i].miter * (p.empty() ? 0.0 : p[0]);
    };
    // The outermost elements at a vertex (the least and greatest first parameters).
    const auto outer = [&v](size_t i, size_t& lo, size_t& hi) {
        lo = hi = kNoElement;
        for (size_t e = 0; e < v[i].elements.size(); ++e) {
            const std::vector<double>& p = v[i].elements[e].params;
            if (p.empty()) continue;
            if (lo == kNoElement || p[0] < v[i].elements[lo].params[0]) lo = e;
            if (hi == kNoElement || p[0] > v[i].elements[hi].params[0]) hi = e;
        }
        return lo != kNoElement;
    };
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const size_t j = (i + 1) % n;
        const size_t count = std::min(v[i].elements.size(), v[j].elements.size());
        AcGeVector3d dir = v[i].direction;
        if (dir.length() < 1e-12) dir = v[j].point - v[i].point;
        if (dir.length() < 1e-12) continue;
        dir.normalize();
        for (size_t e = 0; e < count; ++e) {
            const AcGePoint3d from = at(i, e), to = at(j, e);
            const double length = (to - from).dotProduct(dir);
            const std::vector<double>& p = v[i].elements[e].params;
            if (p.size() <= 2) {  // no breaks: the whole segment
                lines.push_back({from + dir * (p.size() == 2 ? std::min(p[1], length) : 0.0), to, e});
                continue;
            }
            for (size_t k = 1; k < p.size(); k += 2) {
                const double a = std::clamp(p[k], 0.0, std::max(length, 0.0));
                const double b = k + 1 < p.size() ? std::clamp(p[k + 1], a, std::max(length, a)) : length;
                if (k + 1 < p.size()) lines.push_back({from + dir * a, from + dir * b, e});
                else lines.push_back({from + dir * a, to, e});
            }
        }
        size_t lo, hi, lo2, hi2;
        if (fill && outer(i, lo, hi) && outer(j, lo2, hi2) && lo < count && hi < count)
            fill->insert(fill->end(), {at(i, lo), at(j, lo), at(j, hi), at(i, hi)});
    }
    size_t lo, hi;
    const auto across = [&](size_t i) {
        if (outer(i, lo, hi) && lo != hi) lines.push_back({at(i, lo), at(i, hi), kNoElement});
    };
    if (!closed) {
        if ((caps & 1) && !(m_d.flags & kSuppressStartCaps)) across(0);
        if ((caps & 2) && !(m_d.flags & kSuppressEndCaps)) across(n - 1);
    }
    if (miters)
        for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) across(i);
}

void AcDbMline::draw(AcGiGeometry& g, AcGiSubEntityTraits& traits) const {
    Style style;
    const bool styled = readStyle(m_d.style, style);
    std::vector<Piece> lines;
    std::vector<AcGePoint3d> fill;
    pieces(capsOf(style), (style.flags & 2) != 0, lines, (style.flags & 1) ? &fill : nullptr);
    ElementTraits element(traits, database());
    if (!fill.empty()) {
        element.apply(style.fillColor, "BYLAYER");
        const AcGiFillType was = traits.fillType();
        traits.setFillType(kAcGiFillAlways);
        for (size_t i = 0; i + 4 <= fill.size(); i += 4) g.polygon(4, &fill[i]);
        traits.setFillType(was);
    }
    for (const Piece& piece : lines) {
        if (styled && piece.element < style.elements.size()) {
            element.apply(style.elements[piece.element].color, style.elements[piece.element].linetype);
        } else {
            element.restore();
        }
        const AcGePoint3d pts[2] = {piece.from, piece.to};
        g.polyline(2, pts, &m_d.normal);
    }
    // Arc caps: half circles outward between the outermost elements (round caps) and between
    // the pairs of elements within them (inner arcs), each half in its element's colour.
    for (const Arc& arc : arcs(style.flags)) {
        for (int half = 0; half < 2; ++half) {
            const size_t e = half ? arc.to : arc.from;
            if (styled && e < style.elements.size()) element.apply(style.elements[e].color, style.elements[e].linetype);
            else element.restore();
            const AcGeVector3d start = half ? arc.outward : arc.start;
            g.circularArc(arc.center, arc.radius, arc.normal, start, kPi / 2);
        }
    }
}

std::vector<AcDbMline::Arc> AcDbMline::arcs(int styleFlags) const {
    std::vector<Arc> out;
    const std::vector<Vertex>& v = m_d.vertices;
    const size_t n = v.size();
    if (n < 2 || (m_d.flags & kClosed)) return out;
    for (int end = 0; end < 2; ++end) {
        const bool round = styleFlags & (end ? 1024 : 64), inner = styleFlags & (end ? 512 : 32);
        if ((!round && !inner) || (m_d.flags & (end ? kSuppressEndCaps : kSuppressStartCaps))) continue;
        const Vertex& at = end ? v[n - 1] : v[0];
        AcGeVector3d outward = end ? v[n - 1].point - v[n - 2].point : -v[0].direction;
        if (!end && outward.length() < 1e-12) outward = v[0].point - v[1].point;
        if (outward.length() < 1e-12) continue;
        outward.normalize();
        // The elements by their place across the line.
        std::vector<size_t> order;
        for (size_t e = 0; e < at.elements.size(); ++e)
            if (!at.elements[e].params.empty()) order.push_back(e);
        std::sort(order.begin(), order.end(), [&at](size_t a, size_t b) {
            return at.elements[a].params[0] > at.elements[b].params[0];
        });
        for (size_t k = round ? 0 : 1; k + 1 < order.size() - k && (k == 0 || inner); ++k) {
            const size_t a = order[k], b = order[order.size() - 1 - k];
            const AcGePoint3d pa = at.point + at.miter * at.elements[a].params[0];
            const AcGePoint3d pb = at.point + at.miter * at.elements[b].params[0];
            const double radius = (pa - pb).length() / 2;
            if (!(radius > 1e-12)) continue;
            Arc arc{pa + (pb - pa) / 2, (pa - pb).normal(), outward, AcGeVector3d(), radius, a, b};
            arc.start = (pa - arc.center).normal();
            arc.normal = arc.start.crossProduct(outward);
            if (arc.normal.length() < 1e-12) continue;
            arc.normal.normalize();
            // A half circle from pa through the outward point to pb.
            arc.outward = arc.normal.crossProduct(arc.start);
            out.push_back(arc);
        }
    }
    return out;
}

Adesk::Boolean AcDbMline::worldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    if (!mode || mode->regenAbort()) return Adesk::kTrue;
    draw(mode->geometry(), mode->subEntityTraits());
    return Adesk::kTrue;
}

void AcDbMline::list() const {
    assertReadEnabled();
    AcDbEntity::list();
    static const char* const kJustification[] = {"Top", "Zero", "Bottom"};
    acutPrintf("%24s \"%s\"\n", "Style:", m_d.styleName.c_str());
    acutPrintf("%24s %s\n", "Justification:", kJustification[justification()]);
    acutPrintf("%24s %g\n", "Scale:", m_d.scale);
    acutPrintf("%24s %s\n", "Closed:", (m_d.flags & kClosed) ? "Yes" : "No");
    acutPrintf("%24s %zu\n", "Vertices:", m_d.vertices.size());
    for (const Vertex& v : m_d.vertices) listPoint("Vertex,", v.point);
    if (!m_d.normal.isEqualTo(AcGeVector3d::kZAxis)) listVector("Extrusion direction", m_d.normal);
}

Acad::ErrorStatus AcDbMline::getGripPoints(AcGePoint3dArray& grips, AcDbIntArray&, AcDbIntArray&) const {
    return getStretchPoints(grips);
}

Acad::ErrorStatus AcDbMline::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    return moveStretchPointsAt(indices, offset);
}

Acad::ErrorStatus AcDbMline::getStretchPoints(AcGePoint3dArray& points) const {
    assertReadEnabled();
    for (const Vertex& v : m_d.vertices) points.append(v.point);
    return Acad::eOk;
}

// A moved vertex keeps its miter and parameters; the directions of the segments it joins follow.
Acad::ErrorStatus AcDbMline::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    const int count = numVertices();
    if (!validIndices(indices, count)) return Acad::eInvalidIndex;
    if (indices.isEmpty()) return Acad::eOk;
    if (!finite(offset)) return Acad::eInvalidInput;
    assertWriteEnabled();
    std::vector<Vertex>& v = m_d.vertices;
    for (int i : indices) v[static_cast<size_t>(i)].point += offset;
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = i + 1 < n ? i + 1 : ((m_d.flags & kClosed) ? 0 : n);
        if (j == n || j == i) continue;
        const AcGeVector3d d = v[j].point - v[i].point;
        if (d.length() > 1e-12) v[i].direction = d.normal();
    }
    if (n) m_d.start = v.front().point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::transformBy(const AcGeMatrix3d& xform) {
    // The parameters are distances: only transformations that scale every direction alike.
    AcGeVector3d axes[3] = {AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis};
    for (AcGeVector3d& a : axes) a.transformBy(xform);
    const double s = axes[0].length();
    if (!(s > 1e-300) || !std::isfinite(s)) return Acad::eInvalidInput;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(axes[i].length() - s) > 1e-9 * s) return Acad::eCannotScaleNonUniformly;
        for (int k = i + 1; k < 3; ++k)
            if (std::fabs(axes[i].dotProduct(axes[k])) > 1e-9 * s * s) return Acad::eCannotScaleNonUniformly;
    }
    Data d = m_d;
    for (Vertex& v : d.vertices) {
        v.point.transformBy(xform);
        v.direction.transformBy(xform);
        v.miter.transformBy(xform);
        v.direction = v.direction / s;
        v.miter = v.miter / s;
        for (Element& e : v.elements) {
            for (double& x : e.params) x *= s;
            for (double& x : e.fillParams) x *= s;
        }
    }
    d.start.transformBy(xform);
    double thickness = 0.0;
    transformExtrusion(xform, d.normal, thickness);
    d.scale *= s;
    if (!valid(d)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_d = std::move(d);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const {
    assertReadEnabled();
    return transformedClone(this, xform, copy);
}

Acad::ErrorStatus AcDbMline::explode(AcDbVoidPtrArray& entities) const {
    assertReadEnabled();
    Style style;
    const bool styled = readStyle(m_d.style, style);
    std::vector<Piece> lines;
    pieces(capsOf(style), (style.flags & 2) != 0, lines, nullptr);
    for (const Piece& piece : lines) {
        auto* line = new AcDbLine(piece.from, piece.to);
        line->setPropertiesFrom(this);
        if (styled && piece.element < style.elements.size()) {
            const int color = style.elements[piece.element].color;
            if (color >= 1 && color <= 256) line->setColorIndex(static_cast<Adesk::UInt16>(color));
        }
        entities.append(line);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::getGeomExtents(AcDbExtents& ext) const {
    assertReadEnabled();
    ext = AcDbExtents();
    std::vector<Piece> lines;
    pieces(0, false, lines, nullptr);
    for (const Piece& p : lines) {
        ext.addPoint(p.from);
        ext.addPoint(p.to);
    }
    for (const Vertex& v : m_d.vertices) ext.addPoint(v.point);
    Style style;
    readStyle(m_d.style, style);
    for (const Arc& arc : arcs(style.flags)) {
        ext.addPoint(arc.center + arc.start * arc.radius);
        ext.addPoint(arc.center + arc.outward * arc.radius);
        ext.addPoint(arc.center - arc.start * arc.radius);
    }
    return m_d.vertices.empty() ? Acad::eInvalidExtents : Acad::eOk;
}

Acad::ErrorStatus AcDbMline::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
    filer->writeString(m_d.styleName.c_str());
    filer->writeHardPointerId(AcDbHardPointerId(m_d.style));
    filer->writeDouble(m_d.scale);
    for (int v : {m_d.justification, m_d.flags, m_d.styleElements}) filer->writeInt32(static_cast<Adesk::Int32>(v));
    filer->writePoint3d(m_d.start);
    filer->writeVector3d(m_d.normal);
    filer->writeUInt32(static_cast<Adesk::UInt32>(m_d.vertices.size()));
    for (const Vertex& v : m_d.vertices) {
        filer->writePoint3d(v.point);
        filer->writeVector3d(v.direction);
        filer->writeVector3d(v.miter);
        filer->writeUInt32(static_cast<Adesk::UInt32>(v.elements.size()));
        for (const Element& e : v.elements) {
            for (const std::vector<double>* list : {&e.params, &e.fillParams}) {
                filer->writeUInt32(static_cast<Adesk::UInt32>(list->size()));
                for (double x : *list) filer->writeDouble(x);
            }
        }
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbMline::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
    Data d;
    d.styleName = cadhost::db::readDwgText(filer);
    AcDbHardPointerId style;
    filer->readHardPointerId(&style);
    filer->readDouble(&d.scale);
    for (int* v : {&d.justification, &d.flags, &d.styleElements}) {
        Adesk::Int32 i = 0;
        filer->readInt32(&i);
        *v = i;
    }
    filer->readPoint3d(&d.start);
    AcGeVector3d normal;
    filer->readVector3d(&normal);
    // Counts are checked against their limits before anything is made for them.
    const auto count = [filer](size_t limit, size_t& out) {
        Adesk::UInt32 n = 0;
        filer->readUInt32(&n);
        out = n;
        return filer->filerStatus() == Acad::eOk && n <= limit;
    };
    size_t vertices = 0;
    if (!count(kMaxVertices, vertices)) return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : Acad::eInvalidInput;
    for (size_t i = 0; i < vertices; ++i) {
        Vertex& v = d.vertices.emplace_back();
        filer->readPoint3d(&v.point);
        filer->readVector3d(&v.direction);
        filer->readVector3d(&v.miter);
        size_t elements = 0;
        if (!count(kMaxElements, elements)) return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : Acad::eInvalidInput;
        for (size_t e = 0; e < elements; ++e) {
            Element& el = v.elements.emplace_back();
            for (std::vector<double>* list : {&el.params, &el.fillParams}) {
                size_t params = 0;
                if (!count(kMaxParams, params))
                    return filer->filerStatus() != Acad::eOk ? filer->filerStatus() : Acad::eInvalidInput;
                for (size_t k = 0; k < params && filer->filerStatus() == Acad::eOk; ++k) {
                    double x = 0;
                    filer->readDouble(&x);
                    list->push_back(x);
                }
            }
        }
    }
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (!unitNormal(normal, d.normal)) d.normal = AcGeVector3d::kZAxis;
    d.style = style;
    if (!valid(d)) return Acad::eInvalidInput;
    m_d = std::move(d);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMline::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
    filer->writeSubclass("AcDbMline");
    filer->writeString(2, m_d.styleName.c_str());
    if (!m_d.style.isNull()) filer->writeHardPointerId(340, m_d.style);
    filer->writeDouble(40, m_d.scale);
    filer->writeInt16(70, static_cast<Adesk::Int16>(m_d.justification));
    filer->writeInt16(71, static_cast<Adesk::Int16>(m_d.flags));
    filer->writeInt16(72, static_cast<Adesk::Int16>(std::min<size_t>(m_d.vertices.size(), 32767)));
    filer->writeInt16(73, static_cast<Adesk::Int16>(m_d.styleElements));
    filer->writePoint3d(10, m_d.start);
    filer->writeVector3d(210, m_d.normal);
    for (const Vertex& v : m_d.vertices) {
        filer->writePoint3d(11, v.point);
        filer->writeVector3d(12, v.direction);
        filer->writeVector3d(13, v.miter);
        for (const Element& e : v.elements) {
            filer->writeInt16(74, static_cast<Adesk::Int16>(e.params.size()));
            for (double x : e.params) filer->writeDouble(41, x);
            filer->writeInt16(75, static_cast<Adesk::Int16>(e.fillParams.size()));
            for (double x : e.fillParams) filer->writeDouble(42, x);
        }
    }
    return filer->filerStatus();
}

// The counts (72 to 75) are not trusted: vertices, elements and parameters are what the groups
// give, each group going to the vertex and element before it, within limits.
Acad::ErrorStatus AcDbMline::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
    filer->atSubclassData("AcDbMline");
    using namespace cadhost::ent;
    Data d;
    AcGeVector3d n = AcGeVector3d::kZAxis;
    resbuf rb;
    Acad::ErrorStatus es = Acad::eOk;
    std::vector<double>* list = nullptr;  // the parameters that 41 or 42 groups go to
    bool fill = false;
    const auto element = [&d]() -> Element* {
        if (d.vertices.empty() || d.vertices.back().elements.size() >= kMaxElements) return nullptr;
        return &d.vertices.back().elements.emplace_back();
    };
    while (nextDxfGroup(filer, rb, es, kMarkers)) {
        switch (rb.restype) {
        case 2: d.styleName = groupString(rb); break;
        case 340: {
            AcDbDatabase* db = filer->database();
            if (rb.resval.rlname[0] && db)
                db->getAcDbObjectId(d.style, true, AcDbHandle(static_cast<uint64_t>(rb.resval.rlname[0])));
            break;
        }
        case 40: d.scale = groupReal(rb); break;
        case 70: d.justification = groupInt(rb); break;
        case 71: d.flags = groupInt(rb); break;
        case 73: d.styleElements = groupInt(rb); break;
        case 10: d.start = groupPoint(rb); break;
        case 210: n = groupVector(rb); break;
        case 11:
            list = nullptr;
            if (d.vertices.size() >= kMaxVertices) return Acad::eInvalidInput;
            d.vertices.emplace_back().point = groupPoint(rb);
            break;
        case 12: if (!d.vertices.empty()) d.vertices.back().direction = groupVector(rb); break;
        case 13: if (!d.vertices.empty()) d.vertices.back().miter = groupVector(rb); break;
        case 74: {
            Element* e = element();
            list = e ? &e->params : nullptr;
            fill = false;
            break;
        }
        case 75:
            // The fill parameters of the element whose parameters came last.
            list = (list && !fill && !d.vertices.empty()) ? &d.vertices.back().elements.back().fillParams : nullptr;
            fill = true;
            break;
        case 41: case 42:
            if (list && (rb.restype == 42) == fill && list->size() < kMaxParams) list->push_back(groupReal(rb));
            break;
        default: break;  // 72, the vertex count, is the vertices'
        }
    }
    if (es != Acad::eOk) return es;
    if (!unitNormal(n, d.normal)) d.normal = AcGeVector3d::kZAxis;
    if (!std::isfinite(d.scale)) d.scale = 1.0;
    if (!finite(d.start)) d.start = AcGePoint3d();
    if (!valid(d)) return Acad::eInvalidInput;
    m_d = std::move(d);
    return filer->filerStatus();
}
