#pragma once

namespace crossnumber {

// SDL turns SIGINT and SIGTERM into a quit event, the same as closing the window. While a
// recorder lives, those signals are also noted, so that the program can end with 128 + the
// signal as a program stopped from a terminal does. Create it after SDL has started (its
// handlers are then in place) and let it go before SDL quits; it hands each signal on to
// the handler it found.
class QuitSignalRecorder {
public:
    QuitSignalRecorder();
    ~QuitSignalRecorder();
    QuitSignalRecorder(const QuitSignalRecorder&) = delete;
    QuitSignalRecorder& operator=(const QuitSignalRecorder&) = delete;
};

// The first SIGINT or SIGTERM received while a recorder lived, or 0.
[[nodiscard]] int recordedQuitSignal();

// The program's exit status: 128 + the recorded signal when there was one, else `status`.
[[nodiscard]] int exitStatusAfterQuitSignals(int status);

}  // namespace crossnumber
