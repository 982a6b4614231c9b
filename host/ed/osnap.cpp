#include "ed/osnap.h"
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>
#include "db/entities/blockref.h"
#include "ed/pick.h"
#include "ed/sysvar.h"
#include "ge/matrix.h"

namespace {
struct OsnapKind {
    int bit;
    AcDb::OsnapMode mode;  // unused for intersections
    const char* name;
    const char* words[4];  // override words, null-terminated
};

const OsnapKind kKinds[] = {
    {kOsnapEnd, AcDb::kOsModeEnd, "endpoint", {"END", "ENDP", "ENDPOINT", nullptr}},
    {kOsnapMid, AcDb::kOsModeMid, "midpoint", {"MID", "MIDPOINT", nullptr}},
    {kOsnapCen, AcDb::kOsModeCen, "center", {"CEN", nullptr}},
    {kOsnapNod, AcDb::kOsModeNode, "node", {"NOD", "NODE", nullptr}},
    {kOsnapQua, AcDb::kOsModeQuad, "quadrant", {"QUA", "QUAD", "QUADRANT", nullptr}},
    {kOsnapInt, AcDb::kOsModeEnd, "intersection", {"INT", "INTERSECTION", nullptr}},
    {kOsnapIns, AcDb::kOsModeIns, "insertion point", {"INS", nullptr}},
    {kOsnapPer, AcDb::kOsModePerp, "perpendicular", {"PER", "PERP", "PERPENDICULAR", nullptr}},
    {kOsnapTan, AcDb::kOsModeTan, "tangent", {"TAN", "TANGENT", nullptr}},
    {kOsnapNea, AcDb::kOsModeNear, "nearest", {"NEA", "NEAREST", nullptr}},
};

// Blocks inside blocks are followed this deep.
constexpr int kNestingDepth = 4;

// Entities near the pick: the drawing's, opened for read, and the pieces that block
// references explode into (owned here).
class NearEntities {
public:
    NearEntities(const AcGePoint3d& pick, double tolerance) : m_pick(pick), m_tolerance(tolerance) {
        for (const AcDbObjectId& id : acedHostEntitiesNear(pick, tolerance)) {
            AcDbEntity* entity = nullptr;
            if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
            m_opened.push_back(entity);
            add(entity, 0);
        }
    }
    ~NearEntities() {
        for (AcDbEntity* entity : m_opened) entity->close();
    }
    NearEntities(const NearEntities&) = delete;
    NearEntities& operator=(const NearEntities&) = delete;
    const std::vector<const AcDbEntity*>& all() const { return m_all; }

private:
    void add(const AcDbEntity* entity, int depth) {
        m_all.push_back(entity);
        const auto* reference = AcDbBlockReference::cast(entity);
        if (!reference || depth >= kNestingDepth) return;
        AcDbVoidPtrArray pieces;
        if (reference->explode(pieces) != Acad::eOk) {
            for (void* piece : pieces) delete static_cast<AcRxObject*>(piece);
            return;
        }
        for (void* p : pieces) {
            auto* object = static_cast<AcRxObject*>(p);
            AcDbEntity* piece = AcDbEntity::cast(object);
            if (!piece) {
                delete object;
                continue;
            }
            m_owned.emplace_back(piece);
            if (acedHostOutlineDistance(piece, m_pick, m_tolerance) <= m_tolerance) add(piece, depth + 1);
        }
    }

    AcGePoint3d m_pick;
    double m_tolerance;
    std::vector<AcDbEntity*> m_opened;
    std::vector<std::unique_ptr<AcDbEntity>> m_owned;
    std::vector<const AcDbEntity*> m_all;
};

double planDistance(const AcGePoint3d& a, const AcGePoint3d& b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

bool acedHostOsnapOverride(const std::string& word, int& bits) {
    std::string w;
    for (char c : word) w += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (w == "NON" || w == "NONE") {
        bits = 0;
        return true;
    }
    for (const OsnapKind& kind : kKinds)
        for (const char* const* k = kind.words; *k; ++k)
            if (w == *k) {
                bits = kind.bit;
                return true;
            }
    return false;
}

int acedHostRunningOsnaps() {
    const int mode = static_cast<int>(acedHostVariableNumber("OSMODE", 0));
    return (mode & kOsnapOff) ? 0 : mode;
}

double acedHostApertureTolerance() { return acedHostPixelTolerance(acedHostVariableNumber("APERTURE", 10)); }

bool acedHostOsnapPoint(int bits, const AcGePoint3d& pick, const AcGePoint3d& last, AcGePoint3d& snapped) {
    if (!bits) return false;
    const double tolerance = acedHostApertureTolerance();
    NearEntities near(pick, tolerance);
    double best = std::numeric_limits<double>::infinity();
    auto consider = [&](const AcGePoint3dArray& points, bool withinAperture) {
        for (const AcGePoint3d& p : points) {
            const double d = planDistance(p, pick);
            if ((!withinAperture || d <= tolerance) && d < best) {
                best = d;
                snapped = p;
            }
        }
    };
    for (const OsnapKind& kind : kKinds) {
        if (!(bits & kind.bit)) continue;
        if (kind.bit == kOsnapInt) {
            const auto& all = near.all();
            for (size_t i = 0; i < all.size(); ++i)
                for (size_t j = i + 1; j < all.size(); ++j) {
                    AcGePoint3dArray points;
                    if (all[i]->intersectWith(all[j], AcDb::kOnBothOperands, points) == Acad::eOk) consider(points, true);
                }
            continue;
        }
        for (const AcDbEntity* entity : near.all()) {
            AcGePoint3dArray points;
            AcDbIntArray geomIds;
            if (entity->getOsnapPoints(kind.mode, 0, pick, last, AcGeMatrix3d::kIdentity, points, geomIds) == Acad::eOk)
                consider(points, false);
        }
    }
    return std::isfinite(best);
}

std::string acedHostOsnapName(int bits) {
    std::string names;
    for (const OsnapKind& kind : kKinds)
        if (bits & kind.bit) names += (names.empty() ? "" : ", ") + std::string(kind.name);
    return names;
}
