#pragma once

#include <cstdint>
#include <optional>

namespace crossnumber {

// The stroke interpreter's state that lives between stroke strings.
struct StrokeState {
    struct TurnAngle {
        int degrees = 0;
        double cosine = 1.0;
        double sine = 0.0;
    };

    std::uint8_t scale = 0;  // 0: one unit is one pixel; otherwise scale / 4 pixels
    std::optional<TurnAngle> turnAngle;
    std::uint8_t remainderX = 128;  // sub-pixel part of the current point, 1/256 pixel
    std::uint8_t remainderY = 128;
    bool blankPending = false;
    bool keepPointPending = false;
};

}  // namespace crossnumber
