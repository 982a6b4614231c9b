// The recorder's linetype patterns: strokes recorded as the pieces their linetypes draw.
#include <algorithm>
#include <cmath>
#include "db/core/database.h"
#include "db/tables/symtab.h"
#include "gi/recorder.h"

namespace {
constexpr int kMaxEllipseSteps = 4096;

// Scale a transform gives lengths (the cube root of its volume scale; column lengths when flat).
double lengthScale(const AcGeMatrix3d& m) {
    double c[3];
    for (int j = 0; j < 3; ++j) c[j] = std::hypot(m.entry[0][j], m.entry[1][j], m.entry[2][j]);
    const double det = m.entry[0][0] * (m.entry[1][1] * m.entry[2][2] - m.entry[1][2] * m.entry[2][1]) -
                       m.entry[0][1] * (m.entry[1][0] * m.entry[2][2] - m.entry[1][2] * m.entry[2][0]) +
                       m.entry[0][2] * (m.entry[1][0] * m.entry[2][1] - m.entry[1][1] * m.entry[2][0]);
    const double s = std::cbrt(std::fabs(det));
    return s > 1e-300 && std::isfinite(s) ? s : (c[0] + c[1] + c[2]) / 3.0;
}

// An arc of circle p (a circle or an arc) from arc length a to b along it.
void subArc(const AcGiPrimitive& p, double a, double b, AcGiPrimitive& piece) {
    const double t = a / p.radius;
    const AcGeVector3d side = p.normal.crossProduct(p.startVector);
    piece.type = AcGiPrimitiveType::kArc;
    piece.startVector = p.startVector * std::cos(t) + side * std::sin(t);
    piece.sweep = (b - a) / p.radius;
}
}  // namespace

void AcGiRecordingDraw::setDatabase(AcDbDatabase* db) {
    m_db = db;
    m_ltscale = -1.0;
    m_layerLinetypes.clear();
    m_patternEnd = PatternEnd();
    m_patterns.clear();
}

// The pattern of the linetype in force (by layer through the layer), null when it draws solid.
const AcGiLinePattern* AcGiRecordingDraw::patternOf(const AcGiTraitsState& traits) {
    AcDbObjectId id = traits.linetypeId;
    AcDbDatabase* db = id.isNull() ? nullptr : id.database();
    if (!db) return nullptr;
    if (id == db->byLayerLinetype()) {
        const AcDbObjectId layerId = traits.layerId.isNull() ? db->layerZero() : traits.layerId;
        auto it = m_layerLinetypes.find(layerId);
        if (it == m_layerLinetypes.end()) {
            AcDbObjectId linetype;
            AcDbLayerTableRecord* layer = nullptr;
            if (acdbOpenObject(layer, layerId, AcDb::kForRead) == Acad::eOk) {
                linetype = layer->linetypeObjectId();
                layer->close();
            }
            it = m_layerLinetypes.emplace(layerId, linetype).first;
        }
        id = it->second;
    }
    if (id.isNull() || id == db->byBlockLinetype() || id == db->byLayerLinetype()) return nullptr;
    auto it = m_patterns.find(id);
    if (it == m_patterns.end()) {
        AcGiLinePattern pattern;
        AcDbLinetypeTableRecord* record = nullptr;
        if (acdbOpenObject(record, id, AcDb::kForRead) == Acad::eOk) {
            std::vector<double> dashes(static_cast<size_t>(record->numDashes()));
            for (size_t i = 0; i < dashes.size(); ++i) dashes[i] = record->dashLengthAt(static_cast<int>(i));
            record->close();
            pattern = AcGiLinePattern(dashes.data(), dashes.size());
        }
        it = m_patterns.emplace(id, std::move(pattern)).first;
    }
    return it->second.isSolid() ? nullptr : &it->second;
}

void AcGiRecordingDraw::applyPattern() {
    if (!m_linetypes) return;
    AcGiPrimitive& p = m_primitives.back();
    const bool curve = p.isCurve();
    if (p.type == AcGiPrimitiveType::kPolygon && p.traits.fillType == kAcGiFillAlways) return;
    if (curve && p.arcType != AcGiArcType::kAcGiArcSimple) return;
    const AcGiLinePattern* pattern = patternOf(p.effective);
    if (!pattern) return;
    ++m_patterned;
    if (m_ltscale < 0.0) {
        AcDbDatabase* db = contextDatabase();
        m_ltscale = db ? db->headerReal("LTSCALE", 1.0) : 1.0;
        if (!(m_ltscale > 0.0) || !std::isfinite(m_ltscale)) m_ltscale = 1.0;
    }
    const double entityScale = p.effective.linetypeScale > 0.0 ? p.effective.linetypeScale : 1.0;
    const double scale = m_ltscale * entityScale * lengthScale(modelToWorld());
    const AcGiPatternRun run = p.effective.patternRun;

    // The place in the pattern: carried on from the last stroke of the entity when it joins it.
    const AcGePoint3d start = curve ? p.startPoint() : p.points.front();
    PatternEnd& end = m_patternEnd;
    const bool carry = run == AcGiPatternRun::kContinuous && end.dasher && end.drawable == p.drawable &&
                       end.pattern == pattern && end.scale == scale &&
                       (start - end.point).length() <= deviation();
    if (!carry) {
        end.dasher = std::make_unique<AcGiDasher>(*pattern, scale);
        end.pattern = pattern;
        end.scale = scale;
        end.drawable = p.drawable;
    }
    AcGiDasher& dasher = *end.dasher;
    // Below a pixel a repeat is drawn solid, as are runs that would make too many pieces.
    if (!dasher.shows(2.0 * deviation())) return;

    AcGiPrimitive source = std::move(p);
    m_primitives.pop_back();
    const auto piece = [&]() -> AcGiPrimitive& {
        AcGiPrimitive& q = m_primitives.emplace_back(source);
        q.points.clear();
        return q;
    };
    const auto keepSolid = [&] { m_primitives.push_back(std::move(source)); };
    std::vector<std::pair<double, double>> runs;
    if (curve && source.type != AcGiPrimitiveType::kEllipse) {
        const double length = source.radius * source.sweep;
        if (!dasher.affords(length)) return keepSolid();
        dasher.stretches(length, runs);
        for (const auto& [a, b] : runs) {
            if (b > a) {
                subArc(source, a, b, piece());
            } else {
                AcGiPrimitive& dot = piece();
                dot.type = AcGiPrimitiveType::kPolyline;
                dot.points.assign(2, source.pointAt(a / source.radius));
            }
        }
        end.point = source.endPoint();
        return;
    }
    if (curve) {
        // Arc length against the parameter at steps fine enough for the deviation.
        const double step = std::sqrt(8.0 * deviation() / std::max(source.radius, 1e-300));
        const int steps = std::clamp(static_cast<int>(std::ceil(source.sweep / std::max(step, 1e-9))), 8, kMaxEllipseSteps);
        std::vector<double> along(static_cast<size_t>(steps) + 1, 0.0);
        AcGePoint3d last = source.pointAt(0.0);
        for (int i = 1; i <= steps; ++i) {
            const AcGePoint3d q = source.pointAt(source.sweep * i / steps);
            along[static_cast<size_t>(i)] = along[static_cast<size_t>(i) - 1] + (q - last).length();
            last = q;
        }
        if (!dasher.affords(along.back())) return keepSolid();
        dasher.stretches(along.back(), runs);
        const auto param = [&](double s) {
            const size_t k = static_cast<size_t>(std::lower_bound(along.begin(), along.end(), s) - along.begin());
            if (k == 0) return 0.0;
            if (k >= along.size()) return source.sweep;
            const double seg = along[k] - along[k - 1];
            const double f = seg > 0.0 ? (s - along[k - 1]) / seg : 0.0;
            return source.sweep * (static_cast<double>(k - 1) + f) / steps;
        };
        for (const auto& [a, b] : runs) {
            const double ta = param(a), tb = param(b);
            AcGiPrimitive& q = piece();
            if (b > a) {
                q.type = AcGiPrimitiveType::kEllipse;
                q.startParam = source.startParam + ta;
                q.sweep = tb - ta;
            } else {
                q.type = AcGiPrimitiveType::kPolyline;
                q.points.assign(2, source.pointAt(ta));
            }
        }
        end.point = source.endPoint();
        return;
    }
    std::vector<AcGePoint3d> path = source.points;
    if (source.type == AcGiPrimitiveType::kPolygon && !path.empty()) path.push_back(path.front());
    if (!dasher.affords(acgiPathLength(path.data(), path.size()))) return keepSolid();
    std::vector<std::vector<AcGePoint3d>> pieces;
    if (run == AcGiPatternRun::kPerVertex) {
        for (size_t i = 1; i < path.size(); ++i) {
            dasher.restart();
            dasher.cut(&path[i - 1], 2, pieces);
        }
    } else {
        dasher.cut(path.data(), path.size(), pieces);
    }
    for (std::vector<AcGePoint3d>& points : pieces) {
        AcGiPrimitive& q = piece();
        q.type = AcGiPrimitiveType::kPolyline;
        q.points = std::move(points);
    }
    end.point = path.empty() ? start : path.back();
}
