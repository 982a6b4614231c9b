#pragma once
#include <vector>
#include "db/entities/entity.h"

class AcGiGeometry;
namespace cadhost::curve {
struct Nurbs;
}

// A NURBS curve: degree, knots, control points and weights (rational splines), and the fit
// points it was made through, with their end tangents and tolerance. A spline with control
// data is that curve; one with fit points only is the cubic through them. The parameter is
// the knots' (from the degree-th knot to the control count-th).
class CADHOST_API AcDbSpline : public AcDbCurve {
public:
    ACRX_DECLARE_MEMBERS(AcDbSpline);
    // Flags of DXF group 70.
    enum Flags { kClosed = 1, kPeriodic = 2, kRational = 4, kPlanar = 8, kLinear = 16 };

    AcDbSpline();
    // A spline through fit points (a cubic; zero tangents leave the ends free).
    AcDbSpline(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent = AcGeVector3d(0, 0, 0),
               const AcGeVector3d& endTangent = AcGeVector3d(0, 0, 0), double fitTolerance = 0.0);
    // A spline from control data; weights empty for a non-rational spline.
    AcDbSpline(int degree, const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
               const AcGeDoubleArray& weights = AcGeDoubleArray(), bool periodic = false);
    ~AcDbSpline() override;

    int degree() const;
    int flags() const;
    bool isRational() const;
    int numControlPoints() const;
    Acad::ErrorStatus getControlPointAt(int index, AcGePoint3d& point) const;
    Acad::ErrorStatus setControlPointAt(int index, const AcGePoint3d& point);
    double weightAt(int index) const;  // 1 for a non-rational spline
    int numFitPoints() const;
    Acad::ErrorStatus getFitPointAt(int index, AcGePoint3d& point) const;
    Acad::ErrorStatus setFitPointAt(int index, const AcGePoint3d& point);
    bool hasFitData() const;
    // Every field at once; eInvalidInput (and no change) for a degree below 1, too few control
    // points, knots of the wrong count or decreasing, weights of the wrong count or not positive.
    Acad::ErrorStatus setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                   const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                                   const AcGeDoubleArray& weights);
    Acad::ErrorStatus getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                   AcGePoint3dArray& controlPoints, AcGeDoubleArray& knots,
                                   AcGeDoubleArray& weights) const;
    Acad::ErrorStatus getFitData(AcGePoint3dArray& fitPoints, AcGeVector3d& startTangent,
                                 AcGeVector3d& endTangent, double& fitTolerance) const;
    AcGeVector3d normal() const;  // zero when the file gave none

    // Curve.
    bool isClosed() const override;
    bool isPeriodic() const override;
    bool isPlanar() const override;
    Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& type) const override;
    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;  // numerical
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& deriv) const override;
    Acad::ErrorStatus getSecondDeriv(double param, AcGeVector3d& deriv) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& given, AcGePoint3d& closest,
                                        bool extend = false) const override;
    Acad::ErrorStatus getArea(double& area) const override;  // of the flattened outline's plane projection
    void getOutline(AcArray<AcGePoint3dArray>& paths, double deviation) const override;

    // Entity.
    Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
    void viewportDraw(AcGiViewportDraw* mode) override;
    void list() const override;
    // Grips and stretch points: the control points, or the fit points of a spline with fit
    // data only. Moving a control point drops the fit data (the curve no longer passes there).
    Acad::ErrorStatus getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                    AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus getStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    Acad::ErrorStatus moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    // End points, and the nearest point of the curve.
    Acad::ErrorStatus getOsnapPoints(AcDb::OsnapMode mode, int gsSelectionMark, const AcGePoint3d& pickPoint,
                                     const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform,
                                     AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds) const override;
    // Any non-degenerate affine transformation (the image of a NURBS is its control points').
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entities) const override;  // eNotApplicable
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;  // of the curve

    // DXF: subclass AcDbSpline, 210 normal, 70 flags, 71 degree, 72/73/74 counts, 42/43/44
    // knot, control and fit tolerances, 12/13 start/end tangents, 40 knots, 41 weights, 10
    // control points, 11 fit points.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    CADHOST_COPIES_DATA(AcDbSpline)
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    // Takes what a file gives: tolerances that are not numbers become the default, vectors that
    // are not zero.
    void setFromFile(int flags, int degree, const double (&tol)[3], const AcGeVector3d& startTangent,
                     const AcGeVector3d& endTangent, const AcGeVector3d& normal, std::vector<double>&& knots,
                     std::vector<double>&& weights, std::vector<AcGePoint3d>&& control,
                     std::vector<AcGePoint3d>&& fit);
    // The curve drawn: the control data when they describe one, else the cubic through the fit
    // points; false when neither does (then the control or fit points are drawn joined).
    bool curve(cadhost::curve::Nurbs& out) const;
    // f(curve) for a spline that has one; eNotApplicable for one that has none.
    template <class F>
    Acad::ErrorStatus onCurve(F f) const;
    // Points along the curve within the deviation (the polygon of the points when no curve).
    void flatten(double deviation, std::vector<AcGePoint3d>& out) const;
    double defaultDeviation() const;
    // Control data made from the fit points (kept as they were when no curve passes them).
    void refit();
    void draw(AcGiGeometry& geometry, double deviation) const;
    int m_flags = 0;
    int m_degree = 3;
    std::vector<double> m_knots, m_weights;
    std::vector<AcGePoint3d> m_control, m_fit;
    AcGeVector3d m_startTangent{0, 0, 0}, m_endTangent{0, 0, 0};
    double m_knotTol = 1e-10, m_controlTol = 1e-10, m_fitTol = 1e-10;
    AcGeVector3d m_normal{0, 0, 0};
};
