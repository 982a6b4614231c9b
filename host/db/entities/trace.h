#pragma once
#include "db/entities/entity.h"

class AcGiGeometry;
class AcGiSubEntityTraits;

// A filled quadrilateral (or triangle, when the last two corners meet) in the plane of its
// normal, with a thickness along the normal. Corners are kept in world coordinates in file
// order: the outline runs 0, 1, 3, 2 (the third and fourth corners are crossed over).
// AcDbSolid is the same entity under the name SOLID.
class CADHOST_API AcDbTrace : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbTrace);
    AcDbTrace();
    AcDbTrace(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3);
    ~AcDbTrace() override;

    Acad::ErrorStatus getPointAt(Adesk::UInt16 index, AcGePoint3d& point) const;  // eInvalidIndex past 3
    Acad::ErrorStatus setPointAt(Adesk::UInt16 index, const AcGePoint3d& point);
    double thickness() const;
    Acad::ErrorStatus setThickness(double thickness);
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);  // eInvalidInput for a zero vector

    Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
    void viewportDraw(AcGiViewportDraw* mode) override;
    void list() const override;
    // Grips and stretch points: the four corners.
    Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                    AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode mode, int gsSelectionMark, const AcGePoint3d& pickPoint,
                                     const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform,
                                     AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;  // eNotApplicable
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    void getOutline(AcArray<AcGePoint3dArray>& paths, double deviation) const override;

    // DXF: subclass AcDbTrace, 10-13 corners in the normal's coordinate system, 39 thickness,
    // 210 normal. A file without the fourth corner repeats the third.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    CADHOST_COPIES_DATA(AcDbTrace)
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    // The outline in drawing order, the repeated corner of a triangle left out.
    int outline(AcGePoint3d (&points)[4]) const;
    void draw(AcGiGeometry& geometry, AcGiSubEntityTraits& traits) const;
    AcGePoint3d m_points[4];
    double m_thickness = 0.0;
    AcGeVector3d m_normal{0, 0, 1};
};
