#pragma once
#include <string>
#include <vector>
#include "gi/palette.h"
#include "gi/textface.h"

namespace cadhost::ent {

// What a piece of multiline text is drawn with: the inline codes \f, \H, \W, \Q, \C and \c
// change it up to the end of their {} group, as do \L \O \K (and \l \o \k) that turn
// underline, overline and strike-through on (and off) and \A that aligns smaller runs with the
// bottom, the middle or the top of the tallest in their line.
struct MTextFormat {
    AcGiTextFace face;
    double height = 1.0;       // cap height
    double widthFactor = 1.0;
    double oblique = 0.0;      // radians
    int color = -1;            // an index colour set by \C (0 by block, 256 by layer); -1: the entity's
    bool hasRgb = false;       // a true colour set by \c
    AcGiRgb rgb;
    bool underline = false, overline = false, strike = false;
    int align = 0;  // \A: 0 bottom (on the baseline), 1 middle, 2 top
    bool operator==(const MTextFormat& o) const {
        return face == o.face && height == o.height && widthFactor == o.widthFactor && oblique == o.oblique &&
               color == o.color && hasRgb == o.hasRgb && (!hasRgb || rgb == o.rgb) && underline == o.underline &&
               overline == o.overline && strike == o.strike && align == o.align;
    }
};

// Multiline text laid out in its box: x along the text direction from the box's left side,
// y up from its top (so negative below it).
struct MTextLayout {
    // Text of one format: the words of a line and the spaces between them.
    struct Run {
        std::string text;  // as the contents give it (\U+ and %% codes left for the drawing)
        MTextFormat format;
        double x = 0, y = 0;  // left end of its baseline
        double width = 0;
    };
    // The bar of a stacked fraction, the slash of a diagonal one, and the lines under, over and
    // through runs.
    struct Rule {
        double x0, y0, x1, y1;
        MTextFormat format;
    };
    std::vector<Run> runs;
    std::vector<Rule> rules;
    double width = 0;       // the reference width, or the widest line without one
    double height = 0;      // from the top to the last line's baseline
    double widest = 0;      // the widest line
    size_t lineCount = 0;
};

// Lays out contents of the base format: lines break at \P and line ends and, when width is
// positive, between words whose measured runs would overflow it; column 0, 1 or 2 aligns the
// lines left, centred or right. Baselines are spacingFactor x 5/3 of the taller of two lines
// apart.
MTextLayout layoutMText(const std::string& contents, const MTextFormat& base, double width, double spacingFactor,
                        int column);

// The contents without formatting, paragraphs separated by '\n'; stacked text as top/bottom.
std::string plainMText(const std::string& contents);

}  // namespace cadhost::ent
