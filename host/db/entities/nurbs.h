#pragma once
// Non-uniform rational B-spline curves: evaluation by de Boor's algorithm, flattening to a
// deviation, and cubic interpolation through points. Host-internal.
#include <vector>
#include "ge/arrays.h"

namespace cadhost::curve {

// The highest degree evaluated; curves of a higher one are not curves here.
constexpr int kMaxDegree = 25;

struct Nurbs {
    int degree = 3;
    std::vector<double> knots;        // control count + degree + 1, non-decreasing
    std::vector<AcGePoint3d> points;  // control points
    std::vector<double> weights;      // empty, or one positive weight per control point

    // Whether the data describe a curve: degree at least 1, enough control points, knots of
    // the right count, finite and non-decreasing, weights positive, a non-empty domain.
    bool valid() const;
    double startParam() const { return knots[static_cast<size_t>(degree)]; }
    double endParam() const { return knots[points.size()]; }
    AcGePoint3d at(double t) const;
    AcGeVector3d deriv(double t) const;
    // Points along the curve no further than deviation from it (at most a few thousand per
    // span); the first and last are the curve's ends.
    void flatten(double deviation, std::vector<AcGePoint3d>& out) const;
    void transformBy(const AcGeMatrix3d& xform);

private:
    size_t span(double t) const;
};

// The cubic through the points (chord-length parameters on [0, 1]), leaving and reaching
// the ends along the given tangents (directions, scaled to the total chord length); a zero
// tangent is estimated from the points near that end (Akima). Repeated consecutive points are
// taken once. False with fewer than two distinct points.
bool interpolateCubic(const std::vector<AcGePoint3d>& fit, const AcGeVector3d& startTangent,
                      const AcGeVector3d& endTangent, Nurbs& out);

}  // namespace cadhost::curve
