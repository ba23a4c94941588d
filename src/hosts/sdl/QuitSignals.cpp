#include "hosts/sdl/QuitSignals.h"

#include <array>
#include <csignal>

namespace crossnumber {

namespace {

constexpr std::array<int, 2> quitSignals{SIGINT, SIGTERM};

// A signal handler can reach only static storage.
volatile std::sig_atomic_t firstSignal = 0;
std::array<struct sigaction, quitSignals.size()> previousActions{};

void handOn(int number, siginfo_t* info, void* context) {
    for (std::size_t i = 0; i < quitSignals.size(); ++i) {
        if (quitSignals[i] != number) continue;
        const struct sigaction& previous = previousActions[i];
        if ((previous.sa_flags & SA_SIGINFO) != 0) {
            if (previous.sa_sigaction != nullptr) previous.sa_sigaction(number, info, context);
        } else if (previous.sa_handler == SIG_DFL) {
            // Nobody turned the signal into a quit event: it ends the program as it would have.
            std::signal(number, SIG_DFL);
            std::raise(number);
        } else if (previous.sa_handler != SIG_IGN) {
            previous.sa_handler(number);
        }
    }
}

void record(int number, siginfo_t* info, void* context) {
    if (firstSignal == 0) firstSignal = number;
    handOn(number, info, context);
}

// A signal ignored when the program started (a background job's SIGINT) stays ignored.
bool ignored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

QuitSignalRecorder::QuitSignalRecorder() {
    for (std::size_t i = 0; i < quitSignals.size(); ++i) {
        sigaction(quitSignals[i], nullptr, &previousActions[i]);
        if (ignored(previousActions[i])) continue;
        struct sigaction action {};
        action.sa_sigaction = record;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(quitSignals[i], &action, nullptr);
    }
}

QuitSignalRecorder::~QuitSignalRecorder() {
    for (std::size_t i = 0; i < quitSignals.size(); ++i) sigaction(quitSignals[i], &previousActions[i], nullptr);
}

int recordedQuitSignal() { return firstSignal; }

int exitStatusAfterQuitSignals(int status) {
    const int signal = recordedQuitSignal();
    return signal != 0 ? 128 + signal : status;
}

}  // namespace crossnumber
