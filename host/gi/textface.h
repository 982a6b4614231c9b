#pragma once
#include <string>
#include <tuple>
#include "rx/export.h"

// The face text is drawn in: a font family (empty: the host's sans face), bold and italic.
struct CADHOST_API AcGiTextFace {
    std::string family;
    bool bold = false, italic = false;
    bool isDefault() const { return family.empty() && !bold && !italic; }
    bool operator==(const AcGiTextFace& o) const { return family == o.family && bold == o.bold && italic == o.italic; }
    bool operator<(const AcGiTextFace& o) const {
        return std::tie(family, bold, italic) < std::tie(o.family, o.bold, o.italic);
    }
};
