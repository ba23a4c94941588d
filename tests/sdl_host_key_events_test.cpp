// The window host from SDL's events to the keys the program reads, on SDL's dummy video
// driver: key-down and text-input events pushed into SDL's queue as the desktop would send
// them, then read back through nextInput. Where the right Alt is AltGr, its text replaces the
// Alt key the key-down event alone would give.

#include "hosts/sdl/SdlHost.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crossnumber {
namespace {

KeyText ext(int scanCode) { return KeyText{'\0', static_cast<char>(static_cast<unsigned char>(scanCode))}; }
KeyText chr(int code) { return KeyText(1, static_cast<char>(static_cast<unsigned char>(code))); }

SDL_Event keyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event keyUp(SDL_Scancode scancode, SDL_Keycode keycode) {
    SDL_Event event = keyDown(scancode, keycode, KMOD_NONE);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    return event;
}

SDL_Event textInput(std::string_view utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::memcpy(event.text.text, utf8.data(), utf8.size());  // the rest stays zero
    return event;
}

// The environment, the same way on Linux and on Windows.
int setVariable(const char* name, const char* value) {
#ifdef _WIN32
    return _putenv_s(name, value);
#else
    return setenv(name, value, 1);
#endif
}
void unsetVariable(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

std::string describe(const std::vector<KeyText>& keys) {
    std::string out;
    for (const KeyText& key : keys) {
        out += "[";
        for (const char c : key) out += " " + std::to_string(static_cast<unsigned char>(c));
        out += " ]";
    }
    return out.empty() ? "no key" : out;
}

class SdlHostKeys : public ::testing::Test {
protected:
    void SetUp() override {
        // A window with no display behind it; the dummy driver cannot tell what the right Alt is.
        if (const char* chosen = std::getenv("SDL_VIDEODRIVER")) driverBefore_ = chosen;
        ASSERT_EQ(setVariable("SDL_VIDEODRIVER", "dummy"), 0);
        host_ = std::make_unique<SdlHost>(WindowOptions{1, false, false});
        // Nothing the window's own start queued.
        while (!host_->host().nextInput(KeyWait::none).key.empty()) {
        }
    }

    // The keys the program reads after the events arrive together, as one batch from the desktop.
    std::vector<KeyText> keysAfter(const std::vector<SDL_Event>& events) {
        for (SDL_Event event : events) EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        std::vector<KeyText> keys;
        for (KeyText key = host_->host().nextInput(KeyWait::none).key; !key.empty(); key = host_->host().nextInput(KeyWait::none).key) {
            keys.push_back(key);
        }
        return keys;
    }

    void TearDown() override {
        host_.reset();
        if (driverBefore_) {
            setVariable("SDL_VIDEODRIVER", driverBefore_->c_str());
        } else {
            unsetVariable("SDL_VIDEODRIVER");
        }
    }

    std::unique_ptr<SdlHost> host_;
    std::optional<std::string> driverBefore_;
};

TEST_F(SdlHostKeys, EachBatchGivesTheKeysTheProgramShouldRead) {
    struct EventCase {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<KeyText> expected;
    };
    const std::vector<EventCase> cases{
        {"a letter: its character from the text input, once",
         {keyDown(SDL_SCANCODE_A, SDLK_a, KMOD_NONE), textInput("a")},
         {chr('a')}},
        {"AltGr+Q of a Brazilian layout: only \"/\", not Alt+Q as well",
         {keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), textInput("/")},
         {chr('/')}},
        {"AltGr+1 of a Lithuanian layout: the digit only",
         {keyDown(SDL_SCANCODE_1, 0x105, KMOD_RALT), textInput("1")},
         {chr('1')}},
        {"AltGr text, then another key in the same batch: each once, in order",
         {keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), textInput("/"), keyUp(SDL_SCANCODE_Q, SDLK_q),
          keyDown(SDL_SCANCODE_2, SDLK_2, KMOD_NONE), textInput("2")},
         {chr('/'), chr('2')}},
        {"the right Alt with the key's own character: an Alt, so Alt+M and no \"m\"",
         {keyDown(SDL_SCANCODE_M, SDLK_m, KMOD_RALT), textInput("m")},
         {ext(50)}},
        {"the right Alt with no text after it: the Alt key, once",
         {keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), keyUp(SDL_SCANCODE_Q, SDLK_q)},
         {ext(16)}},
        {"the right Alt as the batch's last event: the Alt key, once",
         {keyDown(SDL_SCANCODE_X, SDLK_x, KMOD_RALT)},
         {ext(45)}},
        {"the left Alt: Alt+Q, whatever text follows",
         {keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_LALT), textInput("q")},
         {ext(16)}},
#ifdef _WIN32
        // Windows reports AltGr as the left Ctrl with the right Alt.
        {"AltGr+Q as Windows reports it: only \"/\"",
         {keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT | KMOD_LCTRL), textInput("/")},
         {chr('/')}},
        {"the right Alt with the right Ctrl is no AltGr: the key's own code, its text ignored",
         {keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT | KMOD_RCTRL), textInput("/")},
         {ext(16)}},
#else
        {"the right Alt with Ctrl is no AltGr: the key's own code, its text ignored",
         {keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT | KMOD_LCTRL), textInput("/")},
         {ext(16)}},
#endif
        {"text after a key that gives none by itself is ignored",
         {keyDown(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), keyDown(SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE),
          textInput("x")},
         {ext(59)}},
    };
    for (const EventCase& c : cases) {
        const std::vector<KeyText> keys = keysAfter(c.events);
        EXPECT_EQ(keys, c.expected) << c.what << ": got " << describe(keys) << ", wanted " << describe(c.expected);
    }
}

SDL_Event buttonDown(std::uint8_t button, int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = button;
    event.button.state = SDL_PRESSED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The left button presses the picture where the window shows it (here at scale 1, from the
// window's corner), in order with the keys; the other buttons do nothing.
TEST_F(SdlHostKeys, LeftButtonPressesComeInOrderWithTheKeys) {
    for (const SDL_Event& event : {buttonDown(SDL_BUTTON_LEFT, 84, 104), keyDown(SDL_SCANCODE_5, SDLK_5, KMOD_NONE),
                                   textInput("5"), buttonDown(SDL_BUTTON_RIGHT, 10, 10), buttonDown(SDL_BUTTON_MIDDLE, 20, 20),
                                   buttonDown(SDL_BUTTON_LEFT, 639, 479)}) {
        SDL_Event copy = event;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }
    std::vector<PlayerInput> inputs;
    for (PlayerInput input = host_->host().nextInput(KeyWait::none); !input.empty(); input = host_->host().nextInput(KeyWait::none)) {
        inputs.push_back(input);
    }
    const std::vector<PlayerInput> expected{{{}, PicturePoint{84, 104}}, {chr('5'), {}}, {{}, PicturePoint{639, 479}}};
    EXPECT_EQ(inputs, expected);
}

}  // namespace
}  // namespace crossnumber
