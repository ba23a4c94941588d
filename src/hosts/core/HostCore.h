#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/core/HostCommand.h"
#include "hosts/core/KeyBuffer.h"
#include "hosts/core/LockFollower.h"
#include "hosts/core/Platform.h"
#include "hosts/core/PressMapping.h"
#include "machine/Host.h"
#include "machine/KeyTable.h"
#include "pictures/FrameRenderer.h"
#include "pictures/PictureScaler.h"

namespace crossnumber {

// A key going down, as a platform hands it to the core.
struct KeyDownEvent {
    KeyStroke stroke;
    // The character the layout gives the key, where the platform tells it with the key (the
    // page); 0 where it follows as text input (the window) or the key gives none.
    char32_t character = 0;
    // The desktop's lock bits, where the platform reports them with each key (the page).
    std::optional<std::uint8_t> desktopLocks;
    // The key may yet be replaced by the text that follows it (AltGr in the window): its press
    // counts, but its key waits in the outcome for the platform to give or drop.
    bool keyMayBeReplaced = false;
};

// What the core made of a key going down.
struct KeyDownOutcome {
    // The keys it gives the program, buffered unless the key was let go meanwhile (a stale repeat).
    std::vector<KeyText> keys;
    // An ordinary key whose character follows as text input (giveKey).
    bool takesTextInput = false;
    // The key of a press that keyMayBeReplaced held back.
    std::optional<KeyText> heldBackKey;
    // The host kept the press for itself.
    std::optional<HostCommand> command;
};

// Every value the game reads from its host goes through this seam, in the order read: each key
// read's result (empty ones included), each time-of-day reading and each lock-byte read. The
// ...Read functions see every value, live or replayed. In a replay the replay... functions
// supply the values instead: the core then neither waits nor asks the platform for them.
class HostReadings {
public:
    HostReadings() = default;
    HostReadings(const HostReadings&) = delete;
    HostReadings& operator=(const HostReadings&) = delete;
    virtual ~HostReadings() = default;

    // While replaying, the core presents nothing and lets no time pass: the first frame shown
    // is the screen the replay reaches.
    [[nodiscard]] virtual bool replaying() const { return false; }
    [[nodiscard]] virtual std::optional<PlayerInput> replayInput() { return std::nullopt; }
    [[nodiscard]] virtual std::optional<TimeOfDay> replayTimeOfDay() { return std::nullopt; }
    [[nodiscard]] virtual std::optional<std::uint8_t> replayKeyboardFlags() { return std::nullopt; }

    virtual void inputRead(const PlayerInput& /*input*/) {}
    virtual void timeOfDayRead(const TimeOfDay& /*time*/) {}
    virtual void keyboardFlagsRead(std::uint8_t /*flags*/) {}
    // The game has ended and its last screen is held.
    virtual void finalScreenHeld() {}
};

// What the core asks of the game that runs on it (set by runGame): the screen's text for a
// screen reader, the words to announce as the screen changes, and whether the title screen shows.
struct GameView {
    std::function<std::vector<std::string>(const DisplayMemory&)> screenText;
    std::function<std::string(const DisplayMemory&)> announcement;
    std::function<bool()> onTitleScreen;
    // The display memory changed (seen at a present, whether or not the platform reads text).
    std::function<void(const DisplayMemory&)> screenChanged;
    // What the screen now shown may show enlarged on a small screen; nothing for the whole picture.
    std::function<std::optional<CloseUp>()> closeUp;
};

// The host the game runs on, over a thin platform: what every host does alike, written once.
// It keeps the key buffer (held keys, repeats, modifiers, the closing screen's rule) and the
// emulated lock byte following the desktop; recognises host commands; presents the display
// memory only when it changed, at most about 60 times a second, and otherwise waits on the
// platform until the next event or deadline, with no timer at all while the game only polls;
// holds the final screen with its blinking cursor until a key; maps presses through the picture
// as drawn; and hands the screen's text and announcements to platforms that read them.
// Platforms call the input functions below from within takeEvents and waitForEvents.
class HostCore final : public Host {
public:
    explicit HostCore(Platform& platform) : platform_(platform) {}

    // Host.
    void present(const DisplayMemory& display) override;
    PlayerInput nextInput(KeyWait wait) override;
    void busyWait(std::int64_t count) override;
    [[nodiscard]] std::uint8_t keyboardFlags() const override;
    void setKeyboardFlags(std::uint8_t flags) override { lockFlags_ = flags; }
    TimeOfDay timeOfDay() override;
    void holdFinalScreen(const DisplayMemory& display) override;
    void programEnding(int status) override;

    // ---- input, from the platform
    KeyDownOutcome keyDown(const KeyDownEvent& event);
    void keyUp(int place);
    // The key text of a press already handed on by keyDown: its text input, or its held-back key.
    void giveKey(KeyText key);
    // A whole key press made by the platform itself (an on-screen key, a scripted key).
    void pressKey(KeyText key);
    // A press of the pointer at a position of the view, in points, mapped through the picture
    // as last drawn (pictureDrawn).
    void pointerPressed(double pointX, double pointY);
    // A press on the picture's own pixel (a scripted press).
    void pressAt(PicturePoint point);
    void pictureDrawn(const DrawnPicture& drawn) { drawn_ = drawn; }
    // The platform gained or lost the keyboard, with the desktop's lock bits where it can tell
    // them then (the page learns them only with the next key).
    void focusGained(std::optional<std::uint8_t> desktopLocks);
    void focusLost(std::optional<std::uint8_t> desktopLocks);
    // The lock byte set from outside the game (the desktop's state at start, a scripted change).
    void lockByteChanged(std::uint8_t flags);
    // A window event: a new chance for a present that failed; `repaint` when the picture must
    // be shown again (exposed, resized, fullscreen changed).
    void windowChanged(bool repaint);
    // Any other event the platform handled: a wait for input ends with it.
    void eventArrived() { ++eventsHandled_; }

    // ---- what hosts ask
    [[nodiscard]] Awaiting awaiting() const { return awaiting_; }
    [[nodiscard]] std::size_t inputsWaiting() const { return keys_.size(); }

    // ---- seams
    // A host command given outside the keys (the page's Undo and Redo buttons).
    void carryOutCommand(HostCommand command) { carryOut(command); }
    // Undo and redo go to this handler (the other host commands to the platform); unset, they do nothing.
    void setCommandHandler(std::function<void(HostCommand)> handler) { commandHandler_ = std::move(handler); }
    void setReadings(HostReadings* readings) { readings_ = readings; }
    [[nodiscard]] bool replaying() const { return readings_ != nullptr && readings_->replaying(); }
    void setGameView(GameView view) { view_ = std::move(view); }
    // A fresh game starts on this core: what was shown of the old one is forgotten.
    void gameStarting();

private:
    template <typename Done>
    void waitUntil(std::optional<PlatformTime> deadline, Done done);
    void lookAtEvents();
    // Takes the display memory to show, and hands on its text where it changed.
    void noteDisplay(const DisplayMemory& display);
    void presentIfDue();
    [[nodiscard]] std::optional<PlatformTime> timeUntilPresentDue() const;
    void show();
    void updateScreenText(const DisplayMemory& display);
    void updateAwaiting();
    void carryOut(HostCommand command);

    Platform& platform_;
    KeyBuffer keys_;
    std::uint64_t eventsHandled_ = 0;
    std::optional<PlatformTime> lastLook_;

    std::uint8_t lockFlags_ = 0;
    LockFollower locks_;
    bool focusReturned_ = false;  // the desktop's locks are to be taken from the next key
    std::optional<std::uint8_t> lastDesktopLocks_;

    const DisplayMemory* display_ = nullptr;
    std::optional<std::uint64_t> seenRevision_;
    CachedFrame frame_;
    bool cursorOn_ = false;
    bool showPending_ = true;
    // After a failed present: when to try again, and the failures in a row so far.
    std::optional<PlatformTime> retryAt_;
    int failedPresents_ = 0;
    std::optional<PlatformTime> lastShown_;
    DrawnPicture drawn_;

    std::vector<std::string> textLines_;
    GameView view_;
    Awaiting awaiting_ = Awaiting::nothing;
    bool holding_ = false;

    std::function<void(HostCommand)> commandHandler_;
    HostReadings* readings_ = nullptr;
};

}  // namespace crossnumber
