#include "game/GameKeys.h"

#include <array>
#include <string_view>

namespace crossnumber {

namespace {

struct KeyBinding {
    std::string_view key;
    GameCommand command;
};

// Every key the game acts on besides the digits: an extended key is code 0 and its scan code.
constexpr std::array<KeyBinding, 9> keyBindings{{
    {" ", GameCommand::BlankCell},
    {"P", GameCommand::NewPuzzle},
    {"/", GameCommand::ShowSolution},
    {"?", GameCommand::ShowSolution},
    {"Q", GameCommand::Quit},
    {std::string_view("\0\x48", 2), GameCommand::MoveUp},
    {std::string_view("\0\x50", 2), GameCommand::MoveDown},
    {std::string_view("\0\x4B", 2), GameCommand::MoveLeft},
    {std::string_view("\0\x4D", 2), GameCommand::MoveRight},
}};

}  // namespace

GameCommand commandOf(const KeyText& upperCasedKey) {
    // A key is one character, or code 0 followed by a scan code, and texts compare by unsigned
    // codes: only the keys "1" to "9" fall in this range.
    if (upperCasedKey >= "1" && upperCasedKey <= "9") return GameCommand::TypeDigit;
    for (const KeyBinding& binding : keyBindings) {
        if (std::string_view(upperCasedKey) == binding.key) return binding.command;
    }
    return GameCommand::None;
}

KeyText upperCased(KeyText key) {
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

}  // namespace crossnumber
