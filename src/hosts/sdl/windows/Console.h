#pragma once

namespace crossnumber {

// A program of the window subsystem starts without a console. Started from one (a Command
// Prompt, PowerShell), it takes that console for the standard output and error that do not
// already go somewhere else (a file, a pipe), so that --help, --version and the messages show
// there; started from Explorer it has none, and they go nowhere.
void useParentConsole();

}  // namespace crossnumber
