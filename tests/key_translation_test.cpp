/*
 * Checks how SDL key presses, held modifiers and typed text become the program's one- or
 * two-character keys. translateKeyDown sees a press first: it returns a code, leaves the key to
 * the text input that follows, or gives a code that this text may still replace.
 * translateTextInput turns text from UTF-8 into code page 437 characters, and translateAltGrText
 * decides whether text typed with the right Alt held counts at all. The emulated lock byte goes in
 * with a press and comes back in the result, so the caller carries it from one press to the next.
 */
#include "hosts/sdl/KeyTranslation.h"

#include "hosts/core/HostCommand.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace crossnumber {
namespace {

// Code 0 and then the scan code. Scan codes go up to 160 here, more than a signed char holds, so
// whoever reads the byte back has to go through unsigned char, as describe does.
KeyText ext(int scanCode) { return KeyText{'\0', static_cast<char>(static_cast<unsigned char>(scanCode))}; }
// The round brackets matter: in braces, 1 and the character would make a string of two characters,
// code 1 and the one wanted.
KeyText chr(int code) { return KeyText(1, static_cast<char>(static_cast<unsigned char>(code))); }
const KeyText none;
// A marker that is never compared with a result: GivesTheKeyboardsCode recognises it and checks
// takesTextInput instead.
const KeyText text = "<text>";  // the key's character comes from the text input that follows

constexpr std::uint8_t numOn = numLockBit;

// One press and the key it should give. The name goes into the test's name and its failure
// message.
struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    // SDL's KMOD bits at the press. They may hold the desktop's NumLock, which the keypad must
    // ignore in favour of flags.
    std::uint16_t modifiers;
    std::uint8_t flags;  // the emulated lock byte before the key
    KeyText expected;
};

// Keys hold NULs and control codes that do not print, so they are written as numbers: ext(72)
// becomes "0 72 ". The cast keeps 160 from showing as a negative number.
std::string describe(const KeyText& key) {
    std::string out;
    for (const char c : key) out += std::to_string(static_cast<unsigned char>(c)) + " ";
    return out;
}

// GoogleTest finds this through the type's namespace and would otherwise print the row as raw
// bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class KeyTranslationTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTranslationTest, GivesTheKeyboardsCode) {
    const KeyCase& c = GetParam();
    const KeyDownResult result = translateKeyDown({c.scancode, c.keycode, c.modifiers, false}, c.flags);
    // A key has its code from one source only. If the text is to bring it, the key must be empty
    // here, or the character would arrive twice.
    if (c.expected == text) {
        EXPECT_TRUE(result.takesTextInput);
        EXPECT_TRUE(result.key.empty()) << describe(result.key);
    } else {
        EXPECT_FALSE(result.takesTextInput);
        EXPECT_EQ(describe(result.key), describe(c.expected));
    }
    // No row has a lock key, so the byte must come back as it went in, whatever its bits;
    // LockKeysToggleTheEmulatedBitsOnly covers the keys that change it.
    EXPECT_EQ(result.lockFlags, c.flags);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, KeyTranslationTest, ::testing::Values(
    // Ordinary characters come from the text input, so that keyboard layouts work.
    KeyCase{"letter", SDL_SCANCODE_Q, SDLK_q, KMOD_NONE, 0, text},
    KeyCase{"shifted letter", SDL_SCANCODE_Q, SDLK_q, KMOD_LSHIFT, 0, text},
    KeyCase{"digit", SDL_SCANCODE_5, SDLK_5, KMOD_NONE, 0, text},
    KeyCase{"space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, 0, text},
    KeyCase{"slash", SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_NONE, 0, text},
    KeyCase{"question mark", SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_RSHIFT, 0, text},
    KeyCase{"the mode shift of a layout is not read as Ctrl", SDL_SCANCODE_E, SDLK_e, KMOD_MODE, 0, text},
    // Control keys.
    KeyCase{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 0, chr(13)},
    KeyCase{"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 0, chr(27)},
    KeyCase{"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 0, chr(8)},
    KeyCase{"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 0, chr(9)},
    KeyCase{"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, 0, ext(15)},
    KeyCase{"Ctrl+A", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, 0, chr(1)},
    KeyCase{"Ctrl+P", SDL_SCANCODE_P, SDLK_p, KMOD_RCTRL, 0, chr(16)},
    KeyCase{"Ctrl+Shift+Z", SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, 0, chr(26)},
    KeyCase{"Ctrl+letter by the layout's letter", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, 0, chr(1)},
    KeyCase{"Ctrl+digit gives nothing", SDL_SCANCODE_5, SDLK_5, KMOD_LCTRL, 0, none},
    // Extended keys: code 0 and the scan code.
    KeyCase{"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 0, ext(72)},
    KeyCase{"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, 0, ext(80)},
    KeyCase{"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 0, ext(75)},
    KeyCase{"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 0, ext(77)},
    KeyCase{"Shift+Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT, 0, ext(72)},
    KeyCase{"Shift+Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RSHIFT, 0, ext(77)},
    KeyCase{"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, 0, ext(71)},
    KeyCase{"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, 0, ext(79)},
    KeyCase{"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, 0, ext(73)},
    KeyCase{"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, 0, ext(81)},
    KeyCase{"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, 0, ext(82)},
    KeyCase{"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, 0, ext(83)},
    KeyCase{"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 0, ext(59)},
    KeyCase{"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, 0, ext(68)},
    KeyCase{"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, 0, ext(134)},
    KeyCase{"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, 0, ext(84)},
    KeyCase{"Shift+F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_RSHIFT, 0, ext(93)},
    KeyCase{"Ctrl+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL, 0, ext(94)},
    KeyCase{"Ctrl+F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL, 0, ext(103)},
    KeyCase{"Alt+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, 0, ext(104)},
    KeyCase{"Alt+F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LALT, 0, ext(113)},
    KeyCase{"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, 0, ext(115)},
    KeyCase{"Ctrl+Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LCTRL, 0, ext(116)},
    KeyCase{"Ctrl+Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL, 0, ext(141)},
    KeyCase{"Ctrl+Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_RCTRL, 0, ext(145)},
    KeyCase{"Alt+Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_LALT, 0, ext(152)},
    KeyCase{"Alt+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LALT, 0, ext(155)},
    KeyCase{"Alt+Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LALT, 0, ext(157)},
    KeyCase{"Alt+Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_LALT, 0, ext(160)},
    // Alt+letters give their key's scan code, not the text "q" SDL also sends.
    KeyCase{"Alt+Q", SDL_SCANCODE_Q, SDLK_q, KMOD_LALT, 0, ext(16)},
    KeyCase{"Alt+P", SDL_SCANCODE_P, SDLK_p, KMOD_LALT, 0, ext(25)},
    KeyCase{"Alt+A", SDL_SCANCODE_A, SDLK_a, KMOD_LALT, 0, ext(30)},
    KeyCase{"Alt+L", SDL_SCANCODE_L, SDLK_l, KMOD_LALT, 0, ext(38)},
    KeyCase{"Alt+Z", SDL_SCANCODE_Z, SDLK_z, KMOD_LALT, 0, ext(44)},
    KeyCase{"Alt+M", SDL_SCANCODE_M, SDLK_m, KMOD_LALT, 0, ext(50)},
    KeyCase{"Alt+Shift+M", SDL_SCANCODE_M, SDLK_m, KMOD_LALT | KMOD_LSHIFT, 0, ext(50)},
    KeyCase{"Alt+digit gives nothing", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, 0, none},
    // The keypad follows the emulated NumLock, inverted by Shift, not the desktop's.
    KeyCase{"keypad 8, NumLock off", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, 0, ext(72)},
    KeyCase{"keypad 8, NumLock on", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, numOn, chr('8')},
    KeyCase{"keypad 8, NumLock on, Shift", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LSHIFT, numOn, ext(72)},
    KeyCase{"keypad 8, NumLock off, Shift", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LSHIFT, 0, chr('8')},
    KeyCase{"keypad 0, NumLock off", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, 0, ext(82)},
    KeyCase{"keypad 1, NumLock off", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NONE, 0, ext(79)},
    KeyCase{"keypad 2, NumLock off", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NONE, 0, ext(80)},
    KeyCase{"keypad 3, NumLock off", SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NONE, 0, ext(81)},
    KeyCase{"keypad 4, NumLock off", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, 0, ext(75)},
    KeyCase{"keypad 5, NumLock off", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, 0, none},
    KeyCase{"keypad 6, NumLock off", SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NONE, 0, ext(77)},
    KeyCase{"keypad 7, NumLock off", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, 0, ext(71)},
    KeyCase{"keypad 9, NumLock off", SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NONE, 0, ext(73)},
    KeyCase{"keypad point, NumLock off", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, 0, ext(83)},
    KeyCase{"keypad 0, NumLock on", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, numOn, chr('0')},
    KeyCase{"keypad 5, NumLock on", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, numOn, chr('5')},
    KeyCase{"keypad point, NumLock on", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, numOn, chr('.')},
    KeyCase{"keypad 4 with Ctrl, NumLock off", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_LCTRL, 0, ext(115)},
    KeyCase{"keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NONE, 0, chr('/')},
    KeyCase{"keypad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, KMOD_NONE, numOn, chr('*')},
    KeyCase{"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NONE, 0, chr('-')},
    KeyCase{"keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, 0, chr('+')},
    KeyCase{"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, 0, chr(13)},
    // Keys alone that give nothing.
    KeyCase{"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, 0, none},
    KeyCase{"Ctrl alone", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, 0, none},
    KeyCase{"Alt alone", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, 0, none}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        std::string name;
        // GoogleTest takes only letters, digits and underscores in such names. The cast is needed
        // because isalnum is undefined for negative values other than EOF.
        for (const char* p = info.param.name; *p != '\0'; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        // "keypad /" and "keypad *" both become "keypad__"; the index keeps the names apart, since
        // duplicates are not accepted.
        return name + "_" + std::to_string(info.index);
    });
// clang-format on

TEST(KeyTranslation, WindowKeysToggleFullscreenAndReachNoProgram) {
    // F11 and Enter with either Alt belong to the window. The right Alt counts as well here,
    // although with other keys it may be AltGr.
    for (const KeyPress press : {KeyPress{SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, false},
                                 KeyPress{SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, false},
                                 KeyPress{SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT, false}}) {
        EXPECT_EQ(hostCommandOf(keyStrokeOf(press), false), HostCommand::ToggleFullscreen);
        EXPECT_FALSE(translateKeyDown(press, 0).textInputMayReplace) << "the host's key waits for no text";
    }
    EXPECT_TRUE(translateKeyDown({SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, false}, 0).key.empty());
}

TEST(KeyTranslation, LockKeysToggleTheEmulatedBitsOnly) {
    struct LockCase {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        std::uint8_t before;
        std::uint8_t after;
    };
    // Only the key's own bit flips: 32 for NumLock, 64 for CapsLock, 16 for ScrollLock. From 32 |
    // 64 = 96, NumLock leaves 64; from 64 | 3 = 67, CapsLock leaves 3, the low bits untouched.
    for (const LockCase& c : {LockCase{SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 0, 32},
                              LockCase{SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 32 | 64, 64},
                              LockCase{SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 32, 32 | 64},
                              LockCase{SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 64 | 3, 3},
                              LockCase{SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, 0, 16}}) {
        const KeyDownResult result = translateKeyDown({c.scancode, c.keycode, KMOD_NONE, false}, c.before);
        EXPECT_EQ(result.lockFlags, c.after);
        // A lock key changes the byte and nothing more: no code, and no text awaited.
        EXPECT_TRUE(result.key.empty());
        EXPECT_FALSE(result.takesTextInput);
        // A repeat of a held lock key toggles nothing.
        EXPECT_EQ(translateKeyDown({c.scancode, c.keycode, KMOD_NONE, true}, c.before).lockFlags, c.before);
    }
}

// Follows the byte through two presses of NumLock, handing each result to the next call. It goes
// from 0 to on, where keypad 2 types "2", and back to off, where the same key is Down, scan code
// 80.
TEST(KeyTranslation, NumLockPressedTurnsTheKeypadToDigits) {
    const std::uint8_t flags = translateKeyDown({SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NONE, false}, 0).lockFlags;
    EXPECT_EQ(translateKeyDown({SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NONE, false}, flags).key, "2");
    const std::uint8_t off = translateKeyDown({SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NONE, false}, flags).lockFlags;
    EXPECT_EQ(translateKeyDown({SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NONE, false}, off).key, ext(80));
}

TEST(KeyTranslation, TextInputBecomesCodePage437Characters) {
    struct TextCase {
        std::string utf8;
        std::vector<int> codes;
    };
    // A character without a place in code page 437 is dropped alone, so "a€b" gives a and b. A
    // broken sequence ends at the first byte that does not belong to it, and that byte is read
    // afresh: in "\xE2\x96x" the x still counts.
    for (const TextCase& c : std::vector<TextCase>{
             {"5", {'5'}},
             {"q", {'q'}},
             {" ", {' '}},
             {"?", {'?'}},
             {"Ç", {128}},
             {"é", {130}},
             {"ß", {225}},
             {"£", {156}},
             {"░", {176}},
             {"€", {}},           // not in code page 437
             {"😀", {}},          // four bytes, not in code page 437
             {"a€b", {'a', 'b'}},
             {"ab", {'a', 'b'}},  // an input method may commit several characters at once
             {"\x01\r\x7F", {}},  // control characters come from their keys, never from text
             {"\xC3", {}},        // cut short
             {"\x80x", {'x'}},    // stray continuation byte
             {"\xE2\x96x", {'x'}},
         }) {
        std::vector<int> codes;
        for (const KeyText& key : translateTextInput(c.utf8)) {
            // Each character is a key of its own, even when several come in one text.
            ASSERT_EQ(key.size(), 1U);
            codes.push_back(static_cast<unsigned char>(key[0]));
        }
        EXPECT_EQ(codes, c.codes) << c.utf8;
    }
}

// X11 reports AltGr as the right Alt: the key's Alt code waits for the text input that may follow.
TEST(KeyTranslation, RightAltKeysMayTakeTheirTextInput) {
    // The result carries both answers: Alt+M's scan code 50, to use if no text follows, and the
    // leave for a text to replace it. takesTextInput stays false, since the key does not depend on
    // that text.
    const KeyDownResult altGrM = translateKeyDown({SDL_SCANCODE_M, SDLK_m, KMOD_RALT, false}, 0, AltGrReport::rightAlt);
    EXPECT_EQ(altGrM.key, ext(50)) << "Alt+M, unless the layout makes a character";
    EXPECT_TRUE(altGrM.textInputMayReplace);
    EXPECT_FALSE(altGrM.takesTextInput);
    // 0x105 is ą, which a Lithuanian layout has on the 1 key. Alt with a digit has no code, yet
    // the key still has to wait: the text may bring the digit.
    const KeyDownResult altGrDigit = translateKeyDown({SDL_SCANCODE_1, 0x105, KMOD_RALT, false}, 0, AltGrReport::rightAlt);
    EXPECT_EQ(altGrDigit.key, none);
    EXPECT_TRUE(altGrDigit.textInputMayReplace);
    // The left Alt, and Ctrl with either Alt, stay Alt keys whatever text comes.
    EXPECT_FALSE(translateKeyDown({SDL_SCANCODE_M, SDLK_m, KMOD_LALT, false}, 0, AltGrReport::rightAlt).textInputMayReplace);
    // This chord is AltGr only where it is reported as left Ctrl with right Alt. Under rightAlt it
    // is a plain Ctrl+Alt; the Windows test below expects the opposite for the same modifiers.
    EXPECT_FALSE(translateKeyDown({SDL_SCANCODE_M, SDLK_m, KMOD_RALT | KMOD_LCTRL, false}, 0, AltGrReport::rightAlt).textInputMayReplace);
    EXPECT_FALSE(translateKeyDown({SDL_SCANCODE_M, SDLK_m, KMOD_NONE, false}, 0, AltGrReport::rightAlt).textInputMayReplace);
    // Alt+Enter keeps toggling fullscreen.
    EXPECT_FALSE(translateKeyDown({SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT, false}, 0, AltGrReport::rightAlt).textInputMayReplace);
}

// Windows reports AltGr as the left Ctrl with the right Alt: those keys too wait for their text
// input, and the right Alt alone still does (an Alt there sends no text).
TEST(KeyTranslation, WindowsAltGrKeysMayTakeTheirTextInput) {
    struct ChordCase {
        std::uint16_t modifiers;
        bool mayTakeText;
    };
    // The right Alt must be held, with no left Alt beside it and no Ctrl other than the left one.
    // Shift changes nothing, since a layout may have a character on AltGr+Shift.
    for (const ChordCase& c : std::vector<ChordCase>{
             {KMOD_LCTRL | KMOD_RALT, true},
             {KMOD_LCTRL | KMOD_RALT | KMOD_LSHIFT, true},
             {KMOD_RALT, true},
             {KMOD_RCTRL | KMOD_RALT, false},
             {KMOD_LCTRL | KMOD_LALT, false},
             {KMOD_LCTRL | KMOD_LALT | KMOD_RALT, false},
             {KMOD_LCTRL, false},
         }) {
        const KeyDownResult result =
            translateKeyDown({SDL_SCANCODE_Q, SDLK_q, c.modifiers, false}, 0, AltGrReport::leftCtrlWithRightAlt);
        EXPECT_EQ(result.textInputMayReplace, c.mayTakeText) << "modifiers " << c.modifiers;
        EXPECT_FALSE(result.takesTextInput) << "modifiers " << c.modifiers;
    }
    // The digit a Lithuanian layout gives with AltGr replaces the key's Ctrl+Alt code.
    const KeyPress altGr1{SDL_SCANCODE_1, 0x105, KMOD_LCTRL | KMOD_RALT, false};
    EXPECT_TRUE(translateKeyDown(altGr1, 0, AltGrReport::leftCtrlWithRightAlt).textInputMayReplace);
    // With the right Alt unknown, the text decides: "1" is not the key's own ą, so it is taken as
    // AltGr's.
    EXPECT_EQ(translateAltGrText(altGr1, "1", RightAlt::unknown), std::vector<KeyText>{chr('1')});
    // Alt+Enter keeps toggling fullscreen.
    EXPECT_FALSE(
        translateKeyDown({SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT, false}, 0, AltGrReport::leftCtrlWithRightAlt)
            .textInputMayReplace);
}

// The same press and text can end differently: the 1 key with the right Alt and "1" gives the
// digit where the right Alt is AltGr, as on lt, and nothing where it is an Alt, as on us, because
// the text is then only the key's own character. Where the right Alt is unknown, the text is
// compared with the key's own character without regard to case, so a shifted "M" from the m key
// still counts as its own.
TEST(KeyTranslation, AltGrTextGivesTheLayoutsCharacterAndAnAltsTextNothing) {
    struct AltGrCase {
        const char* layout;
        RightAlt rightAlt;
        KeyPress press;
        std::string text;
        std::vector<KeyText> keys;  // empty: the key stays its Alt code
    };
    // SDL names the number row's keys by their digits on every layout.
    for (const AltGrCase& c : std::vector<AltGrCase>{
             // Lithuanian: "ą" on the 1 key, the digit with AltGr.
             {"lt", RightAlt::altGr, {SDL_SCANCODE_1, SDLK_1, KMOD_RALT, false}, "1", {chr('1')}},
             {"lt", RightAlt::altGr, {SDL_SCANCODE_9, SDLK_9, KMOD_RALT, false}, "9", {chr('9')}},
             // Brazilian: "/" on AltGr+Q and "?" on AltGr+W; AltGr+M gives "µ", code 230.
             {"br", RightAlt::altGr, {SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, false}, "/", {chr('/')}},
             {"br", RightAlt::altGr, {SDL_SCANCODE_W, SDLK_w, KMOD_RALT, false}, "?", {chr('?')}},
             {"br", RightAlt::altGr, {SDL_SCANCODE_M, SDLK_m, KMOD_RALT, false}, "µ", {chr(230)}},
             // A character outside code page 437 gives nothing at all.
             {"de", RightAlt::altGr, {SDL_SCANCODE_E, SDLK_e, KMOD_RALT, false}, "€", {}},
             // US: the right Alt is an Alt, and SDL's text is the key's own character.
             {"us", RightAlt::alt, {SDL_SCANCODE_M, SDLK_m, KMOD_RALT, false}, "m", {}},
             {"us", RightAlt::alt, {SDL_SCANCODE_1, SDLK_1, KMOD_RALT, false}, "1", {}},
             // Not known: a text other than the key's own character is AltGr's.
             {"?", RightAlt::unknown, {SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, false}, "/", {chr('/')}},
             {"?", RightAlt::unknown, {SDL_SCANCODE_M, SDLK_m, KMOD_RALT | KMOD_LSHIFT, false}, "M", {}},
         }) {
        EXPECT_EQ(translateAltGrText(c.press, c.text, c.rightAlt), c.keys) << c.layout << " " << c.text;
    }
}

TEST(KeyTranslation, MalformedUtf8GivesNothing) {
    for (const std::string& malformed : {
             // C0 carries the bits 0 and B1 the bits 0x31, so a lenient decoder would read "1" and
             // type a digit. A character has to come in its shortest form.
             std::string("\xC0\xB1"),              // "1" in two bytes
             std::string("\xE0\x80\xB1"),          // "1" in three bytes
             std::string("\xF0\x80\x80\xB1"),      // "1" in four bytes
             std::string("\xC1\xBF"),              // overlong U+007F
             std::string("\xE0\x83\x87"),          // overlong "Ç" (U+00C7)
             std::string("\xED\xA0\x80"),          // a surrogate half, U+D800
             std::string("\xED\xBF\xBF"),          // U+DFFF
             std::string("\xF4\x90\x80\x80"),      // beyond U+10FFFF
             std::string("\xF8\x88\x80\x80\x80"),  // five bytes
             std::string("\xFF"),
         }) {
        EXPECT_TRUE(translateTextInput(malformed).empty()) << describe(malformed);
        // The characters around it still count.
        const auto keys = translateTextInput("a" + malformed + "b");
        // The byte after the sequence must not be swallowed with it, so b survives. The round
        // brackets keep the macro from splitting its arguments at the comma in the braces.
        EXPECT_EQ(keys, (std::vector<KeyText>{"a", "b"})) << describe(malformed);
    }
    // The shortest forms still give their characters.
    EXPECT_EQ(translateTextInput("\xC3\x87"), std::vector<KeyText>{chr(128)});  // Ç
    // E2 96 91 carries 2, 0x16 and 0x11, six bits for each later byte: 0x2000 + 0x580 + 0x11 =
    // 0x2591, which is 176 in code page 437.
    EXPECT_EQ(translateTextInput("\xE2\x96\x91"), std::vector<KeyText>{chr(176)});  // ░
}

// Here the desktop's state sets the NumLock and CapsLock bits outright, where a key press toggles
// them, so old values of these two do not survive. Other bits are kept.
TEST(KeyTranslation, LockByteFollowsTheDesktopLocksAndKeepsOtherBits) {
    EXPECT_EQ(lockFlagsFromModifiers(KMOD_NONE, 0), 0);
    EXPECT_EQ(lockFlagsFromModifiers(KMOD_NUM, 0), 32);
    EXPECT_EQ(lockFlagsFromModifiers(KMOD_CAPS, 0), 64);
    EXPECT_EQ(lockFlagsFromModifiers(KMOD_NUM | KMOD_CAPS | KMOD_LSHIFT, 0), 96);
    EXPECT_EQ(lockFlagsFromModifiers(KMOD_NONE, 32 | 64 | 3), 3);
    // NumLock's 32 goes out, CapsLock's 64 comes in and 128, which is neither, stays: 160 becomes
    // 192.
    EXPECT_EQ(lockFlagsFromModifiers(KMOD_CAPS, 32 | 128), 64 | 128);
}

}  // namespace
}  // namespace crossnumber
