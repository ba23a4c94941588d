#pragma once

namespace crossnumber {

// The signal a console control event counts as: SIGINT for Ctrl+C and Ctrl+Break, SIGTERM for
// closing the console, logging off and shutting down; 0 for an event the program leaves to
// Windows.
[[nodiscard]] int quitSignalOfConsoleEvent(unsigned long event);

}  // namespace crossnumber
