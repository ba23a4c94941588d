#include "hosts/sdl/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "machine/DisplayMemory.h"
#include "hosts/sdl/KeyTranslation.h"
#include "hosts/sdl/LocalTime.h"
#include "pictures/PictureScaler.h"
#include "hosts/sdl/WindowIcon.h"

namespace crossnumber {

namespace {

constexpr const char* windowTitle = "GLIMMET Crossnumber";
// A present that has failed for this long is reported.
constexpr std::chrono::seconds lastingFailure{1};

std::string sdlReason(const char* what) {
    const char* reason = SDL_GetError();
    return reason != nullptr && *reason != '\0' ? std::string(reason) : std::string(what);
}

bool showsAPicture(const std::string& driver) {
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") return false;
    // Without a Wayland session its client library would only print a complaint of its own.
    if (driver == "wayland") return std::getenv("WAYLAND_DISPLAY") != nullptr;
    return true;
}

#ifdef _WIN32
// Windows has one driver, its own desktop's: its reason is all there is to say.
std::string noDisplayReason(const std::string& driverReason) { return "the desktop refused it (" + driverReason + ")"; }
#else
// Why no driver opened a window, in the player's terms: which display the environment names
// and what is wrong with it, or that it names none. A driver's own reasons ("x11 not
// available", "No available displays") would say little to a player.
std::string noDisplayReason(const std::string& x11Reason) {
    const char* const x11 = std::getenv("DISPLAY");
    const char* const wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasX11 = x11 != nullptr && *x11 != '\0';
    const bool hasWayland = wayland != nullptr && *wayland != '\0';
    if (!hasX11 && !hasWayland) {
        return "there is no display to open it on (DISPLAY is not set); run it in a desktop session, or set DISPLAY";
    }
    const std::string x11Named = hasX11 ? "the X display " + quotedArgument(x11) + " (DISPLAY)" : "";
    if (hasX11) {
        // The server answers: then it is its monitors, or something SDL alone can say.
        if (const auto monitors = x11MonitorsSwitchedOn()) {
            if (*monitors == 0) return x11Named + " has no monitor switched on to show it";
            return x11Named + " answers, but the window cannot be opened there (" + x11Reason + ")";
        }
    }
    std::string named = x11Named;
    if (hasWayland) named += (named.empty() ? "" : " and ") + std::string("the Wayland display ") + quotedArgument(wayland) + " (WAYLAND_DISPLAY)";
    return named + (hasX11 && hasWayland ? " do not answer, or refuse" : " does not answer, or refuses") + " the connection";
}
#endif

// Our pixels are 0x00RRGGBB; a window surface laid out so (alpha or padding on top) takes them as they are.
bool takesOurPixels(const SDL_PixelFormat& format) {
    return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000u && format.Gmask == 0x0000FF00u &&
           format.Bmask == 0x000000FFu;
}

}  // namespace

SdlHost::VideoSession::VideoSession() {
    // Our own scaling into the window's surface: no renderer, no GPU context.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char* const chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (chosen != nullptr && *chosen != '\0') {
        // The player chose SDL's driver.
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            throw HostUnavailable("the video driver " + quotedArgument(chosen) + " that SDL_VIDEODRIVER names failed: " +
                                  sdlReason("no such driver"));
        }
        return;
    }
    // Only drivers that show a picture: left to itself SDL would fall back to drawing off
    // screen, and the program would run on unseen.
    std::string x11Reason = "x11 not available";
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string driver = SDL_GetVideoDriver(i);
        if (!showsAPicture(driver)) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return;
        if (driver == "x11" || driver == "windows") x11Reason = sdlReason((driver + " failed").c_str());
    }
    throw HostUnavailable(noDisplayReason(x11Reason));
}

SdlHost::VideoSession::~VideoSession() { SDL_Quit(); }

SdlHost::SdlHost(const WindowOptions& options) : integerScaling_(options.integerScaling) {
    SDL_Rect usable{};
    const WindowScale chosen = chooseWindowScale(
        options.scale, SDL_GetDisplayUsableBounds(0, &usable) == 0 ? std::optional(UsableArea{usable.w, usable.h}) : std::nullopt);
    if (!chosen.notice.empty()) std::fputs(chosen.notice.c_str(), stderr);
    const int scale = chosen.scale;
    x11PreferTheDefaultVisualOnShallowScreens();
    windowedWidth_ = screenWidth * scale;
    windowedHeight_ = screenHeight * scale;
    window_.reset(SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowedWidth_,
                                   windowedHeight_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) throw HostUnavailable(sdlReason("the window could not be created"));
    setWindowIcon(window_.get());
    SDL_SetWindowMinimumSize(window_.get(), screenWidth, screenHeight);
    if (options.fullscreen) {
        SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
        coverScreenWithoutWindowManager();
    }
    SDL_StartTextInput();
    // Until the window first has the keyboard and SDL learns the desktop's locks.
    core_.lockByteChanged(desktopLocks());
}

SdlHost::~SdlHost() = default;

// ------------------------------------------------------------------ presenting

PlatformTime SdlHost::now() const {
    return std::chrono::duration_cast<PlatformTime>(Clock::now().time_since_epoch());
}

bool SdlHost::pictureHidden() const {
    return (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

std::optional<std::pair<int, int>> SdlHost::realWindowSize() const { return x11WindowSize(window_.get()); }

void SdlHost::coverScreenWithoutWindowManager() {
    // A window manager makes a fullscreen window cover the screen; on a bare server SDL's
    // request goes unanswered and the window would keep its size.
    if (x11HasWindowManager(window_.get())) return;
    // The screen as it is now: SDL's idea of it may be from before a change of mode.
    if (const auto monitor = x11MonitorOf(window_.get())) {
        x11MoveResize(window_.get(), monitor->x, monitor->y, monitor->width, monitor->height);
        return;
    }
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(window_.get());
    if (SDL_GetDisplayBounds(std::max(display, 0), &bounds) != 0) return;
    x11MoveResize(window_.get(), bounds.x, bounds.y, bounds.w, bounds.h);
}

bool SdlHost::drawWindowSurface(const NativeFrame& frame) {
    SDL_Surface* const surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr) return false;
    // The picture is laid out on the window's real size: a surface made for a size the window
    // never got (fullscreen without a window manager) is shown from its top left.
    int width = surface->w;
    int height = surface->h;
    if (const auto real = realWindowSize()) {
        width = std::clamp(real->first, 1, width);
        height = std::clamp(real->second, 1, height);
    }
    const PictureLayout layout = pictureLayoutFor(width, height);
    rememberLayout(layout, surface->w, surface->h);
    if (takesOurPixels(*surface->format)) {
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        drawPicture(frame, {static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, width, height,
                                   surface->format->Amask}, layout);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
        if (!staging_ || staging_->w != width || staging_->h != height) {
            staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888));
            if (!staging_) return false;
            SDL_SetSurfaceBlendMode(staging_.get(), SDL_BLENDMODE_NONE);
        }
        drawPicture(frame, {static_cast<std::uint32_t*>(staging_->pixels), staging_->pitch / 4, staging_->w,
                                   staging_->h, 0}, layout);
        if (SDL_BlitSurface(staging_.get(), nullptr, surface, nullptr) != 0) return false;
    }
    return SDL_UpdateWindowSurface(window_.get()) == 0;
}

bool SdlHost::drawWithoutSurface(const NativeFrame& frame) {
    if (!x11Presenter_) x11Presenter_ = X11Presenter::forWindow(window_.get());
    const auto real = realWindowSize();
    if (!x11Presenter_ || !real) return false;
    const auto [width, height] = *real;
    fallbackPixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const PictureLayout layout = pictureLayoutFor(width, height);
    rememberLayout(layout, width, height);
    drawPicture(frame, {fallbackPixels_.data(), width, width, height, 0}, layout);
    return x11Presenter_->show(fallbackPixels_, width, height);
}

void SdlHost::presentFailed(bool noOtherWay) {
    const auto now = Clock::now();
    if (!failingSince_) failingSince_ = now;
    // A surface may be missing for a moment while the window changes; without any way to draw,
    // the failure lasts.
    if (!presentFailureReported_ && (noOtherWay || now - *failingSince_ >= lastingFailure)) {
        presentFailureReported_ = true;
        std::cerr << "crossnumber: the window cannot show the picture: " << sdlReason("no way to draw in it") << '\n';
    }
}

void SdlHost::rememberLayout(const PictureLayout& layout, int pixelWidth, int pixelHeight) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_.get(), &width, &height);
    // On high-DPI displays a window point is more than one pixel.
    core_.pictureDrawn({layout, pixelWidth, pixelHeight, width > 0 ? width : static_cast<double>(pixelWidth),
                        height > 0 ? height : static_cast<double>(pixelHeight)});
}

PictureLayout SdlHost::pictureLayoutFor(int width, int height) const {
    return layoutPicture(width, height, integerScaling_ ? PictureScaling::WholeFactors : PictureScaling::Fit);
}

bool SdlHost::showFrame(const NativeFrame& frame) {
    // A window whose pixel format SDL does not know (8 or 30 bits a pixel) has no surface.
    const bool unknownFormat = SDL_GetWindowPixelFormat(window_.get()) == SDL_PIXELFORMAT_UNKNOWN;
    if (!(unknownFormat ? drawWithoutSurface(frame) : drawWindowSurface(frame))) {
        presentFailed(unknownFormat);
        return false;
    }
    failingSince_.reset();
    return true;
}

bool SdlHost::fullscreen() const { return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void SdlHost::toggleFullscreen() {
    SDL_Window* const window = window_.get();
    if (!fullscreen()) {
        SDL_GetWindowSize(window, &windowedWidth_, &windowedHeight_);
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        windowedPosition_ = {x, y};
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        coverScreenWithoutWindowManager();
    } else {
        SDL_SetWindowFullscreen(window, 0);
        // Window managers do not always give the old size back.
        SDL_SetWindowSize(window, windowedWidth_, windowedHeight_);
        returnWithoutWindowManager();
    }
    core_.windowChanged(true);
}

void SdlHost::returnWithoutWindowManager() {
    // The window was moved over the screen by hand, and nobody else would move it back.
    if (x11HasWindowManager(window_.get())) return;
    auto position = windowedPosition_;
    if (!position) {
        // Started fullscreen: the middle of the monitor, where a new window opens.
        const auto monitor = x11MonitorOf(window_.get());
        if (!monitor) return;
        position = {monitor->x + (monitor->width - windowedWidth_) / 2, monitor->y + (monitor->height - windowedHeight_) / 2};
    }
    x11MoveResize(window_.get(), position->first, position->second, windowedWidth_, windowedHeight_);
}

void SdlHost::carryOut(HostCommand command) {
    if (command == HostCommand::ToggleFullscreen || (command == HostCommand::LeaveFullscreen && fullscreen())) toggleFullscreen();
}

void SdlHost::awaitingChanged(Awaiting awaiting) {
    awaiting_ = awaiting;
    updateTitle();
}

void SdlHost::showPuzzle(const std::string& id, int dailyNumber) {
    puzzleTitle_ = "puzzle " + id;
    if (dailyNumber > 0) puzzleTitle_ += " (daily #" + std::to_string(dailyNumber) + ")";
    updateTitle();
}

void SdlHost::showAnswerHolds(bool holds) {
    answerHolds_ = holds;
    updateTitle();
}

void SdlHost::updateTitle() {
    // The parts are joined by an em dash; X's old ASCII name has a hyphen in its place.
    std::vector<std::string> parts{windowTitle};
    if (!puzzleTitle_.empty()) parts.push_back(puzzleTitle_);
    if (answerHolds_) parts.emplace_back("every total holds: a right answer");
    if (awaiting_ == Awaiting::anyKeyStarts) parts.emplace_back("press any key to start");
    if (awaiting_ == Awaiting::anyKeyEndsGame) parts.emplace_back("press any key to end the game");
    const auto joined = [&](const std::string& separator) {
        std::string title = parts.front();
        for (std::size_t i = 1; i < parts.size(); ++i) title += separator + parts[i];
        return title;
    };
    const std::string title = joined(" \u2014 ");
    if (!x11NameWindow(window_.get(), title, joined(" - "))) SDL_SetWindowTitle(window_.get(), title.c_str());
}

// ------------------------------------------------------------------ events

void SdlHost::flushAltGrKey() {
    if (!altGrKey_) return;
    core_.giveKey(std::move(*altGrKey_));
    altGrKey_.reset();
}

std::uint8_t SdlHost::desktopLocks() const {
    return lockFlagsFromModifiers(static_cast<std::uint16_t>(SDL_GetModState()), 0);
}

void SdlHost::handleKeyDown(const SDL_KeyboardEvent& event) {
    const KeyPress press{event.keysym.scancode, event.keysym.sym, event.keysym.mod, event.repeat != 0};
    KeyDownOutcome outcome = core_.keyDown({keyStrokeOf(press), 0, std::nullopt, mayBeAltGr(press)});
    textInputTaken_ = outcome.takesTextInput;
    if (outcome.heldBackKey) {
        // The text input, if the layout makes a character, follows in the same batch of events.
        altGrKey_ = std::move(outcome.heldBackKey);
        altGrPress_ = press;
    }
}

void SdlHost::handleMouseButton(const SDL_MouseButtonEvent& event) {
    if (event.button != SDL_BUTTON_LEFT) {
        core_.eventArrived();
        return;
    }
    // From the middle of the window point pressed.
    core_.pointerPressed(event.x + 0.5, event.y + 0.5);
}

void SdlHost::handleWindowEvent(const SDL_WindowEvent& event) {
    bool repaint = false;
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            core_.focusGained(desktopLocks());
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            core_.focusLost(desktopLocks());
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            repaint = true;
            break;
        default:
            break;
    }
    // Any window event is a new chance for a present that failed.
    core_.windowChanged(repaint);
}

void SdlHost::handleEvent(const SDL_Event& event) {
    if (event.type != SDL_TEXTINPUT) flushAltGrKey();
    switch (event.type) {
        case SDL_QUIT:
            throw ProgramEnd{0};
        case SDL_KEYDOWN:
            handleKeyDown(event.key);
            break;
        case SDL_KEYUP:
            core_.keyUp(keyStrokeOf({event.key.keysym.scancode, event.key.keysym.sym, KMOD_NONE, false}).place);
            break;
        case SDL_MOUSEBUTTONDOWN:
            handleMouseButton(event.button);
            break;
        case SDL_TEXTINPUT:
            if (altGrKey_) {
                const auto altGr = x11RightAltIsAltGr(window_.get());
                const RightAlt rightAlt = !altGr ? RightAlt::unknown : *altGr ? RightAlt::altGr : RightAlt::alt;
                std::vector<KeyText> keys = translateAltGrText(altGrPress_, event.text.text, rightAlt);
                if (!keys.empty()) altGrKey_.reset();  // the layout's character instead of the Alt key
                flushAltGrKey();
                for (KeyText& key : keys) core_.giveKey(std::move(key));
            } else if (textInputTaken_) {
                for (KeyText& key : translateTextInput(event.text.text)) core_.giveKey(std::move(key));
            }
            core_.eventArrived();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        default:
            core_.eventArrived();
            break;
    }
}

void SdlHost::drainQueuedEvents() {
    // Takes what SDL has queued without asking the display again.
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handleEvent(event);
    flushAltGrKey();
}

void SdlHost::takeEvents() {
    SDL_PumpEvents();
    drainQueuedEvents();
}

void SdlHost::waitForEvents(std::optional<PlatformTime> timeout) {
    SDL_Event event;
    // Blocks on the event queue; an arriving event ends the wait at once. Without a timeout it
    // blocks with no timer at all.
    int got = 0;
    if (timeout) {
        // SDL waits in whole milliseconds; the nearest keeps one wake-up per wait.
        const auto milliseconds = (timeout->count() + 500) / 1000;
        got = SDL_WaitEventTimeout(&event, static_cast<int>(milliseconds));
    } else {
        got = SDL_WaitEvent(&event);
    }
    if (got != 0) {
        handleEvent(event);
        drainQueuedEvents();
    }
}

// ------------------------------------------------------------------ the clock

TimeOfDay SdlHost::localTime() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const std::tm local = localCalendarTime(seconds);
    const auto fraction = duration_cast<milliseconds>(now - system_clock::from_time_t(seconds)).count();
    return {local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(std::clamp<long long>(fraction / 10, 0, 99))};
}

}  // namespace crossnumber
