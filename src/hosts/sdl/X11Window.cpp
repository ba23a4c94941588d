/*
 * Talks to Xlib directly about a window that SDL made. Most calls go through `handlesOf`, which
 * borrows SDL's own connection and window, and they give up quietly when there is none; the two
 * that may run before a window exists open and close a connection of their own. `X11Presenter` is
 * built by `forWindow`, which reads the window's visual, prepares the colormap and makes the
 * graphics context. After that, `show` turns each picture into an `XImage`, with
 * `Connection::pixelOf` translating colours by channel masks or by allocated cells. That order
 * matters: the colour steps and palette cells must be settled before the first picture.
 */
#include "hosts/sdl/X11Window.h"

#include <SDL_hints.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/Xrandr.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "pictures/FrameRenderer.h"

namespace crossnumber {

namespace {

struct X11Handles {
    Display* display = nullptr;
    ::Window window = 0;
};

// The version has to be filled in before the call, since SDL reads it to learn which layout of
// `info` the caller was built with. The handles stay SDL's: nothing here may close the display or
// destroy the window.
std::optional<X11Handles> handlesOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return X11Handles{info.info.x11.display, info.info.x11.window};
}

// Where a channel of 0 to 255 goes in a true-colour pixel with this mask: to the nearest of
// `levels` + 1 evenly spaced steps, each step one value of the channel's bits.
struct Channel {
    int shift = 0;
    unsigned long maximum = 0;  // the channel's bits, all set
    unsigned long levels = 0;   // the highest step used, at most `maximum`

    // For the mask 0xF800 the loop shifts 11 times and leaves 31, so `shift` is 11 and `maximum`
    // 31. A mask of 0, as indexed visuals have, must skip the loop, which would otherwise never
    // end; all three fields then stay 0.
    explicit Channel(unsigned long mask) {
        while (mask != 0 && (mask & 1U) == 0) {
            mask >>= 1U;
            ++shift;
        }
        maximum = mask;
        levels = mask;
    }
    [[nodiscard]] unsigned long place(std::uint32_t value) const {
        // Adding 127 before the division rounds to the nearest step. With 31 levels, 128 gives
        // (3968 + 127) / 255 = 16, which is then shifted to the channel's place.
        return ((value * levels + 127) / 255) << static_cast<unsigned>(shift);
    }
    // Where the colormap gives each step its colour (direct colour): steps that fall on the
    // palette's 85 and 170 as well as on 0 and 255 when the channel has room for them.
    void chooseLevelsForThePalette() {
        // Thirds fall on whole steps only when `levels` is a multiple of 3. Five bits go from 31
        // to 30: `place` sends 85 to step 10, and `level` gives that step 10 * 65535 / 30 = 21845,
        // exactly 85 * 257.
        if (maximum >= 3) levels = maximum - maximum % 3;
    }
    // The 16-bit colour of the channel's bits `index`, the last step for those beyond it.
    [[nodiscard]] unsigned short level(unsigned long index) const {
        // A channel without bits has no steps, and the division below would be by zero.
        if (levels == 0) return 0;
        return static_cast<unsigned short>(std::min(index, levels) * 65535 / levels);
    }
    [[nodiscard]] unsigned long bits(unsigned long index) const { return std::min(index, maximum) << static_cast<unsigned>(shift); }
};

// Squared distance over the three 8-bit channels, good for comparing only. The largest sum, black
// against white, is 3 * 255 * 255 = 195075, well inside an int.
int distance(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (const unsigned shift : {0U, 8U, 16U}) {
        const int d = static_cast<int>((a >> shift) & 0xFFU) - static_cast<int>((b >> shift) & 0xFFU);
        sum += d * d;
    }
    return sum;
}

}  // namespace

void x11PreferTheDefaultVisualOnShallowScreens() {
    const char* const driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11") return;
    const char* const chosen = SDL_GetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
    // An empty hint counts as no choice, so only a hint with text in it stops the default visual
    // from being taken.
    if (chosen != nullptr && *chosen != '\0') return;
    // SDL's own connection is not to be had before a window exists: a short one of our own.
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    const int screen = DefaultScreen(display);
    if (DefaultDepth(display, screen) <= 8) {
        const std::string visual = std::to_string(XVisualIDFromVisual(DefaultVisual(display, screen)));
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual.c_str());
    }
    XCloseDisplay(display);
}

std::optional<int> x11MonitorsSwitchedOn() {
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    // This 1 stands whenever RANDR is missing or gives no resources. Once there is a list the
    // count restarts from 0, so a result of 0 means that RANDR answered and nothing is lit.
    int monitors = 1;
    int eventBase = 0;
    int errorBase = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase) != 0) {
        if (XRRScreenResources* const resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display))) {
            monitors = 0;
            for (int i = 0; i < resources->ncrtc; ++i) {
                XRRCrtcInfo* const crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
                if (crtc == nullptr) continue;
                // What is counted is controllers, not outputs: two outputs that mirror each other
                // from one controller count as one monitor.
                if (crtc->mode != None && crtc->noutput > 0) ++monitors;
                XRRFreeCrtcInfo(crtc);
            }
            XRRFreeScreenResources(resources);
        }
    }
    XCloseDisplay(display);
    return monitors;
}

std::optional<std::pair<int, int>> x11WindowSize(SDL_Window* window) {
    const auto handles = handlesOf(window);
    if (!handles) return std::nullopt;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(handles->display, handles->window, &attributes) == 0) return std::nullopt;
    return std::pair{attributes.width, attributes.height};
}

bool x11HasWindowManager(SDL_Window* window) {
    const auto handles = handlesOf(window);
    // Without X11 handles the answer is yes, so that a caller does not take on a window manager's
    // work for a window it cannot reach.
    if (!handles) return true;
    Display* const display = handles->display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Success alone proves little: Xlib also returns it for a property that is absent or of
    // another type, with no items. Hence the checks of the type and of the single item.
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &items, &remaining, &data) == Success &&
                       type == XA_WINDOW && items == 1;
    if (data != nullptr) XFree(data);
    return found;
}

bool x11NameWindow(SDL_Window* window, const std::string& utf8Name, const std::string& plainName) {
    const auto handles = handlesOf(window);
    if (!handles) return false;
    Display* const display = handles->display;
    // Format 8 makes the length a count of bytes, so UTF-8 text passes with `size()` as it is,
    // without a terminating zero.
    const auto name = [&](const char* property, Atom type, const std::string& text) {
        XChangeProperty(display, handles->window, XInternAtom(display, property, False), type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    };
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    name("_NET_WM_NAME", utf8, utf8Name);
    name("_NET_WM_ICON_NAME", utf8, utf8Name);
    name("WM_NAME", XA_STRING, plainName);
    name("WM_ICON_NAME", XA_STRING, plainName);
    // Property changes get no reply and would otherwise wait in Xlib's buffer until something else
    // sent them.
    XFlush(display);
    return true;
}

std::optional<bool> x11RightAltIsAltGr(SDL_Window* window) {
    const auto handles = handlesOf(window);
    if (!handles) return std::nullopt;
    int firstCode = 0;
    int lastCode = 0;
    XDisplayKeycodes(handles->display, &firstCode, &lastCode);
    XkbStateRec state{};
    // The keyboard's active group picks the layout in use when several are loaded; if the state
    // cannot be read, the first group is taken.
    const unsigned group = XkbGetState(handles->display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
    bool levelThree = false;
    for (int code = firstCode; code <= lastCode; ++code) {
        const KeySym symbol = XkbKeycodeToKeysym(handles->display, static_cast<KeyCode>(code), static_cast<int>(group), 0);
        // One Alt_R anywhere settles the matter, even after a level-three key was seen, so a yes
        // can be given only once every keycode has been looked at.
        if (symbol == XK_Alt_R) return false;
        if (symbol == XK_ISO_Level3_Shift || symbol == XK_Mode_switch) levelThree = true;
    }
    return levelThree;
}

std::optional<X11Area> x11MonitorOf(SDL_Window* window) {
    const auto handles = handlesOf(window);
    if (!handles) return std::nullopt;
    Display* const display = handles->display;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, handles->window, &attributes) == 0) return std::nullopt;
    const ::Window root = attributes.root;
    int middleX = 0;
    int middleY = 0;
    ::Window child = 0;
    // The window's own x and y are relative to its parent, which may be a window manager's frame,
    // so the server translates the middle to root coordinates. An 800 x 600 window whose corner is
    // at 1920, 0 gives 2320, 300.
    XTranslateCoordinates(display, handles->window, root, attributes.width / 2, attributes.height / 2, &middleX,
                          &middleY, &child);
    XWindowAttributes rootAttributes{};
    if (XGetWindowAttributes(display, root, &rootAttributes) == 0) return std::nullopt;
    std::vector<X11Area> monitors;
    int eventBase = 0;
    int errorBase = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase) != 0) {
        if (XRRScreenResources* const resources = XRRGetScreenResourcesCurrent(display, root)) {
            for (int i = 0; i < resources->ncrtc; ++i) {
                XRRCrtcInfo* const crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
                if (crtc == nullptr) continue;
                if (crtc->mode != None) {
                    monitors.push_back({crtc->x, crtc->y, static_cast<int>(crtc->width), static_cast<int>(crtc->height)});
                }
                XRRFreeCrtcInfo(crtc);
            }
            XRRFreeScreenResources(resources);
        }
    }
    return monitorHolding(monitors, middleX, middleY, {0, 0, rootAttributes.width, rootAttributes.height});
}

void x11MoveResize(SDL_Window* window, int x, int y, int width, int height) {
    const auto handles = handlesOf(window);
    // X refuses a window without width or height with an error, and a negative size would become a
    // huge one in the unsigned casts below.
    if (!handles || width <= 0 || height <= 0) return;
    XMoveResizeWindow(handles->display, handles->window, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XRaiseWindow(handles->display, handles->window);
    XFlush(handles->display);
}

// What one window needs for drawing. Only `gc` is the presenter's to free; the display, window and
// colormap are borrowed from SDL and must outlive it.
struct X11Presenter::Connection {
    Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    // Also set for direct colour, whose pixels are put together from channel masks in the same
    // way.
    bool trueColour = false;
    Channel red{0};  // true colour: where each channel goes
    Channel green{0};
    Channel blue{0};
    std::unordered_map<std::uint32_t, unsigned long> allocated;  // indexed colour: our colour to its cell
    // Kept from picture to picture, so that pictures of one size reuse the same memory.
    std::vector<char> bytes;                                     // the image's data

    // Expects 0x00RRGGBB with the top byte clear: the whole value is the key in `allocated`, so
    // stray high bits would make one colour look like several.
    [[nodiscard]] unsigned long pixelOf(std::uint32_t rgb) {
        if (trueColour) {
            return red.place(rgb >> 16 & 0xFFU) | green.place(rgb >> 8 & 0xFFU) | blue.place(rgb & 0xFFU);
        }
        if (const auto found = allocated.find(rgb); found != allocated.end()) return found->second;
        XColor colour{};
        // X counts colour in 16 bits, and 257 stretches the range exactly: 255 becomes 65535 and
        // 85 becomes 21845.
        colour.red = static_cast<unsigned short>((rgb >> 16 & 0xFFU) * 257);
        colour.green = static_cast<unsigned short>((rgb >> 8 & 0xFFU) * 257);
        colour.blue = static_cast<unsigned short>((rgb & 0xFFU) * 257);
        colour.flags = DoRed | DoGreen | DoBlue;
        unsigned long cell = 0;
        if (XAllocColor(display, colormap, &colour) != 0) {
            cell = colour.pixel;
        } else {
            // The colormap is full: the nearest colour already given a cell.
            int best = std::numeric_limits<int>::max();
            for (const auto& [known, knownCell] : allocated) {
                if (const int d = distance(known, rgb); d < best) {
                    best = d;
                    cell = knownCell;
                }
            }
        }
        // A borrowed cell is remembered as well, so each colour costs at most one round trip to
        // the server, and a colour keeps its cell for the presenter's whole life.
        allocated.emplace(rgb, cell);
        return cell;
    }
};

X11Presenter::X11Presenter(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

std::unique_ptr<X11Presenter> X11Presenter::forWindow(SDL_Window* window) {
    const auto handles = handlesOf(window);
    if (!handles) return nullptr;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(handles->display, handles->window, &attributes) == 0) return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = handles->display;
    connection->window = handles->window;
    connection->visual = attributes.visual;
    connection->depth = attributes.depth;
    connection->colormap = attributes.colormap;
    // The visual's class, read the way Xlib's own headers leave it to C and C++ alike.
    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    XVisualInfo* const info = XGetVisualInfo(handles->display, VisualIDMask, &wanted, &count);
    // The class and colormap size are copied out below before `XFree`, as `info` is Xlib's memory.
    if (info == nullptr || count < 1) return nullptr;
    connection->trueColour = info->c_class == TrueColor || info->c_class == DirectColor;
    const bool directColour = info->c_class == DirectColor;
    const int colormapSize = info->colormap_size;
    XFree(info);
    connection->red = Channel(attributes.visual->red_mask);
    connection->green = Channel(attributes.visual->green_mask);
    connection->blue = Channel(attributes.visual->blue_mask);
    // A direct-colour window's own colormap (SDL makes it writable) is filled with our steps, so
    // that each channel's bits mean what `place` puts there.
    if (directColour && attributes.colormap != DefaultColormapOfScreen(attributes.screen) && colormapSize > 0) {
        std::vector<XColor> cells(static_cast<std::size_t>(colormapSize));
        // The steps must be chosen before the cells are filled, because `place` later relies on
        // the same `levels`.
        for (Channel* channel : {&connection->red, &connection->green, &connection->blue}) channel->chooseLevelsForThePalette();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            XColor& cell = cells[i];
            // One index drives all three channels at once. Where they differ in width, as with 5,
            // 6 and 5 bits over 64 cells, the narrower ones stay at their last value from index 31
            // on, while green goes on to 63.
            cell.pixel = connection->red.bits(i) | connection->green.bits(i) | connection->blue.bits(i);
            cell.red = connection->red.level(i);
            cell.green = connection->green.level(i);
            cell.blue = connection->blue.level(i);
            cell.flags = DoRed | DoGreen | DoBlue;
        }
        XStoreColors(handles->display, attributes.colormap, cells.data(), colormapSize);
    }
    connection->gc = XCreateGC(handles->display, handles->window, 0, nullptr);
    if (connection->gc == nullptr) return nullptr;
    // The palette's colours take their cells first: the blends of a smooth fit may fill the
    // colormap, and the palette's colours must still show exactly.
    if (!connection->trueColour) {
        for (const std::uint32_t rgb : paletteRgb) (void)connection->pixelOf(rgb);
    }
    // A window manager installs the colormap of the window it gives the keyboard; on a bare
    // server nobody would, and the screen would show our cells through another colormap.
    if (attributes.colormap != DefaultColormapOfScreen(attributes.screen) && !x11HasWindowManager(window)) {
        XInstallColormap(handles->display, attributes.colormap);
    }
    return std::make_unique<X11Presenter>(std::move(connection));
}

X11Presenter::~X11Presenter() {
    // The context is freed through SDL's connection, so the presenter has to go before SDL closes
    // the display.
    if (connection_ && connection_->gc != nullptr) XFreeGC(connection_->display, connection_->gc);
}

bool X11Presenter::show(const std::vector<std::uint32_t>& pixels, int width, int height) {
    Connection& c = *connection_;
    // Both sides are widened before multiplying, so the product cannot overflow an int. A longer
    // vector is accepted and its surplus ignored.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return false;
    }
    // Made without data at first, because only Xlib knows the row length: rows are padded to 32
    // bits, so 5 pixels of 8 bits take 8 bytes, not 5.
    XImage* const image = XCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap, 0, nullptr,
                                       static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) return false;
    c.bytes.resize(static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height));
    image->data = c.bytes.data();
    // Runs of one colour are the rule: the last colour's pixel is kept.
    std::uint32_t lastRgb = ~pixels[0];
    unsigned long lastPixel = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb = row[x] & 0xFFFFFFU;
            if (rgb != lastRgb) {
                lastRgb = rgb;
                lastPixel = c.pixelOf(rgb);
            }
            // `XPutPixel` follows the image's own byte order and pixel size, which lets one loop
            // serve every depth.
            XPutPixel(image, x, y, lastPixel);
        }
    }
    XPutImage(c.display, c.window, c.gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(c.display);
    image->data = nullptr;  // ours, not Xlib's to free
    XDestroyImage(image);
    return true;
}

}  // namespace crossnumber
