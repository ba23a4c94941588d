// The strict UTF-8 decoder and encoder: well-formed characters both ways at the edges of each
// length, and everything malformed refused.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "machine/Utf8.h"

namespace crossnumber {
namespace {

struct WellFormed {
    char32_t code;
    std::string_view bytes;
};

// The first and last character of each length, the edges around the surrogates, and a few
// characters the program meets (é, ₧ of code page 437, the replacement character).
constexpr WellFormed wellFormed[] = {
    {0x0000, std::string_view("\0", 1)},
    {0x0041, "A"},
    {0x007F, "\x7F"},
    {0x0080, "\xC2\x80"},
    {0x00E9, "\xC3\xA9"},
    {0x07FF, "\xDF\xBF"},
    {0x0800, "\xE0\xA0\x80"},
    {0x20A7, "\xE2\x82\xA7"},
    {0xD7FF, "\xED\x9F\xBF"},
    {0xE000, "\xEE\x80\x80"},
    {0xFFFD, "\xEF\xBF\xBD"},
    {0xFFFF, "\xEF\xBF\xBF"},
    {0x10000, "\xF0\x90\x80\x80"},
    {0x1F600, "\xF0\x9F\x98\x80"},
    {0x10FFFF, "\xF4\x8F\xBF\xBF"},
};

TEST(Utf8, WellFormedCharactersBothWays) {
    for (const WellFormed& c : wellFormed) {
        std::string encoded = "x";
        appendUtf8(encoded, c.code);
        EXPECT_EQ(encoded, "x" + std::string(c.bytes)) << "U+" << std::hex << static_cast<unsigned>(c.code);

        // Decoded where it starts, inside a longer text.
        const std::string text = "ab" + std::string(c.bytes) + "\xC3\xA9";
        const std::optional<Utf8Character> decoded = decodeUtf8(text, 2);
        ASSERT_TRUE(decoded) << "U+" << std::hex << static_cast<unsigned>(c.code);
        EXPECT_EQ(decoded->code, c.code);
        EXPECT_EQ(decoded->length, c.bytes.size()) << "U+" << std::hex << static_cast<unsigned>(c.code);

        // Cut short by the end of a view, with the rest of the bytes still beyond it in memory.
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            EXPECT_FALSE(decodeUtf8(c.bytes.substr(0, cut), 0)) << "U+" << std::hex << static_cast<unsigned>(c.code)
                                                                 << " cut to " << cut << " bytes";
        }
    }
}

struct Malformed {
    std::string_view bytes;
    const char* what;
};

constexpr Malformed malformed[] = {
    {"\x80", "a stray continuation byte"},
    {"\xBF\x41", "a stray continuation byte"},
    {"\xC0\x80", "U+0000 overlong in two bytes"},
    {"\xC1\xBF", "U+007F overlong in two bytes"},
    {"\xE0\x80\x80", "U+0000 overlong in three bytes"},
    {"\xE0\x9F\xBF", "U+07FF overlong in three bytes"},
    {"\xF0\x80\x80\x80", "U+0000 overlong in four bytes"},
    {"\xF0\x8F\xBF\xBF", "U+FFFF overlong in four bytes"},
    {"\xED\xA0\x80", "the first high surrogate"},
    {"\xED\xAF\xBF", "the last high surrogate"},
    {"\xED\xB0\x80", "the first low surrogate"},
    {"\xED\xBF\xBF", "the last low surrogate"},
    {"\xF4\x90\x80\x80", "U+110000, beyond the last character"},
    {"\xF7\xBF\xBF\xBF", "the largest value of four bytes"},
    {"\xF8\x88\x80\x80\x80", "a five-byte lead"},
    {"\xFC\x84\x80\x80\x80\x80", "a six-byte lead"},
    {"\xFE", "an invalid lead byte"},
    {"\xFF", "an invalid lead byte"},
    {"\xC3", "two bytes cut after the lead"},
    {"\xE2\x82", "three bytes cut after two"},
    {"\xE2", "three bytes cut after the lead"},
    {"\xF0\x9F\x98", "four bytes cut after three"},
    {"\xC3\x28", "a lead followed by ASCII"},
    {"\xE2\x28\xA1", "a lead followed by ASCII"},
    {"\xE2\x82\x28", "the last continuation byte missing"},
    {"\xF0\x9F\x98\xC3\xA9", "the last continuation byte replaced by a lead"},
};

TEST(Utf8, MalformedSequencesDecodeToNothing) {
    for (const Malformed& c : malformed) {
        EXPECT_FALSE(decodeUtf8(c.bytes, 0)) << c.what;
        // Inside a longer text too; a sequence cut short by the text's end stays cut.
        const std::string text = "A" + std::string(c.bytes);
        EXPECT_FALSE(decodeUtf8(text, 1)) << c.what << ", after a letter";
        EXPECT_EQ(decodeUtf8(text, 0)->code, U'A');
    }
}

TEST(Utf8, NoCharactersAreNotEncoded) {
    for (const char32_t code : {char32_t{0xD800}, char32_t{0xDBFF}, char32_t{0xDC00}, char32_t{0xDFFF},
                                char32_t{0x110000}, char32_t{0x7FFFFFFF}, char32_t{0xFFFFFFFF}}) {
        std::string out = "kept";
        appendUtf8(out, code);
        EXPECT_EQ(out, "kept") << "U+" << std::hex << static_cast<unsigned>(code);
    }
}

// Every character encodes in the fewest bytes and decodes to itself: what the encoder writes
// the decoder takes, with nothing left over.
TEST(Utf8, EveryCharacterRoundTrips) {
    int failures = 0;
    for (char32_t code = 0; code <= 0x10FFFF && failures < 5; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        std::string encoded;
        appendUtf8(encoded, code);
        const std::size_t shortest = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        const std::optional<Utf8Character> decoded = decodeUtf8(encoded, 0);
        const bool ok = encoded.size() == shortest && decoded && decoded->code == code && decoded->length == shortest;
        if (!ok) {
            ++failures;
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(code) << " encodes in " << std::dec
                          << encoded.size() << " bytes and does not decode to itself";
        }
    }
}

}  // namespace
}  // namespace crossnumber
