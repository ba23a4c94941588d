// A run of games on a journal, on the host core over a platform that keeps every frame shown:
// a restore's first frame is the restored screen, and Ctrl+Z restarts the game natively.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/core/GameRun.h"
#include "hosts/core/HostCore.h"
#include "hosts/core/Journal.h"
#include "hosts/core/Platform.h"
#include "machine/KeyCodes.h"

namespace crossnumber {
namespace {

using namespace std::chrono_literals;

// Thrown where the core would wait for input that can never come: the test's end.
struct NothingMore {};

// A platform with a virtual clock and events scheduled on it; it keeps the frames it shows.
class FramePlatform final : public Platform {
public:
    void at(PlatformTime due, std::function<void(HostCore&)> event) { events_.emplace_back(due, std::move(event)); }

    [[nodiscard]] PlatformTime now() const override { return now_; }
    void takeEvents() override { deliver(); }
    void waitForEvents(std::optional<PlatformTime> timeout) override {
        std::optional<PlatformTime> until;
        if (timeout) until = now_ + *timeout;
        if (!events_.empty() && (!until || events_.front().first < *until)) until = events_.front().first;
        if (!until) throw NothingMore{};
        now_ = std::max(now_, *until);
        deliver();
    }
    bool showFrame(const NativeFrame& frame) override {
        frames.push_back({now_, frame.pixels});
        return true;
    }
    [[nodiscard]] bool pictureHidden() const override { return false; }
    TimeOfDay localTime() override { return {12, 0, 0, 0}; }
    [[nodiscard]] bool inputMayArrive() const override { return !events_.empty(); }

    // The frame last shown before a time.
    [[nodiscard]] const std::vector<std::uint32_t>& shownBefore(PlatformTime time) const {
        const Frame* last = &frames.front();
        for (const Frame& frame : frames) {
            if (frame.time < time) last = &frame;
        }
        return last->pixels;
    }

    struct Frame {
        PlatformTime time;
        std::vector<std::uint32_t> pixels;
    };
    HostCore core{*this};
    std::vector<Frame> frames;

private:
    void deliver() {
        while (!events_.empty() && events_.front().first <= now_) {
            auto event = std::move(events_.front().second);
            events_.pop_front();
            event(core);
        }
    }

    PlatformTime now_{0};
    std::deque<std::pair<PlatformTime, std::function<void(HostCore&)>>> events_;
};

void runUntilNothingMore(FramePlatform& platform, Journal& journal, SessionEvents events = {}) {
    EXPECT_THROW((void)runGame(platform.core, &journal, std::move(events)), NothingMore);
}

KeyDownEvent ctrlZ() { return {{keyPlace::z, -1, false, true, false, false}, U'z', std::nullopt, false}; }

// The board's light grey field, where the title screen has none.
constexpr std::uint32_t lightGrey = 0xAAAAAA;

TEST(GameRunJournal, ARestoredGameShowsTheRestoredScreenFirst) {
    FramePlatform played;
    played.at(0s, [](HostCore& core) { core.pressKey(" "); });
    played.at(1s, [](HostCore& core) { core.pressKey("5"); });
    played.at(2s, [](HostCore& core) { core.pressKey(extendedKey(scan::right)); });
    Journal journal;
    runUntilNothingMore(played, journal);
    const JournalRecord record = journal.record();

    FramePlatform restored;
    Journal replayed(record);
    runUntilNothingMore(restored, replayed);
    ASSERT_FALSE(restored.frames.empty());
    EXPECT_EQ(restored.frames.front().pixels, played.frames.back().pixels);
    EXPECT_EQ(restored.frames.front().pixels[300 * 640 + 600], lightGrey);
}

TEST(GameRunJournal, CtrlZRestartsTheGameOnTheScreenBeforeTheInput) {
    FramePlatform platform;
    platform.at(0s, [](HostCore& core) { core.pressKey(" "); });
    platform.at(1s, [](HostCore& core) { core.pressKey("5"); });
    platform.at(2s, [](HostCore& core) { core.pressKey("p"); });
    platform.at(3s, [](HostCore& core) { (void)core.keyDown(ctrlZ()); });
    platform.at(4s, [](HostCore& core) { (void)core.keyDown(ctrlZ()); });
    Journal journal;
    std::vector<std::string> dealt;
    SessionEvents events;
    events.puzzleDealt = [&dealt](const std::string& id, int /*daily*/) { dealt.push_back(id); };
    runUntilNothingMore(platform, journal, std::move(events));
    // After both undos: the board as it was before the 5.
    EXPECT_EQ(platform.frames.back().pixels, platform.shownBefore(1s));
    EXPECT_NE(platform.shownBefore(4s), platform.shownBefore(1s)) << "the first undo took back more than the P";
    EXPECT_EQ(platform.shownBefore(4s), platform.shownBefore(2s)) << "the first undo did not bring back the 5";
    // The first puzzle, the one P dealt, then the first again with each replay.
    ASSERT_EQ(dealt.size(), 4U);
    EXPECT_EQ(dealt[0], "0043TR0K");
    EXPECT_NE(dealt[1], dealt[0]);
    EXPECT_EQ(dealt[2], dealt[0]);
    EXPECT_EQ(dealt[3], dealt[0]);
}

}  // namespace
}  // namespace crossnumber
