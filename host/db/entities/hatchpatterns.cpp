#include "db/entities/hatchpatterns.h"
#include <cctype>
#include <cmath>
#include <initializer_list>

namespace cadhost::hatch {
namespace {
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// A line family as pattern files give it, in inches: angle (degrees), origin, the offset of
// the next line along and across the line, then dashes.
struct FileLine {
    double angle, x, y, along, across;
    std::initializer_list<double> dashes;
};
struct Pattern {
    const char* name;
    std::initializer_list<FileLine> lines;
};

const std::initializer_list<Pattern> kPatterns = {
    {"ANSI31", {{45, 0, 0, 0, .125, {}}}},
    {"ANSI32", {{45, 0, 0, 0, .375, {}}, {45, .176776695, 0, 0, .375, {}}}},
    {"ANSI33", {{45, 0, 0, 0, .25, {}}, {45, .176776695, 0, 0, .25, {.125, -.0625}}}},
    {"ANSI34",
     {{45, 0, 0, 0, .75, {}}, {45, .176776695, 0, 0, .75, {}}, {45, .353553391, 0, 0, .75, {}},
      {45, .530330086, 0, 0, .75, {}}}},
    {"ANSI35", {{45, 0, 0, 0, .25, {}}, {45, .176776695, 0, 0, .25, {.3125, -.0625, 0, -.0625}}}},
    {"ANSI36", {{45, 0, 0, .21875, .125, {.3125, -.0625, 0, -.0625}}}},
    {"ANSI37", {{45, 0, 0, 0, .125, {}}, {135, 0, 0, 0, .125, {}}}},
    {"ANSI38", {{45, 0, 0, 0, .125, {}}, {135, 0, 0, .25, .125, {.3125, -.1875}}}},
    {"LINE", {{0, 0, 0, 0, .125, {}}}},
    {"NET", {{0, 0, 0, 0, .125, {}}, {90, 0, 0, 0, .125, {}}}},
    {"NET3", {{0, 0, 0, 0, .125, {}}, {60, 0, 0, 0, .125, {}}, {120, 0, 0, 0, .125, {}}}},
    {"DASH", {{0, 0, 0, .125, .125, {.125, -.125}}}},
    {"SQUARE", {{0, 0, 0, 0, .125, {.125, -.125}}, {90, 0, 0, 0, .125, {.125, -.125}}}},
    {"BRICK", {{0, 0, 0, 0, .25, {}}, {90, 0, 0, 0, .5, {.25, -.25}}, {90, .25, 0, 0, .5, {-.25, .25}}}},
};

bool sameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && !b[i];
}

AcGeVector2d turned(double x, double y, double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {x * c - y * s, x * s + y * c};
}
}  // namespace

bool predefinedPattern(const std::string& name, double angle, double scale, bool metric,
                       std::vector<AcDbHatch::PatternLine>& lines) {
    if (!std::isfinite(angle) || !std::isfinite(scale) || !(scale > 0)) return false;
    const double unit = scale * (metric ? 25.4 : 1.0);
    for (const Pattern& p : kPatterns) {
        if (!sameName(name, p.name)) continue;
        lines.clear();
        for (const FileLine& f : p.lines) {
            AcDbHatch::PatternLine l;
            l.angle = f.angle + angle / kDegree;
            const AcGeVector2d base = turned(f.x, f.y, angle) * unit;
            l.base = AcGePoint2d(base.x, base.y);
            l.offset = turned(f.along, f.across, f.angle * kDegree + angle) * unit;
            for (double d : f.dashes) l.dashes.push_back(d * unit);
            lines.push_back(std::move(l));
        }
        return true;
    }
    return false;
}

}  // namespace cadhost::hatch
