#include "gi/dasher.h"
#include <algorithm>
#include <cmath>

AcGiLinePattern::AcGiLinePattern(const double* dashes, size_t count) {
    double length = 0.0;
    bool gap = false;
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(dashes[i])) return;
        gap = gap || dashes[i] < 0.0;
        length += std::fabs(dashes[i]);
    }
    if (!gap || !(length > 0.0) || !std::isfinite(length)) return;
    m_dashes.assign(dashes, dashes + count);
    m_length = length;
}

AcGiDasher::AcGiDasher(const AcGiLinePattern& pattern, double scale)
    : m_pattern(pattern), m_scale(std::isfinite(scale) && scale > 0.0 ? scale : 1.0) {
    restart();
}

bool AcGiDasher::shows(double minRepeat) const {
    const double repeat = m_pattern.length() * m_scale;
    return !m_pattern.isSolid() && std::isfinite(repeat) && repeat > minRepeat;
}

bool AcGiDasher::affords(double length) const {
    const double repeats = length / (m_pattern.length() * m_scale);
    return std::isfinite(repeats) && (repeats + 1.0) * static_cast<double>(m_pattern.dashes().size()) <= kMaxPieces;
}

void AcGiDasher::restart() {
    m_index = 0;
    m_left = m_pattern.isSolid() ? 0.0 : std::fabs(m_pattern.dashes()[0]) * m_scale;
}

void AcGiDasher::stretches(double length, std::vector<std::pair<double, double>>& out) {
    const std::vector<double>& dashes = m_pattern.dashes();
    if (dashes.empty() || !(length >= 0.0) || !affords(length)) {
        if (length >= 0.0 && std::isfinite(length)) out.emplace_back(0.0, length);
        return;
    }
    double s = 0.0;
    bool open = false;  // the last stretch reaches s and may grow
    for (;;) {
        const double d = dashes[m_index];
        const double take = std::min(m_left, length - s);
        const double end = std::min(s + take, length);
        if (d > 0.0 && take > 0.0) {
            if (open && out.back().second >= s) out.back().second = end;
            else out.emplace_back(s, end);
            open = true;
        } else if (d == 0.0) {
            if (!(open && out.back().second >= s)) out.emplace_back(s, s);
        } else {
            open = false;
        }
        s = end;
        m_left -= take;
        if (m_left > 0.0) break;  // the path ends inside this element
        m_index = (m_index + 1) % dashes.size();
        m_left = std::fabs(dashes[m_index]) * m_scale;
        if (s >= length && dashes[m_index] != 0.0) break;
    }
}

double acgiPathLength(const AcGePoint3d* points, size_t count) {
    double length = 0.0;
    for (size_t i = 1; i < count; ++i) length += (points[i] - points[i - 1]).length();
    return length;
}

void AcGiDasher::cut(const AcGePoint3d* points, size_t count, std::vector<std::vector<AcGePoint3d>>& out) {
    if (count == 0) return;
    std::vector<double> along(count, 0.0);
    for (size_t i = 1; i < count; ++i) along[i] = along[i - 1] + (points[i] - points[i - 1]).length();
    std::vector<std::pair<double, double>> runs;
    stretches(along.back(), runs);
    // The point at arc length s, on the segment that ends at vertex k (along[k - 1] <= s <= along[k]).
    const auto at = [&](size_t k, double s) {
        const double seg = along[k] - along[k - 1];
        const double f = seg > 0.0 ? std::clamp((s - along[k - 1]) / seg, 0.0, 1.0) : 0.0;
        return points[k - 1] + (points[k] - points[k - 1]) * f;
    };
    if (count == 1) {
        if (!runs.empty()) out.push_back({points[0], points[0]});
        return;
    }
    size_t k = 1;
    for (const auto& [from, to] : runs) {
        while (k + 1 < count && along[k] < from) ++k;
        std::vector<AcGePoint3d> piece{at(k, from)};
        while (k + 1 < count && along[k] < to) piece.push_back(points[k++]);
        piece.push_back(at(k, to));
        out.push_back(std::move(piece));
    }
}
