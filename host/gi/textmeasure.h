#pragma once
// Text measured in the faces that draw it: unhinted, at a size large enough for exact outlines,
// answered for size 1 (hinting at one pixel would round the cap height to a pixel).
#include <cairo.h>
#include <string>
#include "gi/textface.h"

// Selects the face on a Cairo context (the family through fontconfig's substitution).
CADHOST_API void acgiSelectFace(cairo_t* cr, const AcGiTextFace& face);
// Cap height of the face at size 1.
CADHOST_API double acgiFaceCapHeight(const AcGiTextFace& face);
// Advance of display text (UTF-8, as acgiDisplayText makes it) at size 1.
CADHOST_API double acgiFaceAdvance(const std::string& displayText, const AcGiTextFace& face);
// The advance and the box of the ink (left, top, right, bottom, Y down) of display text at
// size 1; false when the text cannot be measured (the advance is then an estimate).
CADHOST_API bool acgiFaceExtents(const std::string& displayText, const AcGiTextFace& face, double& advance, double box[4]);
// Advance of an entity's text (its control codes decoded first) in units of the cap height:
// the length of the text drawn with a height of 1 and a width factor of 1.
CADHOST_API double acgiTextLength(const std::string& text, const AcGiTextFace& face = AcGiTextFace());
