#pragma once
// What a node's recording comes to for the frame renderer, kept with the node: curves flattened
// for a deviation in world units, every primitive a shape over world points, primitives whose
// layer hides them left out. Projection and drawing start from it in every frame.
#include <cstdint>
#include <vector>
#include "gi/recorder.h"

namespace gs {

class Tessellation {
public:
    enum Kind : uint8_t { kPath, kText, kInfinite };
    struct Shape {
        uint32_t first = 0, count = 0;  // points of a path
        int16_t color = 7;              // colour index
        Kind kind = kPath;
        bool closed = false;
        bool face = false;  // fills in the modes that fill faces
        AcGeVector3d normal{0, 0, 1};
        const AcGiPrimitive* primitive = nullptr;  // text, xlines and rays
    };

    // Whether the shapes were made from the current recording for this deviation.
    bool fits(double deviation) const { return m_built && deviation == m_deviation; }
    // Makes the shapes of primitives in their colours (negative: hidden); the primitives must
    // stay in place while the shapes are used.
    void build(const std::vector<AcGiPrimitive>& primitives, const std::vector<int16_t>& colors, double deviation);
    // Drops the shapes: the recording changed.
    void clear();
    const std::vector<Shape>& shapes() const { return m_shapes; }
    bool hasFaces() const { return m_faces; }
    const std::vector<AcGePoint3d>& points() const { return m_points; }

private:
    std::vector<Shape> m_shapes;
    std::vector<AcGePoint3d> m_points;
    double m_deviation = 0.0;
    bool m_built = false;
    bool m_faces = false;
};

}  // namespace gs
