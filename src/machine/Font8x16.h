#pragma once

#include <array>
#include <cstdint>

namespace crossnumber {

// One glyph: 16 rows of 8 pixels, the most significant bit is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 16>;

// The 256 characters of code page 437, embedded so that no font file is read at run time.
extern const std::array<Glyph, 256> font8x16;

}  // namespace crossnumber
