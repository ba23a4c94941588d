#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace crossnumber {

// The credit line of the header band, "By · Fjordwick · Games", in red outline letters: a
// large B 14 units high standing on the start point's row, then small capitals 8 units high
// standing 3 units higher, with a small filled diamond between the words. At 2 pixels a
// unit, drawn from (260, 42), it reaches from x 262 to x 622 and from y 14 to y 42; the
// point at (260, 42) itself is left alone.
//
// Every letter is an outline one unit thick (two strokes one unit apart), so that the
// strokes read at the weight of the filled logo beside it. Each piece starts at its glyph's
// bottom-left corner and ends with blank moves to the next glyph's bottom-left corner; no
// move is longer than 12 units, so the B's stem is drawn in two.

struct CreditGlyph {
    char letter;          // what the piece draws; '*' is the diamond between the words
    std::string_view strokes;
};

// The distinct glyph pieces, in the order they first appear.
inline constexpr std::array<CreditGlyph, 17> creditGlyphs{{
    {'B', "c4 br1 u7 u7 r5 f2 d2 g2 f3 d2 g3 l5 be1 u7 r3 f3 d2 g2 l4 bu8 u4 r4 f1 d2 g1 l4 bd6 br10 "},
    {'Y', "br3 u5 h3 r1 f2 r1 e2 r1 g3 d5 l1 br12 "},
    // The diamond: outlined, then filled from its centre; the one fill of the line.
    {'*', "bu4 e2 f2 g2 h2 br2 p4,4 bd4 br10 "},
    {'F', "u8 r5 d1 l4 d2 r3 d1 l3 d4 l1 br8 "},
    {'J', "bu3 d1 f2 r1 e2 u6 l1 d6 g1 l1 h1 u1 l1 bd3 br8 "},
    {'O', "br2 r3 e2 u4 h2 l3 g2 d4 f2 bu1 r3 e1 u4 h1 l3 g1 d4 f1 bd1 br8 "},
    {'R', "u8 r5 f1 d2 g1 l2 f4 l1 h4 l1 d4 l1 bu5 br1 u2 r4 d2 l4 bd5 br9 "},
    {'D', "u8 r5 f2 d4 g2 l5 be1 u6 r4 f1 d4 g1 l4 bd1 br9 "},
    {'W', "u8 r1 d6 e3 f3 u6 r1 d8 l1 u1 h3 g3 d1 l1 br11 "},
    {'I', "u8 r1 d8 l1 br4 "},
    {'C', "br7 bu6 h2 l3 g2 d4 f2 r3 e2 l1 g1 l3 h1 u4 e1 r3 f1 r1 bd6 br3 "},
    // The arms: the inner edges drawn out from the stem and back, then the outer edges.
    {'K', "u8 r1 d4 ne4 nf4 d4 l1 bu4 br2 ne4 f4 l1 bu8 r1 bd8 br8 "},
    {'G', "br7 bu6 h2 l3 g2 d4 f2 r3 e2 u2 l3 d1 r2 d1 g1 l3 h1 u4 e1 r3 f1 r1 bd6 br3 "},
    {'A', "u6 e2 r3 f2 d6 l1 u3 l5 d3 l1 bu4 br1 u2 e1 r3 f1 d2 l5 bd4 br9 "},
    {'M', "u8 r1 f3 e3 r1 d8 l1 u7 g3 h3 d7 l1 br11 "},
    {'E', "u8 r5 d1 l4 d2 r3 d1 l3 d3 r4 d1 l5 br8 "},
    {'S', "r5 e1 u3 h1 l4 u2 r5 u1 l5 g1 d2 f1 r4 d3 l5 d1 "},
}};

// The line as indices into creditGlyphs: B, Y, diamond, F J O R D W I C K, diamond, G A M E S.
inline constexpr std::array<std::size_t, 18> creditGlyphOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 12, 13, 14, 15, 16};

// Appended after the glyphs: it sets the turn angle back to 0, so that the stroke strings drawn
// after the line are not rotated.
inline constexpr std::string_view creditLineEnd = "ta0";

// The header band's credit line as one stroke string: its glyph pieces appended in order,
// then "ta0".
std::string creditLineStrokes();

}  // namespace crossnumber
