#pragma once

namespace crossnumber {

// The standard streams that go nowhere (no console, file or pipe), and so are to be taken from
// the parent's console.
struct StreamsFromParentConsole {
    bool output = false;
    bool error = false;

    // The parent's console is worth attaching to when at least one stream has nowhere to go.
    [[nodiscard]] constexpr bool any() const { return output || error; }
    friend constexpr bool operator==(const StreamsFromParentConsole&, const StreamsFromParentConsole&) = default;
};

// Only a stream that goes nowhere is taken from the console: one already sent to a file or a pipe
// stays there.
[[nodiscard]] constexpr StreamsFromParentConsole streamsFromParentConsole(bool outputGoesNowhere, bool errorGoesNowhere) {
    return {outputGoesNowhere, errorGoesNowhere};
}

// A program of the window subsystem starts without a console. Started from one (a Command
// Prompt, PowerShell), it takes that console for the standard output and error that do not
// already go somewhere else (a file, a pipe), so that --help, --version and the messages show
// there; started from Explorer it has none, and they go nowhere.
void useParentConsole();

}  // namespace crossnumber
