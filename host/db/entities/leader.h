#pragma once
#include <string>
#include <vector>
#include "db/entities/entity.h"

class AcGiGeometry;
class AcGiSubEntityTraits;

// A leader: a path through its vertices (straight segments, or a curve through them; a hook
// line is its last segment), with an arrowhead at the first vertex when it has one. The arrow
// is the leader's own dimension style overrides' (extended data of ACAD: DSTYLE, with the arrow
// size DIMASZ, DIMSCALE and the leader arrow block DIMLDRBLK), else the drawing's dimension
// arrow size and a closed filled arrow; a block named _NONE draws none, another block is drawn
// scaled to the arrow size with its origin at the tip and its X axis along the first segment.
// Vertices are kept in world coordinates; the annotation is referred to, not owned.
class CADHOST_API AcDbLeader : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbLeader);
    AcDbLeader();
    ~AcDbLeader() override;

    int numVertices() const;
    AcGePoint3d vertexAt(int index) const;  // the origin past the end
    Acad::ErrorStatus appendVertex(const AcGePoint3d& point);
    Acad::ErrorStatus setVertexAt(int index, const AcGePoint3d& point);  // eInvalidIndex past the end
    bool hasArrowHead() const;
    Acad::ErrorStatus enableArrowHead();
    Acad::ErrorStatus disableArrowHead();
    bool isSplined() const;
    Acad::ErrorStatus setToSplineLeader();
    Acad::ErrorStatus setToStraightLeader();
    AcGeVector3d normal() const;
    Acad::ErrorStatus setNormal(const AcGeVector3d& normal);  // eInvalidInput for a zero vector
    AcDbObjectId annotationObjId() const;
    Acad::ErrorStatus attachAnnotation(AcDbObjectId id);
    std::string dimensionStyleName() const;
    Acad::ErrorStatus setDimensionStyleName(const std::string& name);
    // The arrowhead's length along the first segment.
    double arrowSize() const;
    // The arrow block of the overrides; null for the closed filled arrow.
    AcDbObjectId arrowBlock() const;

    Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
    void viewportDraw(AcGiViewportDraw* mode) override;
    void list() const override;
    // Grips and stretch points: the vertices.
    Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                    AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;  // eNotApplicable
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    void getOutline(AcArray<AcGePoint3dArray>& paths, double deviation) const override;

    // DXF: subclass AcDbLeader, 3 dimension style, 71 arrowhead, 72 path type, 73 creation,
    // 74 hook line direction, 75 hook line, 40 text height, 41 text width, 76 vertex count,
    // 10 vertices, 77 colour, 340 annotation, 210 normal, 211 horizontal direction, 212 block
    // offset, 213 annotation offset.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    struct Data {
        std::string style;
        AcDbObjectId styleId;  // named by a drawing file instead of the name
        bool arrow = true;
        int pathType = 0, creation = 3, hookDirection = 0, hook = 0;
        double textHeight = 0.0, textWidth = 0.0;
        std::vector<AcGePoint3d> vertices;
        int color = -1;  // group 77, -1 when absent
        AcDbObjectId annotation;
        AcGeVector3d normal{0, 0, 1}, horizontal{1, 0, 0};
        AcGeVector3d blockOffset, annotationOffset;
    };
    // The read normal and horizontal direction made unit, and what is not finite zeroed.
    static void settle(Data& d, const AcGeVector3d& normal, const AcGeVector3d& horizontal);
    // The path (through the vertices, or the curve through them) at a deviation.
    std::vector<AcGePoint3d> path(double deviation) const;
    struct Arrow {
        double size = 0.0;
        AcDbObjectId block;  // null: closed filled
        bool none = false;   // the block _NONE
    };
    Arrow arrow() const;
    // The arrowhead's three corners (of the closed filled arrow, or the box a block arrow is
    // scaled to) and its frame; false without an arrow or a first segment.
    bool arrowHead(const Arrow& arrow, AcGePoint3d (&corners)[3], AcGeMatrix3d* frame = nullptr) const;
    void draw(AcGiGeometry& geometry, AcGiSubEntityTraits& traits, double deviation) const;
    // The dimension style's name, looked up when a file named the style by its handle.
    std::string styleName() const;
    Data m_d;
};
