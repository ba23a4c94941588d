/*
 * Runs programs on a private Xvfb server, drives their windows and reads back what they show. A
 * child process is forked with pipes for its output, which are read without blocking each time it
 * is waited for or asked for its text. A display owns one such child for the server, another for
 * the window manager when asked, and an Xlib connection to that server. Input goes out through
 * xdotool runs or as events sent over the connection, and captures come back as 8-bit colours.
 * Waits poll against a steady-clock deadline. Shutting down closes the connection before it stops
 * the server.
 */
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill() and sigaction() are POSIX
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "PngFile.h"

// POSIX leaves it to the program to declare this; cleanEnvironment walks it up to its closing
// null.
extern char** environ;

namespace crossnumber::smoke {

namespace {

// Requests on a window that has just gone fail; the captures report that as "no picture"
// instead of letting Xlib end the test.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The pointer array exec takes, with its closing null. The pointers borrow the storage of
// `strings`, so that vector must outlive the result and stay unchanged. The const_cast only meets
// exec's signature.
std::vector<char*> cStrings(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Appends what the pipe holds now. The descriptor must be non-blocking, or the last read would
// wait until the writer wrote more or closed. With 10000 bytes waiting, reads of up to 4096 repeat
// until one finds nothing. A negative descriptor, as a moved-from process has, is passed over.
void readAvailable(int fd, std::string& into) {
    if (fd < 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // A read broken off by a signal has taken nothing, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        return;  // nothing more now (EAGAIN) or the end
    }
}

// One number for both ways to end, as shells give it: exit code 3 stays 3, and death by SIGTERM
// (15) becomes 143. A program that itself exits with 143 reads the same.
int decodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// One channel of a true-colour pixel, scaled to 8 bits. Its place is found once a picture:
// a window's capture holds millions of pixels, and a slow capture under load can outlast the
// wait it serves.
class ChannelBits {
public:
    // Splits the mask into its offset and its largest value: green's 0x07E0 in a 16-bit pixel
    // gives shift 5 and 63, red's 0xFF0000 gives shift 16 and 255.
    explicit ChannelBits(unsigned long mask) : mask_(mask) {
        // The loop below ends only at a set bit, so an empty mask has to leave here; of() then
        // gives 0 for that channel.
        if (mask == 0) return;
        while (((mask >> shift_) & 1UL) == 0) ++shift_;
        bits_ = mask >> shift_;
    }
    // Scales to the nearest of 0 to 255; half the divisor is added before dividing to round. In a
    // channel of 5 bits, 16 gives (16 * 255 + 15) / 31 = 132 and the full 31 gives 255. A channel
    // of 8 bits comes out unchanged.
    [[nodiscard]] std::uint8_t of(unsigned long pixel) const {
        if (bits_ == 0) return 0;
        const unsigned long value = (pixel & mask_) >> shift_;
        return static_cast<std::uint8_t>((value * 255 + bits_ / 2) / bits_);
    }

private:
    unsigned long mask_ = 0;
    int shift_ = 0;
    // The channel's largest value once shifted down; 0 marks a channel with no bits and keeps of()
    // from dividing by it.
    unsigned long bits_ = 0;
};

// Whether the image's pixels are 32-bit words in this machine's byte order, to be read in place.
bool nativeWords(const XImage& image) {
    // The byte at the lowest address of a 16-bit 1 is 1 on a little-endian machine and 0 on a
    // big-endian one.
    const std::uint16_t probe = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    const int order = first == 1 ? LSBFirst : MSBFirst;
    // Both must hold: pixels of another width, or in the other byte order, have to go through
    // XGetPixel.
    return image.bits_per_pixel == 32 && image.byte_order == order;
}

// Answers true when it cannot tell, because the window has gone or its visual is not listed;
// capture then goes by the image's own channel masks if it has them.
bool trueColourWindow(Display* connection, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection, window, &attributes) == 0) return true;
    XVisualInfo wanted{};
    // Xlib treats Visual as opaque, so the class is looked up by the visual's ID in an
    // XVisualInfo.
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    XVisualInfo* const info = XGetVisualInfo(connection, VisualIDMask, &wanted, &count);
    const bool trueColour = info == nullptr || count < 1 || info->c_class == TrueColor;
    if (info != nullptr) XFree(info);
    return trueColour;
}

}  // namespace

// The tests' own environment without the variables that choose a display or SDL's video driver, so
// that a child does not open its window on the desktop the tests run from. `extra` goes on the
// end, which is how callers give DISPLAY back with the virtual server's name.
std::vector<std::string> cleanEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // The "=" is part of each match, so a variable whose name only begins the same, such as
        // DISPLAYS, is kept.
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
                           std::optional<int> fd3, ChildError error) {
    // The pipes are close-on-exec, so a started program keeps only the ends that dup2 copies for
    // it. A write end left open in some other child would keep the pipe from ever reaching its
    // end.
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
    // If another thread held the allocator's lock at this moment, the lock would stay taken in the
    // child for good. That is why the argument arrays are built above and the child's branch only
    // makes calls that need no new strings or vectors.
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    // The child never comes back into the test: exec replaces it, or _exit ends it without running
    // the exit handlers and stream flushes it copied from the test. A program that cannot be
    // started therefore throws nothing here; it shows up in wait() as status 127.
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        // A copy made by dup2 lacks the close-on-exec flag of its source, so descriptor 3 stays
        // open in the new program while the source closes.
        if (fd3) ::dup2(*fd3, 3);
        // With the error closed, the program starts with no descriptor 2. The pipe's write end
        // closes at exec, so standardError() stays empty.
        if (error == ChildError::closed) {
            ::close(STDERR_FILENO);
        } else {
            ::dup2(err[1], STDERR_FILENO);
        }
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server or program outlives a crashed test
        ::execvpe(args[0], args.data(), env.data());
        ::_exit(127);
    }
    // From here on this is the parent. It gives up its write ends, since a pipe does not end while
    // any writer is left, and makes the read ends non-blocking for readAvailable.
    pid_ = pid;
    ::close(out[1]);
    ::close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    ::fcntl(outFd_, F_SETFL, O_NONBLOCK);
    ::fcntl(errFd_, F_SETFL, O_NONBLOCK);
}

// The child, its pipes, the text gathered so far and its status all pass over. The source keeps -1
// everywhere, so its destructor neither stops the child nor closes descriptors that now belong
// here.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), outFd_(other.outFd_), errFd_(other.errFd_), out_(std::move(other.out_)),
      err_(std::move(other.err_)), status_(other.status_) {
    other.pid_ = -1;
    other.outFd_ = -1;
    other.errFd_ = -1;
}

// Stops a child that has not been reaped yet, which can take about six seconds with one that
// ignores SIGTERM.
ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_) stop();
    if (outFd_ >= 0) ::close(outFd_);
    if (errFd_ >= 0) ::close(errFd_);
}

// This has to happen again and again while the child runs: a pipe has limited room, and a child
// writing into a full one would block and never exit.
void ChildProcess::drain() {
    readAvailable(outFd_, out_);
    readAvailable(errFd_, err_);
}

// Waits for the child to end and gives its status, or nothing when time runs out first. waitpid
// gives a status only once, so it is kept in status_ and later calls answer from there. The
// deadline is looked at after the check, so a timeout of 0 still checks once.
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
        // The child can no longer be waited for, for instance because it was reaped elsewhere. -1
        // stands for its unknown status; otherwise the loop would go on until the timeout.
        if (done < 0 && errno != EINTR) {
            status_ = -1;
            break;
        }
        if (SteadyClock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(Milliseconds(2));
    }
    // The child may have written between the last drain and its exit, and that text is still in
    // the pipes.
    drain();
    return status_;
}

// Not a plain query: it collects output, and it reaps a child that has ended, after which wait()
// answers from the kept status.
bool ChildProcess::running() { return !wait(Milliseconds(0)).has_value(); }

// SIGTERM gives the program three seconds to end in its own way, then SIGKILL ends it. The second
// wait is there to reap it. A child already reaped is left alone, because the system may have
// given its process number to another program.
void ChildProcess::stop() {
    if (pid_ <= 0 || status_) return;
    ::kill(pid_, SIGTERM);
    if (wait(Milliseconds(3000))) return;
    ::kill(pid_, SIGKILL);
    (void)wait(Milliseconds(3000));
}

// User and system time the child has used so far, from Linux's /proc. The entry lasts until the
// child is reaped, so this is for a child still running, and it gives nothing when the file cannot
// be read.
std::optional<std::chrono::nanoseconds> ChildProcess::processorTime() const {
    if (pid_ <= 0) return std::nullopt;
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command name in brackets may hold blanks; the fields count from after its end.
    const auto end = line.rfind(')');
    // The search runs from the right because the name may hold brackets too: in "7 (a) b) S 1" the
    // state S is still the first field after the one found.
    if (end == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(end + 1));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    // Fields 3 to 13 come first, then utime (14) and stime (15), in clock ticks.
    for (int i = 3; i <= 13; ++i) fields >> field;
    if (!(fields >> user >> system)) return std::nullopt;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0) return std::nullopt;
    // Multiplying before dividing keeps the parts of a second: 150 + 5 ticks at 100 a second give
    // 1,550,000,000 ns.
    return std::chrono::nanoseconds(static_cast<long long>((user + system) * 1'000'000'000ULL /
                                                           static_cast<unsigned long long>(ticksPerSecond)));
}

// The reference is to the gathered text itself, which grows with later calls; copy it to compare
// two moments.
const std::string& ChildProcess::standardOutput() {
    drain();
    return out_;
}

const std::string& ChildProcess::standardError() {
    drain();
    return err_;
}

// Tests the condition at least once, even with a timeout of 0. The clock is read only after a
// failed test, so a slow condition can run past the deadline, and a success that comes late still
// counts.
bool eventually(const std::function<bool()>& condition, Milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (SteadyClock::now() >= deadline) return false;
        std::this_thread::sleep_for(Milliseconds(5));
    }
}

// Runs a command to its end. Nothing means it ran out of time; a command that does not exist comes
// back as status 127.
std::optional<CommandResult> runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                                        Milliseconds timeout) {
    ChildProcess child(argv, environment);
    const auto status = child.wait(timeout);
    // On this return the child's destructor stops the command, so none is left running behind the
    // test.
    if (!status) return std::nullopt;
    return CommandResult{*status, child.standardOutput(), child.standardError()};
}

// ------------------------------------------------------------------ pictures

std::ostream& operator<<(std::ostream& out, const Colour& colour) {
    // The channels are bytes, which a stream would print as characters; int{} makes them numbers.
    return out << "(" << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue} << ")";
}

std::ostream& operator<<(std::ostream& out, const Size& size) { return out << size.width << " x " << size.height; }

int Picture::count(const Colour& colour) const {
    return countIf([&](const Colour& c) { return c == colour; });
}

int Picture::countIf(const std::function<bool(const Colour&)>& test) const {
    int n = 0;
    for (const Colour& c : pixels) n += test(c) ? 1 : 0;
    return n;
}

// Whether no pixel has a colour outside the list. Not every listed colour has to appear, and a
// picture without pixels passes with any list.
bool Picture::onlyOf(std::initializer_list<Colour> colours) const {
    for (const Colour& c : pixels) {
        bool known = false;
        for (const Colour& allowed : colours) known = known || c == allowed;
        if (!known) return false;
    }
    return true;
}

bool writePng(const Picture& picture, const std::string& path) {
    std::vector<std::uint32_t> rgb;
    rgb.reserve(picture.pixels.size());
    for (const Colour& c : picture.pixels) {
        // Packed as 0xRRGGBB: (170, 0, 85) becomes 0xAA0055.
        rgb.push_back(std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue);
    }
    return png::writeOpaque(path, picture.width, picture.height, rgb);
}

// ------------------------------------------------------------------ VirtualDisplay

VirtualDisplay::VirtualDisplay(const DisplayOptions& options) : screen_(options.screen) {
    // The server's side of this pipe becomes its descriptor 3; this side reads the display number
    // from it.
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Xvfb picks a free display number and writes it to descriptor 3 once it takes clients.
    const std::string screen =
        std::to_string(screen_.width) + "x" + std::to_string(screen_.height) + "x" + std::to_string(options.depth);
    std::vector<std::string> serverArguments{"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp",
                                             "-noreset"};
    // A negative class leaves the choice of the default visual to the server.
    if (options.defaultVisualClass >= 0) {
        serverArguments.insert(serverArguments.end(), {"-cc", std::to_string(options.defaultVisualClass)});
    }
    // This side's copy of the write end is closed straight after the start. Otherwise a server
    // that dies early would leave the pipe open, and the read below would not see its end.
    server_.emplace(serverArguments, cleanEnvironment(), ready[1]);
    ::close(ready[1]);
    std::string number;
    const auto deadline = SteadyClock::now() + patience;
    // The newline marks the number as complete. It may come in pieces, and stopping at the first
    // one could take display 12 for display 1.
    while (number.find('\n') == std::string::npos && SteadyClock::now() < deadline) {
        pollfd fd{ready[0], POLLIN, 0};
        // Waits 100 ms at most, so that the deadline and a dead server are noticed even when
        // nothing arrives.
        if (::poll(&fd, 1, 100) > 0) {
            char buffer[32];
            const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<std::size_t>(n));
        }
        // Besides noticing the server's death, this gathers what it has written, which becomes the
        // reason given below.
        if (!server_->running()) break;
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        const std::string reason = server_->running() ? "it did not report a display" : server_->standardError();
        server_->stop();
        throw std::runtime_error("Xvfb could not be started (install the xvfb package): " + reason);
    }
    // "12" and its newline become ":12".
    name_ = ":" + number.substr(0, number.find('\n'));
    // The handler belongs to the whole process, not to one connection. Xlib's default one would
    // end the tests at the first request on a vanished window.
    XSetErrorHandler(ignoreXError);
    connection_ = XOpenDisplay(name_.c_str());
    if (connection_ == nullptr) throw std::runtime_error("cannot connect to Xvfb at " + name_);
    // Comes last because it needs both the display's name and the open connection.
    if (options.windowManager) startWindowManager();
}

// The order matters: the window manager ends before its folder is removed, and the connection
// closes while the server still lives. After endServer() this is harmless, as the connection is
// null and stop() does nothing to a child already reaped.
VirtualDisplay::~VirtualDisplay() {
    if (windowManager_) windowManager_->stop();
    if (!windowManagerHome_.empty()) {
        // With an error code to fill, a folder that cannot be removed raises no exception in the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(windowManagerHome_, ignored);
    }
    if (connection_ != nullptr) XCloseDisplay(connection_);
    if (server_) server_->stop();
}

// Makes a mode of the wanted size, gives it to the first output and sets it on the first CRTC.
// screen_ changes only when the server accepts the mode; without a CRTC or an output the answer is
// false.
bool VirtualDisplay::resizeScreen(const Size& size) {
    const Window root = DefaultRootWindow(connection_);
    XRRScreenResources* const resources = XRRGetScreenResourcesCurrent(connection_, root);
    if (resources == nullptr) return false;
    bool done = false;
    if (resources->ncrtc > 0 && resources->noutput > 0) {
        std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        XRRModeInfo mode{};
        mode.width = static_cast<unsigned>(size.width);
        mode.height = static_cast<unsigned>(size.height);
        mode.hTotal = mode.width;
        mode.vTotal = mode.height;
        // The mode has no blanking, so its totals equal its visible size. 800 x 600 gives a clock
        // of 28,800,000, which is 60 frames a second.
        mode.dotClock = 60UL * mode.hTotal * mode.vTotal;
        // The mode only points at the text, so `name` has to live until the mode has been created.
        mode.name = name.data();
        mode.nameLength = static_cast<unsigned>(name.size());
        const RRMode id = XRRCreateMode(connection_, root, &mode);
        XRRAddOutputMode(connection_, resources->outputs[0], id);
        done = XRRSetCrtcConfig(connection_, resources, resources->crtcs[0], CurrentTime, 0, 0, id, RR_Rotate_0,
                                resources->outputs, 1) == RRSetConfigSuccess;
        // 254 / 960 is 25.4 / 96 in whole numbers: 960 pixels make 254 mm.
        if (done) {
            // Millimetres for 96 dots an inch.
            XRRSetScreenSize(connection_, root, size.width, size.height, size.width * 254 / 960, size.height * 254 / 960);
        }
        XSync(connection_, False);
    }
    XRRFreeScreenResources(resources);
    if (done) screen_ = size;
    return done;
}

bool VirtualDisplay::switchOutputsOff() {
    XRRScreenResources* const resources = XRRGetScreenResourcesCurrent(connection_, DefaultRootWindow(connection_));
    if (resources == nullptr) return false;
    bool done = true;
    for (int i = 0; i < resources->ncrtc; ++i) {
        // Setting no mode and no outputs disables a CRTC. The call stands before "&& done" so that
        // the rest are still switched off after one has failed.
        done = XRRSetCrtcConfig(connection_, resources, resources->crtcs[i], CurrentTime, 0, 0, None, RR_Rotate_0,
                                nullptr, 0) == RRSetConfigSuccess &&
               done;
    }
    XSync(connection_, False);
    XRRFreeScreenResources(resources);
    return done;
}

// Takes the display away while the test goes on, for example to see what a program does then.
// Methods that use the connection must not be called afterwards.
void VirtualDisplay::endServer() {
    if (windowManager_) windowManager_->stop();
    // This side's connection first: Xlib would end the tests on a connection the server broke.
    if (connection_ != nullptr) XCloseDisplay(connection_);
    connection_ = nullptr;
    if (server_) server_->stop();
}

namespace {

// Focus follows new windows and clicks only, and no key is bound: every key reaches the
// focused window, F11 and Alt+Enter among them.
constexpr const char* windowManagerConfiguration = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
)";

}  // namespace

// Starts openbox and returns only once it has been seen managing a window; throws when it ends
// early or does not get that far in time.
void VirtualDisplay::startWindowManager() {
    // mkdtemp writes the name it chose over the X's in this string, so `home` holds the real path
    // afterwards.
    std::string home = (std::filesystem::temp_directory_path() / "crossnumber-wm-XXXXXX").string();
    if (::mkdtemp(home.data()) == nullptr) throw std::runtime_error("cannot make a folder for the window manager");
    windowManagerHome_ = home;
    const std::string configuration = home + "/rc.xml";
    {
        // The block ends the stream's life, which writes the text out before openbox is started
        // with it.
        std::ofstream file(configuration);
        file << windowManagerConfiguration;
        if (!file) throw std::runtime_error("cannot write " + configuration);
    }
    // Its own HOME and XDG folders: nothing of the user's is read or written.
    windowManager_.emplace(std::vector<std::string>{"openbox", "--sm-disable", "--config-file", configuration},
                           cleanEnvironment({"DISPLAY=" + name_, "HOME=" + home, "XDG_CONFIG_HOME=" + home,
                                             "XDG_CACHE_HOME=" + home, "XDG_DATA_HOME=" + home,
                                             "XDG_CONFIG_DIRS=" + home, "XDG_DATA_DIRS=/usr/share"}));
    // It manages the screen once the root names its check window.
    const Atom check = XInternAtom(connection_, "_NET_SUPPORTING_WM_CHECK", False);
    const bool managing = eventually(
        [&] {
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long remaining = 0;
            unsigned char* data = nullptr;
            // Asking for a property that is not there also succeeds, with type None and no items,
            // so the type and the count decide.
            const bool found = XGetWindowProperty(connection_, DefaultRootWindow(connection_), check, 0, 1, False,
                                                  XA_WINDOW, &type, &format, &items, &remaining, &data) == Success &&
                               type == XA_WINDOW && items == 1;
            if (data != nullptr) XFree(data);
            // A window manager that has died ends the wait at once. A true result therefore does
            // not prove that it manages the screen, and running() is asked again below.
            return found || !windowManager_->running();
        },
        patience);
    // It names the check window early in its start, and a window mapped before it reaches its
    // event loop may stay unmanaged and unmapped: a window it has managed shows it is ready.
    const Atom wmState = XInternAtom(connection_, "WM_STATE", False);
    const auto deadline = SteadyClock::now() + patience;
    bool ready = false;
    // Each round maps a new window, because one that the window manager missed during its start
    // would not be picked up by waiting longer. A probe gets one second.
    while (managing && !ready && windowManager_->running() && SteadyClock::now() < deadline) {
        const Window probe = XCreateSimpleWindow(connection_, DefaultRootWindow(connection_), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(connection_, probe);
        XFlush(connection_);
        ready = eventually(
            [&] {
                Atom type = None;
                int format = 0;
                unsigned long items = 0;
                unsigned long remaining = 0;
                unsigned char* data = nullptr;
                // Window managers put WM_STATE on the windows they manage. Its value does not
                // matter here, only that it is there.
                const bool found = XGetWindowProperty(connection_, probe, wmState, 0, 2, False, AnyPropertyType, &type,
                                                      &format, &items, &remaining, &data) == Success &&
                                   type != None;
                if (data != nullptr) XFree(data);
                return found;
            },
            Milliseconds(1000));
        XDestroyWindow(connection_, probe);
        // Makes sure the probe is gone on the server before the next round, or before a test
        // starts looking at windows.
        XSync(connection_, False);
    }
    if (!ready || !windowManager_->running()) {
        const std::string reason = windowManager_->running() ? "it did not manage windows" : windowManager_->standardError();
        throw std::runtime_error("openbox could not be started (install the openbox package): " + reason);
    }
}

// The inherited DISPLAY has been dropped, so the one added here is the only one a program finds.
std::vector<std::string> VirtualDisplay::environment() const { return cleanEnvironment({"DISPLAY=" + name_}); }

// xdotool takes the name as a regular expression that may match part of a title, and it searches
// the whole window tree; pollWindow compares whole titles of top-level windows. When several
// match, the first line counts: "4194305" before "4194310".
std::optional<Window> VirtualDisplay::findWindow(const std::string& name, Milliseconds timeout) const {
    // One search at a time, again until the deadline: a search also fails early, with an
    // error, when a window it inspects goes away meanwhile (--sync would give up then too).
    const auto deadline = SteadyClock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<Milliseconds>(deadline - SteadyClock::now());
        // A search gets at least one second, even near the deadline or with a timeout of 0, so the
        // call can outlast its timeout by about that much.
        const auto result =
            runCommand({"xdotool", "search", "--name", name}, environment(), std::max(left, Milliseconds(1000)));
        if (result && result->status == 0 && !result->output.empty()) {
            const std::string& out = result->output;
            return static_cast<Window>(std::stoul(out.substr(0, out.find('\n'))));
        }
        if (SteadyClock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(Milliseconds(20));
    }
}

// Asks over the open connection every half millisecond instead of starting a process, which suits
// a window that has to be caught early. It looks at children of the root only, so a window inside
// a window manager's frame is not found.
std::optional<Window> VirtualDisplay::pollWindow(const std::string& name, Milliseconds timeout) const {
    const auto deadline = SteadyClock::now() + timeout;
    do {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::optional<Window> found;
        if (XQueryTree(connection_, DefaultRootWindow(connection_), &root, &parent, &children, &count) != 0) {
            // The server lists the children from the bottom of the stack up, so of two windows
            // with this title the lower one is taken.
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

// With --window, xdotool sends the events to that window directly, whatever has the focus. They
// carry the mark of sent events, which a program may choose to ignore; typeKeys avoids that mark.
bool VirtualDisplay::pressKeys(Window window, const std::vector<std::string>& keys) const {
    std::vector<std::string> argv{"xdotool", "key", "--window", std::to_string(window)};
    argv.insert(argv.end(), keys.begin(), keys.end());
    const auto result = runCommand(argv, environment(), patience);
    return result && result->status == 0;
}

namespace {

// True means xdotool ended with status 0 within `patience`. It does not mean the program has
// handled the input yet, so tests still have to wait for the effect.
bool xdotool(const VirtualDisplay& display, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    const auto result = runCommand(arguments, display.environment(), patience);
    return result && result->status == 0;
}

}  // namespace

// Without a window, xdotool presses the keys as a keyboard would, and they go to whichever window
// has the focus. Give it the focus first, as focus() does.
bool VirtualDisplay::typeKeys(const std::vector<std::string>& keys) const {
    std::vector<std::string> arguments{"key"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    return xdotool(*this, arguments);
}

// Moves the display's real pointer to (x, y) counted from the window's corner, then presses and
// releases the left button in the same run. Whatever lies on top at that place gets the click.
bool VirtualDisplay::click(Window window, int x, int y) const {
    return xdotool(*this, {"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y), "click", "1"});
}

// The key stays down on the server after xdotool has ended, until keyUp names the same key.
bool VirtualDisplay::keyDown(const std::string& key) const { return xdotool(*this, {"keydown", key}); }

bool VirtualDisplay::keyUp(const std::string& key) const { return xdotool(*this, {"keyup", key}); }

// Nothing when the window has gone: ignoreXError lets the failed request return 0 here.
std::optional<Size> VirtualDisplay::windowSize(Window window) const {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection_, window, &attributes) == 0) return std::nullopt;
    return Size{attributes.width, attributes.height};
}

// Only asks. Under a window manager the request goes to it, and it may grant another place or
// size, so read windowSize() until it settles.
void VirtualDisplay::moveResizeWindow(Window window, int x, int y, const Size& size) const {
    XMoveResizeWindow(connection_, window, x, y, static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
    XFlush(connection_);
}

bool VirtualDisplay::hasWindowState(Window window, const std::string& state) const {
    const Atom property = XInternAtom(connection_, "_NET_WM_STATE", False);
    const Atom wanted = XInternAtom(connection_, state.c_str(), False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // The length counts 32-bit units, so up to 64 states are read. A window without the property
    // answers with type None and counts as not having the state.
    if (XGetWindowProperty(connection_, window, property, 0, 64, False, XA_ATOM, &type, &format, &items, &remaining,
                           &data) == Success &&
        type == XA_ATOM && format == 32 && data != nullptr) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);  // format 32 comes as longs
        found = std::find(atoms, atoms + items, wanted) != atoms + items;
    }
    if (data != nullptr) XFree(data);
    return found;
}

// Viewable means the window and all its ancestors are mapped. An iconified window is not, while
// one merely covered by another still is.
bool VirtualDisplay::viewable(Window window) const {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(connection_, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// This sends a request to the window manager, so it needs one running; viewable() tells when it
// has taken effect.
void VirtualDisplay::iconify(Window window) const {
    XIconifyWindow(connection_, window, DefaultScreen(connection_));
    XFlush(connection_);
}

// The message is about the window but goes to the root, with the masks by which a window manager
// receives such requests. Without a window manager nothing answers it.
void VirtualDisplay::activate(Window window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager: window managers honour it without asking why
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection_, DefaultRootWindow(connection_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(connection_);
}

// Besides a window this can be None or PointerRoot, so compare it with a known window before using
// it as one.
Window VirtualDisplay::inputFocus() const {
    Window focused = None;
    int revert = 0;
    XGetInputFocus(connection_, &focused, &revert);
    return focused;
}

// Asks once, then watches until the server reports exactly this window as focused. A window
// manager that refuses, or that focuses another window, gives false after the timeout.
bool VirtualDisplay::focus(Window window, Milliseconds timeout) const {
    activate(window);
    return eventually([&] { return inputFocus() == window; }, timeout);
}

// Sends a press and a release straight to the window, with no need for focus and no process to
// start. The server marks them as sent events.
void VirtualDisplay::sendKey(Window window, const std::string& keysym) const {
    XKeyEvent event{};
    event.display = connection_;
    event.window = window;
    event.root = DefaultRootWindow(connection_);
    event.subwindow = None;
    event.time = CurrentTime;
    event.x = event.y = event.x_root = event.y_root = 1;
    event.same_screen = True;
    // No modifier is held, so only the key itself counts: the keysym "A" finds the key of the
    // letter and arrives as an unshifted "a".
    event.state = 0;
    event.keycode = XKeysymToKeycode(connection_, XStringToKeysym(keysym.c_str()));
    event.type = KeyPress;
    XSendEvent(connection_, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
    // XSendEvent has already copied the press into its request, so the same structure can serve
    // for the release.
    event.type = KeyRelease;
    XSendEvent(connection_, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
    XFlush(connection_);
}

void VirtualDisplay::sendClick(Window window, int x, int y) const {
    // The motion first: a window learns where a button went down from the pointer's last move.
    XMotionEvent motion{};
    motion.type = MotionNotify;
    motion.display = connection_;
    motion.window = window;
    motion.root = DefaultRootWindow(connection_);
    motion.subwindow = None;
    motion.time = CurrentTime;
    motion.x = motion.x_root = x;
    motion.y = motion.y_root = y;
    motion.same_screen = True;
    XSendEvent(connection_, window, True, PointerMotionMask, reinterpret_cast<XEvent*>(&motion));
    XButtonEvent button{};
    button.display = connection_;
    button.window = window;
    button.root = DefaultRootWindow(connection_);
    button.subwindow = None;
    button.time = CurrentTime;
    button.x = button.x_root = x;
    button.y = button.y_root = y;
    button.same_screen = True;
    button.button = Button1;
    button.type = ButtonPress;
    XSendEvent(connection_, window, True, ButtonPressMask, reinterpret_cast<XEvent*>(&button));
    button.type = ButtonRelease;
    // An event's state tells what was held just before it: nothing at the press, the left button
    // at the release.
    button.state = Button1Mask;
    XSendEvent(connection_, window, True, ButtonReleaseMask, reinterpret_cast<XEvent*>(&button));
    XFlush(connection_);
}

// What a window manager's close button sends: a message to the window's own client, which decides
// for itself whether and when to end. Nothing is killed here.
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

// Reads a part of the window, in its own coordinates, into rows from top to bottom. Nothing comes
// back when the window has gone, is not viewable, or the rectangle reaches outside it.
std::optional<Picture> VirtualDisplay::capture(Window window, const Rect& rect) const {
    XImage* const image = XGetImage(connection_, window, rect.x, rect.y, static_cast<unsigned>(rect.width),
                                    static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    const auto destroy = [](XImage* owned) { XDestroyImage(owned); };  // a macro of Xutil
    // Frees the image on both returns below.
    const std::unique_ptr<XImage, decltype(destroy)> owned(image, destroy);
    Picture picture{rect.x, rect.y, rect.width, rect.height, {}};
    picture.pixels.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
    // Only a true-colour pixel is its own colour. Any other (indexed, or direct colour whose
    // channels index a colormap) shows through the colormap the screen has installed now,
    // whichever colormap the window has.
    const bool indexed = image->red_mask == 0 || !trueColourWindow(connection_, window);
    if (!indexed) {
        const ChannelBits red(image->red_mask);
        const ChannelBits green(image->green_mask);
        const ChannelBits blue(image->blue_mask);
        // Settled once for the whole picture, because XGetPixel costs a function call for each
        // pixel.
        const bool inPlace = nativeWords(*image);
        for (int y = 0; y < rect.height; ++y) {
            // Rows are found by the image's own line length, which may include padding after the
            // last pixel.
            const char* const row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
            for (int x = 0; x < rect.width; ++x) {
                unsigned long pixel = 0;
                if (inPlace) {
                    std::uint32_t word = 0;
                    // memcpy reads the word without asking anything of the buffer's alignment or
                    // type.
                    std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof word);
                    pixel = word;
                } else {
                    pixel = XGetPixel(image, x, y);
                }
                picture.pixels.push_back({red.of(pixel), green.of(pixel), blue.of(pixel)});
            }
        }
        return picture;
    }
    // Used when the server lists no installed colormap.
    Colormap shown = DefaultColormap(connection_, DefaultScreen(connection_));
    {
        int installedCount = 0;
        Colormap* const installed = XListInstalledColormaps(connection_, window, &installedCount);
        if (installed != nullptr && installedCount > 0) shown = installed[0];
        if (installed != nullptr) XFree(installed);
    }
    // Each XQueryColor is a round trip to the server. Remembering the answers makes a 640 x 480
    // picture of 16 colours cost 16 of them, not 307,200.
    std::map<unsigned long, Colour> colormap;
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            auto known = colormap.find(pixel);
            if (known == colormap.end()) {
                XColor colour{};
                colour.pixel = pixel;
                XQueryColor(connection_, shown, &colour);
                // The server gives 16 bits a channel, and the upper byte is kept: 0xAAAA becomes
                // 170.
                known = colormap.emplace(pixel, Colour{static_cast<std::uint8_t>(colour.red >> 8),
                                                       static_cast<std::uint8_t>(colour.green >> 8),
                                                       static_cast<std::uint8_t>(colour.blue >> 8)})
                            .first;
            }
            picture.pixels.push_back(known->second);
        }
    }
    return picture;
}

// Gives back the last picture taken even when it never passed, so that a failure can report it;
// the caller has to test it again. Nothing means the last capture failed. One capture is made even
// with a timeout of 0.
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

// ------------------------------------------------------------------ OtherClientWindow

OtherClientWindow::OtherClientWindow(const VirtualDisplay& display, const std::string& name, const Rect& where) {
    // A connection of its own makes this a separate client to the server and the window manager,
    // as another program's window would be.
    connection_ = XOpenDisplay(display.name().c_str());
    if (connection_ == nullptr) throw std::runtime_error("cannot connect to " + display.name());
    const int screen = DefaultScreen(connection_);
    window_ = XCreateSimpleWindow(connection_, RootWindow(connection_, screen), where.x, where.y,
                                  static_cast<unsigned>(where.width), static_cast<unsigned>(where.height), 0,
                                  BlackPixel(connection_, screen), WhitePixel(connection_, screen));
    XStoreName(connection_, window_, name.c_str());
    // It takes the keyboard when the window manager offers it, and stands where it was asked to.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(connection_, window_, &hints);
    XSizeHints size{};
    // Marks place and size as the user's choice, which window managers respect more readily than a
    // program's.
    size.flags = USPosition | USSize;
    size.x = where.x;
    size.y = where.y;
    size.width = where.width;
    size.height = where.height;
    XSetWMNormalHints(connection_, window_, &size);
    // Mapped only after the name and hints are set, since a window manager reads them when the
    // window is mapped.
    XMapWindow(connection_, window_);
    XSync(connection_, False);
}

// Must run while the server is still up, so the object has to go before its display does: Xlib
// ends the process when a connection breaks.
OtherClientWindow::~OtherClientWindow() {
    XDestroyWindow(connection_, window_);
    XCloseDisplay(connection_);
}

}  // namespace crossnumber::smoke
