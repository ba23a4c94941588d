#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "hosts/core/HostCommand.h"
#include "machine/Host.h"
#include "pictures/FrameRenderer.h"
#include "pictures/PictureScaler.h"

namespace crossnumber {

// A platform's monotonic time, from any start of its own.
using PlatformTime = std::chrono::microseconds;

// What the program is waiting for the player to do, as a host may say it beside the picture.
enum class Awaiting {
    nothing,
    anyKeyStarts,    // the title screen: any key starts the game
    anyKeyEndsGame,  // the closing screen: any key ends the game
};

// What a platform under the host core does, and all it does: it tells the time, hands its events
// to the core (HostCore's input calls) when asked to take or wait for them, shows the frames the
// core gives it and sleeps. Everything the window, the page and the headless host do alike
// (buffering keys, locks, pacing, waits, the final screen's hold, presses, screen text, host
// commands) is the core's.
class Platform {
public:
    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    virtual ~Platform() = default;

    [[nodiscard]] virtual PlatformTime now() const = 0;
    // Hands the events that have already arrived to the core, without waiting.
    virtual void takeEvents() = 0;
    // Sleeps until an event arrives or the timeout has passed (none: no timer at all, until an
    // event), then hands on what arrived.
    virtual void waitForEvents(std::optional<PlatformTime> timeout) = 0;
    // Shows the frame; false when it could not, and the core tries again after a window event.
    virtual bool showFrame(const NativeFrame& frame) = 0;
    // Unseen (hidden, minimised, or no screen at all): nothing is shown and nothing blinks.
    [[nodiscard]] virtual bool pictureHidden() const = 0;
    // The local time of day.
    virtual TimeOfDay localTime() = 0;

    // How long a program that polls keys without ever waiting goes between looks at the events;
    // zero where looking costs little.
    [[nodiscard]] virtual PlatformTime pollInterval() const { return PlatformTime::zero(); }
    // Whether any input may still arrive; false once a script is used up.
    [[nodiscard]] virtual bool inputMayArrive() const { return true; }
    [[nodiscard]] virtual bool fullscreen() const { return false; }
    // Fullscreen on and off, where the platform does it itself.
    virtual void carryOut(HostCommand /*command*/) {}
    // Whether the platform hands the screen's text to a screen reader (showTextLine, announce).
    [[nodiscard]] virtual bool readsScreenText() const { return false; }
    // A line of the screen's text changed (1-based); an emptied line is a row the screen no longer has.
    virtual void showTextLine(int /*line*/, const std::string& /*text*/) {}
    // Words a screen reader says politely; lines separated by '\n'.
    virtual void announce(const std::string& /*words*/) {}
    // What the program now waits for the player to do.
    virtual void awaitingChanged(Awaiting /*awaiting*/) {}
    // The program's flow has ended with this status. True where the flow cannot be unwound (the
    // page, built without exceptions): the platform has told its page of the end, and the core
    // keeps the flow waiting for good, with no timer.
    [[nodiscard]] virtual bool programEnded(int /*status*/) { return false; }
    // What the screen shown may show enlarged on a small screen (none: the whole picture); told
    // before each present.
    virtual void closeUpOffered(const std::optional<CloseUp>& /*closeUp*/) {}
};

}  // namespace crossnumber
