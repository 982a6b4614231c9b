#pragma once
#include <string>
#include <vector>
#include "db/entities/entity.h"

class AcGiGeometry;
class AcGiSubEntityTraits;

// A multiline: parallel lines (its style's elements) along a path of vertices. Each vertex
// keeps the direction of the segment that starts there and the miter direction, and for each
// element where the element's line crosses the miter (its first parameter) and where along the
// segment the line runs (the further parameters: start and stop distances, the last start
// running to the segment's end). The style (an MLINESTYLE object, kept as the drawing file
// held it) gives the elements' colours and linetypes, the fill and the caps; without it the
// lines draw in the entity's properties. Caps are lines or half circles (round and inner arcs).
class CADHOST_API AcDbMline : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbMline);
    enum Justification { kTop = 0, kZero = 1, kBottom = 2 };
    enum Flags { kHasVertex = 1, kClosed = 2, kSuppressStartCaps = 4, kSuppressEndCaps = 8 };
    struct Element {
        std::vector<double> params;      // group 41
        std::vector<double> fillParams;  // group 42
    };
    struct Vertex {
        AcGePoint3d point;
        AcGeVector3d direction{1, 0, 0}, miter{0, 1, 0};
        std::vector<Element> elements;
    };

    AcDbMline();
    ~AcDbMline() override;

    int numVertices() const;
    AcGePoint3d vertexAt(int index) const;  // the origin past the end
    const std::vector<Vertex>& vertices() const;
    // Vertices with their directions and element parameters (finite; eInvalidInput otherwise).
    Acad::ErrorStatus setVertices(const std::vector<Vertex>& vertices);
    AcDbObjectId style() const;
    Acad::ErrorStatus setStyle(AcDbObjectId style, const std::string& name);
    std::string styleName() const;
    double scale() const;
    Justification justification() const;
    bool closedMline() const;
    Acad::ErrorStatus setClosedMline(bool closed);
    AcGeVector3d normal() const;

    Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
    void list() const override;
    // Grips and stretch points: the vertices.
    Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                    AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    // Similarity transformations only (the parameters are distances): others answer
    // eCannotScaleNonUniformly.
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const override;
    // A line for each piece of each element, in the element's colour.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;

    // DXF: subclass AcDbMline, 2 style name, 340 style, 40 scale, 70 justification, 71 flags,
    // 72 vertex count, 73 element count, 10 start point, 210 normal, then for each vertex 11
    // point, 12 direction, 13 miter and for each element 74 and its 41 parameters, 75 and its
    // 42 fill parameters.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    struct Data {
        std::string styleName;
        AcDbObjectId style;
        double scale = 1.0;
        int justification = kZero, flags = 0, styleElements = 0;
        AcGePoint3d start;
        AcGeVector3d normal{0, 0, 1};
        std::vector<Vertex> vertices;
    };
    struct Piece {
        AcGePoint3d from, to;
        size_t element;
    };
    // The lines of the elements, the line caps (1 at the start, 2 at the end) and miters
    // (element SIZE_MAX), and the outlines of the fill (four corners a segment).
    void pieces(int caps, bool miters, std::vector<Piece>& lines, std::vector<AcGePoint3d>* fill) const;
    // A half circle cap from element `from` to element `to`: its centre, a normal about which
    // start turns a quarter to outward and another to the far element.
    struct Arc {
        AcGePoint3d center;
        AcGeVector3d start, outward, normal;
        double radius;
        size_t from, to;
    };
    // The arc caps the style's flags ask for (32/64 at the start, 512/1024 at the end).
    std::vector<Arc> arcs(int styleFlags) const;
    void draw(AcGiGeometry& geometry, AcGiSubEntityTraits& traits) const;
    static bool valid(const Data& d);
    Data m_d;
};
