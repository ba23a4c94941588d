#pragma once

#include <chrono>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "machine/DisplayMemory.h"

namespace crossnumber {

// A key as the program reads it: empty, one character, or code 0 followed by a scan code.
using KeyText = std::string;

// A point of the 640 x 480 picture, in its pixels from the top-left corner. A press beside the
// picture (on a letterbox) lies outside 0-639, 0-479.
struct PicturePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};

// One entry of the key buffer: a key as the program reads it, or a press of the pointer (a mouse
// button, a touch, a pen) on the picture. Keys and presses wait in one buffer, in the order they came.
struct PlayerInput {
    KeyText key;                        // empty for a press, and when nothing was waiting
    std::optional<PicturePoint> press;

    [[nodiscard]] bool empty() const { return key.empty() && !press; }
    friend bool operator==(const PlayerInput&, const PlayerInput&) = default;
};

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

// Thrown to end the program's flow: at its end, when the window is closed, or after a
// failure report. main() turns it into the process's exit status.
struct ProgramEnd {
    int status = 0;
};

// Runs flow until it returns or a ProgramEnd unwinds it (the window closed, say); the caller
// goes on either way. Built without exceptions (the page), nothing unwinds the flow.
template <typename Flow>
void runUntilProgramEnd(Flow&& flow) {
#if __cpp_exceptions
    try {
        flow();
    } catch (const ProgramEnd&) {
        // the flow's end: the caller goes on
    }
#else
    flow();
#endif
}

// The bits of the emulated keyboard lock byte that the lock keys toggle. The program reads
// and writes NumLock and CapsLock; ScrollLock only follows the keyboard.
inline constexpr std::uint8_t scrollLockBit = 16;
inline constexpr std::uint8_t numLockBit = 32;
inline constexpr std::uint8_t capsLockBit = 64;
inline constexpr std::uint8_t lockBits = scrollLockBit | numLockBit | capsLockBit;

// How a key read may wait when no key is waiting.
enum class KeyWait {
    none,        // returns at once
    untilInput,  // blocks until the next input or window event arrives, with no timeout
};

// The narrow platform interface. A host shows the display memory and supplies keys, the
// keyboard's lock byte and the time; it never draws on its own. The program calls it only
// from its waiting places (key reads, busy counts, the end), which is where a host may
// present, handle window events and block briefly.
class Host {
public:
    Host() = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    virtual ~Host() = default;

    // The time one busy count lasts, on whatever clock the host keeps.
    static constexpr std::chrono::microseconds busyCountDuration{60};
    // A host keeps at most this many unread keys and presses and drops the ones that arrive beyond them.
    static constexpr std::size_t keyBufferSize = 64;

    // Shows the display memory if it changed since it was last shown (or the window needs it).
    virtual void present(const DisplayMemory& display) = 0;
    // The next buffered key or press, or an empty input when none is waiting. With
    // KeyWait::untilInput an empty buffer first presents any pending frame, then blocks until an
    // event arrives (a key, a press, a window event), which may still give no input.
    virtual PlayerInput nextInput(KeyWait wait) = 0;
    // Lets the time of `count` busy counts pass, staying responsive.
    virtual void busyWait(std::int64_t count) = 0;
    // The emulated keyboard lock byte. Its lock bits (lockBits) follow the lock keys; a host
    // keeps its other bits as they were last set.
    [[nodiscard]] virtual std::uint8_t keyboardFlags() const = 0;
    virtual void setKeyboardFlags(std::uint8_t flags) = 0;
    virtual TimeOfDay timeOfDay() = 0;
    // The program's flow has ended; keeps the last screen showing as long as the host does so.
    virtual void holdFinalScreen(const DisplayMemory& display) = 0;
    // Ends the program's flow with this exit status, after the final screen's hold or a failure
    // report: tells the host (programEnding), then unwinds the flow with ProgramEnd, which main()
    // turns into the exit status. Built without exceptions, the host never returns from
    // programEnding.
    [[noreturn]] void endProgram(int status) {
        programEnding(status);
#if __cpp_exceptions
        throw ProgramEnd{status};
#else
        std::abort();
#endif
    }
    // The program's flow ends with this status. A host built without exceptions (the page) stops
    // the flow here for good instead of returning. Pure, so that where one host is built in, the
    // compiler can call it directly (the page's waits are found along direct calls).
    virtual void programEnding(int status) = 0;
    // A platform call failed and was skipped silently.
    virtual void noteSkippedFailure() {}
};

}  // namespace crossnumber
