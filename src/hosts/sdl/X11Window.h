#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL_video.h>

namespace crossnumber {

// What the window host asks of X directly, where SDL does not say or cannot do it. Each call
// does nothing (or gives nothing) when the window is not an X11 window.

// To be called after SDL's video has started and before its first window. On an X screen of
// 8 bits a pixel or fewer, windows take the screen's default visual (PseudoColor, as a rule),
// whose colours a colormap gives exactly, not the DirectColor visual SDL would choose there.
// Does nothing on other drivers, on deeper screens, or where the player chose a visual.
void x11PreferTheDefaultVisualOnShallowScreens();

// How many monitors the X server that DISPLAY names has switched on (its RANDR outputs with a
// mode; 1 without RANDR); nothing when that server does not answer. For saying why no window
// could be opened there.
[[nodiscard]] std::optional<int> x11MonitorsSwitchedOn();

// The window's real size in pixels, as the server has it.
[[nodiscard]] std::optional<std::pair<int, int>> x11WindowSize(SDL_Window* window);

// Whether a window manager runs on the window's screen (one that names its check window).
[[nodiscard]] bool x11HasWindowManager(SDL_Window* window);

// Names the window: `utf8Name` as the window manager's name (_NET_WM_NAME, UTF-8) and
// `plainName`, in ASCII, as the old name (WM_NAME) that tools without UTF-8 read. Written here
// rather than by SDL, whose way to the old name goes through Xlib's locale converters, which
// lose memory for a name outside ASCII. False when the window is not an X11 window.
bool x11NameWindow(SDL_Window* window, const std::string& utf8Name, const std::string& plainName);

// Whether the right Alt key is the layout's AltGr (its key gives ISO_Level3_Shift, and no key
// gives Alt_R), as on Lithuanian, Brazilian or German layouts; nothing when it cannot be told.
[[nodiscard]] std::optional<bool> x11RightAltIsAltGr(SDL_Window* window);

// A rectangle of the screen, in root window pixels.
struct X11Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The monitor the window's middle is on, as the server has it now (after any change of mode,
// which SDL may not have heard of): the RANDR output's area, or the whole screen where RANDR
// names none.
[[nodiscard]] std::optional<X11Area> x11MonitorOf(SDL_Window* window);

// The monitor that shows a point of the screen, such as a window's middle: the first of the
// monitors switched on whose area holds it, or the whole screen where none does.
[[nodiscard]] inline X11Area monitorHolding(const std::vector<X11Area>& monitors, int x, int y, const X11Area& screen) {
    for (const X11Area& area : monitors) {
        if (area.width > 0 && area.height > 0 && x >= area.x && x < area.x + area.width && y >= area.y &&
            y < area.y + area.height) {
            return area;
        }
    }
    return screen;
}

// Places the window over the whole rectangle, as a window manager does for fullscreen.
void x11MoveResize(SDL_Window* window, int x, int y, int width, int height);

// Shows 0x00RRGGBB pictures in the window through the server's own image call, in whatever
// visual the window has: true colour of any depth (30 bits among them) by its channel masks,
// indexed colour (8 bits) by colours allocated in its colormap. Without a window manager to
// install the window's colormap, it installs it itself. For displays whose format SDL's window
// surface does not know.
class X11Presenter {
public:
    struct Connection;  // made only by forWindow

    // Nothing when the window is not an X11 window.
    [[nodiscard]] static std::unique_ptr<X11Presenter> forWindow(SDL_Window* window);
    explicit X11Presenter(std::unique_ptr<Connection> connection);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Shows width x height pixels, row by row, at the window's top left; false when it failed.
    bool show(const std::vector<std::uint32_t>& pixels, int width, int height);

private:
    std::unique_ptr<Connection> connection_;
};

}  // namespace crossnumber
