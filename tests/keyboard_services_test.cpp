// Key reads, the keyboard lock byte and the time-of-day clock, on the headless host.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessHost.h"
#include "machine/KeyCodes.h"
#include "machine/KeyboardServices.h"
#include "machine/ScreenServices.h"
#include "support/TestNames.h"

namespace crossnumber {
namespace {

struct KeyboardFixture {
    HeadlessHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
};

TEST(ReadKey, WithNothingTypedReturnsAnEmptyTextAtOnce) {
    KeyboardFixture f;
    f.host.setIdlePollsBeforeStop(1);
    EXPECT_EQ(f.keyboard.readKey(), "");
    EXPECT_EQ(f.host.now(), std::chrono::microseconds(0));
    EXPECT_EQ(f.host.blockingKeyReads(), 0);
}

// What the program does between two key reads that find nothing, and whether the second read
// may block until input: only a program that does nothing but poll is left waiting.
struct BetweenReads {
    const char* name;
    void (*action)(KeyboardFixture&);
    bool blocks;
};

void PrintTo(const BetweenReads& between, std::ostream* out) { *out << between.name; }

class ReadKeyBlocking : public ::testing::TestWithParam<BetweenReads> {};

TEST_P(ReadKeyBlocking, OnlyWhenNothingHappenedSinceAnEmptyRead) {
    KeyboardFixture f;
    f.screen.setDisplayMode(DisplayMode::GraphicsMode);
    f.host.pause(std::chrono::seconds(3));
    f.host.pressKey("k");
    EXPECT_EQ(f.keyboard.readKey(), "");
    GetParam().action(f);
    const auto before = f.host.now();
    const KeyText second = f.keyboard.readKey();
    EXPECT_EQ(f.host.blockingKeyReads(), GetParam().blocks ? 1 : 0);
    if (GetParam().blocks) {
        // The blocked read ends with the next event: the key, three seconds into the script.
        EXPECT_EQ(second, "k");
        EXPECT_EQ(f.host.now(), std::chrono::seconds(3));
    } else {
        EXPECT_EQ(second, "");
        EXPECT_EQ(f.host.now(), before) << "a read that may not block takes no time";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Actions, ReadKeyBlocking, ::testing::Values(
    BetweenReads{"nothing", [](KeyboardFixture&) {}, true},
    BetweenReads{"colour set, nothing drawn", [](KeyboardFixture& f) { f.screen.setForeground(14); }, true},
    BetweenReads{"lock byte read", [](KeyboardFixture& f) { (void)f.keyboard.readKeyboardFlags(); }, true},
    BetweenReads{"pixel drawn", [](KeyboardFixture& f) { f.screen.plotPoint({3, 4}, 15); }, false},
    BetweenReads{"busy count", [](KeyboardFixture& f) { f.screen.busyDelay(1); }, false},
    BetweenReads{"clock read", [](KeyboardFixture& f) { (void)f.keyboard.readClock(); }, false},
    BetweenReads{"lock byte written", [](KeyboardFixture& f) { f.keyboard.writeKeyboardFlags(numLockBit); }, false}),
    testing::NamedCase{});
// clang-format on

TEST(ReadKey, AReadThatFoundAKeyIsFollowedByOneThatReturnsAtOnce) {
    KeyboardFixture f;
    f.host.pressKey("a");
    f.host.pause(std::chrono::seconds(1));
    f.host.pressKey("b");
    EXPECT_EQ(f.keyboard.readKey(), "a");
    EXPECT_EQ(f.keyboard.readKey(), "");
    EXPECT_EQ(f.host.blockingKeyReads(), 0);
    EXPECT_EQ(f.keyboard.readKey(), "b");
    EXPECT_EQ(f.host.blockingKeyReads(), 1);
}

TEST(ReadKey, ReturnsOrdinaryAndExtendedKeysAsTyped) {
    KeyboardFixture f;
    f.host.pressExtendedKey(scan::up);
    f.host.pressExtendedKey(scan::down);
    f.host.pressExtendedKey(scan::left);
    f.host.pressExtendedKey(scan::right);
    f.host.pressKey(KeyText(1, static_cast<char>(128)));
    f.host.pressKeys("7 q?");
    const std::vector<KeyText> expected{
        KeyText("\x00\x48", 2),  // Up: code 0, then 72
        KeyText("\x00\x50", 2),  // Down: 80
        KeyText("\x00\x4B", 2),  // Left: 75
        KeyText("\x00\x4D", 2),  // Right: 77
        KeyText("\x80", 1),       // one character of code 128
        "7", " ", "q", "?",
    };
    for (const KeyText& key : expected) {
        const KeyText read = f.keyboard.readKey();
        ASSERT_EQ(read.size(), key.size());
        EXPECT_EQ(read, key);
    }
}

TEST(ReadKey, PresentsAChangedScreenFirst) {
    KeyboardFixture f;
    f.host.pressKeys("ab");
    f.screen.setDisplayMode(DisplayMode::GraphicsMode);
    const int before = f.host.presentCount();
    EXPECT_EQ(f.keyboard.readKey(), "a");
    EXPECT_EQ(f.host.presentCount(), before + 1);
    f.screen.writeText("x");
    EXPECT_EQ(f.keyboard.readKey(), "b");
    EXPECT_EQ(f.host.presentCount(), before + 2);
}

TEST(KeyboardFlags, ReadAndWriteTheLockByte) {
    KeyboardFixture f;
    f.host.setInitialKeyboardFlags(numLockBit | capsLockBit | 3);
    EXPECT_EQ(f.keyboard.readKeyboardFlags(), numLockBit | capsLockBit | 3);
    f.keyboard.writeKeyboardFlags(capsLockBit | 3);
    EXPECT_EQ(f.host.keyboardFlags(), capsLockBit | 3);
    EXPECT_EQ(f.keyboard.readKeyboardFlags(), capsLockBit | 3);
    EXPECT_EQ(f.host.flagWrites(), 1);
}

// ---------------------------------------------------------------- clock

TEST(ReadClock, GivesSecondsSinceMidnightInSinglePrecision) {
    struct Case {
        TimeOfDay time;
        float seconds;
    };
    const Case cases[] = {
        {{12, 0, 0, 0}, 43200.0f}, {{23, 59, 59, 99}, 86399.99f}, {{0, 0, 0, 1}, 0.01f},
        {{0, 0, 0, 0}, 0.0f},      {{1, 2, 3, 4}, 3723.04f},      {{13, 37, 42, 42}, 49062.42f},
    };
    for (const Case& c : cases) {
        KeyboardFixture f;
        f.host.setTimeOfDay(c.time);
        EXPECT_EQ(f.keyboard.readClock(), c.seconds)
            << c.time.hours << ":" << c.time.minutes << ":" << c.time.seconds << "." << c.time.hundredths;
        EXPECT_EQ(secondsSinceMidnight(c.time), c.seconds);
    }
}

// Every hundredth of the day: the reading is the single-precision value nearest to the exact
// quotient. f × 100 is exact in double precision (24 + 7 significant bits), so the distances
// below are exact; a tie cannot occur, as n / 100 is either a float or not dyadic.
TEST(ReadClock, EveryHundredthOfTheDayIsTheNearestSinglePrecisionValue) {
    int wrong = 0;
    for (long n = 0; n < 8640000 && wrong < 5; ++n) {
        const TimeOfDay time{static_cast<int>(n / 360000), static_cast<int>(n / 6000 % 60),
                             static_cast<int>(n / 100 % 60), static_cast<int>(n % 100)};
        const float reading = secondsSinceMidnight(time);
        const auto distance = [n](float f) { return std::fabs(static_cast<double>(f) * 100.0 - static_cast<double>(n)); };
        const double d = distance(reading);
        if (!(d < distance(std::nextafter(reading, -INFINITY)) && d < distance(std::nextafter(reading, INFINITY)))) {
            ++wrong;
            ADD_FAILURE() << n << " hundredths read as " << reading;
        }
    }
}

}  // namespace
}  // namespace crossnumber
