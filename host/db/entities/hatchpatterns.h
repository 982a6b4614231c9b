#pragma once
// Predefined hatch patterns, for hatches that name one without carrying its lines.
#include <string>
#include <vector>
#include "db/entities/hatch.h"

namespace cadhost::hatch {

// The lines of the predefined pattern of that name (any case) at the hatch's angle (radians)
// and scale, in inches or, when metric, in millimetres (25.4 times the inch values); false
// for a name that is not predefined here.
CADHOST_API bool predefinedPattern(const std::string& name, double angle, double scale, bool metric,
                                   std::vector<AcDbHatch::PatternLine>& lines);

}  // namespace cadhost::hatch
