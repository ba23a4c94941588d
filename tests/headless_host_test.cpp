// The headless host: its virtual clock, key script with pauses and lock changes, time-of-day
// readings, and the stop once the script is used up.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "machine/KeyboardServices.h"
#include "machine/ScreenServices.h"
#include "hosts/headless/HeadlessHost.h"

namespace crossnumber {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// How the program waits while it looks for the key after a pause.
enum class Wait { Polls, BusyCounts };

// Waits in steps until the key arrives; returns the virtual time of the read that returned it.
// Empty reads are checked to come before the pause has run out.
microseconds timeOfArrival(HeadlessHost& host, Wait wait, microseconds pauseEnd, const KeyText& key) {
    // The limit on steps turns a key that never comes into a failure instead of an endless loop.
    for (int step = 0; step < 1000; ++step) {
        KeyText read;
        if (wait == Wait::Polls) {
            read = host.nextInput(KeyWait::untilInput).key;
        } else {
            // Five counts of 60 µs. The read after it does not wait, so here only the busy count
            // moves the clock.
            host.busyWait(5);  // 300 µs
            read = host.nextInput(KeyWait::none).key;
        }
        if (!read.empty()) {
            EXPECT_EQ(read, key);
            return host.now();
        }
        // An empty read at or after the end of the pause means that the key is late.
        EXPECT_LT(host.now(), pauseEnd) << "the key is due but was not delivered";
    }
    // A fatal assertion needs a function without a result, so the failure is only recorded and the
    // current time returned.
    ADD_FAILURE() << "the key never arrived";
    return host.now();
}

// The key must come in the first step that reaches 1000 µs. Busy counting reads at 300, 600, 900
// and 1200 µs, so it arrives at 1200, below the limit of 1300.
TEST(HeadlessPause, KeyAfterAPauseArrivesWhenTheClockPassesIt) {
    for (const Wait wait : {Wait::Polls, Wait::BusyCounts}) {
        SCOPED_TRACE(wait == Wait::Polls ? "polling" : "busy counting");
        HeadlessHost host;
        host.pressKey("a");
        host.pause(microseconds(1000));
        host.pressKey("b");
        // This read takes no virtual time, so the pause behind "a" begins at zero and ends at 1000
        // µs.
        EXPECT_EQ(host.nextInput(KeyWait::none).key, "a");
        const microseconds step = wait == Wait::Polls ? microseconds(100) : microseconds(300);
        const microseconds arrival = timeOfArrival(host, wait, microseconds(1000), "b");
        EXPECT_GE(arrival, microseconds(1000)) << "a key after a pause is not visible before the pause ends";
        EXPECT_LT(arrival, microseconds(1000) + step) << "the key arrives at the first read after the pause ends";
    }
}

// No key comes before the pause here, so no read can start it. It has to count from the start of
// the run for both ways of waiting.
TEST(HeadlessPause, PauseAtTheScriptStartRunsFromTimeZeroWhicheverWaitComesFirst) {
    for (const Wait wait : {Wait::Polls, Wait::BusyCounts}) {
        SCOPED_TRACE(wait == Wait::Polls ? "polling" : "busy counting");
        HeadlessHost host;
        host.pause(microseconds(1000));
        host.pressKey("k");
        const microseconds step = wait == Wait::Polls ? microseconds(100) : microseconds(300);
        const microseconds arrival = timeOfArrival(host, wait, microseconds(1000), "k");
        EXPECT_GE(arrival, microseconds(1000));
        EXPECT_LT(arrival, microseconds(1000) + step);
    }
}

// The pause ends in the middle of the count, yet the clock shows the full 20 * 60 = 1200 µs, and
// the read that delivers the key adds nothing.
TEST(HeadlessPause, OneLongBusyWaitLetsAShortPauseRunOut) {
    HeadlessHost host;
    host.pause(microseconds(1000));
    host.pressKey("k");
    host.busyWait(20);  // 1200 µs
    EXPECT_EQ(host.nextInput(KeyWait::none).key, "k");
    EXPECT_EQ(host.now(), microseconds(1200));
}

TEST(HeadlessClock, BusyCountsAdvanceSixtyMicrosecondsEach) {
    HeadlessHost host;
    host.busyWait(1);
    EXPECT_EQ(host.now(), microseconds(60));
    host.busyWait(1600);
    EXPECT_EQ(host.now(), microseconds(60 + 96000));

    // The title prompt's delays through the display.
    HeadlessHost other;
    // A new host starts again at time zero. The delays now pass through the screen and must cost
    // the same 60 µs a count: 1600 counts are 96 ms, 6000 are 360 ms and zero counts add nothing.
    ScreenServices screen{other};
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    screen.busyDelay(1600);
    EXPECT_EQ(other.now(), milliseconds(96));
    EXPECT_EQ(other.presentCount(), 1) << "the screen is shown before the count";
    screen.busyDelay(6000);
    EXPECT_EQ(other.now(), milliseconds(96 + 360));
    screen.busyDelay(0);
    EXPECT_EQ(other.now(), milliseconds(96 + 360));
}

// A reading is hours, minutes, seconds and hundredths, so {0, 0, 0, 1} gives 0.01 s and {1, 0, 0,
// 0} gives 3600 s. Repeats of the last reading count as clock reads too, hence five.
TEST(HeadlessClock, TimeOfDaySequenceRepeatsItsLastReading) {
    HeadlessHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
    host.setTimeOfDaySequence({{0, 0, 0, 1}, {0, 0, 0, 2}, {1, 0, 0, 0}});
    const std::vector<float> expected{0.01f, 0.02f, 3600.0f, 3600.0f, 3600.0f};
    for (const float seconds : expected) EXPECT_EQ(keyboard.readClock(), seconds);
    EXPECT_EQ(host.clockReads(), 5);
}

TEST(HeadlessClock, FixedTimeSetAfterASequenceIsTheOneRead) {
    HeadlessHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
    host.setTimeOfDaySequence({{0, 0, 0, 1}, {0, 0, 0, 2}, {1, 0, 0, 0}});
    // Uses up the sequence first, so that the fixed time has to displace a last reading that would
    // otherwise repeat.
    for (int i = 0; i < 3; ++i) keyboard.readClock();
    host.setTimeOfDay({23, 59, 59, 99});
    // 23 * 3600 + 59 * 60 + 59 + 0.99 = 86399.99. The expected value is a float as well, so both
    // sides are rounded alike and can be compared exactly.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(keyboard.readClock(), 86399.99f);
}

// Readings count from one: two are answered and the third throws.
TEST(HeadlessClock, StopsAtTheChosenClockReading) {
    HeadlessHost host;
    host.stopAtClockRead(3);
    host.timeOfDay();
    host.timeOfDay();
    EXPECT_THROW(host.timeOfDay(), HeadlessStop);
}

// A lock change is an entry of the script like a key. It waits behind the pause, so reading "a"
// must not bring it forward.
TEST(HeadlessScript, LockChangesTakeEffectAtTheirPlaceInTheScript) {
    HeadlessHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
    host.setInitialKeyboardFlags(numLockBit | capsLockBit);
    host.pressKey("a");
    host.pause(milliseconds(1));
    host.changeKeyboardFlags(capsLockBit);
    host.pressKey("b");
    EXPECT_EQ(keyboard.readKeyboardFlags(), numLockBit | capsLockBit);
    EXPECT_EQ(keyboard.readKey(), "a");
    EXPECT_EQ(keyboard.readKeyboardFlags(), numLockBit | capsLockBit) << "the change lies after the pause";
    KeyText key;
    while (key.empty()) key = keyboard.readKey();
    // The change stands before "b" in the script, so it must be in force once "b" has been read.
    EXPECT_EQ(key, "b");
    EXPECT_EQ(keyboard.readKeyboardFlags(), capsLockBit);
    EXPECT_EQ(host.flagWrites(), 0) << "a lock key pressed is not a write by the program";
}

// With no idle polls the first empty read after the last key throws. With three, three reads come
// back empty and the fourth throws.
TEST(HeadlessScript, StopsOnceTheScriptIsUsedUpAfterTheIdlePolls) {
    for (const int idlePolls : {0, 1, 3}) {
        SCOPED_TRACE("idle polls " + std::to_string(idlePolls));
        HeadlessHost host;
        host.setIdlePollsBeforeStop(idlePolls);
        host.pressKeys("xy");
        EXPECT_EQ(host.nextInput(KeyWait::untilInput).key, "x");
        EXPECT_FALSE(host.scriptUsedUp());
        EXPECT_EQ(host.nextInput(KeyWait::untilInput).key, "y");
        // The script counts as used up as soon as its last key is delivered, before the host
        // stops.
        EXPECT_TRUE(host.scriptUsedUp());
        for (int i = 0; i < idlePolls; ++i) EXPECT_EQ(host.nextInput(KeyWait::untilInput).key, "");
        EXPECT_THROW(host.nextInput(KeyWait::untilInput), HeadlessStop);
    }
}

TEST(HeadlessScript, PendingPauseIsNotTheEndOfTheScript) {
    HeadlessHost host;  // no idle polls: any empty read after the script would stop
    host.pause(milliseconds(5));
    host.pressKey("z");
    KeyText key;
    // At 100 µs a poll the 5 ms pause takes about 50 empty reads, well within the limit of 100.
    // None of them may count as an idle poll, or the host would stop before "z".
    for (int i = 0; i < 100 && key.empty(); ++i) key = host.nextInput(KeyWait::untilInput).key;
    EXPECT_EQ(key, "z");
    EXPECT_THROW(host.nextInput(KeyWait::untilInput), HeadlessStop);
}

TEST(HeadlessScript, RefillScriptsMoreWhereTheProgramWouldStop) {
    HeadlessHost host;
    host.pressKey("a");
    int refills = 0;
    // The host calls this when it would otherwise stop. The first call adds a pause and a key,
    // later calls add nothing. The lambda holds references, so the counter must live as long as
    // the host may call it.
    host.setScriptRefill([&] {
        ++refills;
        if (refills == 1) {
            host.pause(milliseconds(2));
            host.pressKey("b");
        }
    });
    EXPECT_EQ(host.nextInput(KeyWait::untilInput).key, "a");
    EXPECT_EQ(refills, 0) << "no refill while the script lasts";
    host.busyWait(100);  // 6 ms: a pause counted from the start of the run would be over
    const microseconds refillTime = host.now();
    KeyText key;
    // The refill happens inside the first of these reads, at 6 ms, so "b" may not come before 8
    // ms.
    for (int i = 0; i < 100 && key.empty(); ++i) key = host.nextInput(KeyWait::untilInput).key;
    EXPECT_EQ(key, "b");
    EXPECT_EQ(refills, 1);
    EXPECT_GE(host.now(), refillTime + milliseconds(2)) << "the refill's pause runs from the refill";
    EXPECT_THROW(host.nextInput(KeyWait::untilInput), HeadlessStop) << "a refill that scripts nothing stops";
    // The last read asked for a refill once more, got nothing and stopped, without asking again.
    EXPECT_EQ(refills, 2);
}

}  // namespace
}  // namespace crossnumber
