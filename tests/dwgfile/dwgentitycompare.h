#pragma once
// Comparing an entity read from a .dwg with its twin read from the DXF of the same drawing, by
// the DXF groups each writes after its common part.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "db/dxf/dxffiler.h"
#include "db/entities/entity.h"

namespace dwgcompare {

// The groups an entity writes after its common part.
inline std::vector<AcDbDxfGroup> ownGroups(const AcDbEntity& entity) {
    AcDbDxfMemoryFiler mem;
    entity.dxfOutFields(&mem);
    std::vector<AcDbDxfGroup> groups = mem.groups();
    auto own = std::find_if(groups.begin(), groups.end(),
                            [](const AcDbDxfGroup& g) { return g.code == 100 && g.text != "AcDbEntity"; });
    return std::vector<AcDbDxfGroup>(own, groups.end());
}

// What the two files may give differently: names of records (the drawing read from the .dwg
// here has none of its tables); a dimension's block-only bit, and its text position when it is
// worked out; widths of 2D vertices, which the DXF leaves out where they are the polyline's; the
// knots and control points a DXF writer works out for a spline of fit points, which the .dwg
// does not hold.
inline std::vector<AcDbDxfGroup> comparable(const std::string& cls, std::vector<AcDbDxfGroup> groups, bool fitOnly) {
    const bool dimension = cls.find("Dimension") != std::string::npos;
    const bool named3 = dimension || cls == "AcDbLeader";
    int dimensionFlags = 0;
    for (const AcDbDxfGroup& g : groups)
        if (dimension && g.code == 70) dimensionFlags = static_cast<int>(g.integer);
    std::vector<AcDbDxfGroup> out;
    for (AcDbDxfGroup g : groups) {
        if (g.type == AcDbDxfGroup::kString && (g.code == 2 || g.code == 7 || (g.code == 3 && named3))) continue;
        if (dimension && g.code == 70) g.integer &= ~32;
        if (dimension && g.code == 11 && !(dimensionFlags & 128)) continue;
        if (dimension && g.code == 1 && (g.text.empty() || g.text == " ")) continue;
        if (cls == "AcDb2dVertex" && (g.code == 40 || g.code == 41)) continue;
        if (fitOnly && g.code != 71 && (g.code < 11 || g.code > 13)) continue;
        out.push_back(std::move(g));
    }
    return out;
}

inline bool sameGroup(const AcDbDxfGroup& a, const AcDbDxfGroup& b) {
    if (a.code != b.code || a.type != b.type) return false;
    switch (a.type) {
    case AcDbDxfGroup::kString: return a.text == b.text;
    case AcDbDxfGroup::kHandle: return true;
    case AcDbDxfGroup::kInt: return a.integer == b.integer;
    default:
        for (int i = 0; i < 3; ++i)
            if (std::fabs(a.xyz[i] - b.xyz[i]) > 1e-9 * std::max(1.0, std::fabs(a.xyz[i]))) return false;
        return true;
    }
}

inline std::string describe(const std::vector<AcDbDxfGroup>& groups) {
    std::string out;
    for (const AcDbDxfGroup& g : groups)
        out += std::to_string(g.code) + "=" + (g.type == AcDbDxfGroup::kString ? g.text : std::to_string(g.xyz[0])) +
               (g.type == AcDbDxfGroup::kInt ? "/" + std::to_string(g.integer) : "") + " ";
    return out;
}

// The groups of the two that must agree (empty when they do), the .dwg's entity first.
inline std::string differences(const AcDbEntity& fromDwg, const AcDbEntity& fromDxf) {
    const std::string cls = fromDxf.isA()->name();
    const std::vector<AcDbDxfGroup> dwgGroups = ownGroups(fromDwg);
    const bool fitOnly = cls == "AcDbSpline" &&
                         std::none_of(dwgGroups.begin(), dwgGroups.end(), [](const AcDbDxfGroup& g) { return g.code == 10; });
    const std::vector<AcDbDxfGroup> want = comparable(cls, ownGroups(fromDxf), fitOnly), got = comparable(cls, dwgGroups, fitOnly);
    if (want.size() == got.size() && std::equal(want.begin(), want.end(), got.begin(), sameGroup)) return {};
    return cls + "\n dxf: " + describe(want) + "\n dwg: " + describe(got);
}

}  // namespace dwgcompare
