#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <SDL_events.h>
#include <SDL_scancode.h>
#include <SDL_surface.h>
#include <SDL_video.h>

#include "pictures/FrameRenderer.h"
#include "machine/Host.h"
#include "machine/KeyBuffer.h"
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

// The program in a desktop window. It draws the display memory into the window's own surface,
// scaled by whole pixels and letterboxed, and turns the desktop's key events into the
// program's key texts and left mouse button presses into presses on the picture. It presents and handles window events only when the program calls it
// from one of its waiting places, and waits by blocking on the event queue, never by spinning.
class SdlHost final : public Host {
public:
    explicit SdlHost(const WindowOptions& options);
    ~SdlHost() override;

    void present(const DisplayMemory& display) override;
    PlayerInput nextInput(KeyWait wait) override;
    void busyWait(std::int64_t count) override;
    [[nodiscard]] std::uint8_t keyboardFlags() const override { return lockFlags_; }
    void setKeyboardFlags(std::uint8_t flags) override { lockFlags_ = flags; }
    TimeOfDay timeOfDay() override;
    void holdFinalScreen(const DisplayMemory& display) override;
    void programEnding(int /*status*/) override {}

private:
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
    void pumpEvents();
    void drainQueuedEvents();
    // Handles events and due presents until the deadline (none: no timeout) or until `done` holds.
    template <typename Done>
    void waitUntil(std::optional<Clock::time_point> deadline, Done done);
    // Gives the Alt key of a key pressed with AltGr when no layout character came with it.
    void flushAltGrKey();
    [[nodiscard]] std::uint8_t desktopLocks() const;
    // The window's real size in pixels, which a surface may outgrow when no window manager
    // carries out a change of size SDL asked for; nothing where the platform cannot say.
    [[nodiscard]] std::optional<std::pair<int, int>> realWindowSize() const;
    // Fullscreen on a server without a window manager: nobody else would make the window cover the screen.
    void coverScreenWithoutWindowManager();
    // Draws the picture laid out on a target of this size; false when the window takes none.
    bool drawWindowSurface();
    bool drawWithoutSurface();
    // Waits for the next window event before trying again; a lasting failure is said once.
    void presentFailed(bool noOtherWay);
    void render(const DisplayMemory& display, bool showCursor);
    void presentIfDue();
    [[nodiscard]] std::optional<Clock::duration> timeUntilPresentDue() const;
    [[nodiscard]] bool windowHidden() const;
    [[nodiscard]] PictureLayout pictureLayoutFor(int width, int height) const;
    // The layout a picture was drawn by, on a target of this many pixels, for the presses.
    void rememberLayout(const PictureLayout& layout, int pixelWidth, int pixelHeight);
    void drawWindow();
    [[nodiscard]] bool fullscreen() const;
    void toggleFullscreen();

    VideoSession video_;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> staging_;  // for window surfaces of another pixel format
    bool integerScaling_ = false;  // whole factors only

    CachedFrame frame_;
    bool showPending_ = true;  // frame_ differs from the window, or the window needs a repaint
    bool presentBlocked_ = false;  // the last present failed: the next window event tries again
    bool presentFailureReported_ = false;
    Clock::time_point lastShown_{};
    std::optional<Clock::time_point> failingSince_;  // the first of the presents failing in a row
    // Where the window refuses a surface (displays of 8 or 30 bits a pixel), the picture goes
    // to the window through X directly.
    std::unique_ptr<X11Presenter> x11Presenter_;
    std::vector<std::uint32_t> fallbackPixels_;

    // The picture as last drawn: its layout, in pixels of a target this many pixels a window
    // point, so that a press finds the picture's pixel under it.
    PictureLayout shownLayout_;
    double pixelsPerPointX_ = 1.0;
    double pixelsPerPointY_ = 1.0;

    KeyBuffer keys_;
    std::uint64_t eventsHandled_ = 0;
    std::uint8_t lockFlags_ = 0;
    LockFollower locks_;
    std::optional<KeyText> altGrKey_;  // the key of an AltGr press, until its text input has come or not
    KeyPress altGrPress_;
    bool textInputTaken_ = true;             // the last key pressed gives its character by text input

    int windowedWidth_ = 0;  // the window's size before it went fullscreen
    int windowedHeight_ = 0;
};

}  // namespace crossnumber
