#pragma once

#include <optional>

#include "machine/KeyTable.h"

namespace crossnumber {

// A key press the host keeps for itself: it never reaches the game's key table.
enum class HostCommand {
    ToggleFullscreen,  // F11, Alt+Enter
    LeaveFullscreen,   // Escape, while the window is fullscreen
    Undo,              // Ctrl+Z
    Redo,              // Ctrl+Y, Ctrl+Shift+Z
};

// The host command a key press is, if any. Escape is one only while the picture is fullscreen.
[[nodiscard]] std::optional<HostCommand> hostCommandOf(const KeyStroke& stroke, bool fullscreen);

}  // namespace crossnumber
