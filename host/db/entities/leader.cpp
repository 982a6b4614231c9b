#include "db/entities/leader.h"
#include <cctype>
#include <cmath>
#include <string>
#include "db/entities/curvesupport.h"
#include "db/core/database.h"
#include "db/entities/dimension.h"
#include "db/entities/entitysupport.h"
#include "db/core/hostinternal.h"
#include "db/entities/nurbs.h"
#include "db/tables/symtab.h"
#include "gi/geometry.h"
#include "rx/print.h"
#include "rx/rxclass.h"
#include "db/dwg/dwgentityfields.h"

ACRX_HOST_DEFINE_MEMBERS(AcDbLeader, AcDbEntity, "LEADER", ACRX_HOST_CONS(AcDbLeader))

using namespace cadhost::curve;
using cadhost::ent::unitNormal;

namespace {
const char* const kMarkers[] = {"AcDbLeader", nullptr};
constexpr size_t kMaxVertices = 1u << 24;

bool finite(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const AcGePoint3d& p) { return finite(p.asVector()); }
}  // namespace

void AcDbLeader::settle(Data& d, const AcGeVector3d& normal, const AcGeVector3d& horizontal) {
    if (!unitNormal(normal, d.normal)) d.normal = AcGeVector3d::kZAxis;
    const bool usable = finite(horizontal) && horizontal.length() > 1e-12;
    d.horizontal = usable ? horizontal.normal() : AcGeVector3d::kXAxis;
    if (!finite(d.blockOffset)) d.blockOffset = AcGeVector3d();
    if (!finite(d.annotationOffset)) d.annotationOffset = AcGeVector3d();
    if (!std::isfinite(d.textHeight)) d.textHeight = 0.0;
    if (!std::isfinite(d.textWidth)) d.textWidth = 0.0;
}

AcDbLeader::AcDbLeader() = default;
AcDbLeader::~AcDbLeader() = default;

int AcDbLeader::numVertices() const { assertReadEnabled(); return static_cast<int>(m_d.vertices.size()); }

AcGePoint3d AcDbLeader::vertexAt(int i) const {
    assertReadEnabled();
    return i >= 0 && i < static_cast<int>(m_d.vertices.size()) ? m_d.vertices[static_cast<size_t>(i)] : AcGePoint3d();
}

Acad::ErrorStatus AcDbLeader::appendVertex(const AcGePoint3d& p) {
    if (!finite(p)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_d.vertices.push_back(p);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::setVertexAt(int i, const AcGePoint3d& p) {
    if (i < 0 || i >= static_cast<int>(m_d.vertices.size())) return Acad::eInvalidIndex;
    if (!finite(p)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_d.vertices[static_cast<size_t>(i)] = p;
    return Acad::eOk;
}

bool AcDbLeader::hasArrowHead() const { assertReadEnabled(); return m_d.arrow; }
Acad::ErrorStatus AcDbLeader::enableArrowHead() { assertWriteEnabled(); m_d.arrow = true; return Acad::eOk; }
Acad::ErrorStatus AcDbLeader::disableArrowHead() { assertWriteEnabled(); m_d.arrow = false; return Acad::eOk; }
bool AcDbLeader::isSplined() const { assertReadEnabled(); return m_d.pathType == 1; }
Acad::ErrorStatus AcDbLeader::setToSplineLeader() { assertWriteEnabled(); m_d.pathType = 1; return Acad::eOk; }
Acad::ErrorStatus AcDbLeader::setToStraightLeader() { assertWriteEnabled(); m_d.pathType = 0; return Acad::eOk; }
AcGeVector3d AcDbLeader::normal() const { assertReadEnabled(); return m_d.normal; }
AcDbObjectId AcDbLeader::annotationObjId() const { assertReadEnabled(); return m_d.annotation; }
std::string AcDbLeader::dimensionStyleName() const { assertReadEnabled(); return styleName(); }

std::string AcDbLeader::styleName() const {
    return m_d.style.empty() && !m_d.styleId.isNull() ? cadhost::ent::recordName(m_d.styleId) : m_d.style;
}

Acad::ErrorStatus AcDbLeader::setNormal(const AcGeVector3d& n) {
    AcGeVector3d unit;
    if (!unitNormal(n, unit)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_d.normal = unit;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::attachAnnotation(AcDbObjectId id) {
    assertWriteEnabled();
    m_d.annotation = id;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::setDimensionStyleName(const std::string& name) {
    assertWriteEnabled();
    m_d.style = name;
    m_d.styleId = AcDbObjectId::kNull;
    return Acad::eOk;
}

AcDbLeader::Arrow AcDbLeader::arrow() const {
    AcDbDatabase* db = database();
    if (!db) db = acdbHostApplicationServices()->workingDatabase();
    // ACAD's extended data: "DSTYLE", "{", then pairs of a 1070 variable code and its value.
    double size = -1.0, scale = -1.0;
    std::string blockHandle;
    bool block = false;
    resbuf* xdata = xData("ACAD");
    bool inStyle = false;
    for (const resbuf* rb = xdata; rb; rb = rb->rbnext) {
        if (rb->restype == 1000 && rb->resval.rstring) inStyle = std::string(rb->resval.rstring) == "DSTYLE";
        if (!inStyle || rb->restype != 1070 || !rb->rbnext) continue;
        const resbuf* value = rb->rbnext;
        if (rb->resval.rint == 41 && value->restype == 1040) size = value->resval.rreal;
        if (rb->resval.rint == 40 && value->restype == 1040) scale = value->resval.rreal;
        if (rb->resval.rint == 341 && value->restype == 1005 && value->resval.rstring) {
            blockHandle = value->resval.rstring;
            block = true;
        }
    }
    acutRelRb(xdata);
    Arrow a;
    a.size = AcDbDimension::arrowSize(db, size, scale);
    AcDbObjectId id;
    const AcDbHandle handle(blockHandle.c_str());
    if (block && db && !handle.isNull() && db->getAcDbObjectId(id, false, handle) == Acad::eOk) {
        std::string name = cadhost::ent::recordName(id);
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        a.none = name == "_NONE";
        if (!a.none && name != "_CLOSEDFILLED" && !name.empty()) a.block = id;
    }
    return a;
}

double AcDbLeader::arrowSize() const {
    assertReadEnabled();
    return arrow().size;
}

AcDbObjectId AcDbLeader::arrowBlock() const {
    assertReadEnabled();
    return arrow().block;
}

std::vector<AcGePoint3d> AcDbLeader::path(double deviation) const {
    // The curve leaves and reaches the ends along the first and last segments.
    Nurbs curve;
    const std::vector<AcGePoint3d>& v = m_d.vertices;
    if (m_d.pathType == 1 && v.size() > 2 && deviation > 0.0 &&
        interpolateCubic(v, v[1] - v[0], v.back() - v[v.size() - 2], curve)) {
        std::vector<AcGePoint3d> out;
        curve.flatten(deviation, out);
        if (out.size() >= 2) return out;
    }
    return m_d.vertices;
}

bool AcDbLeader::arrowHead(const Arrow& arrow, AcGePoint3d (&corners)[3], AcGeMatrix3d* frame) const {
    if (!m_d.arrow || arrow.none || m_d.vertices.size() < 2) return false;
    const AcGePoint3d& tip = m_d.vertices[0];
    AcGeVector3d along = tip - m_d.vertices[1];
    const double size = arrow.size;
    if (along.length() < 1e-12 || !(size > 0.0) || !std::isfinite(size)) return false;
    along.normalize();
    AcGeVector3d across = m_d.normal.crossProduct(along);
    if (across.length() < 1e-12) across = along.perpVector();
    if (frame) {
        const AcGeVector3d y = across.normal() * size, x = along * size, z = x.crossProduct(y).normal() * size;
        *frame = AcGeMatrix3d();
        for (int r = 0; r < 3; ++r) {
            frame->entry[r][0] = x[r];
            frame->entry[r][1] = y[r];
            frame->entry[r][2] = z[r];
            frame->entry[r][3] = tip[r];
        }
    }
    across = across.normal() * (size / 6.0);
    const AcGePoint3d base = tip - along * size;
    corners[0] = tip;
    corners[1] = base + across;
    corners[2] = base - across;
    return true;
}

void AcDbLeader::draw(AcGiGeometry& g, AcGiSubEntityTraits& traits, double deviation) const {
    const double scale = g.getModelToWorldTransform().scale();
    if (scale > 0.0 && std::isfinite(scale)) deviation /= scale;
    std::vector<AcGePoint3d> pts = path(deviation);
    if (pts.size() >= 2) g.polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data());
    AcGePoint3d head[3];
    AcGeMatrix3d frame;
    const Arrow a = arrow();
    if (!arrowHead(a, head, &frame)) return;
    if (!a.block.isNull()) {
        cadhost::ent::NestingGuard guard;
        cadhost::ent::ReadAccess access(a.block);
        auto* block = access.as<AcDbBlockTableRecord>();
        if (guard.tooDeep() || !block) return;  // an arrow block that holds this leader
        g.pushModelTransform(frame);
        for (const AcDbObjectId& id : block->entityIds()) {
            cadhost::ent::ReadAccess entity(id);
            if (auto* e = entity.as<AcDbEntity>()) g.draw(e);
        }
        g.popModelTransform();
        return;
    }
    const AcGiFillType fill = traits.fillType();
    traits.setFillType(kAcGiFillAlways);
    g.polygon(3, head);
    traits.setFillType(fill);
}

Adesk::Boolean AcDbLeader::worldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    if (!mode || mode->regenAbort()) return Adesk::kTrue;
    const AcGePoint3d at = m_d.vertices.empty() ? AcGePoint3d() : m_d.vertices.front();
    draw(mode->geometry(), mode->subEntityTraits(), mode->deviation(0, at));
    return Adesk::kTrue;
}

void AcDbLeader::viewportDraw(AcGiViewportDraw* mode) {
    assertReadEnabled();
    if (!mode || mode->regenAbort()) return;
    const AcGePoint3d at = m_d.vertices.empty() ? AcGePoint3d() : m_d.vertices.front();
    draw(mode->geometry(), mode->subEntityTraits(), mode->deviation(0, at));
}

void AcDbLeader::list() const {
    assertReadEnabled();
    AcDbEntity::list();
    acutPrintf("%24s \"%s\"\n", "Dimension style:", m_d.style.empty() && m_d.styleId.isNull() ? "Standard" : styleName().c_str());
    acutPrintf("%24s %s\n", "Path:", m_d.pathType == 1 ? "Spline" : "Straight");
    acutPrintf("%24s %s\n", "Arrowhead:", m_d.arrow ? "Yes" : "No");
    acutPrintf("%24s %zu\n", "Vertices:", m_d.vertices.size());
    for (const AcGePoint3d& p : m_d.vertices) listPoint("Vertex,", p);
    if (!m_d.normal.isEqualTo(AcGeVector3d::kZAxis)) listVector("Extrusion direction", m_d.normal);
}

Acad::ErrorStatus AcDbLeader::getGripPoints(AcGePoint3dArray& grips, AcDbIntArray&, AcDbIntArray&) const {
    return getStretchPoints(grips);
}

Acad::ErrorStatus AcDbLeader::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    return moveStretchPointsAt(indices, offset);
}

Acad::ErrorStatus AcDbLeader::getStretchPoints(AcGePoint3dArray& points) const {
    assertReadEnabled();
    for (const AcGePoint3d& p : m_d.vertices) points.append(p);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    const int count = static_cast<int>(m_d.vertices.size());
    if (!validIndices(indices, count)) return Acad::eInvalidIndex;
    if (indices.isEmpty()) return Acad::eOk;
    assertWriteEnabled();
    offsetPoints(m_d.vertices.data(), count, indices, offset);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::transformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    for (AcGePoint3d& p : m_d.vertices) p.transformBy(xform);
    double thickness = 0.0;
    transformExtrusion(xform, m_d.normal, thickness);
    AcGeVector3d h = m_d.horizontal;
    h.transformBy(xform);
    if (h.length() > 1e-12) m_d.horizontal = h.normal();
    m_d.blockOffset.transformBy(xform);
    m_d.annotationOffset.transformBy(xform);
    const double scale = xform.scale();
    if (scale > 0.0 && std::isfinite(scale)) {
        m_d.textHeight *= scale;
        m_d.textWidth *= scale;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const {
    assertReadEnabled();
    return transformedClone(this, xform, copy);
}

Acad::ErrorStatus AcDbLeader::explode(AcDbVoidPtrArray&) const {
    assertReadEnabled();
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbLeader::getGeomExtents(AcDbExtents& ext) const {
    assertReadEnabled();
    ext = AcDbExtents();
    if (m_d.vertices.empty()) return Acad::eInvalidExtents;
    for (const AcGePoint3d& p : path(0.0)) ext.addPoint(p);
    if (m_d.pathType == 1) {
        AcArray<AcGePoint3dArray> paths;
        getOutline(paths, 0.0);
        for (const AcGePoint3dArray& a : paths)
            for (const AcGePoint3d& p : a) ext.addPoint(p);
    }
    AcGePoint3d head[3];
    if (arrowHead(arrow(), head))
        for (const AcGePoint3d& p : head) ext.addPoint(p);
    return Acad::eOk;
}

void AcDbLeader::getOutline(AcArray<AcGePoint3dArray>& paths, double deviation) const {
    assertReadEnabled();
    double d = deviation;
    if (!(d > 0.0)) {
        AcDbExtents box;
        for (const AcGePoint3d& p : m_d.vertices) box.addPoint(p);
        d = m_d.vertices.empty() ? 0.0 : std::max(1e-9, (box.maxPoint() - box.minPoint()).length() * 1e-4);
    }
    AcGePoint3dArray out;
    for (const AcGePoint3d& p : path(d)) out.append(p);
    if (out.length() >= 2) paths.append(out);
}

Acad::ErrorStatus AcDbLeader::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileOutFiler::cast(filer)) {
        using namespace cadhost::db::dwg;
        DwgBitWriter& w = f->data();
        const auto point = [](const AcGeVector3d& v) { return AcGePoint3d(v.x, v.y, v.z); };
        w.B(false);
        w.BS(static_cast<int16_t>(m_d.creation));
        w.BS(static_cast<int16_t>(m_d.pathType));
        w.BL(static_cast<int32_t>(m_d.vertices.size()));
        for (const AcGePoint3d& p : m_d.vertices) w.BD3(p);
        const AcGePoint3d origin = m_d.vertices.empty() ? AcGePoint3d() : m_d.vertices.front();
        const AcGePoint3d end = m_d.vertices.empty() ? AcGePoint3d() : m_d.vertices.back();
        w.BD3(origin);  // the origin of the leader's plane
        w.BD3(point(m_d.normal));
        w.BD3(point(m_d.horizontal));
        w.BD3(point(m_d.blockOffset));
        if (w.atLeast(DwgVersion::R14)) w.BD3(end);  // the end of the hook line
        if (!w.atLeast(DwgVersion::R2000)) w.BD(0.0);  // the text gap of the time
        w.BD(m_d.textHeight);
        w.BD(m_d.textWidth);
        w.B(m_d.hookDirection != 0);
        w.B(m_d.arrow);
        if (w.atLeast(DwgVersion::R2000)) {
            w.BS(0);
            w.B(false);
            w.B(false);
        } else {
            w.BS(0);  // arrowhead type and size
            w.BD(0.0);
            w.B(false);
            w.B(false);
            w.BS(0);
            w.BS(static_cast<int16_t>(m_d.color < 0 ? 0 : m_d.color));
            w.B(false);
            w.B(false);
        }
        f->writeId(m_d.annotation, 5);
        AcDbObjectId style = m_d.styleId;
        if (style.isNull() && !m_d.style.empty() && database())
            style = cadhost::ent::recordByName(database()->dimStyleTableId(), m_d.style);
        f->writeId(style, 5);
        return f->filerStatus();
    }
    filer->writeString(styleName().c_str());
    filer->writeBool(m_d.arrow);
    for (int v : {m_d.pathType, m_d.creation, m_d.hookDirection, m_d.hook, m_d.color})
        filer->writeInt32(static_cast<Adesk::Int32>(v));
    filer->writeDouble(m_d.textHeight);
    filer->writeDouble(m_d.textWidth);
    filer->writeUInt32(static_cast<Adesk::UInt32>(m_d.vertices.size()));
    for (const AcGePoint3d& p : m_d.vertices) filer->writePoint3d(p);
    filer->writeSoftPointerId(AcDbSoftPointerId(m_d.annotation));
    for (const AcGeVector3d& v : {m_d.normal, m_d.horizontal, m_d.blockOffset, m_d.annotationOffset})
        filer->writeVector3d(v);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLeader::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileFiler::cast(filer)) {
        using namespace cadhost::db::dwg;
        DwgBitReader& r = f->data();
        Data d;
        r.B();
        const int annotationType = r.BS();  // 0 text, 1 tolerance, 2 block reference, 3 none
        d.pathType = r.BS();
        const int64_t count = r.BL();
        if (!countFits(r, count, 6) || count > int64_t(kMaxVertices)) return f->filerStatus();
        d.vertices.resize(static_cast<size_t>(count));
        for (AcGePoint3d& p : d.vertices) p = r.BD3();
        r.BD3();  // the origin of the leader's plane
        const AcGeVector3d n = r.BD3().asVector();
        const AcGeVector3d h = r.BD3().asVector();
        d.blockOffset = r.BD3().asVector();
        if (r.atLeast(DwgVersion::R14)) r.BD3();  // the end of the hook line from the last vertex
        if (!r.atLeast(DwgVersion::R2000)) r.BD();  // the text gap of the time
        d.textHeight = r.BD();
        d.textWidth = r.BD();
        d.hookDirection = r.B() ? 1 : 0;
        d.arrow = r.B();
        if (r.atLeast(DwgVersion::R2000)) {
            r.BS();
            r.B();
            r.B();
        } else {
            r.BS();  // arrowhead type and size
            r.BD();
            r.B();
            r.B();
            r.BS();
            d.color = r.BS();
            r.B();
            r.B();
        }
        d.annotation = f->readId();
        d.styleId = f->readId();
        if (f->filerStatus() != Acad::eOk) return f->filerStatus();
        for (const AcGePoint3d& p : d.vertices)
            if (!finite(p)) return rejectRecord(*f);
        d.creation = annotationType >= 0 && annotationType <= 3 ? annotationType : 3;
        settle(d, n, h);
        m_d = std::move(d);
        return f->filerStatus();
    }
    Data d;
    d.style = cadhost::db::readDwgText(filer);
    filer->readBool(&d.arrow);
    for (int* v : {&d.pathType, &d.creation, &d.hookDirection, &d.hook, &d.color}) {
        Adesk::Int32 i = 0;
        filer->readInt32(&i);
        *v = i;
    }
    filer->readDouble(&d.textHeight);
    filer->readDouble(&d.textWidth);
    Adesk::UInt32 count = 0;
    filer->readUInt32(&count);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (count > kMaxVertices) return Acad::eInvalidInput;
    for (Adesk::UInt32 i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        AcGePoint3d p;
        filer->readPoint3d(&p);
        d.vertices.push_back(p);
    }
    AcDbSoftPointerId annotation;
    filer->readSoftPointerId(&annotation);
    AcGeVector3d n, h;
    filer->readVector3d(&n);
    filer->readVector3d(&h);
    filer->readVector3d(&d.blockOffset);
    filer->readVector3d(&d.annotationOffset);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    for (const AcGePoint3d& p : d.vertices)
        if (!finite(p)) return Acad::eInvalidInput;
    d.annotation = annotation;
    settle(d, n, h);
    m_d = std::move(d);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
    filer->writeSubclass("AcDbLeader");
    filer->writeString(3, m_d.style.empty() && m_d.styleId.isNull() ? "Standard" : styleName().c_str());
    filer->writeInt16(71, m_d.arrow ? 1 : 0);
    filer->writeInt16(72, static_cast<Adesk::Int16>(m_d.pathType));
    filer->writeInt16(73, static_cast<Adesk::Int16>(m_d.creation));
    filer->writeInt16(74, static_cast<Adesk::Int16>(m_d.hookDirection));
    filer->writeInt16(75, static_cast<Adesk::Int16>(m_d.hook));
    filer->writeDouble(40, m_d.textHeight);
    filer->writeDouble(41, m_d.textWidth);
    filer->writeInt16(76, static_cast<Adesk::Int16>(std::min<size_t>(m_d.vertices.size(), 32767)));
    for (const AcGePoint3d& p : m_d.vertices) filer->writePoint3d(10, p);
    if (m_d.color >= 0) filer->writeInt16(77, static_cast<Adesk::Int16>(m_d.color));
    if (!m_d.annotation.isNull()) filer->writeSoftPointerId(340, m_d.annotation);
    filer->writeVector3d(210, m_d.normal);
    // 211 to 213 are not point codes to the filers: their coordinates are groups of their own.
    const AcGeVector3d* vectors[] = {&m_d.horizontal, &m_d.blockOffset, &m_d.annotationOffset};
    for (int i = 0; i < 3; ++i)
        for (int axis = 0; axis < 3; ++axis) filer->writeDouble(211 + i + 10 * axis, (*vectors[i])[axis]);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLeader::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
    filer->atSubclassData("AcDbLeader");
    using namespace cadhost::ent;
    Data d;
    AcGeVector3d n = AcGeVector3d::kZAxis, h = AcGeVector3d::kXAxis;
    resbuf rb;
    Acad::ErrorStatus es = Acad::eOk;
    while (nextDxfGroup(filer, rb, es, kMarkers)) {
        switch (rb.restype) {
        case 3: d.style = groupString(rb); break;
        case 71: d.arrow = groupInt(rb) != 0; break;
        case 72: d.pathType = groupInt(rb); break;
        case 73: d.creation = groupInt(rb); break;
        case 74: d.hookDirection = groupInt(rb); break;
        case 75: d.hook = groupInt(rb); break;
        case 40: d.textHeight = groupReal(rb); break;
        case 41: d.textWidth = groupReal(rb); break;
        case 10: {
            const AcGePoint3d p = groupPoint(rb);
            if (finite(p) && d.vertices.size() < kMaxVertices) d.vertices.push_back(p);
            break;
        }
        case 77: d.color = groupInt(rb); break;
        case 340: {
            AcDbDatabase* db = filer->database();
            if (rb.resval.rlname[0] && db)
                db->getAcDbObjectId(d.annotation, true, AcDbHandle(static_cast<uint64_t>(rb.resval.rlname[0])));
            break;
        }
        case 210: n = groupVector(rb); break;
        case 211: case 221: case 231: h[(rb.restype - 211) / 10] = groupReal(rb); break;
        case 212: case 222: case 232: d.blockOffset[(rb.restype - 212) / 10] = groupReal(rb); break;
        case 213: case 223: case 233: d.annotationOffset[(rb.restype - 213) / 10] = groupReal(rb); break;
        default: break;  // 76, the vertex count, is the vertices'
        }
    }
    if (es != Acad::eOk) return es;
    settle(d, n, h);
    m_d = std::move(d);
    return filer->filerStatus();
}
