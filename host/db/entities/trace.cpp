#include "db/entities/trace.h"
#include <cmath>
#include "db/entities/curvesupport.h"
#include "db/entities/entitysupport.h"
#include "gi/geometry.h"
#include "rx/rxclass.h"
#include "db/dwg/dwgentityfields.h"

ACRX_HOST_DEFINE_MEMBERS(AcDbTrace, AcDbEntity, "TRACE", ACRX_HOST_CONS(AcDbTrace))

using namespace cadhost::curve;

namespace {
const char* const kMarkers[] = {"AcDbTrace", nullptr};
}

AcDbTrace::AcDbTrace() = default;
AcDbTrace::AcDbTrace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3)
    : m_points{p0, p1, p2, p3} {}
AcDbTrace::~AcDbTrace() = default;

Acad::ErrorStatus AcDbTrace::getPointAt(Adesk::UInt16 index, AcGePoint3d& point) const {
    assertReadEnabled();
    if (index > 3) return Acad::eInvalidIndex;
    point = m_points[index];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTrace::setPointAt(Adesk::UInt16 index, const AcGePoint3d& point) {
    if (index > 3) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_points[index] = point;
    return Acad::eOk;
}

double AcDbTrace::thickness() const { assertReadEnabled(); return m_thickness; }
AcGeVector3d AcDbTrace::normal() const { assertReadEnabled(); return m_normal; }

Acad::ErrorStatus AcDbTrace::setThickness(double t) {
    if (!std::isfinite(t)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_thickness = t;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTrace::setNormal(const AcGeVector3d& n) {
    AcGeVector3d unit;
    if (!cadhost::ent::unitNormal(n, unit)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = unit;
    return Acad::eOk;
}

int AcDbTrace::outline(AcGePoint3d (&pts)[4]) const {
    pts[0] = m_points[0];
    pts[1] = m_points[1];
    pts[2] = m_points[3];
    pts[3] = m_points[2];
    return m_points[2].isEqualTo(m_points[3]) ? 3 : 4;
}

void AcDbTrace::draw(AcGiGeometry& g, AcGiSubEntityTraits& traits) const {
    AcGePoint3d pts[4];
    const int n = outline(pts);
    const AcGiFillType fill = traits.fillType();
    traits.setFillType(kAcGiFillAlways);
    g.polygon(static_cast<Adesk::UInt32>(n), pts);
    if (m_thickness != 0.0) {
        const AcGeVector3d up = m_normal * m_thickness;
        AcGePoint3d top[4];
        for (int i = 0; i < n; ++i) top[i] = pts[i] + up;
        g.polygon(static_cast<Adesk::UInt32>(n), top);
        for (int i = 0; i < n; ++i) {
            AcGePoint3d edge[2] = {pts[i], top[i]};
            g.polyline(2, edge);
        }
    }
    traits.setFillType(fill);
}

Adesk::Boolean AcDbTrace::worldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    if (!mode || mode->regenAbort()) return Adesk::kTrue;
    draw(mode->geometry(), mode->subEntityTraits());
    return Adesk::kTrue;
}

void AcDbTrace::viewportDraw(AcGiViewportDraw* mode) {
    assertReadEnabled();
    if (mode && !mode->regenAbort()) draw(mode->geometry(), mode->subEntityTraits());
}

void AcDbTrace::list() const {
    assertReadEnabled();
    AcDbEntity::list();
    listCorners(m_points);
    if (m_thickness != 0.0) listDistance("Thickness =", m_thickness);
    if (!m_normal.isEqualTo(AcGeVector3d::kZAxis)) listVector("Extrusion direction", m_normal);
}

Acad::ErrorStatus AcDbTrace::getGripPoints(AcGePoint3dArray& grips, AcDbIntArray&, AcDbIntArray&) const {
    return getStretchPoints(grips);
}

Acad::ErrorStatus AcDbTrace::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    return moveStretchPointsAt(indices, offset);
}

Acad::ErrorStatus AcDbTrace::getStretchPoints(AcGePoint3dArray& points) const {
    assertReadEnabled();
    for (const AcGePoint3d& p : m_points) points.append(p);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTrace::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    if (!validIndices(indices, 4)) return Acad::eInvalidIndex;
    if (indices.isEmpty()) return Acad::eOk;
    assertWriteEnabled();
    offsetPoints(m_points, 4, indices, offset);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTrace::getOsnapPoints(AcDb::OsnapMode mode, int, const AcGePoint3d& pick,
                                            const AcGePoint3d& last, const AcGeMatrix3d&, AcGePoint3dArray& points,
                                            AcDbIntArray&) const {
    assertReadEnabled();
    AcGePoint3d pts[4];
    const int n = outline(pts);
    outlineSnaps(pts, n, mode, pick, last, points);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTrace::transformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    for (AcGePoint3d& p : m_points) p.transformBy(xform);
    transformExtrusion(xform, m_normal, m_thickness);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTrace::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const {
    assertReadEnabled();
    return transformedClone(this, xform, copy);
}

Acad::ErrorStatus AcDbTrace::explode(AcDbVoidPtrArray&) const {
    assertReadEnabled();
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbTrace::getGeomExtents(AcDbExtents& ext) const {
    assertReadEnabled();
    ext = AcDbExtents();
    for (const AcGePoint3d& p : m_points) {
        ext.addPoint(p);
        if (m_thickness != 0.0) ext.addPoint(p + m_normal * m_thickness);
    }
    return Acad::eOk;
}

void AcDbTrace::getOutline(AcArray<AcGePoint3dArray>& paths, double) const {
    assertReadEnabled();
    AcGePoint3d pts[4];
    const int n = outline(pts);
    AcGePoint3dArray path;
    for (int i = 0; i < n; ++i) path.append(pts[i]);
    path.append(pts[0]);
    paths.append(path);
}

Acad::ErrorStatus AcDbTrace::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileOutFiler::cast(filer)) {
        // TRACE and SOLID: corners in the plane of the normal at the first one's elevation.
        cadhost::db::dwg::DwgBitWriter& w = f->data();
        w.BT(m_thickness);
        w.BD(cadhost::ent::toOcs(m_points[0], m_normal).z);
        for (const AcGePoint3d& p : m_points) {
            const AcGePoint3d q = cadhost::ent::toOcs(p, m_normal);
            w.RD2(AcGePoint2d(q.x, q.y));
        }
        w.BE(m_normal);
        return f->filerStatus();
    }
    for (const AcGePoint3d& p : m_points) filer->writePoint3d(p);
    filer->writeDouble(m_thickness);
    filer->writeVector3d(m_normal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbTrace::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileFiler::cast(filer)) {
        // TRACE and SOLID: corners in the plane of the normal at an elevation.
        using namespace cadhost::db::dwg;
        DwgBitReader& r = f->data();
        const double t = r.BT();
        const double elevation = r.BD();
        AcGePoint2d p[4];
        for (AcGePoint2d& q : p) q = r.RD2();
        const AcGeVector3d n = r.BE();
        if (f->filerStatus() != Acad::eOk) return f->filerStatus();
        if (!std::isfinite(elevation)) return rejectRecord(*f);
        for (const AcGePoint2d& q : p)
            if (!isFinite(q)) return rejectRecord(*f);
        if (!cadhost::ent::unitNormal(n, m_normal)) m_normal = AcGeVector3d::kZAxis;
        for (int i = 0; i < 4; ++i) m_points[i] = cadhost::ent::fromOcs(AcGePoint3d(p[i].x, p[i].y, elevation), m_normal);
        m_thickness = std::isfinite(t) ? t : 0.0;
        return f->filerStatus();
    }
    AcGePoint3d p[4];
    double t = 0.0;
    AcGeVector3d n;
    for (AcGePoint3d& q : p) filer->readPoint3d(&q);
    filer->readDouble(&t);
    filer->readVector3d(&n);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    for (int i = 0; i < 4; ++i) m_points[i] = p[i];
    m_thickness = std::isfinite(t) ? t : 0.0;
    if (!cadhost::ent::unitNormal(n, m_normal)) m_normal = AcGeVector3d::kZAxis;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTrace::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
    filer->writeSubclass("AcDbTrace");
    if (m_thickness != 0.0 || writesDefaults(filer)) filer->writeDouble(39, m_thickness);
    for (int i = 0; i < 4; ++i) filer->writePoint3d(10 + i, cadhost::ent::toOcs(m_points[i], m_normal));
    if (!m_normal.isEqualTo(AcGeVector3d::kZAxis) || writesDefaults(filer)) filer->writeVector3d(210, m_normal);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbTrace::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
    filer->atSubclassData("AcDbTrace");
    AcGePoint3d p[4];
    bool haveFourth = false;
    double t = 0.0;
    AcGeVector3d n = AcGeVector3d::kZAxis;
    resbuf rb;
    Acad::ErrorStatus es = Acad::eOk;
    while (nextDxfGroup(filer, rb, es, kMarkers)) {
        switch (rb.restype) {
        case 10: case 11: case 12: p[rb.restype - 10] = cadhost::ent::groupPoint(rb); break;
        case 13: p[3] = cadhost::ent::groupPoint(rb); haveFourth = true; break;
        case 39: t = cadhost::ent::groupReal(rb); break;
        case 210: n = cadhost::ent::groupVector(rb); break;
        default: break;
        }
    }
    if (es != Acad::eOk) return es;
    if (!haveFourth) p[3] = p[2];
    if (!cadhost::ent::unitNormal(n, m_normal)) m_normal = AcGeVector3d::kZAxis;
    for (int i = 0; i < 4; ++i) m_points[i] = cadhost::ent::fromOcs(p[i], m_normal);
    m_thickness = std::isfinite(t) ? t : 0.0;
    return filer->filerStatus();
}
