#pragma once
// Lineweights as drawing files index them (five bits): the 24 standard weights, then by layer,
// by block and the default; the indexes between stand for the default.
#include "db/core/types.h"

namespace cadhost::db::dwg {

inline AcDb::LineWeight dwgLineWeight(int index) {
    static const AcDb::LineWeight weights[] = {
        AcDb::kLnWt000, AcDb::kLnWt005, AcDb::kLnWt009, AcDb::kLnWt013, AcDb::kLnWt015, AcDb::kLnWt018,
        AcDb::kLnWt020, AcDb::kLnWt025, AcDb::kLnWt030, AcDb::kLnWt035, AcDb::kLnWt040, AcDb::kLnWt050,
        AcDb::kLnWt053, AcDb::kLnWt060, AcDb::kLnWt070, AcDb::kLnWt080, AcDb::kLnWt090, AcDb::kLnWt100,
        AcDb::kLnWt106, AcDb::kLnWt120, AcDb::kLnWt140, AcDb::kLnWt158, AcDb::kLnWt200, AcDb::kLnWt211};
    if (index >= 0 && index < static_cast<int>(sizeof weights / sizeof weights[0])) return weights[index];
    if (index == 29) return AcDb::kLnWtByLayer;
    if (index == 30) return AcDb::kLnWtByBlock;
    return AcDb::kLnWtByLwDefault;
}

}  // namespace cadhost::db::dwg
