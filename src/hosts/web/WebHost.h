#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/core/HostCore.h"
#include "hosts/core/Platform.h"
#include "pictures/FrameRenderer.h"
#include "pictures/PictureScaler.h"

namespace crossnumber {

// The platform of the browser page, under the host core. It puts the frames the core gives it on
// the page's canvas and hands the page's events to the core as they come, while the program
// waits: the program's waiting places yield to the browser (the build uses Asyncify), so the
// page stays responsive. The screen's text and announcements go to the page for screen readers.
class WebHost final : public Platform {
public:
    WebHost();

    // The host the game runs on.
    [[nodiscard]] HostCore& host() { return core_; }

    // Platform.
    [[nodiscard]] PlatformTime now() const override;
    void takeEvents() override;
    void waitForEvents(std::optional<PlatformTime> timeout) override;
    bool showFrame(const NativeFrame& frame) override;
    [[nodiscard]] bool pictureHidden() const override;
    TimeOfDay localTime() override;
    [[nodiscard]] PlatformTime pollInterval() const override;
    [[nodiscard]] bool readsScreenText() const override { return true; }
    void showTextLine(int line, const std::string& text) override;
    void announce(const std::string& words) override;
    void awaitingChanged(Awaiting awaiting) override;
    bool programEnded(int status) override;

    void closeUpOffered(const std::optional<CloseUp>& closeUp) override;

    // The canvas's place on the page, in device pixels: lays the picture out in it and gives
    // the layout, telling the page its size and the part of the picture shown whenever they
    // change. Whole factors only where asked and where at least 1x fits. Where the whole picture
    // would show what a finger must hit with a side below smallestTouchSide device pixels (0:
    // never), a screen's close-up is shown instead.
    PictureLayout placeCanvas(int width, int height, bool wholeFactorsOnly, double smallestTouchSide);
    // A press of the pointer on the canvas at (x, y) from its top-left corner, in CSS pixels
    // of a canvas shown viewWidth x viewHeight CSS pixels large.
    void pointerPress(double x, double y, double viewWidth, double viewHeight);

private:
    // Lays the picture out in the place, whole or as the close-up, and tells the page when the
    // layout changed (or always, when asked).
    void layOut(bool tellThePage);

    struct Place {
        int width = screenWidth;
        int height = screenHeight;
        bool wholeFactorsOnly = false;
        double smallestTouchSide = 0.0;
    };
    Place place_;
    std::optional<CloseUp> closeUp_;
    PictureLayout layout_;                  // the picture in the canvas's place, device pixels
    std::vector<std::uint32_t> picture_;    // the canvas's pixels, RGBA bytes in memory order

    HostCore core_{*this};
};

}  // namespace crossnumber
