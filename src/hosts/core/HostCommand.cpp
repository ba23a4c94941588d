/*
 * Sorts a key stroke into a host command or none, testing the fullscreen keys first because F11
 * and Escape need no Ctrl.
 */
#include "hosts/core/HostCommand.h"

namespace crossnumber {

std::optional<HostCommand> hostCommandOf(const KeyStroke& stroke, bool fullscreen) {
    if (stroke.place == keyPlace::f11 || (stroke.alt && stroke.place == keyPlace::enter)) return HostCommand::ToggleFullscreen;
    if (stroke.place == keyPlace::escape && fullscreen) return HostCommand::LeaveFullscreen;
    // Alt is refused too, so Ctrl+Alt+Z gives no command.
    if (!stroke.ctrl || stroke.alt) return std::nullopt;
    const auto letter = keyLetter(stroke);
    if (letter == 'Z' - 'A') return stroke.shift ? HostCommand::Redo : HostCommand::Undo;
    if (letter == 'Y' - 'A' && !stroke.shift) return HostCommand::Redo;
    return std::nullopt;
}

}  // namespace crossnumber
