#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace crossnumber::smoke {

namespace {

// Requests on a window that has just gone fail; the captures report that as "no picture"
// instead of letting Xlib end the test.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

std::vector<char*> cStrings(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

void readAvailable(int fd, std::string& into) {
    if (fd < 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return;  // nothing more now (EAGAIN) or the end
    }
}

int decodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Each channel of a TrueColor pixel scaled to 8 bits.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) ++shift;
    const unsigned long bits = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>(value * 255 / bits);
}

}  // namespace

std::vector<std::string> cleanEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (text.starts_with("DISPLAY=") || text.starts_with("WAYLAND_DISPLAY=") || text.starts_with("SDL_VIDEODRIVER=")) {
            continue;
        }
        environment.emplace_back(text);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

// ------------------------------------------------------------------ ChildProcess

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           std::optional<int> fd3) {
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        throw std::runtime_error("pipe failed");
    }
    // Everything the child needs is prepared before the fork.
    const std::vector<char*> args = cStrings(argv);
    const std::vector<char*> env = cStrings(environment);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        if (fd3) ::dup2(*fd3, 3);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server or program outlives a crashed test
        ::execvpe(args[0], args.data(), env.data());
        ::_exit(127);
    }
    pid_ = pid;
    ::close(out[1]);
    ::close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    ::fcntl(outFd_, F_SETFL, O_NONBLOCK);
    ::fcntl(errFd_, F_SETFL, O_NONBLOCK);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), outFd_(other.outFd_), errFd_(other.errFd_), out_(std::move(other.out_)),
      err_(std::move(other.err_)), status_(other.status_) {
    other.pid_ = -1;
    other.outFd_ = -1;
    other.errFd_ = -1;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_) stop();
    if (outFd_ >= 0) ::close(outFd_);
    if (errFd_ >= 0) ::close(errFd_);
}

void ChildProcess::drain() {
    readAvailable(outFd_, out_);
    readAvailable(errFd_, err_);
}

std::optional<int> ChildProcess::wait(Milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    while (!status_) {
        drain();
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = decodeStatus(status);
            break;
        }
        if (done < 0 && errno != EINTR) {
            status_ = -1;
            break;
        }
        if (SteadyClock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(Milliseconds(2));
    }
    drain();
    return status_;
}

bool ChildProcess::running() { return !wait(Milliseconds(0)).has_value(); }

void ChildProcess::stop() {
    if (pid_ <= 0 || status_) return;
    ::kill(pid_, SIGTERM);
    if (wait(Milliseconds(3000))) return;
    ::kill(pid_, SIGKILL);
    (void)wait(Milliseconds(3000));
}

const std::string& ChildProcess::standardOutput() {
    drain();
    return out_;
}

const std::string& ChildProcess::standardError() {
    drain();
    return err_;
}

std::optional<CommandResult> runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                                        Milliseconds timeout) {
    ChildProcess child(argv, environment);
    const auto status = child.wait(timeout);
    if (!status) return std::nullopt;
    return CommandResult{*status, child.standardOutput(), child.standardError()};
}

// ------------------------------------------------------------------ pictures

std::ostream& operator<<(std::ostream& out, const Colour& colour) {
    return out << "(" << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue} << ")";
}

int Picture::count(const Colour& colour) const {
    return countIf([&](const Colour& c) { return c == colour; });
}

int Picture::countIf(const std::function<bool(const Colour&)>& test) const {
    int n = 0;
    for (const Colour& c : pixels) n += test(c) ? 1 : 0;
    return n;
}

bool Picture::onlyOf(std::initializer_list<Colour> colours) const {
    for (const Colour& c : pixels) {
        bool known = false;
        for (const Colour& allowed : colours) known = known || c == allowed;
        if (!known) return false;
    }
    return true;
}

namespace {

std::uint32_t crc32Of(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, crc32Of(out, start));
}

}  // namespace

bool writePng(const Picture& picture, const std::string& path) {
    std::vector<std::uint8_t> raw;  // filter byte 0, then RGB, per row
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < picture.width; ++x) {
            const Colour& c = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            raw.insert(raw.end(), {c.red, c.green, c.blue});
        }
    }
    // A zlib stream of stored deflate blocks: no compression library needed.
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + length >= raw.size() ? 1 : 0);
        z.insert(z.end(), {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                           static_cast<std::uint8_t>(~length), static_cast<std::uint8_t>(~length >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        if (raw.empty()) break;
    }
    putBigEndian(z, (b << 16) | a);
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(picture.width));
    putBigEndian(header, static_cast<std::uint32_t>(picture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", {});
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written;
}

// ------------------------------------------------------------------ VirtualDisplay

VirtualDisplay::VirtualDisplay() {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Xvfb picks a free display number and writes it to descriptor 3 once it takes clients.
    server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten",
                                             "tcp", "-noreset"},
                    cleanEnvironment(), ready[1]);
    ::close(ready[1]);
    std::string number;
    const auto deadline = SteadyClock::now() + Milliseconds(15000);
    while (number.find('\n') == std::string::npos && SteadyClock::now() < deadline) {
        pollfd fd{ready[0], POLLIN, 0};
        if (::poll(&fd, 1, 100) > 0) {
            char buffer[32];
            const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<std::size_t>(n));
        }
        if (!server_->running()) break;
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        const std::string reason = server_->running() ? "it did not report a display" : server_->standardError();
        server_->stop();
        throw std::runtime_error("Xvfb could not be started (install the xvfb package): " + reason);
    }
    name_ = ":" + number.substr(0, number.find('\n'));
    XSetErrorHandler(ignoreXError);
    connection_ = XOpenDisplay(name_.c_str());
    if (connection_ == nullptr) throw std::runtime_error("cannot connect to Xvfb at " + name_);
}

VirtualDisplay::~VirtualDisplay() {
    if (connection_ != nullptr) XCloseDisplay(connection_);
    if (server_) server_->stop();
}

std::vector<std::string> VirtualDisplay::environment() const { return cleanEnvironment({"DISPLAY=" + name_}); }

std::optional<Window> VirtualDisplay::findWindow(const std::string& name, Milliseconds timeout) const {
    const auto result = runCommand({"xdotool", "search", "--sync", "--name", name}, environment(), timeout);
    if (!result || result->status != 0) return std::nullopt;
    const std::string& out = result->output;
    if (out.empty()) return std::nullopt;
    return static_cast<Window>(std::stoul(out.substr(0, out.find('\n'))));
}

std::optional<Window> VirtualDisplay::pollWindow(const std::string& name, Milliseconds timeout) const {
    const auto deadline = SteadyClock::now() + timeout;
    do {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::optional<Window> found;
        if (XQueryTree(connection_, DefaultRootWindow(connection_), &root, &parent, &children, &count) != 0) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                char* windowName = nullptr;
                if (XFetchName(connection_, children[i], &windowName) != 0 && windowName != nullptr) {
                    if (name == windowName) found = children[i];
                    XFree(windowName);
                }
            }
            if (children != nullptr) XFree(children);
        }
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    } while (SteadyClock::now() < deadline);
    return std::nullopt;
}

bool VirtualDisplay::pressKeys(Window window, const std::vector<std::string>& keys) const {
    std::vector<std::string> argv{"xdotool", "key", "--window", std::to_string(window)};
    argv.insert(argv.end(), keys.begin(), keys.end());
    const auto result = runCommand(argv, environment(), Milliseconds(10000));
    return result && result->status == 0;
}

void VirtualDisplay::sendKey(Window window, const std::string& keysym) const {
    XKeyEvent event{};
    event.display = connection_;
    event.window = window;
    event.root = DefaultRootWindow(connection_);
    event.subwindow = None;
    event.time = CurrentTime;
    event.x = event.y = event.x_root = event.y_root = 1;
    event.same_screen = True;
    event.state = 0;
    event.keycode = XKeysymToKeycode(connection_, XStringToKeysym(keysym.c_str()));
    event.type = KeyPress;
    XSendEvent(connection_, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
    event.type = KeyRelease;
    XSendEvent(connection_, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
    XFlush(connection_);
}

void VirtualDisplay::requestClose(Window window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection_, window, False, NoEventMask, &event);
    XFlush(connection_);
}

std::optional<Picture> VirtualDisplay::capture(Window window, const Rect& rect) const {
    XImage* const image = XGetImage(connection_, window, rect.x, rect.y, static_cast<unsigned>(rect.width),
                                    static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    const auto destroy = [](XImage* owned) { XDestroyImage(owned); };  // a macro of Xutil
    const std::unique_ptr<XImage, decltype(destroy)> owned(image, destroy);
    Picture picture{rect.x, rect.y, rect.width, rect.height, {}};
    picture.pixels.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.pixels.push_back({channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                      channel(pixel, image->blue_mask)});
        }
    }
    return picture;
}

std::optional<Picture> VirtualDisplay::waitForPicture(Window window, const Rect& rect,
                                                      const std::function<bool(const Picture&)>& test,
                                                      Milliseconds timeout) const {
    const auto deadline = SteadyClock::now() + timeout;
    std::optional<Picture> picture;
    for (;;) {
        picture = capture(window, rect);
        if ((picture && test(*picture)) || SteadyClock::now() >= deadline) return picture;
        std::this_thread::sleep_for(Milliseconds(5));
    }
}

}  // namespace crossnumber::smoke
