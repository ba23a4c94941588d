#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "hosts/core/HostCore.h"
#include "hosts/core/Platform.h"
#include "machine/Host.h"

namespace crossnumber {

// Thrown by the headless host when its key script is used up and the program asks for
// more, so that a test can stop the program's endless flow and look at the screen.
struct HeadlessStop {};

// A host without a window, for tests and tools: a virtual clock that every wait advances
// at once, a settable time of day, a scripted sequence of keys, presses, pauses and lock-byte
// changes, and a count of the failures skipped silently. Its keys, presses and final screen go
// through the host core that the window and the page run on.
class HeadlessHost final : public Host {
public:
    using Microseconds = std::chrono::microseconds;

    HeadlessHost() = default;

    // The script, played in order as the virtual clock runs.
    void pressKey(KeyText key);
    // One key per character of an ordinary text.
    void pressKeys(std::string_view keys);
    void pressExtendedKey(int scanCode);
    // A press of the pointer on the picture at this point.
    void pressAt(PicturePoint point);
    // Later events of the script arrive this much virtual time later: a script's events are
    // due at the sum of the pauses before them, counted from the start of the run.
    void pause(Microseconds duration) { scriptTime_ += duration; }
    // Changes the lock byte at this point of the script, as a lock key pressed by the player.
    void changeKeyboardFlags(std::uint8_t flags);
    // Empty key reads allowed once the script is used up, before the program is stopped.
    void setIdlePollsBeforeStop(int polls) { idlePollsBeforeStop_ = polls; }
    // Called where the program would be stopped because the script is used up: the refill may
    // look at the screen and script more, timed from that moment, and the program goes on
    // with it. A refill that scripts no key lets the program stop as before.
    void setScriptRefill(std::function<void()> refill) { scriptRefill_ = std::move(refill); }
    // Stops the program at this clock reading (1 for the first), to see the screen mid-way.
    void stopAtClockRead(int read) { stopAtClockRead_ = read; }
    // Stops the program at the first busy count that starts at or after this virtual time.
    void stopAtTime(Microseconds time) { stopAtTime_ = time; }

    // The lock byte the program starts with (not counted as a write).
    void setInitialKeyboardFlags(std::uint8_t flags) { core_.setKeyboardFlags(flags); }
    // The time of day: fixed, or a sequence of readings of which the last repeats.
    void setTimeOfDay(TimeOfDay time) { setTimeOfDaySequence({time}); }
    void setTimeOfDaySequence(std::vector<TimeOfDay> times);

    // Observations.
    [[nodiscard]] Microseconds now() const { return now_; }
    [[nodiscard]] int skippedFailures() const { return skippedFailures_; }
    [[nodiscard]] int presentCount() const { return presentCount_; }
    [[nodiscard]] int clockReads() const { return clockReads_; }
    [[nodiscard]] int keyReads() const { return keyReads_; }
    // Key reads that were allowed to block until input.
    [[nodiscard]] int blockingKeyReads() const { return blockingKeyReads_; }
    [[nodiscard]] int flagWrites() const { return flagWrites_; }
    [[nodiscard]] bool finalScreenHeld() const { return finalScreenHeld_; }
    [[nodiscard]] bool scriptUsedUp() const { return script_.empty() && core_.inputsWaiting() == 0; }
    // The host core under the headless platform (for its seams and the screen's text).
    [[nodiscard]] HostCore& core() { return core_; }
    // Hands the screen's text to `line` and the announcements to `announce`, as the page shows them.
    void readScreenText(std::function<void(int, const std::string&)> line, std::function<void(const std::string&)> announce);

    // Host.
    void present(const DisplayMemory& display) override;
    // KeyWait::none takes no virtual time; KeyWait::untilInput runs the virtual clock on to the
    // next scripted event, so that a polling program's time is the script's time alone.
    PlayerInput nextInput(KeyWait wait) override;
    void busyWait(std::int64_t count) override;
    [[nodiscard]] std::uint8_t keyboardFlags() const override { return core_.keyboardFlags(); }
    void setKeyboardFlags(std::uint8_t flags) override {
        core_.setKeyboardFlags(flags);
        ++flagWrites_;
    }
    TimeOfDay timeOfDay() override;
    void holdFinalScreen(const DisplayMemory& display) override;
    void programEnding(int /*status*/) override {}
    void noteSkippedFailure() override { ++skippedFailures_; }

private:
    // The platform under the core: the virtual clock, the script as its events, no picture.
    class ScriptPlatform final : public Platform {
    public:
        explicit ScriptPlatform(HeadlessHost& host) : host_(host) {}
        [[nodiscard]] PlatformTime now() const override { return host_.now_; }
        void takeEvents() override { host_.deliverDueEvents(); }
        void waitForEvents(std::optional<PlatformTime> timeout) override;
        bool showFrame(const NativeFrame& /*frame*/) override { return true; }
        [[nodiscard]] bool pictureHidden() const override { return true; }
        TimeOfDay localTime() override { return host_.nextTimeOfDay(); }
        [[nodiscard]] bool inputMayArrive() const override { return !host_.script_.empty(); }
        [[nodiscard]] bool readsScreenText() const override { return static_cast<bool>(host_.textLine_); }
        void showTextLine(int line, const std::string& text) override { host_.textLine_(line, text); }
        void announce(const std::string& words) override {
            if (host_.announce_) host_.announce_(words);
        }

    private:
        HeadlessHost& host_;
    };

    struct FlagsChange {
        std::uint8_t flags;
    };
    struct Event {
        Microseconds due;
        std::variant<PlayerInput, FlagsChange> action;
    };

    void advance(Microseconds duration);
    void deliverDueEvents();
    TimeOfDay nextTimeOfDay();

    std::function<void()> scriptRefill_;
    std::deque<Event> script_;
    Microseconds now_{0};
    Microseconds scriptTime_{0};
    std::vector<TimeOfDay> timesOfDay_{TimeOfDay{12, 0, 0, 0}};
    std::size_t nextTimeOfDay_ = 0;
    int idlePollsBeforeStop_ = 0;
    int idlePolls_ = 0;
    int skippedFailures_ = 0;
    int presentCount_ = 0;
    int clockReads_ = 0;
    int keyReads_ = 0;
    int blockingKeyReads_ = 0;
    int flagWrites_ = 0;
    int stopAtClockRead_ = 0;
    std::optional<Microseconds> stopAtTime_;
    std::uint64_t presentedRevision_ = ~std::uint64_t{0};
    bool finalScreenHeld_ = false;
    std::function<void(int, const std::string&)> textLine_;
    std::function<void(const std::string&)> announce_;

    ScriptPlatform platform_{*this};
    HostCore core_{platform_};
};

}  // namespace crossnumber
