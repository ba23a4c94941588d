// A run of games on a journal, on the host core over a platform that keeps every frame shown (ScriptedPlatform):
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
#include "support/ScriptedPlatform.h"

namespace crossnumber {
namespace {

using namespace std::chrono_literals;

void runUntilNothingMore(ScriptedPlatform& platform, Journal& journal, SessionEvents events = {}) {
    EXPECT_THROW((void)runGame(platform.core, &journal, std::move(events)), NothingMore);
}

KeyDownEvent ctrlZ() { return {{keyPlace::z, -1, false, true, false, false}, U'z', std::nullopt, false}; }

// The board's light grey field, where the title screen has none.
constexpr std::uint32_t lightGrey = 0xAAAAAA;

TEST(GameRunJournal, ARestoredGameShowsTheRestoredScreenFirst) {
    ScriptedPlatform played{true};
    played.at(0s, [](HostCore& core) { core.pressKey(" "); });
    played.at(1s, [](HostCore& core) { core.pressKey("5"); });
    played.at(2s, [](HostCore& core) { core.pressKey(extendedKey(scan::right)); });
    Journal journal;
    runUntilNothingMore(played, journal);
    const JournalRecord record = journal.record();

    ScriptedPlatform restored{true};
    Journal replayed(record);
    runUntilNothingMore(restored, replayed);
    ASSERT_FALSE(restored.frames.empty());
    EXPECT_EQ(restored.frames.front().pixels, played.frames.back().pixels);
    EXPECT_EQ(restored.frames.front().pixels[300 * 640 + 600], lightGrey);
}

TEST(GameRunJournal, CtrlZRestartsTheGameOnTheScreenBeforeTheInput) {
    ScriptedPlatform platform{true};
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
