#include "db/entities/face.h"
#include <string>
#include <vector>
#include "db/entities/curvesupport.h"
#include "db/entities/entitysupport.h"
#include "gi/geometry.h"
#include "rx/print.h"
#include "rx/rxclass.h"
#include "db/dwg/dwgentityfields.h"

ACRX_HOST_DEFINE_MEMBERS(AcDbFace, AcDbEntity, "3DFACE", ACRX_HOST_CONS(AcDbFace))

using namespace cadhost::curve;

namespace {
const char* const kMarkers[] = {"AcDbFace", nullptr};
}  // namespace

AcDbFace::AcDbFace() = default;
AcDbFace::AcDbFace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                   Adesk::Boolean e0vis, Adesk::Boolean e1vis, Adesk::Boolean e2vis, Adesk::Boolean e3vis)
    : m_points{p0, p1, p2, p3},
      m_invisible((e0vis ? 0 : 1) | (e1vis ? 0 : 2) | (e2vis ? 0 : 4) | (e3vis ? 0 : 8)) {}
AcDbFace::~AcDbFace() = default;

Acad::ErrorStatus AcDbFace::getVertexAt(Adesk::UInt16 index, AcGePoint3d& point) const {
    assertReadEnabled();
    if (index > 3) return Acad::eInvalidIndex;
    point = m_points[index];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::setVertexAt(Adesk::UInt16 index, const AcGePoint3d& point) {
    if (index > 3) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_points[index] = point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::isEdgeVisibleAt(Adesk::UInt16 index, Adesk::Boolean& visible) const {
    assertReadEnabled();
    if (index > 3) return Acad::eInvalidIndex;
    visible = (m_invisible & (1 << index)) == 0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::makeEdgeVisibleAt(Adesk::UInt16 index) {
    if (index > 3) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_invisible &= ~(1 << index);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::makeEdgeInvisibleAt(Adesk::UInt16 index) {
    if (index > 3) return Acad::eInvalidIndex;
    assertWriteEnabled();
    m_invisible |= 1 << index;
    return Acad::eOk;
}

int AcDbFace::invisibleEdgeFlags() const { assertReadEnabled(); return m_invisible; }

void AcDbFace::draw(AcGiGeometry& g) const {
    // Runs of visible edges as polylines; an edge between equal corners draws nothing.
    std::vector<AcGePoint3d> run;
    auto flush = [&] {
        if (run.size() >= 2) g.polyline(static_cast<Adesk::UInt32>(run.size()), run.data());
        run.clear();
    };
    for (int i = 0; i < 4; ++i) {
        const AcGePoint3d& a = m_points[i];
        const AcGePoint3d& b = m_points[(i + 1) % 4];
        if ((m_invisible & (1 << i)) || a.isEqualTo(b)) {
            flush();
            continue;
        }
        if (run.empty()) run.push_back(a);
        run.push_back(b);
    }
    flush();
}

Adesk::Boolean AcDbFace::worldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    if (!mode || mode->regenAbort()) return Adesk::kTrue;
    draw(mode->geometry());
    return Adesk::kTrue;
}

void AcDbFace::viewportDraw(AcGiViewportDraw* mode) {
    assertReadEnabled();
    if (mode && !mode->regenAbort()) draw(mode->geometry());
}

void AcDbFace::list() const {
    assertReadEnabled();
    AcDbEntity::list();
    listCorners(m_points);
    if (m_invisible != 0) {
        std::string hidden;
        for (int i = 0; i < 4; ++i)
            if (m_invisible & (1 << i)) hidden += (hidden.empty() ? "" : ", ") + std::to_string(i + 1);
        acutPrintf("%24s %s\n", "Invisible edges:", hidden.c_str());
    }
}

Acad::ErrorStatus AcDbFace::getGripPoints(AcGePoint3dArray& grips, AcDbIntArray&, AcDbIntArray&) const {
    return getStretchPoints(grips);
}

Acad::ErrorStatus AcDbFace::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    return moveStretchPointsAt(indices, offset);
}

Acad::ErrorStatus AcDbFace::getStretchPoints(AcGePoint3dArray& points) const {
    assertReadEnabled();
    for (const AcGePoint3d& p : m_points) points.append(p);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    if (!validIndices(indices, 4)) return Acad::eInvalidIndex;
    if (indices.isEmpty()) return Acad::eOk;
    assertWriteEnabled();
    offsetPoints(m_points, 4, indices, offset);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::getOsnapPoints(AcDb::OsnapMode mode, int, const AcGePoint3d& pick,
                                           const AcGePoint3d& last, const AcGeMatrix3d&, AcGePoint3dArray& points,
                                           AcDbIntArray&) const {
    assertReadEnabled();
    outlineSnaps(m_points, 4, mode, pick, last, points);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::transformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    for (AcGePoint3d& p : m_points) p.transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const {
    assertReadEnabled();
    return transformedClone(this, xform, copy);
}

Acad::ErrorStatus AcDbFace::explode(AcDbVoidPtrArray&) const {
    assertReadEnabled();
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbFace::getGeomExtents(AcDbExtents& ext) const {
    assertReadEnabled();
    ext = AcDbExtents();
    for (const AcGePoint3d& p : m_points) ext.addPoint(p);
    return Acad::eOk;
}

void AcDbFace::getOutline(AcArray<AcGePoint3dArray>& paths, double) const {
    assertReadEnabled();
    AcGePoint3dArray path;
    for (const AcGePoint3d& p : m_points) path.append(p);
    path.append(m_points[0]);
    paths.append(path);
}

Acad::ErrorStatus AcDbFace::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileOutFiler::cast(filer)) {
        using namespace cadhost::db::dwg;
        DwgBitWriter& w = f->data();
        if (w.atLeast(DwgVersion::R2000)) {
            const bool noFlags = m_invisible == 0, flat = m_points[0].z == 0.0;
            w.B(noFlags);
            w.B(flat);
            w.RD(m_points[0].x);
            w.RD(m_points[0].y);
            if (!flat) w.RD(m_points[0].z);
            for (int i = 1; i < 4; ++i) {
                w.DD(m_points[i].x, m_points[i - 1].x);
                w.DD(m_points[i].y, m_points[i - 1].y);
                w.DD(m_points[i].z, m_points[i - 1].z);
            }
            if (!noFlags) w.BS(static_cast<int16_t>(m_invisible));
        } else {
            for (const AcGePoint3d& p : m_points) w.BD3(p);
            w.BS(static_cast<int16_t>(m_invisible));
        }
        return f->filerStatus();
    }
    for (const AcGePoint3d& p : m_points) filer->writePoint3d(p);
    filer->writeInt16(static_cast<Adesk::Int16>(m_invisible));
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbFace::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileFiler::cast(filer)) {
        using namespace cadhost::db::dwg;
        DwgBitReader& r = f->data();
        AcGePoint3d p[4];
        int flags = 0;
        if (r.atLeast(DwgVersion::R2000)) {
            // Each corner patches the one before; the first's z is left out when it is 0.
            const bool noFlags = r.B();
            const bool flat = r.B();
            p[0].x = r.RD();
            p[0].y = r.RD();
            if (!flat) p[0].z = r.RD();
            for (int i = 1; i < 4; ++i) {
                p[i].x = r.DD(p[i - 1].x);
                p[i].y = r.DD(p[i - 1].y);
                p[i].z = r.DD(p[i - 1].z);
            }
            if (!noFlags) flags = r.BS();
        } else {
            for (AcGePoint3d& q : p) q = r.BD3();
            flags = r.BS();
        }
        if (f->filerStatus() != Acad::eOk) return f->filerStatus();
        for (const AcGePoint3d& q : p)
            if (!isFinite(q)) return rejectRecord(*f);
        for (int i = 0; i < 4; ++i) m_points[i] = p[i];
        m_invisible = flags & 15;
        return f->filerStatus();
    }
    AcGePoint3d p[4];
    Adesk::Int16 flags = 0;
    for (AcGePoint3d& q : p) filer->readPoint3d(&q);
    filer->readInt16(&flags);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    for (int i = 0; i < 4; ++i) m_points[i] = p[i];
    m_invisible = flags & 15;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbFace::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
    filer->writeSubclass("AcDbFace");
    for (int i = 0; i < 4; ++i) filer->writePoint3d(10 + i, m_points[i]);
    if (m_invisible != 0 || writesDefaults(filer)) filer->writeInt16(70, static_cast<Adesk::Int16>(m_invisible));
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbFace::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
    filer->atSubclassData("AcDbFace");
    AcGePoint3d p[4];
    bool haveFourth = false;
    int flags = 0;
    resbuf rb;
    Acad::ErrorStatus es = Acad::eOk;
    while (nextDxfGroup(filer, rb, es, kMarkers)) {
        switch (rb.restype) {
        case 10: case 11: case 12: p[rb.restype - 10] = cadhost::ent::groupPoint(rb); break;
        case 13: p[3] = cadhost::ent::groupPoint(rb); haveFourth = true; break;
        case 70: flags = cadhost::ent::groupInt(rb); break;
        default: break;
        }
    }
    if (es != Acad::eOk) return es;
    if (!haveFourth) p[3] = p[2];
    for (int i = 0; i < 4; ++i) m_points[i] = p[i];
    m_invisible = flags & 15;
    return filer->filerStatus();
}
