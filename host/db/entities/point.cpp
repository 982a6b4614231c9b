#include "db/entities/point.h"
#include <cmath>
#include "db/entities/curvesupport.h"
#include "db/entities/entitysupport.h"
#include "db/core/database.h"
#include "gi/geometry.h"
#include "gi/pointglyph.h"
#include "rx/rxclass.h"
#include "db/dwg/dwgentityfields.h"
#include "db/dwg/dwgfileoutfiler.h"

ACRX_HOST_DEFINE_MEMBERS(AcDbPoint, AcDbEntity, "POINT", ACRX_HOST_CONS(AcDbPoint))

using namespace cadhost::curve;

namespace {
const char* const kMarkers[] = {"AcDbPoint", nullptr};
}

AcDbPoint::AcDbPoint() = default;
AcDbPoint::AcDbPoint(const AcGePoint3d& position) : m_position(position) {}
AcDbPoint::~AcDbPoint() = default;

AcGePoint3d AcDbPoint::position() const { assertReadEnabled(); return m_position; }
double AcDbPoint::thickness() const { assertReadEnabled(); return m_thickness; }
AcGeVector3d AcDbPoint::normal() const { assertReadEnabled(); return m_normal; }
double AcDbPoint::ecsRotation() const { assertReadEnabled(); return m_rotation; }

Acad::ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& p) {
    assertWriteEnabled();
    m_position = p;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::setThickness(double t) {
    if (!std::isfinite(t)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_thickness = t;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::setNormal(const AcGeVector3d& n) {
    AcGeVector3d unit;
    if (!cadhost::ent::unitNormal(n, unit)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = unit;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::setEcsRotation(double a) {
    if (!std::isfinite(a)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_rotation = a;
    return Acad::eOk;
}

void AcDbPoint::draw(AcGiGeometry& g) const {
    AcGePoint3d pts[2] = {m_position, m_position};
    if (m_thickness != 0.0) pts[1] = m_position + m_normal * m_thickness;
    g.polyline(2, pts);
}

bool AcDbPoint::drawSymbol(AcGiCommonDraw& mode, AcGiGeometry& g, double viewHeight) const {
    AcDbDatabase* db = database() ? database() : mode.database();
    const int pdmode = db ? db->headerInt("PDMODE", 0) : 0;
    if (!acgiPointSymbolHasSize(pdmode)) {
        if ((pdmode & 7) != 1) draw(g);
        return true;
    }
    const double pdsize = db ? db->headerReal("PDSIZE", 0.0) : 0.0;
    if (!(pdsize > 0.0) && !(viewHeight > 0.0)) return false;
    // Symbols show whole, whatever the linetype.
    if (db) mode.subEntityTraits().setLineType(db->continuousLinetype());
    const AcGeMatrix3d plane = AcGeMatrix3d::planeToWorld(m_normal);
    const AcGeVector3d x(plane.entry[0][0], plane.entry[1][0], plane.entry[2][0]);
    const AcGeVector3d y = m_normal.crossProduct(x);
    const double c = std::cos(m_rotation), s = std::sin(m_rotation);
    acgiDrawPointSymbol(g, m_position, x * c + y * s, y * c - x * s, pdmode, acgiPointSymbolSize(pdsize, viewHeight));
    return true;
}

Adesk::Boolean AcDbPoint::worldDraw(AcGiWorldDraw* mode) {
    assertReadEnabled();
    if (!mode || mode->regenAbort()) return Adesk::kTrue;
    return drawSymbol(*mode, mode->geometry(), 0.0) ? Adesk::kTrue : Adesk::kFalse;
}

// Symbols sized by the view: the height the viewport shows.
void AcDbPoint::viewportDraw(AcGiViewportDraw* mode) {
    assertReadEnabled();
    if (!mode || mode->regenAbort()) return;
    AcGePoint2d lowerLeft, upperRight, perUnit;
    mode->viewport().getViewportDcCorners(lowerLeft, upperRight);
    mode->viewport().getNumPixelsInUnitSquare(m_position, perUnit);
    const double height = perUnit.y > 0.0 ? std::fabs(upperRight.y - lowerLeft.y) / perUnit.y : 0.0;
    if (!drawSymbol(*mode, mode->geometry(), std::isfinite(height) ? height : 0.0)) draw(mode->geometry());
}

void AcDbPoint::list() const {
    assertReadEnabled();
    AcDbEntity::list();
    listPoint("at point,", m_position);
    if (m_thickness != 0.0) listDistance("Thickness =", m_thickness);
    if (!m_normal.isEqualTo(AcGeVector3d::kZAxis)) listVector("Extrusion direction", m_normal);
}

Acad::ErrorStatus AcDbPoint::getGripPoints(AcGePoint3dArray& grips, AcDbIntArray&, AcDbIntArray&) const {
    assertReadEnabled();
    grips.append(m_position);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    if (!validIndices(indices, 1)) return Acad::eInvalidIndex;
    if (indices.isEmpty()) return Acad::eOk;
    assertWriteEnabled();
    m_position += offset;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::getStretchPoints(AcGePoint3dArray& points) const {
    assertReadEnabled();
    points.append(m_position);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
    return moveGripPointsAt(indices, offset);
}

Acad::ErrorStatus AcDbPoint::getOsnapPoints(AcDb::OsnapMode mode, int, const AcGePoint3d&, const AcGePoint3d&,
                                            const AcGeMatrix3d&, AcGePoint3dArray& points, AcDbIntArray&) const {
    assertReadEnabled();
    if (mode == AcDb::kOsModeNode || mode == AcDb::kOsModeNear) points.append(m_position);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::transformBy(const AcGeMatrix3d& xform) {
    assertWriteEnabled();
    m_position.transformBy(xform);
    transformExtrusion(xform, m_normal, m_thickness);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const {
    assertReadEnabled();
    return transformedClone(this, xform, copy);
}

Acad::ErrorStatus AcDbPoint::explode(AcDbVoidPtrArray&) const {
    assertReadEnabled();
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbPoint::getGeomExtents(AcDbExtents& ext) const {
    assertReadEnabled();
    ext = AcDbExtents();
    ext.addPoint(m_position);
    if (m_thickness != 0.0) ext.addPoint(m_position + m_normal * m_thickness);
    return Acad::eOk;
}

void AcDbPoint::getOutline(AcArray<AcGePoint3dArray>& paths, double) const {
    assertReadEnabled();
    AcGePoint3dArray path;
    path.append(m_position);
    paths.append(path);
}

Acad::ErrorStatus AcDbPoint::dwgOutFields(AcDbDwgFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileOutFiler::cast(filer)) {
        cadhost::db::dwg::DwgBitWriter& w = f->data();
        w.BD3(m_position);
        w.BT(m_thickness);
        w.BE(m_normal);
        w.BD(m_rotation);
        return f->filerStatus();
    }
    filer->writePoint3d(m_position);
    filer->writeDouble(m_thickness);
    filer->writeVector3d(m_normal);
    filer->writeDouble(m_rotation);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbPoint::dwgInFields(AcDbDwgFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
    if (auto* f = cadhost::db::dwg::DwgFileFiler::cast(filer)) {
        using namespace cadhost::db::dwg;
        DwgBitReader& r = f->data();
        const AcGePoint3d p = r.BD3();
        const double t = r.BT();
        const AcGeVector3d n = r.BE();
        const double angle = r.BD();  // of the x axis of the point's glyph
        if (f->filerStatus() != Acad::eOk) return f->filerStatus();
        if (!isFinite(p) || !std::isfinite(t)) return rejectRecord(*f);
        m_position = p;
        m_thickness = t;
        if (!cadhost::ent::unitNormal(n, m_normal)) m_normal = AcGeVector3d::kZAxis;
        m_rotation = std::isfinite(angle) ? angle : 0.0;
        return f->filerStatus();
    }
    AcGePoint3d p;
    double t = 0.0, r = 0.0;
    AcGeVector3d n;
    filer->readPoint3d(&p);
    filer->readDouble(&t);
    filer->readVector3d(&n);
    filer->readDouble(&r);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_position = p;
    m_thickness = t;
    if (!cadhost::ent::unitNormal(n, m_normal)) m_normal = AcGeVector3d::kZAxis;
    m_rotation = std::isfinite(r) ? r : 0.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::dxfOutFields(AcDbDxfFiler* filer) const {
    assertReadEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
    filer->writeSubclass("AcDbPoint");
    filer->writePoint3d(10, m_position);
    if (m_thickness != 0.0 || writesDefaults(filer)) filer->writeDouble(39, m_thickness);
    if (!m_normal.isEqualTo(AcGeVector3d::kZAxis) || writesDefaults(filer)) filer->writeVector3d(210, m_normal);
    if (m_rotation != 0.0 || writesDefaults(filer)) cadhost::ent::writeAngle(filer, 50, m_rotation);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbPoint::dxfInFields(AcDbDxfFiler* filer) {
    assertWriteEnabled();
    if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
    filer->atSubclassData("AcDbPoint");
    AcGePoint3d p;
    double t = 0.0, r = 0.0;
    AcGeVector3d n = AcGeVector3d::kZAxis;
    resbuf rb;
    Acad::ErrorStatus es = Acad::eOk;
    while (nextDxfGroup(filer, rb, es, kMarkers)) {
        switch (rb.restype) {
        case 10: p = cadhost::ent::groupPoint(rb); break;
        case 39: t = cadhost::ent::groupReal(rb); break;
        case 210: n = cadhost::ent::groupVector(rb); break;
        case 50: r = cadhost::ent::groupAngle(rb); break;
        default: break;
        }
    }
    if (es != Acad::eOk) return es;
    m_position = p;
    m_thickness = t;
    if (!cadhost::ent::unitNormal(n, m_normal)) m_normal = AcGeVector3d::kZAxis;
    m_rotation = std::isfinite(r) ? r : 0.0;
    return filer->filerStatus();
}
