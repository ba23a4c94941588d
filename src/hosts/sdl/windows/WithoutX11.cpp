// The X11-only parts of the window host where there is no X11: the error filter has nothing to
// filter, and every question to the X server has no answer, as for a window that is not an X11
// window.

#include "hosts/sdl/X11ErrorFilter.h"
#include "hosts/sdl/X11Window.h"

namespace crossnumber {

X11ErrorFilter::X11ErrorFilter() = default;
X11ErrorFilter::~X11ErrorFilter() = default;

void x11PreferTheDefaultVisualOnShallowScreens() {}
std::optional<int> x11MonitorsSwitchedOn() { return std::nullopt; }
std::optional<std::pair<int, int>> x11WindowSize(SDL_Window*) { return std::nullopt; }
bool x11HasWindowManager(SDL_Window*) { return true; }
bool x11NameWindow(SDL_Window*, const std::string&, const std::string&) { return false; }
std::optional<bool> x11RightAltIsAltGr(SDL_Window*) { return std::nullopt; }
std::optional<X11Area> x11MonitorOf(SDL_Window*) { return std::nullopt; }
void x11MoveResize(SDL_Window*, int, int, int, int) {}

struct X11Presenter::Connection {};

X11Presenter::X11Presenter(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
X11Presenter::~X11Presenter() = default;
std::unique_ptr<X11Presenter> X11Presenter::forWindow(SDL_Window*) { return nullptr; }
bool X11Presenter::show(const std::vector<std::uint32_t>&, int, int) { return false; }

}  // namespace crossnumber
