#include "gi/pointglyph.h"
#include <cmath>

double acgiPointSymbolSize(double pdsize, double viewHeight) {
    if (!std::isfinite(pdsize)) pdsize = 0.0;
    if (pdsize > 0.0) return pdsize;
    const double share = pdsize == 0.0 ? 0.05 : std::fabs(pdsize) / 100.0;
    const double size = share * viewHeight;
    return std::isfinite(size) && size > 0.0 ? size : 0.0;
}

bool acgiPointSymbolHasSize(int pdmode) { return (pdmode & 7) > 1 || (pdmode & (32 | 64)) != 0; }

void acgiDrawPointSymbol(AcGiGeometry& g, const AcGePoint3d& at, const AcGeVector3d& xAxis,
                         const AcGeVector3d& yAxis, int pdmode, double size) {
    const double h = size / 2.0;
    const auto p = [&](double x, double y) { return at + xAxis * (x * h) + yAxis * (y * h); };
    const auto line = [&](AcGePoint3d a, AcGePoint3d b) {
        AcGePoint3d pts[2] = {a, b};
        g.polyline(2, pts);
    };
    switch (pdmode & 7) {
    case 0: line(at, at); break;
    case 2:
        line(p(-1, 0), p(1, 0));
        line(p(0, -1), p(0, 1));
        break;
    case 3:
        line(p(-1, -1), p(1, 1));
        line(p(-1, 1), p(1, -1));
        break;
    case 4: line(at, p(0, 1)); break;
    default: break;  // 1: nothing
    }
    if (!(h > 0.0) || !std::isfinite(h)) return;
    if (pdmode & 32) g.circle(at, h, xAxis.crossProduct(yAxis));
    if (pdmode & 64) {
        AcGePoint3d square[5] = {p(-1, -1), p(1, -1), p(1, 1), p(-1, 1), p(-1, -1)};
        g.polyline(5, square);
    }
}
