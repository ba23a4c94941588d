/*
 * Joins the credit line's pieces by index, so the repeated diamond is stored only once.
 */
#include "screens/CreditLine.h"

namespace crossnumber {

std::string creditLineStrokes() {
    std::string strokes;
    for (const std::size_t glyph : creditGlyphOrder) strokes += creditGlyphs[glyph].strokes;
    strokes += creditLineEnd;
    return strokes;
}

}  // namespace crossnumber
