#include "game/GameKeys.h"

#include <array>

#include "machine/KeyCodes.h"

namespace crossnumber {

namespace {

// A key the game acts on: one character, or an extended key (code 0 and its scan code).
struct KeyBinding {
    char character;  // 0 for an extended key
    int scanCode;    // the extended key's scan code
    GameCommand command;

    [[nodiscard]] bool matches(const KeyText& key) const {
        if (character != '\0') return key.size() == 1 && key[0] == character;
        return key == extendedKey(scanCode);
    }
};

// Every key the game acts on besides the digits.
constexpr std::array<KeyBinding, 9> keyBindings{{
    {' ', 0, GameCommand::BlankCell},
    {'P', 0, GameCommand::NewPuzzle},
    {'/', 0, GameCommand::ShowSolution},
    {'?', 0, GameCommand::ShowSolution},
    {'Q', 0, GameCommand::Quit},
    {'\0', scan::up, GameCommand::MoveUp},
    {'\0', scan::down, GameCommand::MoveDown},
    {'\0', scan::left, GameCommand::MoveLeft},
    {'\0', scan::right, GameCommand::MoveRight},
}};

}  // namespace

GameCommand commandOf(const KeyText& upperCasedKey) {
    // A key is one character, or code 0 followed by a scan code, and texts compare by unsigned
    // codes: only the keys "1" to "9" fall in this range.
    if (upperCasedKey >= "1" && upperCasedKey <= "9") return GameCommand::TypeDigit;
    for (const KeyBinding& binding : keyBindings) {
        if (binding.matches(upperCasedKey)) return binding.command;
    }
    return GameCommand::None;
}

KeyText keyFor(GameCommand command, char digit) {
    if (command == GameCommand::TypeDigit) return KeyText(1, digit);
    for (const KeyBinding& binding : keyBindings) {
        if (binding.command != command) continue;
        return binding.character != '\0' ? KeyText(1, binding.character) : extendedKey(binding.scanCode);
    }
    return {};
}

KeyText upperCased(KeyText key) {
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

}  // namespace crossnumber
