// Pictures of the game's states on the headless host, as the browser page's canvas must show
// them, for the page's tests; and the font's glyphs, to read text back from the canvas.
//     web_reference_frames <output folder>
// Writes <name>.rgba (R, G, B, A bytes, row by row) per state and frames.json describing them.
// Graphics mode pictures are 640 x 480; the text mode's closing screen is stretched to the 4:3
// picture as the window does it, at picture scales 1 and 2.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ScreenSpeech.h"
#include "machine/Font8x16.h"
#include "machine/KeyCodes.h"
#include "pictures/FrameRenderer.h"
#include "pictures/PictureScaler.h"
#include "support/HeadlessRun.h"

namespace {

using crossnumber::DisplayMemory;
using crossnumber::extendedKey;
using crossnumber::KeyText;
using crossnumber::NativeFrame;
using crossnumber::testing::HeadlessRun;
namespace scan = crossnumber::scan;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

Picture pictureOf(const DisplayMemory& memory, bool showCursor, int scale) {
    NativeFrame frame;
    crossnumber::renderNativeFrame(memory, showCursor, frame);
    if (frame.height == crossnumber::screenHeight) scale = 1;  // the page enlarges graphics by itself
    Picture picture{crossnumber::screenWidth * scale, crossnumber::screenHeight * scale, {}};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    crossnumber::drawPicture(frame, {pixels.data(), picture.width, picture.width, picture.height, 0});
    picture.rgba.reserve(pixels.size() * 4);
    for (const std::uint32_t p : pixels) {
        picture.rgba.push_back(static_cast<std::uint8_t>(p >> 16));
        picture.rgba.push_back(static_cast<std::uint8_t>(p >> 8));
        picture.rgba.push_back(static_cast<std::uint8_t>(p));
        picture.rgba.push_back(255);
    }
    return picture;
}

// A run whose screen text goes through the host core's hand-off, as the page's does: `lines`
// holds each line as the core last handed it on.
struct TextRun {
    std::unique_ptr<HeadlessRun> run;
    std::shared_ptr<std::vector<std::string>> lines;
};

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xF];
            out += hex[c & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The keys the page's test presses, step by step; each state is the one before plus its keys.
void firstPuzzleMoves(HeadlessRun& run, int upTo) {
    if (upTo >= 1) run.host.pressKeys("6");
    if (upTo >= 2) {
        run.host.pressKey(extendedKey(scan::right));
        run.host.pressKeys("7");
    }
    if (upTo >= 3) run.host.pressKeys("?");
    if (upTo >= 4) run.host.pressKeys("QP5 ");  // lost while the solution shows, then Space
    if (upTo >= 5) run.host.pressKeys("P");
    if (upTo >= 6) {
        run.host.pressKey(extendedKey(scan::right));  // keypad 6 with NumLock off
        run.host.pressKeys("5");
        run.host.pressKey(extendedKey(scan::down));   // keypad 2 with NumLock off
        run.host.pressKeys("3");             // keypad 3 once NumLock is on
    }
    if (upTo >= 7) run.host.pressKeys("Q");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: web_reference_frames <output folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    using std::chrono::milliseconds;

    std::string frames;
    const auto save = [&](const std::string& name, const Picture& picture) {
        std::ofstream out(folder / (name + ".rgba"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(picture.rgba.data()), static_cast<std::streamsize>(picture.rgba.size()));
        if (!out) {
            std::cerr << "web_reference_frames: cannot write " << (folder / (name + ".rgba")) << "\n";
            std::exit(1);
        }
        frames += std::string(frames.empty() ? "" : ",\n") + "    \"" + name + "\": {\"width\": " +
                  std::to_string(picture.width) + ", \"height\": " + std::to_string(picture.height) + "}";
    };
    const auto runTo = [](int step, bool leaveTitleScreen, const std::function<void(HeadlessRun&)>& setup) {
        auto run = std::make_unique<HeadlessRun>(leaveTitleScreen);
        run->host.setTimeOfDay(crossnumber::testing::noon);
        if (setup) setup(*run);
        firstPuzzleMoves(*run, step);
        run->run();
        return run;
    };
    // The same runs with the screen's text handed on by the host core.
    const auto textRunTo = [](int step) {
        TextRun text{std::make_unique<HeadlessRun>(true), std::make_shared<std::vector<std::string>>()};
        HeadlessRun& run = *text.run;
        run.host.setTimeOfDay(crossnumber::testing::noon);
        crossnumber::GameView view;
        view.screenText = [&run](const DisplayMemory& display) { return crossnumber::screenTextLines(display, run.game.phase()); };
        run.host.core().setGameView(std::move(view));
        run.host.readScreenText(
            [lines = text.lines](int line, const std::string& words) {
                if (lines->size() < static_cast<std::size_t>(line)) lines->resize(static_cast<std::size_t>(line));
                (*lines)[static_cast<std::size_t>(line - 1)] = words;
            },
            {});
        firstPuzzleMoves(run, step);
        run.run();
        return text;
    };

    // The title screen's prompt, shown and hidden.
    save("title-prompt-shown", pictureOf(runTo(0, false, [](HeadlessRun& run) {
                                             run.host.setIdlePollsBeforeStop(1000);
                                             run.host.stopAtTime(milliseconds(0));
                                         })->memory(), false, 1));
    save("title-prompt-hidden", pictureOf(runTo(0, false, [](HeadlessRun& run) {
                                              run.host.setIdlePollsBeforeStop(1000);
                                              run.host.stopAtTime(milliseconds(1));
                                          })->memory(), false, 1));
    const char* const steps[] = {"board",          "board-6",       "board-6-7", "solution",
                                 "solution-closed", "second-puzzle", "second-puzzle-keypad"};
    for (int step = 0; step < 7; ++step) save(steps[step], pictureOf(runTo(step, true, {})->memory(), false, 1));
    // The screen's text of each step, for the page to show the same lines.
    std::string texts;
    for (int step = 0; step < 8; ++step) {
        const TextRun text = textRunTo(step);
        std::string lines;
        for (const std::string& line : *text.lines) lines += (lines.empty() ? "" : ", ") + jsonString(line);
        texts += std::string(texts.empty() ? "" : ",\n") + "    \"" + (step < 7 ? steps[step] : "closing") + "\": [" + lines + "]";
    }
    const auto closing = runTo(7, true, {});
    if (!closing->host.finalScreenHeld()) {
        std::cerr << "web_reference_frames: the closing screen was not reached\n";
        return 1;
    }
    for (const int scale : {1, 2}) {
        save("closing-cursor-on-" + std::to_string(scale), pictureOf(closing->memory(), true, scale));
        save("closing-cursor-off-" + std::to_string(scale), pictureOf(closing->memory(), false, scale));
    }

    std::string glyphs;
    for (std::size_t code = 0; code < crossnumber::font8x16.size(); ++code) {
        glyphs += code == 0 ? "[" : ",[";
        for (std::size_t row = 0; row < 16; ++row) glyphs += (row == 0 ? "" : ",") + std::to_string(crossnumber::font8x16[code][row]);
        glyphs += "]";
    }
    std::ofstream manifest(folder / "frames.json");
    manifest << "{\n  \"frames\": {\n" << frames << "\n  },\n  \"texts\": {\n" << texts << "\n  },\n  \"glyphs\": [" << glyphs
             << "]\n}\n";
    if (!manifest) {
        std::cerr << "web_reference_frames: cannot write frames.json\n";
        return 1;
    }
    return 0;
}
