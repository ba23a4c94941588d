// The code page 437 table checked against the standard mapping written out here by hand, and
// the codes of the characters the screens draw.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "machine/Cp437.h"
#include "machine/Utf8.h"

namespace crossnumber {
namespace {

// The characters of UTF-8 written in this file.
std::vector<char32_t> codePoints(std::string_view utf8) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto decoded = decodeUtf8(utf8, i);
        if (!decoded) throw std::invalid_argument("malformed UTF-8 in the test's own lists");
        out.push_back(decoded->code);
        i += decoded->length;
    }
    return out;
}

// Codes 1 to 31, then 127, as the screen shows them.
constexpr std::string_view graphicControls = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::string_view graphicDelete = "⌂";
// Codes 128 to 255, sixteen to a line; the last is the no-break space.
constexpr std::array<std::string_view, 8> upperHalf{
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ", "áíóúñÑªº¿⌐¬½¼¡«»", "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", "αßΓπΣσµτΦΘΩδ∞φε∩", "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
};

char32_t tableEntry(int code) { return cp437ToUnicode[static_cast<std::size_t>(code)]; }

TEST(Cp437Table, GraphicControlCodesAreTheStandardSymbols) {
    const auto expected = codePoints(graphicControls);
    ASSERT_EQ(expected.size(), 31U);
    for (int code = 1; code <= 31; ++code) {
        EXPECT_EQ(tableEntry(code), expected[static_cast<std::size_t>(code - 1)]) << "code " << code;
    }
    EXPECT_EQ(tableEntry(127), codePoints(graphicDelete).at(0));
}

TEST(Cp437Table, PrintableAsciiIsItself) {
    for (int code = 32; code <= 126; ++code) EXPECT_EQ(tableEntry(code), static_cast<char32_t>(code)) << code;
}

TEST(Cp437Table, UpperHalfIsTheStandardMapping) {
    for (std::size_t line = 0; line < upperHalf.size(); ++line) {
        const auto expected = codePoints(upperHalf[line]);
        ASSERT_EQ(expected.size(), 16U) << "line " << line;
        for (std::size_t k = 0; k < 16; ++k) {
            const int code = 128 + static_cast<int>(16 * line + k);
            EXPECT_EQ(tableEntry(code), expected[k]) << "code " << code;
        }
    }
}

// The screens' characters, by code: the literals in the screens' code compile to these bytes.
TEST(Cp437Table, CharactersTheScreensUseHaveTheirCodes) {
    const auto codes = [](std::string_view text) {
        std::vector<int> out;
        for (const char c : text) out.push_back(static_cast<unsigned char>(c));
        return out;
    };
    EXPECT_EQ(codes("←↑↓→"_cp437), (std::vector<int>{27, 24, 25, 26}));
    EXPECT_EQ(codes("╔╦╗╠╬╣╚╩╝║═"_cp437), (std::vector<int>{201, 203, 187, 204, 206, 185, 200, 202, 188, 186, 205}));
    EXPECT_EQ(codes("│█░▓"_cp437), (std::vector<int>{179, 219, 176, 178}));
}

}  // namespace
}  // namespace crossnumber
