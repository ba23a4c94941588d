// The host core that every host runs on: the lock rule, and its keys, presses, waits and final
// screen on a platform of the test's own.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/BoardCursor.h"
#include "hosts/core/HostCommand.h"
#include "hosts/core/HostCore.h"
#include "hosts/core/LockFollower.h"
#include "hosts/core/PressMapping.h"
#include "machine/Host.h"
#include "machine/KeyTable.h"
#include "support/HeadlessRun.h"
#include "support/ScriptedPlatform.h"

namespace crossnumber {
namespace {

using namespace std::chrono_literals;

KeyStroke stroke(int place, bool shift = false, bool ctrl = false, bool alt = false, bool repeat = false) {
    return {place, -1, shift, ctrl, alt, repeat};
}
KeyDownEvent keyEvent(KeyStroke stroke, char32_t character = 0) { return {stroke, character, std::nullopt, false}; }

constexpr int placeOfA = keyPlace::a;
constexpr int placeOfShift = 225;

// The closing screen ends with a key or press made while it shows, and only with such: keys
// typed ahead of it are dropped, and a modifier alone, a stale repeat, a key let go or a host
// command are no presses.
TEST(HostCoreClosingScreen, EndsOnlyWithAKeyOrPressMadeWhileItShows) {
    struct Case {
        const char* name;
        std::function<void(ScriptedPlatform&)> before;  // events before the hold
        std::function<void(HostCore&)> during;          // one second into the hold
        bool ends;
    };
    const std::vector<Case> cases{
        {"a key typed ahead", [](ScriptedPlatform& p) { p.core.keyDown(keyEvent(stroke(placeOfA), U'a')); },
         [](HostCore&) {}, false},
        {"a key pressed", {}, [](HostCore& c) { (void)c.keyDown(keyEvent(stroke(placeOfA), U'a')); }, true},
        {"a key whose character follows", {}, [](HostCore& c) { (void)c.keyDown(keyEvent(stroke(placeOfA))); }, true},
        {"a press of the pointer", {}, [](HostCore& c) { c.pointerPressed(10, 10); }, true},
        {"an on-screen key", {}, [](HostCore& c) { c.pressKey(" "); }, true},
        {"a function key the game ignores", {}, [](HostCore& c) { (void)c.keyDown(keyEvent(stroke(keyPlace::f1 + 4))); },
         true},
        {"Shift alone", {}, [](HostCore& c) { (void)c.keyDown(keyEvent(stroke(placeOfShift))); }, false},
        {"the repeat of a key let go while the window was away",
         [](ScriptedPlatform& p) {
             (void)p.core.keyDown(keyEvent(stroke(placeOfA), U'a'));
             p.core.focusLost(0);
         },
         [](HostCore& c) { (void)c.keyDown(keyEvent(stroke(placeOfA, false, false, false, true), U'a')); }, false},
        {"the repeat of a key held since before", [](ScriptedPlatform& p) { (void)p.core.keyDown(keyEvent(stroke(placeOfA), U'a')); },
         [](HostCore& c) { (void)c.keyDown(keyEvent(stroke(placeOfA, false, false, false, true), U'a')); }, false},
        {"a key let go", [](ScriptedPlatform& p) { (void)p.core.keyDown(keyEvent(stroke(placeOfA), U'a')); },
         [](HostCore& c) { c.keyUp(placeOfA); }, false},
        {"F11", {}, [](HostCore& c) { (void)c.keyDown(keyEvent(stroke(keyPlace::f11))); }, false},
        {"Ctrl+Z", {}, [](HostCore& c) { (void)c.keyDown(keyEvent(stroke(keyPlace::z, false, true))); }, false},
    };
    for (const Case& c : cases) {
        ScriptedPlatform platform;
        if (c.before) c.before(platform);
        platform.at(1s, c.during);
        // The player's last resort: a key ten seconds in.
        platform.at(10s, [](HostCore& core) { (void)core.keyDown(keyEvent(stroke(keyPlace::a + 1), U'b')); });
        DisplayMemory closing;
        closing.mode = DisplayMode::TextMode;
        closing.cursorVisible = true;
        platform.core.holdFinalScreen(closing);
        EXPECT_EQ(platform.now(), c.ends ? PlatformTime(1s) : PlatformTime(10s)) << c.name;
    }
}

// The same rule in a whole game on the headless host, whose keys go through the same core.
TEST(HostCoreClosingScreen, InAWholeGameKeysTypedAheadOfItAreDroppedAndTheNextKeyEndsIt) {
    struct Case {
        const char* name;
        std::function<void(HeadlessHost&)> typedAhead;  // with the Q
        std::function<void(HeadlessHost&)> tenSecondsIn;
        std::chrono::seconds ends;
    };
    const std::vector<Case> cases{
        {"nothing more until the last key", [](HeadlessHost&) {}, [](HeadlessHost&) {}, 20s},
        {"keys typed ahead", [](HeadlessHost& h) { h.pressKeys("5 P"); }, [](HeadlessHost&) {}, 20s},
        {"a key while it shows", [](HeadlessHost&) {}, [](HeadlessHost& h) { h.pressKeys("x"); }, 10s},
        {"a press while it shows", [](HeadlessHost&) {}, [](HeadlessHost& h) { h.pressAt({5, 5}); }, 10s},
    };
    for (const Case& c : cases) {
        testing::HeadlessRun run;
        run.host.setTimeOfDay(testing::noon);
        run.host.pressKeys("Q");
        c.typedAhead(run.host);
        run.host.pause(10s);
        c.tenSecondsIn(run.host);
        run.host.pause(10s);
        run.host.pressKeys("y");
        EXPECT_EQ(run.run(), 0) << c.name;
        EXPECT_TRUE(run.host.finalScreenHeld()) << c.name;
        EXPECT_EQ(run.host.now(), PlatformTime(c.ends)) << c.name;
    }
}

TEST(HostCoreClosingScreen, BlinksTheCursorAndSaysWhatItWaitsFor) {
    ScriptedPlatform platform;
    platform.at(2s, [](HostCore& core) { core.pressKey("x"); });
    DisplayMemory closing;
    closing.mode = DisplayMode::TextMode;
    closing.cursorVisible = true;
    EXPECT_EQ(platform.core.awaiting(), Awaiting::nothing);
    platform.at(1s, [](HostCore& core) { EXPECT_EQ(core.awaiting(), Awaiting::anyKeyEndsGame); });
    platform.core.holdFinalScreen(closing);
    // On and off about twice a second for two seconds, then once more without the cursor.
    EXPECT_GE(platform.shown, 7);
    EXPECT_LE(platform.shown, 10);
}

// A program that only polls costs no wake-ups: once the changed screen is shown, the wait for
// input has no timer at all.
TEST(HostCoreWaiting, APollingProgramWaitsWithoutATimer) {
    ScriptedPlatform platform;
    platform.at(5s, [](HostCore& core) { core.pressKey("k"); });
    DisplayMemory memory;
    platform.core.present(memory);
    const PlayerInput input = platform.core.nextInput(KeyWait::untilInput);
    EXPECT_EQ(input.key, "k");
    EXPECT_EQ(platform.now(), PlatformTime(5s));
    EXPECT_EQ(platform.shown, 1);
    EXPECT_EQ(platform.timedWaits, 0);
    EXPECT_EQ(platform.untimedWaits, 1);
}

TEST(HostCoreWaiting, PresentsOnlyWhatChangedAndAtMostSixtyTimesASecond) {
    ScriptedPlatform platform;
    DisplayMemory memory;
    // A screen changing every millisecond for a second.
    for (int i = 0; i < 1000; ++i) {
        ++memory.revision;
        platform.core.present(memory);
        platform.core.busyWait(17);  // about a millisecond
    }
    // About 60 a second: never two within 16 ms (a present due in under half a millisecond is
    // not worth a wake-up of its own, so they may come that much early).
    const auto elapsed = platform.now();
    EXPECT_GE(platform.shown, 55);
    EXPECT_LE(platform.shown, 1 + elapsed / 16ms);
    // Until the last change is on the screen; from then on nothing is shown again.
    platform.core.busyWait(1000);
    const int shown = platform.shown;
    for (int i = 0; i < 100; ++i) {
        platform.core.present(memory);
        platform.core.busyWait(1000);
    }
    EXPECT_EQ(platform.shown, shown);
}

// A present the window could not show is tried again without a window event, sooner at first
// and then less often: a passing failure mends itself and a lasting one hardly wakes the program.
TEST(HostCoreWaiting, TriesAFailedPresentAgainLessAndLessOften) {
    ScriptedPlatform platform;
    platform.failingPresents = 3;
    platform.at(10s, [](HostCore& core) { core.pressKey("k"); });
    DisplayMemory memory;
    platform.core.present(memory);
    (void)platform.core.nextInput(KeyWait::untilInput);
    ASSERT_EQ(platform.failedAt, (std::vector<PlatformTime>{0ms, 50ms, 150ms}));
    EXPECT_EQ(platform.shown, 1);

    // Failing for good: about one try every two seconds once the waits have grown.
    ScriptedPlatform lasting;
    lasting.failingPresents = 1'000;
    lasting.at(60s, [](HostCore& core) { core.pressKey("k"); });
    lasting.core.present(memory);
    (void)lasting.core.nextInput(KeyWait::untilInput);
    EXPECT_EQ(lasting.shown, 0);
    EXPECT_GE(lasting.failedAt.size(), 30U);
    EXPECT_LE(lasting.failedAt.size(), 40U);
    EXPECT_EQ(lasting.failedAt.back() - lasting.failedAt[lasting.failedAt.size() - 2], PlatformTime(2s));
}

// A window event (a resize, an exposure) tries a failed present again at once.
TEST(HostCoreWaiting, AWindowEventTriesAFailedPresentAtOnce) {
    ScriptedPlatform platform(true);
    platform.failingPresents = 5;
    platform.at(1s, [](HostCore& core) { core.windowChanged(true); });
    platform.at(5s, [](HostCore& core) { core.pressKey("k"); });
    DisplayMemory memory;
    platform.core.present(memory);
    (void)platform.core.nextInput(KeyWait::untilInput);
    // Tries at 0, 50, 150, 350 and 750 ms (the next would be at 1550 ms), then at the event.
    ASSERT_EQ(platform.failedAt.size(), 5U);
    ASSERT_EQ(platform.frames.size(), 1U);
    EXPECT_EQ(platform.frames.front().time, PlatformTime(1s));
}

TEST(HostCommands, AreTheHostsKeysAndNeverTheGames) {
    struct Case {
        const char* name;
        KeyStroke stroke;
        bool fullscreen;
        std::optional<HostCommand> command;
    };
    const std::vector<Case> cases{
        {"F11", stroke(keyPlace::f11), false, HostCommand::ToggleFullscreen},
        {"Alt+Enter", stroke(keyPlace::enter, false, false, true), false, HostCommand::ToggleFullscreen},
        {"Enter", stroke(keyPlace::enter), false, std::nullopt},
        {"Escape, windowed", stroke(keyPlace::escape), false, std::nullopt},
        {"Escape, fullscreen", stroke(keyPlace::escape), true, HostCommand::LeaveFullscreen},
        {"Ctrl+Z", stroke(keyPlace::z, false, true), false, HostCommand::Undo},
        {"Ctrl+Y", stroke(keyPlace::a + 24, false, true), false, HostCommand::Redo},
        {"Ctrl+Shift+Z", stroke(keyPlace::z, true, true), false, HostCommand::Redo},
        {"Ctrl+Shift+Y", stroke(keyPlace::a + 24, true, true), false, std::nullopt},
        {"Ctrl+Alt+Z", stroke(keyPlace::z, false, true, true), false, std::nullopt},
        {"Z", stroke(keyPlace::z), false, std::nullopt},
        // The letter the layout puts on the key: Z on a German keyboard's Y place.
        {"Ctrl+Z of the layout", {keyPlace::a + 24, 25, false, true, false, false}, false, HostCommand::Undo},
    };
    for (const Case& c : cases) EXPECT_EQ(hostCommandOf(c.stroke, c.fullscreen), c.command) << c.name;

    ScriptedPlatform platform;
    std::vector<HostCommand> handled;
    platform.core.setCommandHandler([&](HostCommand command) { handled.push_back(command); });
    for (const KeyStroke& s : {stroke(keyPlace::z, false, true), stroke(keyPlace::a + 24, false, true), stroke(keyPlace::f11)}) {
        const KeyDownOutcome outcome = platform.core.keyDown(keyEvent(s));
        EXPECT_TRUE(outcome.command.has_value());
        EXPECT_TRUE(outcome.keys.empty());
    }
    EXPECT_EQ(handled, (std::vector<HostCommand>{HostCommand::Undo, HostCommand::Redo}));
    EXPECT_EQ(platform.carriedOut, std::vector<HostCommand>{HostCommand::ToggleFullscreen});
    EXPECT_EQ(platform.core.inputsWaiting(), 0U) << "the game reads none of them";
    // Held down, fullscreen does not flicker on and off with the key repeat; the repeats are
    // still the host's.
    const KeyDownOutcome repeat = platform.core.keyDown(keyEvent(stroke(keyPlace::f11, false, false, false, true)));
    EXPECT_EQ(repeat.command, HostCommand::ToggleFullscreen);
    EXPECT_EQ(platform.carriedOut.size(), 1U);
}

// Window points and pixels differ on high-DPI displays: a press is mapped through both.
TEST(PressMapping, FindsThePicturesPixelThroughPointsAndPixels) {
    struct Case {
        const char* name;
        DrawnPicture drawn;
        double x, y;
        PicturePoint expected;
    };
    const PictureLayout twice = layoutPicture(1280, 960, PictureScaling::WholeFactors);
    const PictureLayout letterboxed = layoutPicture(1480, 1000, PictureScaling::WholeFactors);  // at (100, 20)
    const std::vector<Case> cases{
        {"1:1", {PictureLayout{}, 640, 480, 640, 480}, 84.5, 104.5, {84, 104}},
        {"two pixels a point", {twice, 1280, 960, 640, 480}, 84.5, 104.5, {84, 104}},
        {"two pixels a point, letterboxed", {letterboxed, 1480, 1000, 740, 500}, 50.5, 10.5, {0, 0}},
        {"two pixels a point, beside the picture", {letterboxed, 1480, 1000, 740, 500}, 49.5, 9.5, {-1, -1}},
        {"one and a half pixels a point", {layoutPicture(960, 720), 960, 720, 640, 480}, 320.0, 240.0, {320, 240}},
        {"a CSS canvas of half the device pixels", {layoutPicture(640, 480), 640, 480, 320, 240}, 100.25,
         50.25, {200, 100}},
    };
    for (const Case& c : cases) EXPECT_EQ(picturePointUnder(c.drawn, c.x, c.y), c.expected) << c.name;
}

// Taps waiting together collapse into the last, so that no burst of them fills the buffer and
// the last tap always counts.
TEST(PressesWaiting, CollapseIntoTheLatestAndKeepKeysBetweenThem) {
    KeyBuffer buffer;
    for (int i = 0; i < 99; ++i) buffer.pushPress({i, i});
    buffer.pushKey("5");
    buffer.pushPress({1, 1});
    buffer.pushPress({2, 2});
    EXPECT_EQ(buffer.pop(), (PlayerInput{{}, PicturePoint{98, 98}}));
    EXPECT_EQ(buffer.pop(), (PlayerInput{"5", {}}));
    EXPECT_EQ(buffer.pop(), (PlayerInput{{}, PicturePoint{2, 2}}));
    EXPECT_TRUE(buffer.empty());
}

TEST(PressesWaiting, ABurstOfTapsLeavesTheCursorOnTheLastCellTapped) {
    testing::HeadlessRun run;
    run.host.setTimeOfDay(testing::noon);
    const GridPosition first = openCells[0];
    const GridPosition last = openCells[11];
    const auto middle = [](GridPosition cell) {
        const PixelBox box = cellBox(cell);
        return PicturePoint{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    };
    for (int i = 0; i < 99; ++i) run.host.pressAt(middle(first));
    run.host.pressAt(middle(last));
    EXPECT_FALSE(run.run().has_value());
    EXPECT_EQ(run.game.cursor().cell(), last);
}

// Every value the game reads goes through the readings seam, and a replay supplies them
// without waiting.
TEST(HostReadingsSeam, SeesEveryReadAndSuppliesAReplay) {
    struct Recorder final : HostReadings {
        std::optional<PlayerInput> replayInput() override {
            if (replay.empty()) return std::nullopt;
            PlayerInput input = replay.front();
            replay.pop_front();
            return input;
        }
        std::optional<TimeOfDay> replayTimeOfDay() override { return replayTime; }
        void inputRead(const PlayerInput& input) override { inputs.push_back(input); }
        void timeOfDayRead(const TimeOfDay& time) override { times.push_back(time.hours); }
        void keyboardFlagsRead(std::uint8_t flags) override { flagReads.push_back(flags); }

        std::deque<PlayerInput> replay;
        std::optional<TimeOfDay> replayTime;
        std::vector<PlayerInput> inputs;
        std::vector<int> times;
        std::vector<int> flagReads;
    };
    ScriptedPlatform platform;
    Recorder readings;
    platform.core.setReadings(&readings);
    platform.at(0s, [](HostCore& core) { core.pressKey("a"); });
    EXPECT_EQ(platform.core.nextInput(KeyWait::none).key, "a");
    EXPECT_TRUE(platform.core.nextInput(KeyWait::none).empty());
    EXPECT_EQ(platform.core.timeOfDay().hours, 12);
    platform.core.setKeyboardFlags(numLockBit);
    EXPECT_EQ(platform.core.keyboardFlags(), numLockBit);
    EXPECT_EQ(readings.inputs, (std::vector<PlayerInput>{{"a", {}}, {}}));
    EXPECT_EQ(readings.times, std::vector<int>{12});
    EXPECT_EQ(readings.flagReads, std::vector<int>{numLockBit});

    // The replay: a blocking read with nothing on the platform returns the replayed key at once.
    readings.replay.push_back({"q", {}});
    readings.replayTime = TimeOfDay{7, 0, 0, 0};
    EXPECT_EQ(platform.core.nextInput(KeyWait::untilInput).key, "q");
    EXPECT_EQ(platform.core.timeOfDay().hours, 7);
    EXPECT_EQ(platform.untimedWaits, 0);
    EXPECT_EQ(readings.times, (std::vector<int>{12, 7}));
}

// The lock rule across focus changes: the desktop's state is taken at the first focus only;
// later only the locks the player changed while away carry over.
TEST(LockFollower, KeepsTheProgramsWritesAndCarriesOverChangesMadeElsewhere) {
    struct Step {
        enum { Gain, Loss, ProgramWrites, LockKey } what;
        std::uint8_t value;     // the desktop's lock bits (Gain, Loss), the byte written, the key's bit
        std::uint8_t expected;  // the emulated byte after the step
    };
    struct FocusCase {
        const char* name;
        std::uint8_t initial;
        std::vector<Step> steps;
    };
    constexpr std::uint8_t num = numLockBit;
    constexpr std::uint8_t caps = capsLockBit;
    for (const FocusCase& c : std::vector<FocusCase>{
             {"the first focus takes the desktop's state, keeping other bits", 3,
              {{Step::Gain, num | caps, 3 | num | caps}}},
             {"a later focus gain with no change elsewhere keeps the program's NumLock off", 0,
              {{Step::Gain, num, num}, {Step::ProgramWrites, 0, 0}, {Step::Loss, num, 0}, {Step::Gain, num, 0}}},
             {"a second focus event without a loss changes nothing", 0,
              {{Step::Gain, num, num}, {Step::ProgramWrites, 0, 0}, {Step::Gain, num, 0}}},
             {"NumLock switched off elsewhere toggles the emulated bit", 0,
              {{Step::Gain, num, num}, {Step::ProgramWrites, 0, 0}, {Step::Loss, num, 0}, {Step::Gain, 0, num}}},
             {"CapsLock switched on elsewhere carries over, NumLock stays", 0,
              {{Step::Gain, num, num}, {Step::ProgramWrites, 0, 0}, {Step::Loss, num, 0}, {Step::Gain, num | caps, caps}}},
             {"switched off and on again elsewhere is no change", 0,
              {{Step::Gain, num, num}, {Step::ProgramWrites, 0, 0}, {Step::Loss, num, 0}, {Step::Gain, num, 0},
               {Step::Loss, 0, 0}, {Step::Gain, num, num}}},
             {"a lock key pressed before the desktop's state is known again counts once", 0,
              {{Step::Gain, num, num}, {Step::ProgramWrites, 0, 0}, {Step::Loss, num, 0}, {Step::LockKey, num, num},
               {Step::Gain, 0, num}}},
         }) {
        SCOPED_TRACE(c.name);
        LockFollower follower;
        std::uint8_t emulated = c.initial;
        for (const Step& step : c.steps) {
            switch (step.what) {
                case Step::Gain: emulated = follower.focusGained(emulated, step.value); break;
                case Step::Loss: follower.focusLost(step.value); break;
                case Step::ProgramWrites: emulated = step.value; break;
                case Step::LockKey:
                    emulated ^= step.value;
                    follower.lockKeyPressed(step.value);
                    break;
            }
            EXPECT_EQ(emulated, step.expected);
        }
    }
}

}  // namespace
}  // namespace crossnumber
