#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "db/dxf/dxffiler.h"
#include "db/entities/entity.h"

// Hatch: an area bounded by loops in the object coordinate system of its normal at an
// elevation, filled solid or with the pattern lines it carries (a predefined pattern named
// without its lines, with those of hatchpatterns.h). Everything is kept as a
// drawing file has it: edge angles in degrees (clockwise arcs and elliptic arcs with their
// angles measured clockwise), pattern lines with the pattern's angle and scale already
// applied, gradient groups as read. Associativity is kept, never re-evaluated.
namespace cadhost::db::dwg {
class DwgFileFiler;
class DwgFileOutFiler;
}

class CADHOST_API AcDbHatch : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbHatch);
    enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };
    enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
    enum HatchLoopType { kExternal = 1, kPolyline = 2, kDerived = 4, kTextbox = 8, kOutermost = 16 };
    enum EdgeType { kLine = 1, kCirArc = 2, kEllArc = 3, kSpline = 4 };

    struct Edge {
        int type = kLine;
        // Line: a to b. Arc: centre a, radius. Elliptic arc: centre a, major axis end b
        // (relative to the centre), minor to major ratio in radius.
        AcGePoint2d a, b;
        double radius = 0.0;
        double startAngle = 0.0, endAngle = 360.0;  // degrees
        bool ccw = true;
        // Spline.
        int degree = 3;
        bool rational = false, periodic = false;
        std::vector<double> knots;
        std::vector<AcGePoint2d> controlPoints;
        std::vector<double> weights;
        std::vector<AcGePoint2d> fitPoints;
        bool hasFitData = false;  // fit count written (possibly 0), tangents with fit points
        AcGeVector2d startTangent, endTangent;
    };
    struct Vertex {
        AcGePoint2d point;
        double bulge = 0.0;
    };
    struct Loop {
        int flags = kExternal;  // HatchLoopType bits; kPolyline: vertices, else edges
        bool hasBulge = false, closed = true;
        std::vector<Vertex> vertices;
        std::vector<Edge> edges;
        std::vector<AcDbObjectId> sources;  // boundary objects
    };
    // Line families of a pattern: through base + k offset at angle (degrees), dashes
    // (positive drawn, negative gaps, zero dots).
    struct PatternLine {
        double angle = 0.0;
        AcGePoint2d base;
        AcGeVector2d offset;
        std::vector<double> dashes;
    };

    AcDbHatch();
    ~AcDbHatch() override;

    double elevation() const;
    void setElevation(double elevation);
    AcGeVector3d normal() const;
    void setNormal(const AcGeVector3d& normal);  // a zero vector is ignored
    const std::string& patternName() const;
    HatchPatternType patternType() const;
    // SOLID (any case) makes a solid fill; other names keep the pattern lines.
    Acad::ErrorStatus setPattern(HatchPatternType type, const char* name);
    bool isSolidFill() const;
    bool associative() const;
    void setAssociative(bool on);
    HatchStyle hatchStyle() const;
    Acad::ErrorStatus setHatchStyle(HatchStyle style);
    double patternAngle() const;  // radians
    double patternScale() const;
    bool patternDouble() const;
    // The pattern's angle (radians), scale and double flag as recorded; the lines are not redone.
    Acad::ErrorStatus setPatternProperties(double angle, double scale, bool isDouble);
    const std::vector<PatternLine>& patternLines() const;
    Acad::ErrorStatus setPatternLines(const std::vector<PatternLine>& lines);
    double pixelSize() const;
    const std::vector<AcGePoint2d>& seedPoints() const;
    void setSeedPoints(const std::vector<AcGePoint2d>& seeds);
    int numLoops() const;
    const std::vector<Loop>& loops() const;
    // Refuses loops with points that are not numbers or edges of an unknown type.
    Acad::ErrorStatus appendLoop(const Loop& loop);
    Acad::ErrorStatus removeLoopAt(int index);
    // Gradient: kept groups 450-470 (with their colours, 63 and 421); drawn as the first colour.
    bool isGradient() const;
    const std::vector<AcDbDxfGroup>& gradientGroups() const;

    // Entity.
    Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
    void list() const override;
    // Uniform scaling, rotation, reflection and moves in any plane; non-uniform scaling in the
    // hatch's plane when every loop is straight (else eCannotScaleNonUniformly).
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;  // the flattened loops

    // DXF: subclass AcDbHatch, 10 elevation point, 210 normal, 2 name, 70 solid, 71 associative,
    // 91 loops (92 flags; polyline: 72 bulges, 73 closed, 93 count, 10 point, 42 bulge; edges:
    // 93 count, 72 type and its groups), 97/330 boundary objects, 75 style, 76 pattern type,
    // 52 angle, 41 scale, 77 double, 78 lines (53 43 44 45 46 79 49), 47 pixel size, 98 seeds
    // (10), gradient groups. Read as a sequence: codes mean what their place makes them.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // Host-internal: the flattened loops (object coordinates) drawn with the style's islands.
    std::vector<std::vector<AcGePoint2d>> fillLoops(double deviation) const;

private:
    struct Data {
        double elevation = 0.0;
        AcGeVector3d normal{0, 0, 1};
        std::string name = "SOLID";
        bool solid = true;
        bool associative = false;
        std::vector<Loop> loops;
        int style = kNormal;
        int patternType = kPreDefined;
        double angle = 0.0;  // radians
        double scale = 1.0;
        bool isDouble = false;
        std::vector<PatternLine> lines;
        double pixelSize = 0.0;
        bool hasPixelSize = false;
        std::vector<AcGePoint2d> seeds;
        std::vector<AcDbDxfGroup> gradient;  // 450 on, as read
        std::vector<AcDbDxfGroup> extra;     // groups of no known place, written last
    };
    // The lines of the predefined pattern the hatch names (in the drawing's measurement), for a
    // hatch that carries none; empty for other names.
    std::vector<PatternLine> namedLines() const;
    // The fields of a .dwg file's record.
    Acad::ErrorStatus readDwgFile(cadhost::db::dwg::DwgFileFiler& filer);
    Acad::ErrorStatus writeDwgFile(cadhost::db::dwg::DwgFileOutFiler& filer) const;
    Data m_d;
};
