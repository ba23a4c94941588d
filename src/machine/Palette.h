/*
 * Builds at compile time the table that turns a palette index from 0 to 15 into the red, green and
 * blue a display needs.
 */
#pragma once

#include <array>
#include <cstdint>

namespace crossnumber {

struct Rgb {
    std::uint8_t red, green, blue;
};

// The 16 colours on a 0-63 scale per component, scaled to 0-255 (21 -> 85, 42 -> 170, 63 -> 255).
namespace detail {
// Multiplying first keeps the precision: 21 * 255 = 5355, and 5355 / 63 = 85. Dividing first would
// turn each component below 63 into 0.
constexpr std::uint8_t scaled(int component63) { return static_cast<std::uint8_t>(component63 * 255 / 63); }
constexpr Rgb rgb63(int r, int g, int b) { return {scaled(r), scaled(g), scaled(b)}; }
}  // namespace detail

inline constexpr std::array<Rgb, 16> palette{
    detail::rgb63(0, 0, 0),    detail::rgb63(0, 0, 42),   detail::rgb63(0, 42, 0),   detail::rgb63(0, 42, 42),
    detail::rgb63(42, 0, 0),   detail::rgb63(42, 0, 42),  detail::rgb63(42, 21, 0),  detail::rgb63(42, 42, 42),
    detail::rgb63(21, 21, 21), detail::rgb63(21, 21, 63), detail::rgb63(21, 63, 21), detail::rgb63(21, 63, 63),
    detail::rgb63(63, 21, 21), detail::rgb63(63, 21, 63), detail::rgb63(63, 63, 21), detail::rgb63(63, 63, 63),
};

static_assert(palette[9].red == 85 && palette[9].blue == 255);
static_assert(palette[6].green == 85 && palette[7].red == 170);

}  // namespace crossnumber
