#pragma once

// Drives the real window program on a private X server: starts Xvfb (and, when asked, a window
// manager) and the program, presses keys with xdotool and reads the window's pixels back.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <X11/Xlib.h>

namespace crossnumber::smoke {

using Milliseconds = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// How long a test waits for what it expects: long enough for a loaded two-core machine running
// the sanitizer builds. A wait ends as soon as its condition holds, so it costs nothing otherwise.
inline constexpr Milliseconds patience{30'000};

// The environment of this process without any display or SDL driver choice, plus the given entries.
[[nodiscard]] std::vector<std::string> cleanEnvironment(const std::vector<std::string>& extra = {});

// What the child's standard error is: a pipe read here, or closed, as after `2>&-`.
enum class ChildError { captured, closed };

// A process started here. The destructor ends it if it still runs (by its own id only).
class ChildProcess {
public:
    // Starts argv[0] from PATH (or as a path). With `fd3` set, that descriptor becomes the
    // child's descriptor 3. Standard output and error are captured, unless error is closed.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 std::optional<int> fd3 = std::nullopt, ChildError error = ChildError::captured);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    [[nodiscard]] pid_t pid() const { return pid_; }
    // The exit status (128 + the signal when a signal ended it), or nothing if it still runs
    // after `timeout`.
    std::optional<int> wait(Milliseconds timeout);
    [[nodiscard]] bool running();
    // Asks it to end, then forces it after a grace period.
    void stop();
    [[nodiscard]] const std::string& standardOutput();
    [[nodiscard]] const std::string& standardError();
    // The processor time it has used so far, user and system, from /proc; nothing when unreadable.
    [[nodiscard]] std::optional<std::chrono::nanoseconds> processorTime() const;

private:
    void drain();

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
    std::optional<int> status_;
};

// Checks the condition until it holds or the time is up; whether it held.
bool eventually(const std::function<bool()>& condition, Milliseconds timeout);

// Runs a command to its end, at most `timeout`; nothing when it took longer (it is then ended).
struct CommandResult {
    int status = 0;
    std::string output;
    std::string error;
};
[[nodiscard]] std::optional<CommandResult> runCommand(const std::vector<std::string>& argv,
                                                      const std::vector<std::string>& environment, Milliseconds timeout);

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};
std::ostream& operator<<(std::ostream& out, const Colour& colour);

// A captured rectangle of a window, addressed in window coordinates.
struct Picture {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;

    [[nodiscard]] Colour at(int x, int y) const {
        return pixels[static_cast<std::size_t>((y - top) * width + (x - left))];
    }
    [[nodiscard]] int count(const Colour& colour) const;
    [[nodiscard]] int countIf(const std::function<bool(const Colour&)>& test) const;
    // Every pixel is one of these colours.
    [[nodiscard]] bool onlyOf(std::initializer_list<Colour> colours) const;
    friend bool operator==(const Picture&, const Picture&) = default;
};

// Writes the picture as a PNG; false when the file cannot be written.
bool writePng(const Picture& picture, const std::string& path);

struct Rect {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
std::ostream& operator<<(std::ostream& out, const Size& size);

struct DisplayOptions {
    Size screen{1280, 1024};
    // Bare Xvfb has no one to minimise, restore or make a window fullscreen, nor to hold it to
    // its minimum size; openbox does all of that.
    bool windowManager = false;
    // Bits a pixel of the screen: 24, or 30 and 8 for the displays SDL's window surface does not know.
    int depth = 24;
    // The class of the screen's default visual, as X numbers them (5: DirectColor); -1: the server's choice.
    int defaultVisualClass = -1;
};

// A private X server on a free display number, with a window manager if asked.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const DisplayOptions& options = {});
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    // Ends the server (and the window manager), as when a desktop session ends under its programs.
    void endServer();
    [[nodiscard]] Display* connection() const { return connection_; }
    // The environment for a program on this display.
    [[nodiscard]] std::vector<std::string> environment() const;

    // The first window whose name matches, found with xdotool's search.
    [[nodiscard]] std::optional<Window> findWindow(const std::string& name, Milliseconds timeout) const;
    // Finds the window by its name with Xlib alone, polling: quick enough to time a start-up.
    [[nodiscard]] std::optional<Window> pollWindow(const std::string& name, Milliseconds timeout) const;
    // Presses and releases keys (X keysym names) as xdotool sends them to the window. False
    // when xdotool failed, as it does when a key's press made the window go before its release.
    [[nodiscard]] bool pressKeys(Window window, const std::vector<std::string>& keys) const;
    // Sends one key press and release to the window directly, as xdotool's --window does.
    void sendKey(Window window, const std::string& keysym) const;
    // Moves the pointer to (x, y) of the window and clicks its left button there, sending the
    // events to the window directly as sendKey does.
    void sendClick(Window window, int x, int y) const;
    // Asks the window to close, as a window manager does on its close button.
    void requestClose(Window window) const;
    // Presses and releases keys (X keysym names, "alt+Return" for a chord) as the keyboard
    // does, into whichever window has the focus.
    [[nodiscard]] bool typeKeys(const std::vector<std::string>& keys) const;
    // Moves the pointer to (x, y) of the window and clicks the left mouse button there.
    bool click(Window window, int x, int y) const;
    // Presses a key, or lets it go, as the keyboard does; a held key repeats as the server repeats it.
    [[nodiscard]] bool keyDown(const std::string& key) const;
    [[nodiscard]] bool keyUp(const std::string& key) const;

    [[nodiscard]] Size screenSize() const { return screen_; }
    // Changes the screen's size through RANDR, as a monitor's change of mode does: a mode of
    // this size on the one output, then the screen fitted to it. False when the server refused.
    [[nodiscard]] bool resizeScreen(const Size& size);
    // Switches every output off through RANDR, as when the only monitor is turned off.
    [[nodiscard]] bool switchOutputsOff();
    [[nodiscard]] std::optional<Size> windowSize(Window window) const;
    // Asks for the window at (x, y) with the given size of its inside; a window manager may refuse.
    void moveResizeWindow(Window window, int x, int y, const Size& size) const;
    // Whether the window's _NET_WM_STATE holds the state, e.g. "_NET_WM_STATE_FULLSCREEN".
    [[nodiscard]] bool hasWindowState(Window window, const std::string& state) const;
    // Mapped and not hidden by an unmapped ancestor.
    [[nodiscard]] bool viewable(Window window) const;
    // Asks the window manager to minimise the window, as its button does.
    void iconify(Window window) const;
    // Asks the window manager to restore, raise and focus the window, as a task bar does.
    void activate(Window window) const;
    [[nodiscard]] Window inputFocus() const;
    // Activates the window until it has the keyboard focus; whether it got it.
    [[nodiscard]] bool focus(Window window, Milliseconds timeout) const;

    // The window's pixels in a rectangle; nothing when the window is gone.
    [[nodiscard]] std::optional<Picture> capture(Window window, const Rect& rect) const;
    // Captures until the picture passes `test` or the time is up; the last capture either way.
    [[nodiscard]] std::optional<Picture> waitForPicture(Window window, const Rect& rect,
                                                        const std::function<bool(const Picture&)>& test,
                                                        Milliseconds timeout) const;

private:
    void startWindowManager();

    Size screen_;
    std::optional<ChildProcess> server_;
    std::string name_;
    Display* connection_ = nullptr;
    std::string windowManagerHome_;  // openbox's configuration and its HOME, removed at the end
    std::optional<ChildProcess> windowManager_;
};

// A small window of a second X client, e.g. one to take the keyboard focus from the program.
class OtherClientWindow {
public:
    OtherClientWindow(const VirtualDisplay& display, const std::string& name, const Rect& where);
    ~OtherClientWindow();
    OtherClientWindow(const OtherClientWindow&) = delete;
    OtherClientWindow& operator=(const OtherClientWindow&) = delete;

    [[nodiscard]] Window id() const { return window_; }

private:
    Display* connection_ = nullptr;
    Window window_ = 0;
};

}  // namespace crossnumber::smoke
