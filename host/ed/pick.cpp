#include "ed/pick.h"
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <string>
#include <limits>
#include <vector>
#include "db/core/database.h"
#include "db/core/objectidset.h"
#include "ed/commandline.h"
#include "ed/docman.h"
#include "ed/prompts.h"
#include "ed/sysvar.h"
#include "rx/print.h"

namespace {
const AcDbObjectIdArray* g_selecting = nullptr;  // the selection that runs
unsigned g_selectionSerial = 0;
AcDbDatabase* drawing() {
    if (AcApDocument* doc = acDocManager->curDocument()) return doc->database();
    return acdbHostApplicationServices()->workingDatabase();
}

void setErrno(int value) {
    resbuf rb;
    rb.restype = RTSHORT;
    rb.resval.rint = static_cast<short>(value);
    acedHostSetVar("ERRNO", &rb, false);
}

// Calls fn with the ids of the current space's entities that are not erased, from the first one
// (from the last one when not forward), until fn answers false.
template <class Fn>
void walkSpace(bool forward, Fn&& fn) {
    AcDbDatabase* db = drawing();
    AcDbBlockTableRecord* space = nullptr;
    if (!db || acdbOpenObject(space, db->currentSpaceId(), AcDb::kForRead) != Acad::eOk) return;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (space->newIterator(it, forward) == Acad::eOk) {
        for (; !it->done(); it->step(forward)) {
            AcDbObjectId id;
            if (it->getEntityId(id) == Acad::eOk && !fn(id)) break;
        }
        delete it;
    }
    space->close();
}

std::vector<AcDbObjectId> spaceEntities() {
    std::vector<AcDbObjectId> ids;
    walkSpace(true, [&](AcDbObjectId id) {
        ids.push_back(id);
        return true;
    });
    return ids;
}

bool outline(AcDbObjectId id, double tolerance, AcArray<AcGePoint3dArray>& paths) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) return false;
    entity->getOutline(paths, std::max(tolerance * 0.25, 1e-6));
    entity->close();
    return true;
}

double distanceToSegment(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double distanceToOutline(const AcGePoint3d& p, const AcArray<AcGePoint3dArray>& paths) {
    double best = std::numeric_limits<double>::infinity();
    for (const AcGePoint3dArray& path : paths) {
        if (path.length() == 1) best = std::min(best, std::hypot(p.x - path[0].x, p.y - path[0].y));
        for (int i = 0; i + 1 < path.length(); ++i) best = std::min(best, distanceToSegment(p, path[i], path[i + 1]));
    }
    return best;
}

struct Box {
    double x0, y0, x1, y1;
    bool contains(const AcGePoint3d& p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    // Liang-Barsky clipping of the segment against the box.
    bool crosses(const AcGePoint3d& a, const AcGePoint3d& b) const {
        double t0 = 0, t1 = 1;
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0) {
                if (q[i] < 0) return false;
                continue;
            }
            double r = q[i] / p[i];
            if (p[i] < 0) t0 = std::max(t0, r);
            else t1 = std::min(t1, r);
            if (t0 > t1) return false;
        }
        return true;
    }
};

bool inWindow(const AcArray<AcGePoint3dArray>& paths, const Box& box, bool crossing) {
    bool any = false;
    for (const AcGePoint3dArray& path : paths)
        for (int i = 0; i < path.length(); ++i) {
            any = true;
            if (crossing) {
                if (box.contains(path[i])) return true;
                if (i + 1 < path.length() && box.crosses(path[i], path[i + 1])) return true;
            } else if (!box.contains(path[i])) {
                return false;
            }
        }
    return any && !crossing;
}

// The ids chosen so far, in the order chosen, each once; counts what one round adds. The space
// taken while nothing else was chosen (a walk yields each entity once) is looked up for
// repeats only once a later round adds more.
class Chosen {
public:
    explicit Chosen(AcDbObjectIdArray& ids) : m_ids(ids) {}
    // The entities of the current space.
    void addSpace() {
        if (!m_ids.isEmpty()) {
            const std::vector<AcDbObjectId> all = spaceEntities();
            m_ids.setPhysicalLength(m_ids.length() + static_cast<int>(all.size()));
            for (AcDbObjectId id : all) add(id);
            return;
        }
        walkSpace(true, [this](AcDbObjectId id) {
            m_ids.append(id);
            ++added;
            return true;
        });
    }
    void add(AcDbObjectId id) {
        if (m_seen.size() < static_cast<size_t>(m_ids.length())) {  // the ids taken unseen
            m_seen.reserve(static_cast<size_t>(m_ids.physicalLength()));
            for (int i = static_cast<int>(m_seen.size()); i < m_ids.length(); ++i) m_seen.insert(m_ids[i]);
        }
        if (m_seen.insert(id)) {
            m_ids.append(id);
            ++added;
        } else {
            ++duplicates;
        }
    }
    // Takes the ids out of the selection in one pass.
    void remove(const AcDbObjectIdArray& ids) {
        AcDbObjectIdSet gone;
        for (const AcDbObjectId& id : ids) gone.insert(id);
        int kept = 0;
        for (int i = 0; i < m_ids.length(); ++i)
            if (gone.contains(m_ids[i])) ++removed;
            else m_ids[kept++] = m_ids[i];
        m_ids.setLogicalLength(kept);
        m_seen.clear();  // taken up again from the first id on the next add
    }
    int added = 0, duplicates = 0, removed = 0;

private:
    AcDbObjectIdArray& m_ids;
    AcDbObjectIdSet m_seen;  // holds the first m_seen.size() ids
};

void reportFound(Chosen& chosen, int found, int total) {
    ++g_selectionSerial;
    const int duplicates = chosen.duplicates, removed = chosen.removed;
    chosen.added = chosen.duplicates = chosen.removed = 0;
    if (removed) acutPrintf("\n%d found, %d removed, %d total", found, removed, total);
    else if (duplicates) acutPrintf("\n%d found (%d duplicate)", found, duplicates);
    else acutPrintf("\n%d found", found);
}

bool segmentsCross(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& d) {
    auto side = [](const AcGePoint3d& p, const AcGePoint3d& q, const AcGePoint3d& r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto onSegment = [](const AcGePoint3d& p, const AcGePoint3d& q, const AcGePoint3d& r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) || (d3 == 0 && onSegment(a, b, c)) ||
           (d4 == 0 && onSegment(a, b, d));
}

// Publishes the ids of a selection while it runs.
class SelectionInProgress {
public:
    explicit SelectionInProgress(const AcDbObjectIdArray& ids) : m_previous(g_selecting) {
        g_selecting = &ids;
        ++g_selectionSerial;
    }
    ~SelectionInProgress() {
        g_selecting = m_previous;
        ++g_selectionSerial;
    }
    SelectionInProgress(const SelectionInProgress&) = delete;
    SelectionInProgress& operator=(const SelectionInProgress&) = delete;

private:
    const AcDbObjectIdArray* m_previous;
};

// A fence (open) or polygon (closed) of points: which outlines it takes.
struct Lines {
    std::vector<AcGePoint3d> points;
    bool closed = false;
    size_t edges() const { return points.size() < 2 ? 0 : closed ? points.size() : points.size() - 1; }
    const AcGePoint3d& from(size_t i) const { return points[i]; }
    const AcGePoint3d& to(size_t i) const { return points[(i + 1) % points.size()]; }
    bool crosses(const AcGePoint3d& a, const AcGePoint3d& b) const {
        for (size_t i = 0; i < edges(); ++i)
            if (segmentsCross(from(i), to(i), a, b)) return true;
        return false;
    }
    // Even-odd rule.
    bool contains(const AcGePoint3d& p) const {
        bool inside = false;
        for (size_t i = 0; i < edges(); ++i) {
            const AcGePoint3d &a = from(i), &b = to(i);
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
        }
        return inside;
    }
    // Fence and crossing polygon: any outline piece touched; window polygon: all inside.
    bool takes(const AcArray<AcGePoint3dArray>& paths, bool window) const {
        bool any = false;
        for (const AcGePoint3dArray& path : paths)
            for (int i = 0; i < path.length(); ++i) {
                any = true;
                const bool crossing = i + 1 < path.length() && crosses(path[i], path[i + 1]);
                const bool inside = closed && contains(path[i]);
                if (window && (crossing || !inside)) return false;
                if (!window && (crossing || inside || (path.length() == 1 && closed && contains(path[0])))) return true;
            }
        return window && any;
    }
};

int askCorner(const char* prompt, AcGePoint3d& p) {
    ads_point pt;
    int rc = acedGetPoint(nullptr, prompt, pt);
    if (rc == RTNORM) p = AcGePoint3d(pt[0], pt[1], pt[2]);
    return rc;
}
}  // namespace

const AcDbObjectIdArray* acedHostSelectionInProgress() { return g_selecting; }
unsigned acedHostSelectionSerial() { return g_selectionSerial; }

double acedHostPickTolerance() { return acedHostPixelTolerance(acedHostVariableNumber("PICKBOX", 3)); }

double acedHostPixelTolerance(double pixels) {
    const double viewSize = acedHostVariableNumber("VIEWSIZE", 1.0);
    const double screenHeight = acedHostVariableNumber("SCREENSIZE", 600);
    if (!(viewSize > 0) || !(screenHeight > 0)) return std::max(pixels, 1.0) * 1e-3;
    return std::max(pixels, 1.0) * viewSize / screenHeight;
}

AcDbObjectIdArray acedHostEntitiesNear(const AcGePoint3d& point, double tolerance) {
    AcDbObjectIdArray near;
    for (AcDbObjectId id : spaceEntities()) {
        AcArray<AcGePoint3dArray> paths;
        if (outline(id, tolerance, paths) && distanceToOutline(point, paths) <= tolerance) near.append(id);
    }
    return near;
}

double acedHostOutlineDistance(const AcDbEntity* entity, const AcGePoint3d& point, double tolerance) {
    AcArray<AcGePoint3dArray> paths;
    entity->getOutline(paths, std::max(tolerance * 0.25, 1e-6));
    return distanceToOutline(point, paths);
}

AcDbObjectId acedHostPickEntity(const AcGePoint3d& point, double tolerance) {
    if (tolerance < 0) tolerance = acedHostPickTolerance();
    AcDbObjectId best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (AcDbObjectId id : spaceEntities()) {
        AcArray<AcGePoint3dArray> paths;
        if (!outline(id, tolerance, paths)) continue;
        double d = distanceToOutline(point, paths);
        if (d <= tolerance && d <= bestDistance) {
            bestDistance = d;
            best = id;
        }
    }
    return best;
}

AcDbObjectId acedHostLastEntity() {
    AcDbObjectId last;
    walkSpace(false, [&](AcDbObjectId id) {
        last = id;
        return false;
    });
    return last;
}

int acedEntSel(const char* prompt, ads_name entity, ads_point point) {
    ads_point pt;
    int rc = acedGetPoint(nullptr, prompt ? prompt : "\nSelect object: ", pt);
    if (rc == RTNONE) {
        setErrno(52);
        return RTERROR;
    }
    if (rc != RTNORM) return rc;
    AcDbObjectId id = acedHostPickEntity(AcGePoint3d(pt[0], pt[1], pt[2]));
    if (id.isNull()) {
        setErrno(7);
        return RTERROR;
    }
    if (entity && acdbGetAdsName(entity, id) != Acad::eOk) return RTERROR;
    if (point)
        for (int i = 0; i < 3; ++i) point[i] = pt[i];
    return RTNORM;
}

namespace {
// Points of a fence or polygon until an empty answer; RTNORM with at least minimum of them.
int askLines(const char* first, const char* next, size_t minimum, Lines& lines) {
    for (;;) {
        AcGePoint3d p;
        int rc = askCorner(lines.points.empty() ? first : next, p);
        if (rc == RTNONE && lines.points.size() >= minimum) return RTNORM;
        if (rc == RTNONE) {
            const std::string message = "At least " + std::to_string(minimum) + " points are needed.";
            AcEdCommandLine& line = AcEdCommandLine::instance();
            if (!line.interactive()) {
                line.fail(message);
                return RTERROR;
            }
            acutPrintf("\n%s", message.c_str());
            continue;
        }
        if (rc != RTNORM) return rc;
        lines.points.push_back(p);
    }
}

// The entities that a window, a crossing window, a fence or a polygon takes.
int askArea(const std::string& keyword, AcDbObjectIdArray& found) {
    const double tol = acedHostPickTolerance();
    std::function<bool(const AcArray<AcGePoint3dArray>&)> takes;
    Lines lines;
    Box box{};
    int rc = RTNORM;
    if (keyword == "Window" || keyword == "Crossing") {
        AcGePoint3d a, b;
        if ((rc = askCorner("\nSpecify first corner: ", a)) != RTNORM) return rc == RTNONE ? RTCAN : rc;
        if ((rc = askCorner("\nSpecify opposite corner: ", b)) != RTNORM) return rc == RTNONE ? RTCAN : rc;
        box = Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        const bool crossing = keyword == "Crossing";
        takes = [&box, crossing](const AcArray<AcGePoint3dArray>& paths) { return inWindow(paths, box, crossing); };
    } else if (keyword == "Fence") {
        if ((rc = askLines("\nSpecify first fence point: ", "\nSpecify next fence point or <end>: ", 2, lines)) != RTNORM)
            return rc;
        takes = [&lines](const AcArray<AcGePoint3dArray>& paths) { return lines.takes(paths, false); };
    } else {
        lines.closed = true;
        if ((rc = askLines("\nFirst polygon point: ", "\nSpecify endpoint of line or <end>: ", 3, lines)) != RTNORM)
            return rc;
        const bool window = keyword == "WPolygon";
        takes = [&lines, window](const AcArray<AcGePoint3dArray>& paths) { return lines.takes(paths, window); };
    }
    for (AcDbObjectId id : spaceEntities()) {
        AcArray<AcGePoint3dArray> paths;
        if (outline(id, tol, paths) && takes(paths)) found.append(id);
    }
    return RTNORM;
}
}  // namespace

int acedHostSelectObjects(const char* prompt, AcDbObjectIdArray& ids) {
    AcEdCommandLine::PromptScope scope(AcEdCommandLine::PromptKind::kSelect);
    ids.removeAll();
    SelectionInProgress shown(ids);
    Chosen chosen(ids);
    bool removing = false;
    for (;;) {
        acedInitGet(0, "ALL Last Window Crossing WPolygon CPolygon Fence Previous Remove Add");
        ads_point pt;
        const char* shown = removing ? "\nRemove objects: " : prompt ? prompt : "\nSelect objects: ";
        int rc = acedGetPoint(nullptr, shown, pt);
        if (rc == RTNONE) break;
        if (rc != RTNORM && rc != RTKWORD) return rc;
        AcDbObjectIdArray found;
        std::string keyword;
        if (rc == RTNORM) {
            AcDbObjectId id = acedHostPickEntity(AcGePoint3d(pt[0], pt[1], pt[2]));
            if (!id.isNull()) found.append(id);
        } else {
            char kw[133];
            acedGetInput(kw);
            keyword = kw;
        }
        if (keyword == "Remove" || keyword == "Add") {
            removing = keyword == "Remove";
            continue;
        }
        if (keyword == "ALL") {
            if (!removing) {
                chosen.addSpace();
                reportFound(chosen, chosen.added + chosen.duplicates, ids.length());
                continue;
            }
            for (AcDbObjectId id : spaceEntities()) found.append(id);
        } else if (keyword == "Last") {
            AcDbObjectId id = acedHostLastEntity();
            if (!id.isNull()) found.append(id);
        } else if (keyword == "Previous") {
            if (AcApDocument* doc = acDocManager->curDocument())
                for (const AcDbObjectId& id : doc->previousSelection())
                    if (!id.isErased()) found.append(id);
        } else if (!keyword.empty()) {
            if ((rc = askArea(keyword, found)) != RTNORM) return rc;
        }
        if (removing) chosen.remove(found);
        else
            for (const AcDbObjectId& id : found) chosen.add(id);
        reportFound(chosen, found.length(), ids.length());
    }
    if (AcApDocument* doc = acDocManager->curDocument(); doc && !ids.isEmpty()) doc->previousSelection() = ids;
    return ids.isEmpty() ? RTNONE : RTNORM;
}
