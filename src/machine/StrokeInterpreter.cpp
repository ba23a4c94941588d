#include "machine/StrokeInterpreter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>

namespace crossnumber {

namespace {

constexpr int maxDigits = 4;  // the most digits of a number, one more when the number ends the text

constexpr bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char foldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Two's-complement wrap, as the current point and the numbers of a string are 16-bit values.
constexpr std::int16_t sixteenBits(int value) { return static_cast<std::int16_t>(value); }

// The low eight bits of a number, with 16 to 255 meaning the brightest colour, 15.
constexpr int strokeColour(std::int16_t number) { return std::min(number & 0xFF, 15); }

// A scaled move component: component * scale / 4, truncated toward zero, the product formed
// in 16 bits.
constexpr int scaled(int component, std::uint8_t scale) { return sixteenBits(component * scale) / 4; }

constexpr int floorDiv256(long long value) {
    return static_cast<int>(value >= 0 ? value / 256 : -((-value + 255) / 256));
}

// The cosine and sine of x in [0, pi/4], from their series in nested form, to the last bit or
// so there. The turns are whole degrees, brought into that range exactly by symmetry, so
// the general cosine and sine (and their argument reduction with its tables, a good part of
// the page's program) are not needed.
struct CosSin {
    double cos = 1.0;
    double sin = 0.0;
};

constexpr CosSin cosSinNearZero(double x) {
    constexpr int lastTerm = 22;  // x^22 / 22! is below 1e-23 at pi/4
    const double x2 = x * x;
    double cosSeries = 1.0;
    double sinSeries = 1.0;
    for (int n = lastTerm; n > 0; n -= 2) {
        cosSeries = 1.0 - x2 / ((n - 1) * n) * cosSeries;
        sinSeries = 1.0 - x2 / (n * (n + 1)) * sinSeries;
    }
    return {cosSeries, x * sinSeries};
}

StrokeState::TurnAngle turnAngleOf(int degrees) {
    const int turn = ((degrees % 360) + 360) % 360;
    const int withinQuarter = turn % 90;
    const bool pastEighth = withinQuarter > 45;
    const CosSin near = cosSinNearZero((pastEighth ? 90 - withinQuarter : withinQuarter) * std::numbers::pi / 180.0);
    const double c = pastEighth ? near.sin : near.cos;
    const double s = pastEighth ? near.cos : near.sin;
    // Quarter turns are exact, so that they move by whole pixels.
    switch (turn / 90) {
        case 0: return {degrees, c, s};
        case 1: return {degrees, -s, c};
        case 2: return {degrees, -c, -s};
        default: return {degrees, s, -c};
    }
}

// One rotated component added to its 1/256-pixel remainder: the whole pixels it moves and
// the remainder left.
struct AxisStep {
    int pixels = 0;
    std::uint8_t remainder = 128;
};

AxisStep stepAxis(std::uint8_t remainder, double offset) {
    const long long total = remainder + std::llround(offset * 256.0);
    const int pixels = floorDiv256(total);
    return {pixels, static_cast<std::uint8_t>(total - 256LL * pixels)};
}

// The text of a stroke string, read character by character with blanks and tabs skipped
// and letters upper-cased.
class StrokeReader {
public:
    explicit StrokeReader(std::string_view text) : text_(text) {}

    // The next significant character, or nothing at the end of the text.
    [[nodiscard]] std::optional<char> peek() {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) ++position_;
        if (position_ == text_.size()) return std::nullopt;
        return foldCase(text_[position_]);
    }
    // Takes the character peek() returned.
    void advance() { ++position_; }
    [[nodiscard]] bool atEnd() { return !peek().has_value(); }
    [[nodiscard]] bool atLetterOrEnd() {
        const auto c = peek();
        return !c || isLetter(*c);
    }
    // Whether the character peek() returned is the last one of the text.
    [[nodiscard]] bool atLastCharacter() const { return position_ + 1 == text_.size(); }

    // A number: any run of "+" and "-", then digits, then an optional ";". No digits at all
    // read as 0. Nothing when the number is too long or is a variable reference.
    [[nodiscard]] std::optional<std::int16_t> readNumber() {
        bool negative = false;
        for (auto c = peek(); c && (*c == '+' || *c == '-'); c = peek()) {
            if (*c == '-') negative = !negative;
            advance();
        }
        if (peek() == '=') return std::nullopt;
        int value = 0;
        int digits = 0;
        for (auto c = peek(); c && isDigit(*c); c = peek()) {
            if (++digits > maxDigits && !atLastCharacter()) return std::nullopt;
            value = value * 10 + (*c - '0');
            advance();
        }
        if (peek() == ';') advance();
        return sixteenBits(negative ? -value : value);
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

struct Direction {
    char letter;
    int dx;
    int dy;
};

constexpr Direction directions[] = {
    {'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0}, {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1},
};

constexpr const Direction* directionOf(char letter) {
    for (const Direction& direction : directions) {
        if (direction.letter == letter) return &direction;
    }
    return nullptr;
}

class StrokeRun {
public:
    StrokeRun(ScreenServices& screen, StrokeString strokes)
        : screen_(screen), state_(screen.strokeState()), reader_(strokes) {}

    // Runs the commands until the text ends or one cannot be executed.
    void run() {
        while (const auto letter = reader_.peek()) {
            reader_.advance();
            if (!runCommand(*letter)) {
                screen_.fail();
                return;
            }
        }
    }

private:
    // False when the command is not valid; nothing of it has been executed then.
    [[nodiscard]] bool runCommand(char letter) {
        if (const Direction* direction = directionOf(letter)) {
            const auto count = reader_.atLetterOrEnd() ? std::optional<std::int16_t>{1} : reader_.readNumber();
            if (!count) return false;
            moveBy(direction->dx * *count, direction->dy * *count);
            return true;
        }
        switch (letter) {
            case 'B':
                state_.blankPending = true;
                return true;
            case 'N':
                state_.keepPointPending = true;
                return true;
            case 'C': {
                const auto colour = requiredNumber();
                if (!colour) return false;
                screen_.setCurrentColour(strokeColour(*colour));
                return true;
            }
            case 'S': {
                const auto scale = requiredNumber();
                if (!scale || *scale < 1 || *scale > 255) return false;
                state_.scale = static_cast<std::uint8_t>(*scale);
                return true;
            }
            case 'T': {
                if (reader_.peek() != 'A') return false;
                reader_.advance();
                if (reader_.atEnd()) return false;
                const auto degrees = reader_.readNumber();
                if (!degrees || *degrees < -360 || *degrees > 360) return false;
                state_.turnAngle = turnAngleOf(*degrees < 0 ? *degrees + 360 : *degrees);
                return true;
            }
            case 'A': {
                const auto quarters = requiredNumber();
                if (!quarters || *quarters < 0 || *quarters > 3) return false;
                state_.turnAngle = turnAngleOf(90 * *quarters);
                return true;
            }
            case 'P': return fill();
            case 'M': return moveCommand();
            default: return false;
        }
    }

    // The number of C, S, A and M, which must not be left out.
    [[nodiscard]] std::optional<std::int16_t> requiredNumber() {
        if (reader_.atLetterOrEnd()) return std::nullopt;
        return reader_.readNumber();
    }

    // P p,b: the current colour becomes p; the region around the current point is filled up
    // to colour b when the point lies in the viewport. The point does not move.
    [[nodiscard]] bool fill() {
        if (reader_.atEnd()) return false;
        const auto paint = reader_.readNumber();
        if (!paint || reader_.peek() != ',') return false;
        reader_.advance();
        if (reader_.atEnd()) return false;
        const auto border = reader_.readNumber();
        if (!border) return false;
        screen_.setCurrentColour(strokeColour(*paint));
        screen_.fillRegion(screen_.currentPoint(), strokeColour(*paint), strokeColour(*border));
        return true;
    }

    // M x,y to a screen pixel; M+x,y or M-x,y by an offset.
    [[nodiscard]] bool moveCommand() {
        if (reader_.atLetterOrEnd()) return false;
        const auto sign = reader_.peek();
        const bool relative = sign && (*sign == '+' || *sign == '-');
        const auto x = reader_.readNumber();
        if (!x || reader_.peek() != ',') return false;
        reader_.advance();
        const auto y = requiredNumber();
        if (!y) return false;
        if (relative) {
            moveBy(*x, *y);
        } else {
            // An absolute move lands on the pixel's centre: the sub-pixel remainders start
            // again at half a pixel.
            finishMove({*x, *y}, AxisStep{}, AxisStep{});
        }
        return true;
    }

    // A move by (dx, dy) units: scaled, rotated by the turn angle, then drawn.
    void moveBy(int dx, int dy) {
        if (state_.scale != 0) {
            dx = scaled(dx, state_.scale);
            dy = scaled(dy, state_.scale);
        }
        const PixelPoint from = screen_.currentPoint();
        if (!state_.turnAngle) {
            finishMove({from.x + dx, from.y + dy}, {0, state_.remainderX}, {0, state_.remainderY});
            return;
        }
        const double cosine = state_.turnAngle->cosine;
        const double sine = state_.turnAngle->sine;
        const AxisStep x = stepAxis(state_.remainderX, dx * cosine + dy * sine);
        const AxisStep y = stepAxis(state_.remainderY, dy * cosine - dx * sine);
        finishMove({from.x + x.pixels, from.y + y.pixels}, x, y);
    }

    // Draws to the target unless blank, moves there unless the point is kept, and clears
    // both prefixes. The line goes to the exact target, so that a move off the 16-bit range
    // never draws a line back across the screen; the point itself keeps 16 bits.
    void finishMove(PixelPoint target, AxisStep x, AxisStep y) {
        if (!state_.blankPending) screen_.rasterLine(screen_.currentPoint(), target, screen_.currentColour());
        if (!state_.keepPointPending) {
            screen_.setCurrentPoint({sixteenBits(target.x), sixteenBits(target.y)});
            state_.remainderX = x.remainder;
            state_.remainderY = y.remainder;
        }
        state_.blankPending = false;
        state_.keepPointPending = false;
    }

    ScreenServices& screen_;
    StrokeState& state_;
    StrokeReader reader_;
};

}  // namespace

void drawStrokes(ScreenServices& screen, StrokeString strokes) {
    StrokeState& state = screen.strokeState();
    state.blankPending = false;
    state.keepPointPending = false;
    if (screen.displayMode() != DisplayMode::GraphicsMode) {
        screen.fail();
        return;
    }
    StrokeRun{screen, strokes}.run();
}

}  // namespace crossnumber
