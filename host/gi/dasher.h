#pragma once
// Linetype patterns laid along paths: the stretches of arc length a pattern draws, and vertex
// paths cut into those stretches.
#include <cstddef>
#include <utility>
#include <vector>
#include "ge/matrix.h"

// The dashes of a linetype as kept by its record: positive dashes, negative gaps, zero dots.
// Patterns that cannot be laid out (no gap, a number that is not finite, no length) draw solid.
class CADHOST_API AcGiLinePattern {
public:
    AcGiLinePattern() = default;
    AcGiLinePattern(const double* dashes, size_t count);
    bool isSolid() const { return m_dashes.empty(); }
    const std::vector<double>& dashes() const { return m_dashes; }
    double length() const { return m_length; }  // one repeat, unscaled

private:
    std::vector<double> m_dashes;
    double m_length = 0.0;
};

// Walks a pattern at a scale along one path after another, carrying the place in the pattern
// from each path to the next until restarted.
class CADHOST_API AcGiDasher {
public:
    // Most pieces one path is cut into; a longer run of the pattern is drawn solid instead.
    static constexpr double kMaxPieces = 100000;

    AcGiDasher(const AcGiLinePattern& pattern, double scale);
    // Whether the pattern shows at this scale: not solid, and one repeat longer than minRepeat.
    bool shows(double minRepeat) const;
    // Whether a path of this length stays within kMaxPieces.
    bool affords(double length) const;
    void restart();
    // The drawn stretches [from, to] of the next `length` of path (a dot: from == to), in order.
    void stretches(double length, std::vector<std::pair<double, double>>& out);
    // Cuts a vertex path into its drawn pieces (a dot as two equal points), appended to out.
    void cut(const AcGePoint3d* points, size_t count, std::vector<std::vector<AcGePoint3d>>& out);

private:
    AcGiLinePattern m_pattern;
    double m_scale;
    size_t m_index = 0;    // element of the pattern the path is in
    double m_left = 0.0;   // length of that element still ahead
};

// Length of a vertex path.
CADHOST_API double acgiPathLength(const AcGePoint3d* points, size_t count);
