// The key handling the window and the browser host share: the buffer of keys and presses, held
// keys and their repeats, and the closing screen's rule.

#include <gtest/gtest.h>

#include <string>

#include "hosts/core/KeyBuffer.h"
#include "machine/KeyCodes.h"

namespace crossnumber {
namespace {

PlayerInput key(const std::string& text) { return {text, {}}; }
PlayerInput press(int x, int y) { return {{}, PicturePoint{x, y}}; }

TEST(KeyBuffer, KeysAndPressesComeOutInTheOrderTheyWentIn) {
    KeyBuffer buffer;
    buffer.pushKey("a");
    buffer.pushPress({10, 20});
    buffer.pushKey(extendedKey(scan::right));
    buffer.pushPress({-1, 5});
    EXPECT_EQ(buffer.pop(), key("a"));
    EXPECT_EQ(buffer.pop(), press(10, 20));
    EXPECT_EQ(buffer.pop(), key(extendedKey(scan::right)));
    EXPECT_EQ(buffer.pop(), press(-1, 5));
    EXPECT_TRUE(buffer.pop().empty());
    EXPECT_TRUE(buffer.empty());
}

TEST(KeyBuffer, HoldsAtMostItsSizeOfKeysAndPressesTogetherAndDropsTheLaterOnes) {
    KeyBuffer buffer;
    // A key last, so that the press beyond the buffer has no press before it to take the place of.
    for (std::size_t i = 0; i < Host::keyBufferSize; ++i) {
        if (i % 2 == 1) {
            buffer.pushKey(std::string(1, static_cast<char>('0' + i % 10)));
        } else {
            buffer.pushPress({static_cast<int>(i), 0});
        }
    }
    buffer.pushKey("x");
    buffer.pushPress({999, 999});
    for (std::size_t i = 0; i < Host::keyBufferSize; ++i) {
        const PlayerInput input = buffer.pop();
        if (i % 2 == 1) {
            EXPECT_EQ(input, key(std::string(1, static_cast<char>('0' + i % 10)))) << i;
        } else {
            EXPECT_EQ(input, press(static_cast<int>(i), 0)) << i;
        }
    }
    EXPECT_TRUE(buffer.pop().empty()) << "the entries beyond the buffer's size are dropped";
    // Room again once the program has read.
    buffer.pushPress({1, 2});
    EXPECT_EQ(buffer.pop(), press(1, 2));
}

TEST(KeyBuffer, AnEmptyKeyTextIsNoEntry) {
    KeyBuffer buffer;
    buffer.pushKey("");
    EXPECT_TRUE(buffer.empty());
}

TEST(KeyBuffer, AKeyLetGoWhileTheKeyboardWasAwayDoesNotGoOnRepeating) {
    KeyBuffer buffer;
    constexpr int place = 81;  // Down
    EXPECT_TRUE(buffer.keyDown(place, false));
    EXPECT_TRUE(buffer.keyDown(place, true)) << "a held key repeats";
    buffer.releaseHeldKeys();
    EXPECT_FALSE(buffer.keyDown(place, true)) << "its repeats after the focus came back give nothing";
    EXPECT_TRUE(buffer.keyDown(place, false)) << "a fresh press does";
    EXPECT_TRUE(buffer.keyDown(place, true));
    buffer.keyUp(place);
    EXPECT_FALSE(buffer.keyDown(place, true));
    // Keys without a place of their own are never held, so their repeats are not held back.
    EXPECT_TRUE(buffer.keyDown(0, true));
    EXPECT_TRUE(buffer.keyDown(static_cast<int>(KeyBuffer::keyPlaces), true));
}

TEST(KeyBuffer, OnlyAKeyOrPressMadeWhileTheClosingScreenShowsEndsIt) {
    struct Case {
        const char* what;
        void (*act)(KeyBuffer&);
        bool ends;
    };
    const Case cases[] = {
        {"nothing", [](KeyBuffer&) {}, false},
        {"a key press", [](KeyBuffer& b) { b.countKeyPress(); }, true},
        {"a pointer press", [](KeyBuffer& b) { b.pushPress({0, 0}); }, true},
        {"a key text alone (a held key's repeat)", [](KeyBuffer& b) { b.pushKey("r"); }, false},
    };
    for (const Case& c : cases) {
        KeyBuffer buffer;
        buffer.countKeyPress();
        buffer.pushKey("a");
        buffer.pushPress({5, 5});
        buffer.holdFinalScreen();
        EXPECT_TRUE(buffer.empty()) << c.what << ": what was typed ahead is dropped";
        EXPECT_FALSE(buffer.finalScreenEnded()) << c.what << ": presses before it do not count";
        c.act(buffer);
        EXPECT_EQ(buffer.finalScreenEnded(), c.ends) << c.what;
    }
}

}  // namespace
}  // namespace crossnumber
