#pragma once
// Geometry of hatch fills in object coordinates: loops as polygons, islands, the bridged
// polygon of a solid fill and the clipped lines of a pattern. Host-internal.
#include <functional>
#include <vector>
#include "db/entities/hatch.h"

namespace cadhost::hatch {

using Polygon = std::vector<AcGePoint2d>;

// The loop as a closed polygon (the last point is not repeated); chords stay within deviation.
CADHOST_API Polygon flattenLoop(const AcDbHatch::Loop& loop, double deviation);
// Points of a B-spline (rational with weights) evaluated by de Boor, segs pieces per span.
CADHOST_API void flattenSpline(const AcDbHatch::Edge& edge, int segs, Polygon& out);

// How many other loops hold each loop (by its first point); all 0 past a few thousand loops.
CADHOST_API std::vector<int> nestingDepths(const std::vector<Polygon>& loops);
// The loops a style fills with even-odd: normal all, outer the outermost two levels (the
// outermost area), ignore the outermost level.
CADHOST_API std::vector<Polygon> loopsOfStyle(std::vector<Polygon> loops, int style);

// One polygon whose even-odd and non-zero fills are both the even-odd fill of the loops:
// each loop turned by its depth (even counter-clockwise), joined to the first by a bridge
// walked both ways.
CADHOST_API Polygon bridgedPolygon(const std::vector<Polygon>& loops);

// Lines of the pattern inside the loops (even-odd), as segments from a to b (a == b for a
// dot). False, with nothing drawn, when more than maxLines lines would cross the loops, or
// with part drawn when the lines cross too many edges; the dashes of a line are drawn as one
// segment once maxSegments is reached.
CADHOST_API bool patternSegments(const std::vector<Polygon>& loops, const std::vector<AcDbHatch::PatternLine>& lines,
                     size_t maxLines, size_t maxSegments,
                     const std::function<void(const AcGePoint2d&, const AcGePoint2d&)>& segment);

// The signed area of a polygon (counter-clockwise positive).
CADHOST_API double signedArea(const Polygon& p);

}  // namespace cadhost::hatch
