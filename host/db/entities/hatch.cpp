#include "db/entities/hatch.h"
#include "db/entities/hatchpatterns.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <numbers>
#include "db/entities/curvesupport.h"
#include "db/core/database.h"
#include "db/entities/entitysupport.h"
#include "db/entities/hatchfill.h"
#include "gi/geometry.h"
#include "rx/print.h"
#include "rx/rxclass.h"
#include "db/dwg/dwgentityfields.h"

ACRX_HOST_DEFINE_MEMBERS(AcDbHatch, AcDbEntity, "HATCH", ACRX_HOST_CONS(AcDbHatch))

using namespace cadhost::curve;
using cadhost::hatch::Polygon;

namespace {
const char* const kMarkers[] = {"AcDbHatch", nullptr};
constexpr double kDeg = std::numbers::pi / 180.0;
// Counts in a file beyond this are not taken as a size to reserve.
constexpr size_t kReserveLimit = 1 << 16;
// Pattern lines drawn at most per hatch, and dashes; beyond, the loops are drawn instead.
constexpr size_t kMaxPatternLines = 20000;
constexpr size_t kMaxPatternSegments = 400000;

bool finite(const AcGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(const AcGeVector2d& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool edgeIsSound(const AcDbHatch::Edge& e) {
    if (e.type < AcDbHatch::kLine || e.type > AcDbHatch::kSpline) return false;
    if (!finite(e.a) || !finite(e.b) || !std::isfinite(e.radius) || !std::isfinite(e.startAngle) ||
        !std::isfinite(e.endAngle))
        return false;
    auto pointsOk = [](const std::vector<AcGePoint2d>& v) {
        return std::all_of(v.begin(), v.end(), [](const AcGePoint2d& p) { return finite(p); });
    };
    auto realsOk = [](const std::vector<double>& v) {
        return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
    };
    return pointsOk(e.controlPoints) && pointsOk(e.fitPoints) && realsOk(e.knots) && realsOk(e.weights) &&
           finite(e.startTangent) && finite(e.endTangent);
}

bool loopIsSound(const AcDbHatch::Loop& l) {
    for (const AcDbHatch::Vertex& v : l.vertices)
        if (!finite(v.point) || !std::isfinite(v.bulge)) return false;
    return std::all_of(l.edges.begin(), l.edges.end(), edgeIsSound);
}

// What of a hatch read from a file is unusable (null: nothing): points, pattern lines and values
// that are not numbers, unknown edges.
const char* unsoundPart(const std::vector<AcDbHatch::Loop>& loops, const std::vector<AcDbHatch::PatternLine>& lines,
                        double elevation, double angle, double scale) {
    for (const AcDbHatch::Loop& l : loops)
        if (!loopIsSound(l)) return "boundary point is not a number";
    for (const AcDbHatch::PatternLine& l : lines)
        if (!std::isfinite(l.angle) || !finite(l.base) || !finite(l.offset) ||
            !std::all_of(l.dashes.begin(), l.dashes.end(), [](double d) { return std::isfinite(d); }))
            return "pattern line is not a number";
    if (!std::isfinite(elevation) || !std::isfinite(angle) || !std::isfinite(scale)) return "value is not a number";
    return nullptr;
}

// ---- the .dwg layout and the other binary filers ----

void writePoints(AcDbDwgFiler* f, const std::vector<AcGePoint2d>& v) {
    f->writeUInt32(static_cast<Adesk::UInt32>(v.size()));
    for (const AcGePoint2d& p : v) f->writePoint2d(p);
}
void writeReals(AcDbDwgFiler* f, const std::vector<double>& v) {
    f->writeUInt32(static_cast<Adesk::UInt32>(v.size()));
    for (double d : v) f->writeDouble(d);
}
// A count read; false (filer in error) when it is more than the items left could hold.
bool readCount(AcDbDwgFiler* f, size_t& n) {
    Adesk::UInt32 c = 0;
    if (f->readUInt32(&c) != Acad::eOk) return false;
    n = c;
    if (n > (1u << 26)) {
        f->setFilerStatus(Acad::eFilerError);
        return false;
    }
    return true;
}
bool readPoints(AcDbDwgFiler* f, std::vector<AcGePoint2d>& v) {
    size_t n = 0;
    if (!readCount(f, n)) return false;
    v.clear();
    for (size_t i = 0; i < n && f->filerStatus() == Acad::eOk; ++i) {
        AcGePoint2d p;
        f->readPoint2d(&p);
        v.push_back(p);
    }
    return f->filerStatus() == Acad::eOk;
}
bool readReals(AcDbDwgFiler* f, std::vector<double>& v) {
    size_t n = 0;
    if (!readCount(f, n)) return false;
    v.clear();
    for (size_t i = 0; i < n && f->filerStatus() == Acad::eOk; ++i) {
        double d = 0;
        f->readDouble(&d);
        v.push_back(d);
    }
    return f->filerStatus() == Acad::eOk;
}

void writeGroups(AcDbDwgFiler* f, const std::vector<AcDbDxfGroup>& groups) {
    f->writeUInt32(static_cast<Adesk::UInt32>(groups.size()));
    for (const AcDbDxfGroup& g : groups) {
        f->writeInt32(g.code);
        f->writeUInt8(g.type);
        for (double x : g.xyz) f->writeDouble(x);
        f->writeInt32(static_cast<Adesk::Int32>(g.integer));
        f->writeInt32(static_cast<Adesk::Int32>(g.integer >> 32));
        f->writeString(g.text.c_str());
    }
}
bool readGroups(AcDbDwgFiler* f, std::vector<AcDbDxfGroup>& groups) {
    size_t n = 0;
    if (!readCount(f, n)) return false;
    groups.clear();
    for (size_t i = 0; i < n && f->filerStatus() == Acad::eOk; ++i) {
        AcDbDxfGroup g;
        Adesk::Int32 code = 0, lo = 0, hi = 0;
        Adesk::UInt8 type = 0;
        char* text = nullptr;
        f->readInt32(&code);
        f->readUInt8(&type);
        for (double& x : g.xyz) f->readDouble(&x);
        f->readInt32(&lo);
        f->readInt32(&hi);
        f->readString(&text);
        if (f->filerStatus() != Acad::eOk || type > AcDbDxfGroup::kBinary || type == AcDbDxfGroup::kHandle) {
            std::free(text);
            f->setFilerStatus(Acad::eFilerError);
            return false;
        }
        g.code = code;
        g.type = static_cast<AcDbDxfGroup::Type>(type);
        g.integer = (static_cast<int64_t>(hi) << 32) | static_cast<uint32_t>(lo);
        g.text = text ? text : "";
        std::free(text);
        groups.push_back(std::move(g));
    }
    return f->filerStatus() == Acad::eOk;
}

// ---- DXF ----

// Groups kept as read, written back through a memory filer.
void keepGroup(std::vector<AcDbDxfGroup>& groups, const resbuf& rb) {
    AcDbDxfMemoryFiler mem;
    if (mem.writeItem(rb) == Acad::eOk)
        for (AcDbDxfGroup& g : mem.groups())
            if (g.type != AcDbDxfGroup::kHandle) groups.push_back(std::move(g));
}
Acad::ErrorStatus writeGroups(AcDbDxfFiler* filer, const std::vector<AcDbDxfGroup>& groups) {
    if (groups.empty()) return Acad::eOk;
    AcDbDxfMemoryFiler mem;
    mem.groups() = groups;
    resbuf rb;
    while (mem.readItem(&rb) == Acad::eOk) filer->writeItem(rb);
    return filer->filerStatus();
}

AcGePoint2d point2(const resbuf& rb) {
    AcGePoint3d p = cadhost::ent::groupPoint(rb);
    return AcGePoint2d(p.x, p.y);
}
}  // namespace

AcDbHatch::AcDbHatch() = default;
AcDbHatch::~AcDbHatch() = default;

double AcDbHatch::elevation() const { assertReadEnabled(); return m_d.elevation; }
void AcDbHatch::setElevation(double e) {
    if (!std::isfinite(e)) return;
    assertWriteEnabled();
    m_d.elevation = e;
}
AcGeVector3d AcDbHatch::normal() const { assertReadEnabled(); return m_d.normal; }
void AcDbHatch::setNormal(const AcGeVector3d& n) {
    AcGeVector3d unit;
    if (!cadhost::ent::unitNormal(n, unit)) return;
    assertWriteEnabled();
    m_d.normal = unit;
}
const std::string& AcDbHatch::patternName() const { assertReadEnabled(); return m_d.name; }
AcDbHatch::HatchPatternType AcDbHatch::patternType() const {
    assertReadEnabled();
    return static_cast<HatchPatternType>(m_d.patternType);
}
Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType type, const char* name) {
    if (!name || type < kUserDefined || type > kCustomDefined) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_d.patternType = type;
    m_d.name = name;
    m_d.solid = strcasecmp(name, "SOLID") == 0;
    return Acad::eOk;
}
bool AcDbHatch::isSolidFill() const { assertReadEnabled(); return m_d.solid; }
bool AcDbHatch::associative() const { assertReadEnabled(); return m_d.associative; }
void AcDbHatch::setAssociative(bool on) {
    assertWriteEnabled();
    m_d.associative = on;
}
AcDbHatch::HatchStyle AcDbHatch::hatchStyle() const { assertReadEnabled(); return static_cast<HatchStyle>(m_d.style); }
Acad::ErrorStatus AcDbHatch::setHatchStyle(HatchStyle style) {
    if (style < kNormal || style > kIgnore) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_d.style = style;
    return Acad::eOk;
}
double AcDbHatch::patternAngle() const { assertReadEnabled(); return m_d.angle; }
double AcDbHatch::patternScale() const { assertReadEnabled(); return m_d.scale; }
bool AcDbHatch::patternDouble() const { assertReadEnabled(); return m_d.isDouble; }
Acad::ErrorStatus AcDbHatch::setPatternProperties(double angle, double scale, bool isDouble) {
    if (!std::isfinite(angle) || !std::isfinite(scale) || !(scale > 0)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_d.angle = angle;
    m_d.scale = scale;
    m_d.isDouble = isDouble;
    return Acad::eOk;
}
const std::vector<AcDbHatch::PatternLine>& AcDbHatch::patternLines() const { assertReadEnabled(); return m_d.lines; }

std::vector<AcDbHatch::PatternLine> AcDbHatch::namedLines() const {
    std::vector<PatternLine> lines;
    if (m_d.solid || m_d.patternType != kPreDefined) return lines;
    AcDbDatabase* db = database();
    if (!cadhost::hatch::predefinedPattern(m_d.name, m_d.angle, m_d.scale, !db || db->headerInt("MEASUREMENT", 1) != 0,
                                           lines))
        lines.clear();
    return lines;
}
Acad::ErrorStatus AcDbHatch::setPatternLines(const std::vector<PatternLine>& lines) {
    for (const PatternLine& l : lines)
        if (!std::isfinite(l.angle) || !finite(l.base) || !finite(l.offset) ||
            !std::all_of(l.dashes.begin(), l.dashes.end(), [](double d) { return std::isfinite(d); }))
            return Acad::eInvalidInput;
    assertWriteEnabled();
    m_d.lines = lines;
    return Acad::eOk;
}
double AcDbHatch::pixelSize() const { assertReadEnabled(); return m_d.pixelSize; }
const std::vector<AcGePoint2d>& AcDbHatch::seedPoints() const { assertReadEnabled(); return m_d.seeds; }
void AcDbHatch::setSeedPoints(const std::vector<AcGePoint2d>& seeds) {
    assertWriteEnabled();
    m_d.seeds.clear();
    for (const AcGePoint2d& p : seeds)
        if (finite(p)) m_d.seeds.push_back(p);
}
int AcDbHatch::numLoops() const { assertReadEnabled(); return static_cast<int>(m_d.loops.size()); }
const std::vector<AcDbHatch::Loop>& AcDbHatch::loops() const { assertReadEnabled(); return m_d.loops; }
Acad::ErrorStatus AcDbHatch::appendLoop(const Loop& loop) {
    if (!loopIsSound(loop)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_d.loops.push_back(loop);
    return Acad::eOk;
}
Acad::ErrorStatus AcDbHatch::removeLoopAt(int index) {
    assertReadEnabled();
    if (index < 0 || index >= static_cast<int>(m_d.loops.size())) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_d.loops.erase(m_d.loops.begin() + index);
    return Acad::eOk;
}
bool AcDbHatch::isGradient() const {
    assertReadEnabled();
    for (const AcDbDxfGroup& g : m_d.gradient)
        if (g.code == 450) return g.integer != 0;
    return false;
}
const std::vector<AcDbDxfGroup>& AcDbHatch::gradientGroups() const { assertReadEnabled(); return m_d.gradient; }

// ---- drawing ----

std::vector<Polygon> AcDbHatch::fillLoops(double deviation) const {
    assertReadEnabled();
    std::vector<Polygon> polys;
    polys.reserve(m_d.loops.size());
    for (const Loop& l : m_d.loops) polys.push_back(cadhost::hatch::flattenLoop(l, deviation));
    return cadhost::hatch::loopsOfStyle(std::move(polys), m_d.style);
}

Adesk::Boolean AcDbHatch::worldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    if (!mode || mode->regenAbort() || m_d.loops.empty()) return Adesk::kTrue;
    const Frame frame = frameOf(m_d.normal);
    AcDbExtents ext;
    if (getGeomExtents(ext) != Acad::eOk) return Adesk::kTrue;
    const double size = (ext.maxPoint() - ext.minPoint()).length();
    const double deviation = std::max(mode->deviation(0, ext.minPoint()), size * 1e-5);
    const std::vector<Polygon> loops = fillLoops(deviation);
    if (loops.empty()) return Adesk::kTrue;
    AcGiWorldGeometry& geometry = mode->geometry();
    AcGiSubEntityTraits& traits = mode->subEntityTraits();
    auto world = [&](const AcGePoint2d& p) { return frame.toWorld(p.x, p.y, m_d.elevation); };
    std::vector<AcGePoint3d> pts;
    auto outline = [&] {
        for (const Polygon& l : loops) {
            pts.clear();
            for (const AcGePoint2d& p : l) pts.push_back(world(p));
            pts.push_back(pts.front());
            geometry.polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data());
        }
    };
    const bool gradient = isGradient();
    if (m_d.solid || gradient) {
        const Adesk::UInt16 color = traits.color();
        if (gradient)
            for (const AcDbDxfGroup& g : m_d.gradient)
                if (g.code == 63 && g.type == AcDbDxfGroup::kInt && g.integer > 0 && g.integer < 256) {
                    traits.setColor(static_cast<Adesk::UInt16>(g.integer));
                    break;
                }
        const AcGiFillType fill = traits.fillType();
        traits.setFillType(kAcGiFillAlways);
        for (const AcGePoint2d& p : cadhost::hatch::bridgedPolygon(loops)) pts.push_back(world(p));
        geometry.polygon(static_cast<Adesk::UInt32>(pts.size()), pts.data());
        traits.setFillType(fill);
        if (gradient) traits.setColor(color);
        return Adesk::kTrue;
    }
    // A pattern named without its lines draws the predefined pattern of that name.
    const std::vector<PatternLine> named = m_d.lines.empty() ? namedLines() : std::vector<PatternLine>();
    AcGePoint3d seg[2];
    bool drawn = cadhost::hatch::patternSegments(loops, m_d.lines.empty() ? named : m_d.lines, kMaxPatternLines, kMaxPatternSegments,
                                                 [&](const AcGePoint2d& a, const AcGePoint2d& b) {
                                                     seg[0] = world(a);
                                                     seg[1] = world(b);
                                                     geometry.polyline(2, seg);
                                                 });
    if (!drawn) outline();  // too dense to draw line by line
    return Adesk::kTrue;
}

void AcDbHatch::list() const {
    assertReadEnabled();
    AcDbEntity::list();
    acutPrintf("%24s %s\n", "Pattern", m_d.name.c_str());
    const char* types[] = {"User defined", "Predefined", "Custom"};
    acutPrintf("%24s %s\n", "Pattern type", types[std::clamp(m_d.patternType, 0, 2)]);
    if (!m_d.solid) {
        listAngle("Angle", m_d.angle);
        listDistance("Scale", m_d.scale);
        acutPrintf("%24s %d\n", "Pattern lines", static_cast<int>(m_d.lines.size()));
    }
    const char* styles[] = {"Normal", "Outer", "Ignore"};
    acutPrintf("%24s %s\n", "Style", styles[std::clamp(m_d.style, 0, 2)]);
    acutPrintf("%24s %s\n", "Associative", m_d.associative ? "Yes" : "No");
    acutPrintf("%24s %d\n", "Loops", static_cast<int>(m_d.loops.size()));
    if (m_d.elevation != 0.0) listDistance("Elevation", m_d.elevation);
    if (!m_d.normal.isEqualTo(AcGeVector3d::kZAxis)) listVector("Extrusion direction", m_d.normal);
    double area = 0.0;
    for (const Polygon& p : fillLoops(0.0)) area += std::fabs(cadhost::hatch::signedArea(p));
    listDistance("Area", area);
}

Acad::ErrorStatus AcDbHatch::getGeomExtents(AcDbExtents& ext) const {
    assertReadEnabled();
    ext = AcDbExtents();
    const Frame frame = frameOf(m_d.normal);
    bool any = false;
    for (const Loop& l : m_d.loops)
        for (const AcGePoint2d& p : cadhost::hatch::flattenLoop(l, 0.0)) {
            ext.addPoint(frame.toWorld(p.x, p.y, m_d.elevation));
            any = true;
        }
    return any ? Acad::eOk : Acad::eInvalidExtents;
}

// ---- transformation ----

Acad::ErrorStatus AcDbHatch::transformBy(const AcGeMatrix3d& xform) {
    assertReadEnabled();
    bool curved = false;
    for (const Loop& l : m_d.loops) {
        if (l.flags & kPolyline)
            curved = curved || (l.hasBulge && std::any_of(l.vertices.begin(), l.vertices.end(),
                                                          [](const Vertex& v) { return v.bulge != 0.0; }));
        else
            curved = curved || std::any_of(l.edges.begin(), l.edges.end(),
                                           [](const Edge& e) { return e.type == kCirArc || e.type == kEllArc; });
    }
    // Patterns keep their dashes and spacing only under uniform scaling.
    PlanarTransform pt;
    if (Acad::ErrorStatus es = planarTransform(xform, m_d.normal, curved || !m_d.solid, pt); es != Acad::eOk) return es;
    const Frame from = frameOf(m_d.normal), to = frameOf(pt.normal);
    auto mapPoint = [&](const AcGePoint2d& p, double* z = nullptr) {
        AcGePoint3d o = to.toOcs(xform * from.toWorld(p.x, p.y, m_d.elevation));
        if (z) *z = o.z;
        return AcGePoint2d(o.x, o.y);
    };
    auto mapVector = [&](const AcGeVector2d& v) {
        AcGeVector3d o = to.vecToOcs(xform * from.vecToWorld(v.x, v.y));
        return AcGeVector2d(o.x, o.y);
    };
    // Angles (degrees) of the old X axis in the new frame, and the scale.
    const AcGeVector2d xAxis = mapVector(AcGeVector2d(1, 0));
    const double turn = std::atan2(xAxis.y, xAxis.x) / kDeg;
    const double scale = xAxis.length();
    const double flip = pt.flip ? -1.0 : 1.0;
    auto mapAngle = [&](double degrees) { return turn + flip * degrees; };
    double elevation = 0.0;
    mapPoint(AcGePoint2d(0, 0), &elevation);
    std::vector<Loop> loops = m_d.loops;
    for (Loop& l : loops) {
        for (Vertex& v : l.vertices) {
            v.point = mapPoint(v.point);
            v.bulge *= flip;
        }
        for (Edge& e : l.edges) {
            switch (e.type) {
            case kLine:
                e.a = mapPoint(e.a);
                e.b = mapPoint(e.b);
                break;
            case kCirArc: {
                e.a = mapPoint(e.a);
                e.radius *= scale;
                const double shift = turn * (e.ccw ? 1.0 : -1.0) * flip;
                e.startAngle += shift;
                e.endAngle += shift;
                if (pt.flip) e.ccw = !e.ccw;
                break;
            }
            case kEllArc:
                e.a = mapPoint(e.a);
                {
                    const AcGeVector2d v = mapVector(e.b.asVector());
                    e.b = AcGePoint2d(v.x, v.y);
                }
                if (pt.flip) e.ccw = !e.ccw;
                break;
            case kSpline:
                for (AcGePoint2d& p : e.controlPoints) p = mapPoint(p);
                for (AcGePoint2d& p : e.fitPoints) p = mapPoint(p);
                e.startTangent = mapVector(e.startTangent);
                e.endTangent = mapVector(e.endTangent);
                break;
            default: break;
            }
        }
    }
    // A pattern named without its lines gets them, so that they move with the hatch.
    std::vector<PatternLine> lines = m_d.lines.empty() ? namedLines() : m_d.lines;
    for (PatternLine& l : lines) {
        l.angle = mapAngle(l.angle);
        l.base = mapPoint(l.base);
        l.offset = mapVector(l.offset);
        for (double& d : l.dashes) d *= scale;
    }
    assertWriteEnabled();
    m_d.loops = std::move(loops);
    m_d.lines = std::move(lines);
    for (AcGePoint2d& p : m_d.seeds) p = mapPoint(p);
    if (!m_d.solid) {
        m_d.angle = mapAngle(m_d.angle / kDeg) * kDeg;
        m_d.angle = std::fmod(std::fmod(m_d.angle, 2 * std::numbers::pi) + 2 * std::numbers::pi, 2 * std::numbers::pi);
        m_d.scale *= scale;
    }
    m_d.normal = pt.normal;
    m_d.elevation = elevation;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const {
    assertReadEnabled();
    return transformedClone(this, xform, copy);
}

// ---- binary filing ----

Acad::ErrorStatus AcDbHatch::dwgOutFields(AcDbDwgFiler* f) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(f); es != Acad::eOk) return es;
    if (auto* file = cadhost::db::dwg::DwgFileOutFiler::cast(f)) return writeDwgFile(*file);
    f->writeDouble(m_d.elevation);
    f->writeVector3d(m_d.normal);
    f->writeString(m_d.name.c_str());
    f->writeBool(m_d.solid);
    f->writeBool(m_d.associative);
    f->writeInt32(m_d.style);
    f->writeInt32(m_d.patternType);
    f->writeDouble(m_d.angle);
    f->writeDouble(m_d.scale);
    f->writeBool(m_d.isDouble);
    f->writeBool(m_d.hasPixelSize);
    f->writeDouble(m_d.pixelSize);
    f->writeUInt32(static_cast<Adesk::UInt32>(m_d.loops.size()));
    for (const Loop& l : m_d.loops) {
        f->writeInt32(l.flags);
        f->writeBool(l.hasBulge);
        f->writeBool(l.closed);
        f->writeUInt32(static_cast<Adesk::UInt32>(l.vertices.size()));
        for (const Vertex& v : l.vertices) {
            f->writePoint2d(v.point);
            f->writeDouble(v.bulge);
        }
        f->writeUInt32(static_cast<Adesk::UInt32>(l.edges.size()));
        for (const Edge& e : l.edges) {
            f->writeInt32(e.type);
            f->writePoint2d(e.a);
            f->writePoint2d(e.b);
            f->writeDouble(e.radius);
            f->writeDouble(e.startAngle);
            f->writeDouble(e.endAngle);
            f->writeBool(e.ccw);
            f->writeInt32(e.degree);
            f->writeBool(e.rational);
            f->writeBool(e.periodic);
            writeReals(f, e.knots);
            writePoints(f, e.controlPoints);
            writeReals(f, e.weights);
            writePoints(f, e.fitPoints);
            f->writeBool(e.hasFitData);
            f->writeVector2d(e.startTangent);
            f->writeVector2d(e.endTangent);
        }
        f->writeUInt32(static_cast<Adesk::UInt32>(l.sources.size()));
        for (AcDbObjectId id : l.sources) f->writeSoftPointerId(AcDbSoftPointerId(id));
    }
    f->writeUInt32(static_cast<Adesk::UInt32>(m_d.lines.size()));
    for (const PatternLine& l : m_d.lines) {
        f->writeDouble(l.angle);
        f->writePoint2d(l.base);
        f->writeVector2d(l.offset);
        writeReals(f, l.dashes);
    }
    writePoints(f, m_d.seeds);
    writeGroups(f, m_d.gradient);
    writeGroups(f, m_d.extra);
    return f->filerStatus();
}

Acad::ErrorStatus AcDbHatch::dwgInFields(AcDbDwgFiler* f) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(f); es != Acad::eOk) return es;
    if (auto* file = cadhost::db::dwg::DwgFileFiler::cast(f)) return readDwgFile(*file);
    Data h;  // read aside: a failed read changes nothing
    char* name = nullptr;
    Adesk::Int32 style = 0, type = 0;
    f->readDouble(&h.elevation);
    f->readVector3d(&h.normal);
    f->readString(&name);
    h.name = name ? name : "";
    std::free(name);
    f->readBool(&h.solid);
    f->readBool(&h.associative);
    f->readInt32(&style);
    f->readInt32(&type);
    f->readDouble(&h.angle);
    f->readDouble(&h.scale);
    f->readBool(&h.isDouble);
    f->readBool(&h.hasPixelSize);
    f->readDouble(&h.pixelSize);
    size_t loops = 0;
    if (f->filerStatus() != Acad::eOk || !readCount(f, loops)) return f->filerStatus();
    for (size_t i = 0; i < loops && f->filerStatus() == Acad::eOk; ++i) {
        Loop l;
        Adesk::Int32 flags = 0;
        f->readInt32(&flags);
        l.flags = flags;
        f->readBool(&l.hasBulge);
        f->readBool(&l.closed);
        size_t n = 0;
        if (!readCount(f, n)) break;
        for (size_t k = 0; k < n && f->filerStatus() == Acad::eOk; ++k) {
            Vertex v;
            f->readPoint2d(&v.point);
            f->readDouble(&v.bulge);
            l.vertices.push_back(v);
        }
        if (f->filerStatus() != Acad::eOk || !readCount(f, n)) break;
        for (size_t k = 0; k < n && f->filerStatus() == Acad::eOk; ++k) {
            Edge e;
            Adesk::Int32 et = 0, degree = 0;
            f->readInt32(&et);
            e.type = et;
            f->readPoint2d(&e.a);
            f->readPoint2d(&e.b);
            f->readDouble(&e.radius);
            f->readDouble(&e.startAngle);
            f->readDouble(&e.endAngle);
            f->readBool(&e.ccw);
            f->readInt32(&degree);
            e.degree = degree;
            f->readBool(&e.rational);
            f->readBool(&e.periodic);
            if (!readReals(f, e.knots) || !readPoints(f, e.controlPoints) || !readReals(f, e.weights) ||
                !readPoints(f, e.fitPoints))
                break;
            f->readBool(&e.hasFitData);
            f->readVector2d(&e.startTangent);
            f->readVector2d(&e.endTangent);
            l.edges.push_back(std::move(e));
        }
        if (f->filerStatus() != Acad::eOk || !readCount(f, n)) break;
        for (size_t k = 0; k < n && f->filerStatus() == Acad::eOk; ++k) {
            AcDbSoftPointerId id;
            f->readSoftPointerId(&id);
            l.sources.push_back(id);
        }
        h.loops.push_back(std::move(l));
    }
    size_t lines = 0;
    if (f->filerStatus() != Acad::eOk || !readCount(f, lines)) return f->filerStatus();
    for (size_t i = 0; i < lines && f->filerStatus() == Acad::eOk; ++i) {
        PatternLine l;
        f->readDouble(&l.angle);
        f->readPoint2d(&l.base);
        f->readVector2d(&l.offset);
        if (!readReals(f, l.dashes)) break;
        h.lines.push_back(std::move(l));
    }
    if (f->filerStatus() != Acad::eOk || !readPoints(f, h.seeds) || !readGroups(f, h.gradient) ||
        !readGroups(f, h.extra))
        return f->filerStatus() != Acad::eOk ? f->filerStatus() : Acad::eFilerError;
    if (unsoundPart(h.loops, h.lines, h.elevation, h.angle, h.scale)) {
        f->setFilerStatus(Acad::eInvalidInput);
        return Acad::eInvalidInput;
    }
    h.style = std::clamp<int>(style, kNormal, kIgnore);
    h.patternType = type;
    if (!cadhost::ent::unitNormal(h.normal, h.normal)) h.normal = AcGeVector3d::kZAxis;
    m_d = std::move(h);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::writeDwgFile(cadhost::db::dwg::DwgFileOutFiler& f) const {
    using namespace cadhost::db::dwg;
    DwgBitWriter& w = f.data();
    if (w.atLeast(DwgVersion::R2004)) {
        // The gradient from the groups kept for it (none: no gradient).
        const auto value = [this](int code) {
            for (const AcDbDxfGroup& g : m_d.gradient)
                if (g.code == code) return g;
            AcDbDxfGroup none;
            none.code = code;
            return none;
        };
        w.BL(static_cast<int32_t>(value(450).integer));
        w.BL(static_cast<int32_t>(value(451).integer));
        w.BD(value(460).xyz[0]);
        w.BD(value(461).xyz[0]);
        w.BL(static_cast<int32_t>(value(452).integer));
        w.BD(value(462).xyz[0]);
        // Each colour: its 463 value, then the 63 and 421 that follow it.
        struct Colour {
            double value = 0.0;
            int16_t index = 0;
            int32_t rgb = 0;
        };
        std::vector<Colour> colours;
        for (const AcDbDxfGroup& g : m_d.gradient) {
            if (g.code == 463) colours.push_back({g.xyz[0]});
            else if (g.code == 63 && !colours.empty()) colours.back().index = static_cast<int16_t>(g.integer);
            else if (g.code == 421 && !colours.empty()) colours.back().rgb = static_cast<int32_t>(g.integer & 0xFFFFFF);
        }
        w.BL(static_cast<int32_t>(colours.size()));
        for (const Colour& c : colours) {
            w.BD(c.value);
            w.BS(c.index);
            w.BL(c.rgb);
            w.RC(0);
        }
        writeText(w, value(470).text);
    }
    w.BD(m_d.elevation);
    w.BD3(AcGePoint3d(m_d.normal.x, m_d.normal.y, m_d.normal.z));
    writeText(w, m_d.name);
    w.B(m_d.solid);
    w.B(m_d.associative);
    w.BL(static_cast<int32_t>(m_d.loops.size()));
    bool derived = false;
    for (const Loop& l : m_d.loops) {
        w.BL(l.flags);
        derived = derived || (l.flags & kDerived);
        if (l.flags & kPolyline) {
            w.B(l.hasBulge);
            w.B(l.closed);
            w.BL(static_cast<int32_t>(l.vertices.size()));
            for (const Vertex& v : l.vertices) {
                w.RD2(v.point);
                if (l.hasBulge) w.BD(v.bulge);
            }
        } else {
            w.BL(static_cast<int32_t>(l.edges.size()));
            for (const Edge& e : l.edges) {
                w.RC(static_cast<uint8_t>(e.type));
                switch (e.type) {
                case kLine:
                    w.RD2(e.a);
                    w.RD2(e.b);
                    break;
                case kCirArc:
                case kEllArc:
                    w.RD2(e.a);
                    if (e.type == kEllArc) w.RD2(e.b);
                    w.BD(e.radius);
                    w.BD(e.startAngle * kDeg);
                    w.BD(e.endAngle * kDeg);
                    w.B(e.ccw);
                    break;
                default: {
                    const bool rational = e.rational && e.weights.size() == e.controlPoints.size();
                    w.BL(e.degree);
                    w.B(rational);
                    w.B(e.periodic);
                    w.BL(static_cast<int32_t>(e.knots.size()));
                    w.BL(static_cast<int32_t>(e.controlPoints.size()));
                    for (double knot : e.knots) w.BD(knot);
                    for (size_t c = 0; c < e.controlPoints.size(); ++c) {
                        w.RD2(e.controlPoints[c]);
                        if (rational) w.BD(e.weights[c]);
                    }
                    break;
                }
                }
            }
        }
        w.BL(static_cast<int32_t>(l.sources.size()));
    }
    w.BS(static_cast<int16_t>(m_d.style));
    w.BS(static_cast<int16_t>(m_d.patternType));
    if (!m_d.solid) {
        // The lines as kept (none for a pattern named without them, as in DXF).
        w.BD(m_d.angle);
        w.BD(m_d.scale);
        w.B(m_d.isDouble);
        w.BS(static_cast<int16_t>(m_d.lines.size()));
        for (const PatternLine& l : m_d.lines) {
            w.BD(l.angle * kDeg);
            w.BD2(l.base);
            w.BD2(AcGePoint2d(l.offset.x, l.offset.y));
            w.BS(static_cast<int16_t>(l.dashes.size()));
            for (double d : l.dashes) w.BD(d);
        }
    }
    if (derived) w.BD(m_d.pixelSize);
    w.BL(static_cast<int32_t>(m_d.seeds.size()));
    for (const AcGePoint2d& p : m_d.seeds) w.RD2(p);
    for (const Loop& l : m_d.loops)
        for (const AcDbObjectId& id : l.sources) f.writeId(id, 4);
    return f.filerStatus();
}

Acad::ErrorStatus AcDbHatch::readDwgFile(cadhost::db::dwg::DwgFileFiler& f) {
    using namespace cadhost::db::dwg;
    DwgBitReader& r = f.data();
    Data h;  // read aside: a failed read changes nothing
    auto group = [&h](int code, double real, int32_t integer, const char* text = nullptr) {
        resbuf rb{};
        rb.restype = static_cast<short>(code);
        if (text) rb.resval.rstring = const_cast<char*>(text);
        else if (code >= 460 && code <= 469) rb.resval.rreal = real;
        else if (code == 63) rb.resval.rint = static_cast<short>(integer);
        else rb.resval.rlong = integer;
        keepGroup(h.gradient, rb);
    };
    if (r.atLeast(DwgVersion::R2004)) {
        // The gradient, kept as the groups a DXF file of the release gives it (none for a hatch
        // that is no gradient, as such a file has none).
        const int32_t isGradientFill = r.BL();
        group(450, 0, isGradientFill);
        group(451, 0, r.BL());
        const double angle = r.BD();
        const double shift = r.BD();
        group(452, 0, r.BL());
        const double tint = r.BD();
        const int64_t colors = r.BL();
        if (!countFits(r, colors, 2 + 2 + 2 + 8)) return f.filerStatus();
        group(453, 0, static_cast<int32_t>(colors));
        group(460, angle, 0);
        group(461, shift, 0);
        group(462, tint, 0);
        for (int64_t i = 0; i < colors && r.ok(); ++i) {
            group(463, r.BD(), 0);
            group(63, 0, r.BS());
            group(421, 0, r.BL() & 0xFFFFFF);
            r.RC();
        }
        const std::string name = readText(r);
        group(470, 0, 0, name.c_str());
        if (isGradientFill == 0) h.gradient.clear();
    }
    h.elevation = r.BD();
    h.normal = r.BD3().asVector();
    h.name = readText(r);
    h.solid = r.B();
    h.associative = r.B();
    const int64_t loops = r.BL();
    if (!countFits(r, loops, 4)) return f.filerStatus();
    std::vector<int64_t> sourceCounts;
    bool derived = false;
    for (int64_t i = 0; i < loops && r.ok(); ++i) {
        Loop& l = h.loops.emplace_back();
        l.flags = r.BL();
        derived = derived || (l.flags & kDerived);
        if (l.flags & kPolyline) {
            l.hasBulge = r.B();
            l.closed = r.B();
            const int64_t n = r.BL();
            if (!countFits(r, n, l.hasBulge ? 130 : 128)) return f.filerStatus();
            l.vertices.resize(static_cast<size_t>(n));
            for (Vertex& v : l.vertices) {
                v.point = r.RD2();
                if (l.hasBulge) v.bulge = r.BD();
            }
        } else {
            l.hasBulge = false;
            const int64_t n = r.BL();
            if (!countFits(r, n, 8)) return f.filerStatus();
            for (int64_t k = 0; k < n && r.ok(); ++k) {
                Edge& e = l.edges.emplace_back();
                e.type = r.RC();
                switch (e.type) {
                case kLine:
                    e.a = r.RD2();
                    e.b = r.RD2();
                    break;
                case kCirArc:
                case kEllArc:
                    // Angles in radians here, in degrees as kept.
                    e.a = r.RD2();
                    if (e.type == kEllArc) e.b = r.RD2();
                    e.radius = r.BD();
                    e.startAngle = r.BD() / kDeg;
                    e.endAngle = r.BD() / kDeg;
                    e.ccw = r.B();
                    break;
                case kSpline: {
                    e.degree = r.BL();
                    e.rational = r.B();
                    e.periodic = r.B();
                    const int64_t knots = r.BL();
                    const int64_t control = r.BL();
                    if (!countFits(r, knots, 2) || !countFits(r, control, e.rational ? 130 : 128))
                        return f.filerStatus();
                    e.knots.resize(static_cast<size_t>(knots));
                    for (double& knot : e.knots) knot = r.BD();
                    e.controlPoints.resize(static_cast<size_t>(control));
                    if (e.rational) e.weights.resize(e.controlPoints.size());
                    for (size_t c = 0; c < e.controlPoints.size(); ++c) {
                        e.controlPoints[c] = r.RD2();
                        if (e.rational) e.weights[c] = r.BD();
                    }
                    break;
                }
                default:
                    if (r.ok()) return rejectRecord(f);
                    break;
                }
            }
        }
        const int64_t sources = r.BL();
        if (!countFits(f.handles(), sources, 8)) return rejectRecord(f);
        sourceCounts.push_back(sources);
    }
    const int style = r.BS();
    const int type = r.BS();
    if (!h.solid) {
        h.angle = r.BD();
        h.scale = r.BD();
        h.isDouble = r.B();
        const int64_t lines = static_cast<uint16_t>(r.BS());
        if (!countFits(r, lines, 2 + 4 + 4 + 2)) return f.filerStatus();
        for (int64_t i = 0; i < lines && r.ok(); ++i) {
            PatternLine& l = h.lines.emplace_back();
            l.angle = r.BD() / kDeg;
            l.base = r.BD2();
            const AcGePoint2d offset = r.BD2();
            l.offset = AcGeVector2d(offset.x, offset.y);
            const int64_t dashes = static_cast<uint16_t>(r.BS());
            if (!countFits(r, dashes, 2)) return f.filerStatus();
            l.dashes.resize(static_cast<size_t>(dashes));
            for (double& d : l.dashes) d = r.BD();
        }
    }
    if (derived) {
        h.pixelSize = r.BD();
        h.hasPixelSize = true;
    }
    const int64_t seeds = r.BL();
    if (!countFits(r, seeds, 128)) return f.filerStatus();
    h.seeds.resize(static_cast<size_t>(seeds));
    for (AcGePoint2d& p : h.seeds) p = r.RD2();
    // The boundary objects of each loop, in the handle stream.
    for (size_t i = 0; i < h.loops.size() && f.filerStatus() == Acad::eOk; ++i)
        for (int64_t k = 0; k < sourceCounts[i] && f.filerStatus() == Acad::eOk; ++k)
            h.loops[i].sources.push_back(f.readId());
    if (f.filerStatus() != Acad::eOk) return f.filerStatus();
    if (unsoundPart(h.loops, h.lines, h.elevation, h.angle, h.scale)) return rejectRecord(f);
    h.style = std::clamp<int>(style, kNormal, kIgnore);
    h.patternType = type;
    if (!cadhost::ent::unitNormal(h.normal, h.normal)) h.normal = AcGeVector3d::kZAxis;
    m_d = std::move(h);
    return f.filerStatus();
}

// ---- DXF filing ----

Acad::ErrorStatus AcDbHatch::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
    filer->writeSubclass("AcDbHatch");
    filer->writePoint3d(10, AcGePoint3d(0, 0, m_d.elevation));
    filer->writeVector3d(210, m_d.normal);
    filer->writeString(2, m_d.name.c_str());
    filer->writeInt16(70, m_d.solid ? 1 : 0);
    filer->writeInt16(71, m_d.associative ? 1 : 0);
    filer->writeInt32(91, static_cast<Adesk::Int32>(m_d.loops.size()));
    for (const Loop& l : m_d.loops) {
        filer->writeInt32(92, l.flags);
        if (l.flags & kPolyline) {
            filer->writeInt16(72, l.hasBulge ? 1 : 0);
            filer->writeInt16(73, l.closed ? 1 : 0);
            filer->writeInt32(93, static_cast<Adesk::Int32>(l.vertices.size()));
            for (const Vertex& v : l.vertices) {
                filer->writePoint2d(10, v.point);
                if (l.hasBulge) filer->writeDouble(42, v.bulge);
            }
        } else {
            filer->writeInt32(93, static_cast<Adesk::Int32>(l.edges.size()));
            for (const Edge& e : l.edges) {
                filer->writeInt16(72, static_cast<Adesk::Int16>(e.type));
                switch (e.type) {
                case kLine:
                    filer->writePoint2d(10, e.a);
                    filer->writePoint2d(11, e.b);
                    break;
                case kCirArc:
                case kEllArc:
                    filer->writePoint2d(10, e.a);
                    if (e.type == kEllArc) filer->writePoint2d(11, e.b);
                    filer->writeDouble(40, e.radius);
                    filer->writeDouble(50, e.startAngle);
                    filer->writeDouble(51, e.endAngle);
                    filer->writeInt16(73, e.ccw ? 1 : 0);
                    break;
                case kSpline:
                    filer->writeInt32(94, e.degree);
                    filer->writeInt16(73, e.rational ? 1 : 0);
                    filer->writeInt16(74, e.periodic ? 1 : 0);
                    filer->writeInt32(95, static_cast<Adesk::Int32>(e.knots.size()));
                    filer->writeInt32(96, static_cast<Adesk::Int32>(e.controlPoints.size()));
                    for (double k : e.knots) filer->writeDouble(40, k);
                    for (size_t i = 0; i < e.controlPoints.size(); ++i) {
                        filer->writePoint2d(10, e.controlPoints[i]);
                        if (i < e.weights.size()) filer->writeDouble(42, e.weights[i]);
                    }
                    if (e.hasFitData) {
                        filer->writeInt32(97, static_cast<Adesk::Int32>(e.fitPoints.size()));
                        for (const AcGePoint2d& p : e.fitPoints) filer->writePoint2d(11, p);
                        if (!e.fitPoints.empty()) {
                            filer->writePoint2d(12, AcGePoint2d(e.startTangent.x, e.startTangent.y));
                            filer->writePoint2d(13, AcGePoint2d(e.endTangent.x, e.endTangent.y));
                        }
                    }
                    break;
                default: break;
                }
            }
        }
        filer->writeInt32(97, static_cast<Adesk::Int32>(l.sources.size()));
        for (AcDbObjectId id : l.sources) filer->writeSoftPointerId(330, id);
    }
    filer->writeInt16(75, static_cast<Adesk::Int16>(m_d.style));
    filer->writeInt16(76, static_cast<Adesk::Int16>(m_d.patternType));
    if (!m_d.solid) {
        filer->writeDouble(52, m_d.angle / kDeg);
        filer->writeDouble(41, m_d.scale);
        filer->writeInt16(77, m_d.isDouble ? 1 : 0);
        filer->writeInt16(78, static_cast<Adesk::Int16>(m_d.lines.size()));
        for (const PatternLine& l : m_d.lines) {
            filer->writeDouble(53, l.angle);
            filer->writeDouble(43, l.base.x);
            filer->writeDouble(44, l.base.y);
            filer->writeDouble(45, l.offset.x);
            filer->writeDouble(46, l.offset.y);
            filer->writeInt16(79, static_cast<Adesk::Int16>(l.dashes.size()));
            for (double d : l.dashes) filer->writeDouble(49, d);
        }
    }
    if (m_d.hasPixelSize) filer->writeDouble(47, m_d.pixelSize);
    filer->writeInt32(98, static_cast<Adesk::Int32>(m_d.seeds.size()));
    for (const AcGePoint2d& p : m_d.seeds) filer->writePoint2d(10, p);
    if (Acad::ErrorStatus es = writeGroups(filer, m_d.gradient); es != Acad::eOk) return es;
    if (Acad::ErrorStatus es = writeGroups(filer, m_d.extra); es != Acad::eOk) return es;
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbHatch::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
    filer->atSubclassData("AcDbHatch");
    // Where the record is: what a code means depends on it.
    enum Place { kHead, kLoops, kPattern, kSeeds, kGradient } place = kHead;
    Data h;
    h.solid = false;
    h.name.clear();
    AcGeVector3d n = AcGeVector3d::kZAxis;
    int style = kNormal, type = kPreDefined;
    double angle = 0.0, scale = 1.0;
    Loop* loop = nullptr;
    Edge* edge = nullptr;
    PatternLine* line = nullptr;
    bool splineFit = false;  // past a spline edge's fit count
    resbuf rb;
    Acad::ErrorStatus es = Acad::eOk;
    auto bad = [&](const char* what) { return filer->setError(Acad::eInvalidDxfCode, "hatch: %s", what); };
    while (nextDxfGroup(filer, rb, es, kMarkers)) {
        const int code = rb.restype;
        if (code >= 450 && code <= 470 && code != 464) place = kGradient;
        if (place == kGradient) {
            keepGroup(h.gradient, rb);
            continue;
        }
        if (place == kLoops && (code == 75 || code == 76 || code == 98 || code == 47 || code == 52 || code == 41)) {
            place = kPattern;
            loop = nullptr;
            edge = nullptr;
        }
        if (place == kHead || place == kPattern) {
            switch (code) {
            case 10:
                if (place == kHead) h.elevation = cadhost::ent::groupPoint(rb).z;
                else keepGroup(h.extra, rb);
                continue;
            case 210: n = cadhost::ent::groupVector(rb); continue;
            case 2: h.name = cadhost::ent::groupString(rb); continue;
            case 70: h.solid = cadhost::ent::groupInt(rb) != 0; continue;
            case 71: h.associative = cadhost::ent::groupInt(rb) != 0; continue;
            case 91: place = kLoops; continue;
            case 75: style = cadhost::ent::groupInt(rb); continue;
            case 76: type = cadhost::ent::groupInt(rb); continue;
            case 52: angle = cadhost::ent::groupReal(rb) * kDeg; continue;
            case 41: scale = cadhost::ent::groupReal(rb); continue;
            case 77: h.isDouble = cadhost::ent::groupInt(rb) != 0; continue;
            case 78: continue;
            case 53: line = &h.lines.emplace_back(); line->angle = cadhost::ent::groupReal(rb); continue;
            case 43: if (line) line->base.x = cadhost::ent::groupReal(rb); else break; continue;
            case 44: if (line) line->base.y = cadhost::ent::groupReal(rb); else break; continue;
            case 45: if (line) line->offset.x = cadhost::ent::groupReal(rb); else break; continue;
            case 46: if (line) line->offset.y = cadhost::ent::groupReal(rb); else break; continue;
            case 79: if (line) continue; break;
            case 49:
                if (!line) break;
                if (line->dashes.size() >= kReserveLimit) return bad("too many dashes");
                line->dashes.push_back(cadhost::ent::groupReal(rb));
                continue;
            case 47:
                h.pixelSize = cadhost::ent::groupReal(rb);
                h.hasPixelSize = true;
                continue;
            case 98: place = kSeeds; continue;
            default: break;
            }
            keepGroup(h.extra, rb);
            continue;
        }
        if (place == kSeeds) {
            if (code == 10) h.seeds.push_back(point2(rb));
            else keepGroup(h.extra, rb);
            continue;
        }
        // Loops.
        if (code == 92) {
            loop = &h.loops.emplace_back();
            loop->flags = cadhost::ent::groupInt(rb);
            loop->hasBulge = false;
            edge = nullptr;
            continue;
        }
        if (!loop) {
            keepGroup(h.extra, rb);
            continue;
        }
        if (code == 330) {
            AcDbObjectId id;
            AcDbDatabase* db = filer->database();
            if (rb.resval.rlname[0] && db)
                db->getAcDbObjectId(id, true, AcDbHandle(static_cast<uint64_t>(rb.resval.rlname[0])));
            loop->sources.push_back(id);
            continue;
        }
        if (loop->flags & kPolyline) {
            switch (code) {
            case 72: loop->hasBulge = cadhost::ent::groupInt(rb) != 0; break;
            case 73: loop->closed = cadhost::ent::groupInt(rb) != 0; break;
            case 10: loop->vertices.push_back({point2(rb), 0.0}); break;
            case 42: if (!loop->vertices.empty()) loop->vertices.back().bulge = cadhost::ent::groupReal(rb); break;
            case 93: case 97: break;
            default: keepGroup(h.extra, rb); break;
            }
            continue;
        }
        if (code == 72) {
            edge = &loop->edges.emplace_back();
            edge->type = cadhost::ent::groupInt(rb);
            if (edge->type < kLine || edge->type > kSpline) return bad("unknown edge type");
            splineFit = false;
            continue;
        }
        if (code == 93 || (code == 97 && !(edge && edge->type == kSpline && !splineFit))) continue;
        if (!edge) {
            keepGroup(h.extra, rb);
            continue;
        }
        switch (edge->type) {
        case kLine:
            if (code == 10) edge->a = point2(rb);
            else if (code == 11) edge->b = point2(rb);
            else keepGroup(h.extra, rb);
            break;
        case kCirArc:
        case kEllArc:
            switch (code) {
            case 10: edge->a = point2(rb); break;
            case 11: edge->b = point2(rb); break;
            case 40: edge->radius = cadhost::ent::groupReal(rb); break;
            case 50: edge->startAngle = cadhost::ent::groupReal(rb); break;
            case 51: edge->endAngle = cadhost::ent::groupReal(rb); break;
            case 73: edge->ccw = cadhost::ent::groupInt(rb) != 0; break;
            default: keepGroup(h.extra, rb); break;
            }
            break;
        default:  // spline
            if (edge->knots.size() + edge->controlPoints.size() + edge->weights.size() + edge->fitPoints.size() >=
                4 * kReserveLimit)
                return bad("spline edge too large");
            switch (code) {
            case 94: edge->degree = cadhost::ent::groupInt(rb); break;
            case 73: edge->rational = cadhost::ent::groupInt(rb) != 0; break;
            case 74: edge->periodic = cadhost::ent::groupInt(rb) != 0; break;
            case 95: case 96: break;
            case 40: edge->knots.push_back(cadhost::ent::groupReal(rb)); break;
            case 10: edge->controlPoints.push_back(point2(rb)); break;
            case 42: edge->weights.push_back(cadhost::ent::groupReal(rb)); break;
            case 97:
                edge->hasFitData = true;
                splineFit = true;
                break;
            case 11: edge->fitPoints.push_back(point2(rb)); break;
            case 12: edge->startTangent = point2(rb).asVector(); break;
            case 13: edge->endTangent = point2(rb).asVector(); break;
            default: keepGroup(h.extra, rb); break;
            }
            break;
        }
    }
    if (es != Acad::eOk) return es;
    if (const char* why = unsoundPart(h.loops, h.lines, h.elevation, angle, scale)) return bad(why);
    h.style = std::clamp(style, static_cast<int>(kNormal), static_cast<int>(kIgnore));
    h.patternType = type;
    h.angle = angle;
    h.scale = scale;
    if (!cadhost::ent::unitNormal(n, h.normal)) h.normal = AcGeVector3d::kZAxis;
    m_d = std::move(h);
    return filer->filerStatus();
}
