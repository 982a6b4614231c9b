#include "gs/tessellation.h"
#include <cmath>

namespace {
AcGeVector3d newellNormal(const AcGePoint3d* p, size_t n) {
    AcGeVector3d v(0, 0, 0);
    for (size_t i = 0; i < n; ++i) {
        const AcGePoint3d& a = p[i];
        const AcGePoint3d& b = p[(i + 1) % n];
        v.x += (a.y - b.y) * (a.z + b.z);
        v.y += (a.z - b.z) * (a.x + b.x);
        v.z += (a.x - b.x) * (a.y + b.y);
    }
    const double len = v.length();
    return len > 0.0 && std::isfinite(len) ? v / len : AcGeVector3d::kZAxis;
}
}  // namespace

namespace gs {

void Tessellation::clear() {
    m_shapes.clear();
    m_points.clear();
    m_built = false;
    m_faces = false;
}

void Tessellation::build(const std::vector<AcGiPrimitive>& primitives, const std::vector<int16_t>& colors,
                         double deviation) {
    clear();
    m_shapes.reserve(primitives.size());
    for (size_t i = 0; i < primitives.size() && i < colors.size(); ++i) {
        if (colors[i] < 0) continue;
        const AcGiPrimitive& p = primitives[i];
        Shape shape;
        shape.color = colors[i];
        shape.first = static_cast<uint32_t>(m_points.size());
        switch (p.type) {
        case AcGiPrimitiveType::kPolyline:
            m_points.insert(m_points.end(), p.points.begin(), p.points.end());
            break;
        case AcGiPrimitiveType::kPolygon:
            m_points.insert(m_points.end(), p.points.begin(), p.points.end());
            shape.closed = shape.face = true;
            shape.normal = newellNormal(p.points.data(), p.points.size());
            break;
        case AcGiPrimitiveType::kCircle:
        case AcGiPrimitiveType::kArc:
        case AcGiPrimitiveType::kEllipse:
            p.appendFlattened(deviation, m_points);
            shape.face = p.isClosedCurve() && p.traits.fillType == kAcGiFillAlways;
            shape.normal = p.normal;
            break;
        case AcGiPrimitiveType::kText:
            if (p.text.empty() || !(p.height > 0.0)) continue;
            shape.kind = kText;
            shape.primitive = &p;
            break;
        case AcGiPrimitiveType::kXline:
        case AcGiPrimitiveType::kRay:
            shape.kind = kInfinite;
            shape.primitive = &p;
            break;
        }
        shape.count = static_cast<uint32_t>(m_points.size() - shape.first);
        if (shape.kind == kPath && shape.count == 0) continue;
        m_faces = m_faces || shape.face;
        m_shapes.push_back(shape);
    }
    m_deviation = deviation;
    m_built = true;
}

}  // namespace gs
