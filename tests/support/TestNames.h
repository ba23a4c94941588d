#pragma once

// Readable names for the cases of parameterised tests, so that a failure names its case
// ("StrokeCounts/StrokeMoves.EndAt.../br_Minus3") instead of an index or the case's bytes.

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace crossnumber::testing {

// A test name made of the text: letters and digits as they are, a blank as '_', other
// characters spelt out ("+" as "Plus"), bytes beyond ASCII as "x" and their hexadecimal value;
// an empty text gives "Empty". (GoogleTest reports two cases of one suite with the same name.)
inline std::string caseName(std::string_view text) {
    static constexpr std::array<std::pair<char, std::string_view>, 19> spelt{{
        {'+', "Plus"},   {'-', "Minus"},   {';', "Semicolon"}, {',', "Comma"},  {'.', "Point"},
        {'/', "Slash"},  {'?', "Question"}, {'*', "Star"},     {'=', "Equals"}, {'#', "Hash"},
        {'\t', "Tab"},   {'\r', "Return"}, {'\n', "Newline"},  {':', "Colon"},  {'(', "Open"},
        {')', "Close"},  {'\'', "Quote"},  {'"', "Quotes"},    {'_', "Underscore"},
    }};
    if (text.empty()) return "Empty";
    std::string name;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            name += c;
        } else if (c == ' ') {
            name += '_';
        } else {
            std::string_view word;
            for (const auto& [character, spelling] : spelt) {
                if (character == c) word = spelling;
            }
            if (word.empty()) {
                constexpr std::string_view digits = "0123456789ABCDEF";
                name += 'x';
                name += digits[byte / 16];
                name += digits[byte % 16];
            } else {
                name += word;
            }
        }
    }
    return name;
}

// The same as a generator for INSTANTIATE_TEST_SUITE_P, for cases that have a `name`.
struct NamedCase {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return caseName(info.param.name);
    }
};

}  // namespace crossnumber::testing
