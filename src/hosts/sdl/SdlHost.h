#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <stdexcept>
#include <utility>
#include <vector>

#include <SDL_events.h>
#include <SDL_scancode.h>
#include <SDL_surface.h>
#include <SDL_video.h>

#include "hosts/core/HostCore.h"
#include "hosts/core/Platform.h"
#include "machine/Host.h"
#include "machine/KeyTable.h"
#include "hosts/sdl/KeyTranslation.h"
#include "pictures/PictureScaler.h"
#include "hosts/sdl/WindowOptions.h"
#include "hosts/sdl/X11ErrorFilter.h"
#include "hosts/sdl/X11Window.h"

namespace crossnumber {

// No window can be opened (no display, no video driver); what() says why, after "cannot open a window: ".
struct HostUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The platform of the desktop window, under the host core. It draws the frames the core gives it
// into the window's own surface, scaled and letterboxed, and hands SDL's events to the core as the
// core's input: key strokes with their text input, left mouse button presses in window points,
// focus and window changes. It waits by blocking on SDL's event queue, never by spinning.
class SdlHost final : public Platform {
public:
    explicit SdlHost(const WindowOptions& options);
    ~SdlHost() override;

    // The host the game runs on.
    [[nodiscard]] HostCore& host() { return core_; }

    // Platform.
    [[nodiscard]] PlatformTime now() const override;
    void takeEvents() override;
    void waitForEvents(std::optional<PlatformTime> timeout) override;
    bool showFrame(const NativeFrame& frame) override;
    [[nodiscard]] bool pictureHidden() const override;
    TimeOfDay localTime() override;
    [[nodiscard]] bool fullscreen() const override;
    void carryOut(HostCommand command) override;
    void awaitingChanged(Awaiting awaiting) override;

    // The title names the puzzle in play (with its daily number, 0 for none) and says when the
    // board's digits add up.
    void showPuzzle(const std::string& id, int dailyNumber);
    void showAnswerHolds(bool holds);

private:
    void updateTitle();

    using Clock = std::chrono::steady_clock;

    // SDL's video subsystem, for the life of the host.
    struct VideoSession {
        VideoSession();
        ~VideoSession();
        VideoSession(const VideoSession&) = delete;
        VideoSession& operator=(const VideoSession&) = delete;

        X11ErrorFilter errors;  // from before SDL starts until after it has closed its connections
    };
    struct WindowDeleter {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    };
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };

    void handleEvent(const SDL_Event& event);
    void handleKeyDown(const SDL_KeyboardEvent& event);
    void handleMouseButton(const SDL_MouseButtonEvent& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void drainQueuedEvents();
    // Gives the Alt key of a key pressed with AltGr when no layout character came with it.
    void flushAltGrKey();
    [[nodiscard]] std::uint8_t desktopLocks() const;
    // The window's real size in pixels, which a surface may outgrow when no window manager
    // carries out a change of size SDL asked for; nothing where the platform cannot say.
    [[nodiscard]] std::optional<std::pair<int, int>> realWindowSize() const;
    // Fullscreen on a server without a window manager: nobody else would make the window cover the screen.
    void coverScreenWithoutWindowManager();
    // Leaving fullscreen on a server without a window manager: back where the window was.
    void returnWithoutWindowManager();
    // Draws the picture laid out on a target of this size; false when the window takes none.
    bool drawWindowSurface(const NativeFrame& frame);
    bool drawWithoutSurface(const NativeFrame& frame);
    // A lasting failure to show the picture is said once.
    void presentFailed(bool noOtherWay);
    [[nodiscard]] PictureLayout pictureLayoutFor(int width, int height) const;
    // The layout a picture was drawn by, on a target of this many pixels, for the presses.
    void rememberLayout(const PictureLayout& layout, int pixelWidth, int pixelHeight);
    void toggleFullscreen();

    VideoSession video_;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> staging_;  // for window surfaces of another pixel format
    bool integerScaling_ = false;  // whole factors only

    bool presentFailureReported_ = false;
    std::optional<Clock::time_point> failingSince_;  // the first of the presents failing in a row
    // Where the window refuses a surface (displays of 8 or 30 bits a pixel), the picture goes
    // to the window through X directly.
    std::unique_ptr<X11Presenter> x11Presenter_;
    std::vector<std::uint32_t> fallbackPixels_;

    std::optional<KeyText> altGrKey_;  // the key of an AltGr press, until its text input has come or not
    KeyPress altGrPress_;
    bool textInputTaken_ = true;             // the last key pressed gives its character by text input

    int windowedWidth_ = 0;  // the window's size and place before it went fullscreen
    int windowedHeight_ = 0;
    std::optional<std::pair<int, int>> windowedPosition_;

    HostCore core_{*this};
    std::string puzzleTitle_;
    bool answerHolds_ = false;
    Awaiting awaiting_ = Awaiting::nothing;
};

}  // namespace crossnumber
