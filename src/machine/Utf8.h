#pragma once

// UTF-8, strictly: what the host's text input, the command line and the screen's text for a
// screen reader are read or written in.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace crossnumber {

// One character and the bytes its UTF-8 form takes.
struct Utf8Character {
    char32_t code = 0;
    std::size_t length = 0;
};

// The well-formed character that starts at byte `at`: the shortest form only, no surrogate
// halves, nothing beyond U+10FFFF. Nothing for a stray continuation byte, an invalid lead
// byte, or a sequence that is cut short, overlong or out of range.
constexpr std::optional<Utf8Character> decodeUtf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return Utf8Character{lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (byte(at + k) & 0x3F);
    }
    constexpr std::array<char32_t, 5> smallestOfLength{0, 0, 0x80, 0x800, 0x10000};
    if (code < smallestOfLength[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return std::nullopt;
    return Utf8Character{code, length};
}

// Appends the character's UTF-8 form; a surrogate half or a value beyond U+10FFFF is no
// character and adds nothing, so that what is written always decodes again.
inline void appendUtf8(std::string& out, char32_t code) {
    if (code >= 0xD800 && code <= 0xDFFF) return;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace crossnumber
