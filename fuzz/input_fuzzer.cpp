// The layers between the desktop and the program: key translation (text input, key-down events
// and key strokes with any modifiers and lock byte), the frame renderer, and the picture scaler
// with frames and targets of any size, row pitch and set bits.
//
// Input: a program of operations, one opcode byte each followed by its arguments (FuzzBytes):
//   0  text input: up to 24 bytes of (possibly malformed) UTF-8
//   1  a key-down event: scancode, keycode, SDL modifier bits, repeat, lock byte
//   2  a key stroke: place, layout letter, shift/ctrl/alt/repeat, lock byte
//   3  a frame rendered from a display memory filled from a byte pattern
//   4  a frame of any size (or one too short for its size) drawn into a target of any size
// Checks besides the sanitizers:
// - every key is empty, one byte other than 0, or 0 followed by a code;
// - text input gives exactly the code page 437 characters of its well-formed UTF-8 (shortest
//   form, no surrogates, at most U+10FFFF), control characters left out: malformed bytes give
//   nothing;
// - a key changes the lock byte at most in one of its lock bits; a key taken from the text
//   input or toggling fullscreen gives no key of its own; the desktop's lock state replaces the
//   lock bits only;
// - a rendered frame has the mode's size and only palette colours, each where it belongs;
// - a drawn picture writes only inside its target, black around the picture, with the set bits
//   in every pixel, and inside it the frame pixel under each pixel or, where smoothing is on, a
//   blend of the neighbouring frame colours, and in each channel as close to a floating-point
//   model of the scaling as its integer arithmetic allows.

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzBytes.h"
#include "FuzzChecks.h"
#include "PictureChecks.h"
#include "machine/Cp437.h"
#include "pictures/FrameRenderer.h"
#include "machine/KeyTable.h"
#include "machine/KeyboardServices.h"
#include "hosts/sdl/KeyTranslation.h"
#include "pictures/PictureScaler.h"
#include "support/ReferencePicture.h"

namespace crossnumber::fuzz {
namespace {

void checkKey(const KeyText& key) {
    const bool empty = key.empty();
    const bool oneByte = key.size() == 1 && key[0] != '\0';
    const bool extended = key.size() == 2 && key[0] == '\0';
    require(empty || oneByte || extended, "a key is empty, one byte, or 0 and a code");
}

void checkKeyDown(const KeyDownResult& result, std::uint8_t lockFlags) {
    checkKey(result.key);
    const auto changed = static_cast<std::uint8_t>(result.lockFlags ^ lockFlags);
    require((changed & ~lockBits) == 0, "a key changes no bit of the lock byte but the lock bits");
    require((changed & (changed - 1)) == 0, "a key toggles at most one lock bit");
    if (result.takesTextInput) require(result.key.empty(), "a key taken from the text input gives none itself");
}

// The Unicode characters of the well-formed sequences of the text; any byte that does not begin
// a well-formed sequence is dropped and decoding goes on at the next byte.
std::vector<char32_t> strictlyDecoded(std::string_view text) {
    std::vector<char32_t> characters;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t value = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1FU;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0FU;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07U;
            smallest = 0x10000;
        }
        bool wellFormed = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            wellFormed = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3FU);
        }
        wellFormed = wellFormed && value >= smallest && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        if (!wellFormed) {
            ++i;
            continue;
        }
        characters.push_back(value);
        i += length;
    }
    return characters;
}

void checkTextInput(std::string_view text) {
    const std::vector<KeyText> keys = translateTextInput(text);
    std::vector<KeyText> expected;
    for (const char32_t character : strictlyDecoded(text)) {
        if (character < 0x20 || character == 0x7F) continue;
        const int code = cp437CodeOf(character);
        if (code > 0) expected.emplace_back(1, static_cast<char>(static_cast<unsigned char>(code)));
    }
    for (const KeyText& key : keys) {
        checkKey(key);
        require(key.size() == 1, "text input gives one character a key");
    }
    require(keys == expected, "text input gives the code page 437 characters of its well-formed UTF-8 only");
}

void keyDown(FuzzBytes& input) {
    KeyPress press;
    press.scancode = static_cast<SDL_Scancode>(input.word() % SDL_NUM_SCANCODES);
    const std::uint8_t keycodeKind = input.byte();
    switch (keycodeKind % 4) {
        case 0: press.keycode = SDLK_a + keycodeKind / 4 % 26; break;
        case 1: press.keycode = static_cast<SDL_Keycode>(input.byte()); break;
        case 2: press.keycode = static_cast<SDL_Keycode>(SDLK_SCANCODE_MASK | (input.word() % SDL_NUM_SCANCODES)); break;
        default: press.keycode = static_cast<SDL_Keycode>(input.quad()); break;
    }
    press.modifiers = input.word();
    press.repeat = input.flag();
    const std::uint8_t lockFlags = input.byte();
    checkKeyDown(translateKeyDown(press, lockFlags), lockFlags);

    const std::uint8_t fromDesktop = lockFlagsFromModifiers(press.modifiers, lockFlags);
    require((fromDesktop & ~lockBits) == (lockFlags & ~lockBits), "the desktop's lock state replaces only the lock bits");
    require(((fromDesktop & numLockBit) != 0) == ((press.modifiers & KMOD_NUM) != 0), "NumLock as the desktop has it");
    require(((fromDesktop & capsLockBit) != 0) == ((press.modifiers & KMOD_CAPS) != 0), "CapsLock as the desktop has it");
}

void keyStroke(FuzzBytes& input) {
    KeyStroke stroke;
    stroke.place = input.byte() % 4 == 0 ? input.integer() : input.byte();
    stroke.layoutLetter = static_cast<int>(input.byte()) - 2;
    const std::uint8_t bits = input.byte();
    stroke.shift = (bits & 1) != 0;
    stroke.ctrl = (bits & 2) != 0;
    stroke.alt = (bits & 4) != 0;
    stroke.repeat = (bits & 8) != 0;
    const std::uint8_t lockFlags = input.byte();
    checkKeyDown(translateKeyStroke(stroke, lockFlags), lockFlags);
}

void renderFrame(FuzzBytes& input) {
    DisplayMemory memory;
    memory.mode = input.flag() ? DisplayMode::TextMode : DisplayMode::GraphicsMode;
    const std::string_view bytes = input.text(32);
    if (!bytes.empty()) {
        for (std::size_t i = 0; i < memory.pixels.size(); ++i) {
            memory.pixels[i] = static_cast<std::uint8_t>(bytes[(i + i / screenWidth) % bytes.size()]);
        }
        for (std::size_t i = 0; i < memory.cells.size(); ++i) {
            const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[(3 * i + k) % bytes.size()]); };
            memory.cells[i] = TextCell{at(0), static_cast<std::uint8_t>(at(1) & 15), static_cast<std::uint8_t>(at(2) & 7)};
        }
    }
    memory.cursorRow = input.byte() % (textModeRows + 2);
    memory.cursorColumn = input.byte() % (textColumns + 2);
    memory.cursorVisible = input.flag();
    const bool showCursor = input.flag();
    NativeFrame frame;
    if (input.flag()) frame = NativeFrame{3, 2, std::vector<std::uint32_t>(6, 0x123456)};  // a buffer reused
    renderNativeFrame(memory, showCursor, frame);
    checkRenderedFrame(memory, showCursor, frame);
}

void drawFrame(FuzzBytes& input) {
    NativeFrame frame;
    const std::uint8_t shape = input.byte();
    switch (shape % 4) {
        case 0: frame.width = 640; frame.height = 480; break;
        case 1: frame.width = 640; frame.height = 400; break;
        case 2: frame.width = input.byte() % 64; frame.height = input.byte() % 64; break;
        default: frame.width = input.word() % 1400; frame.height = input.word() % 1100; break;
    }
    // Now and then a frame whose pixels are fewer than its size says.
    const bool tooShort = shape / 4 % 16 == 0;
    std::size_t count = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    if (tooShort) count = count * (input.byte() % 8) / 8;
    const std::string_view indices = input.text(16);
    frame.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t row = frame.width > 0 ? i / static_cast<std::size_t>(frame.width) : 0;
        const char index = indices.empty() ? '\0' : indices[(i + 7 * row) % indices.size()];
        frame.pixels[i] = paletteRgb[static_cast<std::size_t>(static_cast<unsigned char>(index) & 15U)];
    }

    const std::uint8_t size = input.byte();
    int width = 0;
    int height = 0;
    if (size % 32 == 0) {  // up to the largest scale, now and then
        width = input.word() % 5200;
        height = input.word() % 4000;
    } else {
        width = input.word() % 1400;
        height = input.word() % 1100;
    }
    if (size % 8 == 1) width = -width;  // nonsense sizes draw nothing
    const int pitch = std::max(width, 0) + input.byte() % 16;
    const std::uint32_t setBits = input.flag() ? 0xFF000000 : 0;
    constexpr std::uint32_t untouched = 0x5A5A5A5A;
    constexpr int padding = 64;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(std::max(height, 0)) + padding,
                                      untouched);
    const PixelTarget target{pixels.data(), pitch, width, height, setBits};
    const PictureScaling scaling = input.flag() ? PictureScaling::WholeFactors : PictureScaling::Fit;
    const PictureLayout layout = layoutPicture(width, height, scaling);
    drawPicture(frame, target, layout);
    if (width <= 0 || height <= 0) {
        require(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == untouched; }),
                "a target of no size is not written");
        return;
    }

    require(layout.left == (width - layout.width) / 2 && layout.top == (height - layout.height) / 2,
            "the picture is centred");
    if (layout.smooth) {
        require(scaling == PictureScaling::Fit, "whole factors only are never smoothed");
        require(layout.width <= width && layout.height <= height, "a fitted picture fits");
        require(layout.width == width || layout.height == height, "a fitted picture fills the target one way");
        require(std::abs(3 * std::int64_t{layout.width} - 4 * std::int64_t{layout.height}) < 4, "the picture keeps 4:3");
        require(layout.scale == std::min(layout.width / 640, layout.height / 480),
                "the whole step is the largest factor not above the fit");
    } else {
        require(layout.scale >= 1 && layout.scale <= 8, "the picture's scale is 1 to 8");
        require(layout.width == 640 * layout.scale && layout.height == 480 * layout.scale, "the picture keeps 4:3");
    }
    if (width >= 640 && height >= 480) {
        require(layout.left + layout.width <= width && layout.top + layout.height <= height, "the picture fits");
    }

    const bool usable = frame.width > 0 && frame.height > 0 &&
                        frame.pixels.size() >= static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    const PictureArea area = usable ? PictureArea{layout.left, layout.top, layout.width, layout.height} : PictureArea{};
    const bool exactFrame = frame.width == 640 && (frame.height == 480 || frame.height == 400);
    // Whole-pixel scaling, unless the layout is smooth; a frame of fewer rows is stretched by
    // sharp bilinear, which blends the rows that straddle two frame rows.
    const Smoothing smoothing{layout.smooth, layout.smooth || layout.height % std::max(frame.height, 1) != 0};
    checkDrawnPicture(frame, DrawnTarget{pixels, pitch, width, height, setBits, untouched}, area, smoothing,
                      exactFrame);
    // The drawn layout: a smooth one that does not fit its target is drawn by whole factors.
    const bool inside = layout.left >= 0 && layout.top >= 0 && layout.left + layout.width <= width &&
                        layout.top + layout.height <= height;
    const PictureLayout drawn = layout.smooth && !inside ? layoutPicture(width, height, PictureScaling::WholeFactors) : layout;
    if (usable) {
        const double tolerance = testing::roundingTolerance(frame, drawn);
        const testing::PictureDifference difference =
            testing::compareWithReference(frame, drawn, pixels.data(), pitch, width, height, tolerance);
        require(difference.largest <= tolerance, "a picture pixel is as close to the floating-point model as rounding allows");
    }
}

}  // namespace
}  // namespace crossnumber::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace crossnumber::fuzz;
    FuzzBytes input(data, size);
    while (!input.empty()) {
        switch (input.byte() % 5) {
            case 0: checkTextInput(input.text(24)); break;
            case 1: keyDown(input); break;
            case 2: keyStroke(input); break;
            case 3: renderFrame(input); break;
            default: drawFrame(input); break;
        }
    }
    return 0;
}
