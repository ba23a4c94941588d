#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "hosts/core/HostCommand.h"
#include "hosts/core/HostCore.h"
#include "hosts/core/Platform.h"

namespace crossnumber {

// Thrown where the core would wait for input that can never come: the test's end.
struct NothingMore {};

// A platform with a virtual clock and events scheduled on it, handed to the core as they fall
// due. It counts its waits, the frames shown and the host commands carried out, and keeps the
// frames themselves when asked (a frame is a whole picture: only the tests that look at them).
// Presents can be made to fail.
class ScriptedPlatform final : public Platform {
public:
    struct Frame {
        PlatformTime time;
        std::vector<std::uint32_t> pixels;
    };

    explicit ScriptedPlatform(bool keepFrames = false) : keepFrames_(keepFrames) {}

    // An event due at `due`, after the events already due then.
    void at(PlatformTime due, std::function<void(HostCore&)> event) {
        auto place = events_.begin();
        while (place != events_.end() && place->first <= due) ++place;
        events_.insert(place, {due, std::move(event)});
    }

    [[nodiscard]] PlatformTime now() const override { return now_; }
    void takeEvents() override { deliver(); }
    void waitForEvents(std::optional<PlatformTime> timeout) override {
        if (timeout) {
            ++timedWaits;
        } else {
            ++untimedWaits;
        }
        std::optional<PlatformTime> until;
        if (timeout) until = now_ + *timeout;
        if (!events_.empty() && (!until || events_.front().first < *until)) until = events_.front().first;
        if (!until) throw NothingMore{};
        now_ = std::max(now_, *until);
        deliver();
    }
    bool showFrame(const NativeFrame& frame) override {
        if (failingPresents > 0) {
            --failingPresents;
            failedAt.push_back(now_);
            return false;
        }
        ++shown;
        if (keepFrames_) frames.push_back({now_, frame.pixels});
        return true;
    }
    [[nodiscard]] bool pictureHidden() const override { return false; }
    TimeOfDay localTime() override { return {12, 0, 0, 0}; }
    [[nodiscard]] bool inputMayArrive() const override { return !events_.empty(); }
    void carryOut(HostCommand command) override { carriedOut.push_back(command); }

    // The frame last shown before a time (the first when none was); frames must be kept.
    [[nodiscard]] const std::vector<std::uint32_t>& shownBefore(PlatformTime time) const {
        const Frame* last = &frames.front();
        for (const Frame& frame : frames) {
            if (frame.time < time) last = &frame;
        }
        return last->pixels;
    }

    HostCore core{*this};
    int timedWaits = 0;
    int untimedWaits = 0;
    int shown = 0;
    // The next presents that fail (the window cannot show the picture), and when each did.
    int failingPresents = 0;
    std::vector<PlatformTime> failedAt;
    std::vector<Frame> frames;
    std::vector<HostCommand> carriedOut;

private:
    void deliver() {
        while (!events_.empty() && events_.front().first <= now_) {
            auto event = std::move(events_.front().second);
            events_.pop_front();
            event(core);
        }
    }

    bool keepFrames_;
    PlatformTime now_{0};
    std::deque<std::pair<PlatformTime, std::function<void(HostCore&)>>> events_;
};

}  // namespace crossnumber
