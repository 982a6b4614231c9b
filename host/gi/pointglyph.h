#pragma once
// How points show: the display symbol PDMODE picks, at the size PDSIZE gives.
#include "gi/geometry.h"

// Size of point symbols: pdsize when positive, else a share of the view height (5% for 0,
// -pdsize percent below 0); 0 when it cannot be told.
CADHOST_API double acgiPointSymbolSize(double pdsize, double viewHeight);
// Whether the symbol of pdmode needs a size (anything beyond a dot or nothing).
CADHOST_API bool acgiPointSymbolHasSize(int pdmode);
// Draws the symbol of pdmode (0 dot, 1 nothing, 2 plus, 3 cross, 4 tick upwards; 32 adds a
// circle, 64 a square) of this size centred on `at`, in the plane of the axes (unit vectors).
CADHOST_API void acgiDrawPointSymbol(AcGiGeometry& g, const AcGePoint3d& at, const AcGeVector3d& xAxis,
                                     const AcGeVector3d& yAxis, int pdmode, double size);
