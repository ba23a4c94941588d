// The stroke command language: reading, moves, scale, turn angle, prefixes, colours, fills
// and failures, on the headless display.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/ScreenServices.h"
#include "machine/StrokeInterpreter.h"
#include "hosts/headless/HeadlessHost.h"
#include "support/PngWriter.h"
#include "support/TestNames.h"

namespace crossnumber {

namespace {

using Pixel = std::pair<int, int>;

// The pixels of a rectangle, one row per line: '.' for colour 0, else the colour in hex.
std::string picture(const DisplayMemory& memory, const PixelRect& area) {
    std::string rows;
    // Both bounds are inclusive, so the area {0, 0, 11, 7} gives eight lines of twelve characters.
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
            const int colour = memory.pixel(x, y);
            // The colour indexes the string of sixteen digits, so it has to lie between 0 and 15;
            // colour 10 shows as 'a'.
            rows += colour == 0 ? '.' : "0123456789abcdef"[colour];
        }
        // The last row gets its newline too, just as in rows(), so that the two strings can be
        // compared whole and a failure prints as a grid.
        rows += '\n';
    }
    return rows;
}

// Joins the lines in the format of picture(), so that a test can write its expected picture row by
// row.
std::string rows(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// Every pixel of the screen that is not colour 0.
std::set<Pixel> litPixels(const DisplayMemory& memory) {
    // The whole screen is scanned, not only the area a test draws in, so a stray pixel far away
    // also breaks a comparison. A pixel drawn in colour 0 does not count as lit.
    std::set<Pixel> lit;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            if (memory.pixel(x, y) != 0) lit.insert({x, y});
        }
    }
    return lit;
}

// The outline of the rectangle with its corners cut by diagonals of `cut` pixels.
std::set<Pixel> cutCornerOutline(int left, int top, int right, int bottom, int cut) {
    std::set<Pixel> outline;
    // The straight edges stop `cut` pixels short of the corners: for (0, 0, 639, 463) and a cut of
    // 8 the top edge runs from x 8 to x 631.
    for (int x = left + cut; x <= right - cut; ++x) {
        outline.insert({x, top});
        outline.insert({x, bottom});
    }
    for (int y = top + cut; y <= bottom - cut; ++y) {
        outline.insert({left, y});
        outline.insert({right, y});
    }
    // The four corners, clockwise from the top right. With the same numbers they run (631, 0) to
    // (639, 8), (639, 455) to (631, 463), (8, 463) to (0, 455) and (0, 8) to (8, 0). Both ends
    // belong to the straight edges as well; the set keeps such a pixel once.
    for (int i = 0; i <= cut; ++i) {
        outline.insert({right - cut + i, top + i});
        outline.insert({right - i, bottom - cut + i});
        outline.insert({left + cut - i, bottom - i});
        outline.insert({left + i, top + cut - i});
    }
    return outline;
}

// A screen in graphics mode on a headless host, new for each test. Scale, angle, colour and
// current point live in the screen, so within one test they carry over from one string to the
// next.
class StrokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.setDisplayMode(DisplayMode::GraphicsMode);
        // Under this policy a bad command throws nothing: the host counts it, and the tests read
        // the count from skippedFailures().
        screen.setFailurePolicy(FailurePolicy::SkipOnFailure);
    }
    void TearDown() override {
        if (HasFailure()) testing::saveScreenOnFailure(screen.memory());
    }
    // The current point as a pair, which test failures print readably.
    [[nodiscard]] Pixel currentPoint() const {
        const PixelPoint point = screen.currentPoint();
        return {point.x, point.y};
    }
    // Runs each string as a drawStrokes() call of its own. That is not the same as one joined
    // string: a prefix still pending at the end of a string is lost, while scale and angle stay.
    void draw(std::initializer_list<std::string_view> strings) {
        for (const std::string_view strokes : strings) drawStrokes(screen, strokes);
    }

    // The host has to stand before the screen: members are built in order of declaration, and the
    // screen is built on the host.
    HeadlessHost host;
    ScreenServices screen{host};
};

// ---------------------------------------------------------------- moves, counts and scale

struct MoveCase {
    // Run in order, one drawStrokes() call each; cases with several strings test what outlasts the
    // end of a string.
    std::vector<std::string_view> strings;
    // Where the current point ends, counted from the starting point, with y growing downward.
    PixelPoint offset;
};

// GoogleTest finds this function through the type's namespace and uses it to show the parameter in
// messages; otherwise it would print the raw bytes of the struct.
void PrintTo(const MoveCase& c, std::ostream* out) {
    for (const std::string_view s : c.strings) *out << '"' << s << "\" ";
}

// The fixture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class StrokeMoves : public StrokeTest, public ::testing::WithParamInterface<MoveCase> {};

// GoogleTest wants unique names of letters, digits and underscores. The "_Then_" keeps {"s8",
// "br3"} apart from a case with the same commands in one string.
std::string moveCaseName(const ::testing::TestParamInfo<MoveCase>& info) {
    std::string name;
    for (const std::string_view s : info.param.strings) name += (name.empty() ? "" : "_Then_") + testing::caseName(s);
    return name;
}

TEST_P(StrokeMoves, EndAtTheOffsetWithoutDrawingWhenBlank) {
    // The absolute move among the cases relies on this start: "bm 310,190" ends 10 right of it and
    // 10 above, hence its offset (10, -10).
    const PixelPoint start{300, 200};
    screen.setCurrentPoint(start);
    for (const std::string_view strokes : GetParam().strings) drawStrokes(screen, strokes);
    EXPECT_EQ(currentPoint(), (Pixel{start.x + GetParam().offset.x, start.y + GetParam().offset.y}));
    EXPECT_EQ(host.skippedFailures(), 0);
    // Not even the starting pixel may be lit: a blank move plots neither of its ends.
    EXPECT_TRUE(litPixels(screen.memory()).empty());
}

// E, F, G and H are the diagonals, clockwise from up-right. A negative count turns the direction
// round, so "bf-2" goes up and left, and small and capital letters mean the same.
INSTANTIATE_TEST_SUITE_P(
    StrokeDirections, StrokeMoves,
    ::testing::Values(MoveCase{{"bu3"}, {0, -3}}, MoveCase{{"bd3"}, {0, 3}}, MoveCase{{"bl3"}, {-3, 0}},
                      MoveCase{{"br3"}, {3, 0}}, MoveCase{{"be3"}, {3, -3}}, MoveCase{{"bf3"}, {3, 3}},
                      MoveCase{{"bg3"}, {-3, 3}}, MoveCase{{"bh3"}, {-3, -3}}, MoveCase{{"bf-2"}, {-2, -2}},
                      MoveCase{{"BR3 bR1 Br1"}, {5, 0}}, MoveCase{{"bl3 br3 bu3 bd3"}, {0, 0}}),
    moveCaseName);

// A count: signs, up to four digits (five when the fifth ends the text), an optional ";",
// blanks anywhere; none at all before a letter or the end means 1.
INSTANTIATE_TEST_SUITE_P(
    StrokeCounts, StrokeMoves,
    ::testing::Values(MoveCase{{"br"}, {1, 0}}, MoveCase{{"brbr"}, {2, 0}}, MoveCase{{"br;"}, {0, 0}},
                      MoveCase{{"br-"}, {0, 0}}, MoveCase{{"br+3"}, {3, 0}}, MoveCase{{"br-3"}, {-3, 0}},
                      MoveCase{{"br--3"}, {3, 0}}, MoveCase{{"br+-3"}, {-3, 0}}, MoveCase{{"br3;br2"}, {5, 0}},
                      MoveCase{{"b r\t1 2"}, {12, 0}}, MoveCase{{"br 0040"}, {40, 0}},
                      MoveCase{{"br1234 5"}, {12345, 0}}, MoveCase{{"br30000"}, {30000, 0}},
                      // 16-bit values: 40000 is -25536, 65536 is 0.
                      MoveCase{{"br40000"}, {-25536, 0}}, MoveCase{{"br65536"}, {0, 0}}),
    moveCaseName);

// Each component times scale / 4, truncated toward zero, the product in 16 bits.
INSTANTIATE_TEST_SUITE_P(
    StrokeScale, StrokeMoves,
    ::testing::Values(MoveCase{{"s6 br35"}, {52, 0}}, MoveCase{{"s6 bl35"}, {-52, 0}},
                      MoveCase{{"s6 bu1"}, {0, -1}}, MoveCase{{"s6 bd1"}, {0, 1}}, MoveCase{{"s6 bg3"}, {-4, 4}},
                      MoveCase{{"s20 br3"}, {15, 0}}, MoveCase{{"s12 br3"}, {9, 0}}, MoveCase{{"s4 bf5"}, {5, 5}},
                      MoveCase{{"s1 br3"}, {0, 0}}, MoveCase{{"s8", "br3"}, {6, 0}},
                      MoveCase{{"s8", "s4", "br3"}, {3, 0}},
                      // 129 * 255 = 32895 is -32641 in 16 bits; / 4 gives -8160.
                      MoveCase{{"s255 br129"}, {-8160, 0}}),
    moveCaseName);

// Rotation: positive angles turn counter-clockwise on the screen; the 1/256-pixel remainders
// start at one half, so the point is the exact accumulated position rounded to a pixel.
INSTANTIATE_TEST_SUITE_P(
    StrokeTurnAngle, StrokeMoves,
    ::testing::Values(MoveCase{{"ta90 bu2"}, {-2, 0}}, MoveCase{{"ta90 br2"}, {0, -2}},
                      MoveCase{{"ta-90 br2"}, {0, 2}}, MoveCase{{"ta270 br2"}, {0, 2}},
                      MoveCase{{"ta180 bf2"}, {-2, -2}}, MoveCase{{"ta360 br2"}, {2, 0}},
                      MoveCase{{"ta-360 br2"}, {2, 0}}, MoveCase{{"ta0 br2"}, {2, 0}}, MoveCase{{"tabr2"}, {2, 0}},
                      MoveCase{{"a1 br2"}, {0, -2}}, MoveCase{{"a3 bu2"}, {2, 0}}, MoveCase{{"a0 br2"}, {2, 0}},
                      MoveCase{{"ta90", "ta0", "br2"}, {2, 0}}, MoveCase{{"ta90", "br2"}, {0, -2}},
                      MoveCase{{"s8 ta90 br3"}, {0, -6}}, MoveCase{{"ta45 br10"}, {7, -7}},
                      // Each unit moves (0.5, -0.866): positions 0.5, 1.0, 1.5 round to 1, 1, 2.
                      MoveCase{{"ta60 br1"}, {1, -1}}, MoveCase{{"ta60", "br1", "br1"}, {1, -2}},
                      MoveCase{{"ta60", "br1", "br1", "br1"}, {2, -3}},
                      // A kept point keeps its remainders too.
                      MoveCase{{"ta60 nbr1 br1"}, {1, -1}}),
    moveCaseName);

// M: an absolute screen pixel, or an offset that is scaled and rotated like a move.
INSTANTIATE_TEST_SUITE_P(
    StrokeMoveCommand, StrokeMoves,
    ::testing::Values(MoveCase{{"bm+3,-2"}, {3, -2}}, MoveCase{{"bm-3,2"}, {-3, 2}}, MoveCase{{"s8 bm+3,1"}, {6, 2}},
                      MoveCase{{"ta90 bm+2,0"}, {0, -2}}, MoveCase{{"bm 310,190"}, {10, -10}},
                      MoveCase{{"nbm10,10"}, {0, 0}}),
    moveCaseName);

// Every whole degree from -360 to 360: the turn's cosine and sine within an ulp or two of the
// true values (long double's, from the angle reduced to a quarter turn first, so that its own
// argument's rounding does not count), and exact on the quarter turns.
TEST(StrokeTurnAngles, HaveTheCosineAndSineOfTheirDegrees) {
    HeadlessHost host;
    ScreenServices screen{host};
    // Stroke strings fail in text mode, so without this no angle would be stored.
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    for (int degrees = -360; degrees <= 360; ++degrees) {
        SCOPED_TRACE(degrees);
        // The string holds no move: the angle is read straight from the stroke state, free of the
        // rounding to pixels that a move would add.
        drawStrokes(screen, "ta" + std::to_string(degrees));
        const auto& turn = screen.strokeState().turnAngle;
        // This holds for "ta0" as well, which stores a turn with cosine 1 and sine 0 and does not
        // clear the angle. The assertion also guards the dereferences below.
        ASSERT_TRUE(turn.has_value());
        // The remainder in C++ takes the sign of the dividend, so 360 is added before the second
        // one: -90 gives -90, then 270. Both -360 and 360 become 0.
        const int turned = ((degrees % 360) + 360) % 360;
        const long double within = (turned % 90) * std::numbers::pi_v<long double> / 180;
        const long double c = std::cos(within);
        const long double s = std::sin(within);
        // Cosine and sine for each quarter, from those of the angle within it. For 150 degrees the
        // quarter is 1 and the rest 60, so the pair is (-sin 60, cos 60), about (-0.866, 0.5).
        const std::array<std::pair<long double, long double>, 4> quarters{{{c, s}, {-s, c}, {-c, -s}, {s, -c}}};
        const auto [cosine, sine] = quarters[static_cast<std::size_t>(turned / 90)];
        // On a quarter turn the rest is 0, so c is exactly 1 and s exactly 0. A negated zero in
        // the table does no harm, since -0.0 compares equal to 0.0.
        if (turned % 90 == 0) {
            EXPECT_EQ(turn->cosine, static_cast<double>(cosine));
            EXPECT_EQ(turn->sine, static_cast<double>(sine));
        } else {
            // Doubles between 0.5 and 1 lie about 1.1e-16 apart, so this bound leaves room for two
            // steps there.
            EXPECT_NEAR(turn->cosine, static_cast<double>(cosine), 3e-16);
            EXPECT_NEAR(turn->sine, static_cast<double>(sine), 3e-16);
        }
    }
}

TEST_F(StrokeTest, SixTwentyThreeDrawsSixHundredAndTwentyThreePixelsToTheRight) {
    screen.setCurrentPoint({8, 0});
    // The blank within the number is skipped, so the count is 623 and the point goes from x 8 to x
    // 631.
    drawStrokes(screen, "r6 23");
    EXPECT_EQ(currentPoint(), (Pixel{631, 0}));
    std::set<Pixel> line;
    // The starting pixel is drawn too, which makes 624 lit pixels for a move of 623.
    for (int x = 8; x <= 631; ++x) line.insert({x, 0});
    EXPECT_EQ(litPixels(screen.memory()), line);
}

TEST_F(StrokeTest, ScaleAloneChangesNothingElse) {
    screen.setCurrentPoint({40, 30});
    screen.setCurrentColour(6);
    drawStrokes(screen, "s8");
    EXPECT_TRUE(litPixels(screen.memory()).empty());
    EXPECT_EQ(currentPoint(), (Pixel{40, 30}));
    EXPECT_EQ(screen.currentColour(), 6);
    EXPECT_EQ(screen.strokeState().scale, 8);
    // The stored scale acts on this later string: 3 * 8 / 4 = 6 pixels, from x 40 to x 46, in the
    // colour set before the scale.
    drawStrokes(screen, "r3");
    EXPECT_EQ(currentPoint(), (Pixel{46, 30}));
    EXPECT_EQ(screen.memory().pixel(46, 30), 6);
}

TEST_F(StrokeTest, ScaleOutlastsPointsAndLinesButNotAViewportChange) {
    drawStrokes(screen, "s8");
    screen.plotPoint({100, 100}, 2);
    screen.drawLine(std::nullopt, {100, 110}, 2, LineShape::Line);
    // The line left the current point at (100, 110). The scale of 8 still holds, so 3 units become
    // 6 pixels.
    drawStrokes(screen, "br3");
    EXPECT_EQ(currentPoint(), (Pixel{106, 110}));

    // Setting a viewport drops the scale, so the same "br3" now moves 3 pixels.
    screen.setViewport(0, 0, 639, 479);
    screen.setCurrentPoint({100, 100});
    drawStrokes(screen, "br3");
    EXPECT_EQ(currentPoint(), (Pixel{103, 100}));
}

TEST_F(StrokeTest, TurnAngleZeroChangesNoPixelAndLaterStringsDrawUnrotated) {
    screen.setCurrentPoint({5, 5});
    // At 90 degrees "r3" goes up, from (5, 5) to (5, 2).
    drawStrokes(screen, "ta90 c2 r3");
    const std::vector<std::uint8_t> before = screen.memory().pixels;
    drawStrokes(screen, "c2 ta0");
    EXPECT_EQ(screen.memory().pixels, before);
    EXPECT_EQ(currentPoint(), (Pixel{5, 2}));
    // The colour is changed to tell the new line from the old one. It starts on the end pixel of
    // the upward line, so (5, 2) turns from 2 to 7.
    drawStrokes(screen, "c7 r2");
    EXPECT_EQ(picture(screen.memory(), {0, 0, 7, 5}), rows({"........",
                                                           "........",
                                                           ".....777",
                                                           ".....2..",
                                                           ".....2..",
                                                           ".....2.."}));
}

TEST_F(StrokeTest, MoveCommandTakesScreenPixelsWhateverTheViewportOrigin) {
    screen.setViewport(100, 100, 199, 199);
    // If M counted from the viewport's corner, (120, 130) would be (220, 230), outside the
    // viewport, and nothing would be lit.
    drawStrokes(screen, "c3 bm120,130 m122,130");
    EXPECT_EQ(currentPoint(), (Pixel{122, 130}));
    EXPECT_EQ(litPixels(screen.memory()), (std::set<Pixel>{{120, 130}, {121, 130}, {122, 130}}));
}

// ---------------------------------------------------------------- what the strings draw

struct PictureCase {
    std::string_view strokes;
    // The drawing is clipped to these bounds, but the picture compared is the same area for each
    // case, so pixels leaking past a smaller viewport show up.
    PixelRect viewport;
    PixelPoint start;
    std::string expected;  // the pixels of (0, 0)-(11, 7)
    // The current point after the string, which may lie away from the last pixel lit, for instance
    // after N or a clipped line.
    Pixel end;
    // The current colour after the string. It need not appear in the picture: "p4,4" outside the
    // viewport draws nothing and still leaves 4.
    int colour;
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << '"' << c.strokes << '"'; }

class StrokePictures : public StrokeTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(StrokePictures, DrawExactlyThesePixels) {
    const PictureCase& c = GetParam();
    screen.setViewport(c.viewport.left, c.viewport.top, c.viewport.right, c.viewport.bottom);
    // The point is set after the viewport, so that a case starts where it says whatever the change
    // of viewport does to the point.
    screen.setCurrentPoint(c.start);
    drawStrokes(screen, c.strokes);
    EXPECT_EQ(picture(screen.memory(), {0, 0, 11, 7}), c.expected);
    EXPECT_EQ(currentPoint(), c.end);
    EXPECT_EQ(screen.currentColour(), c.colour);
    // Clipped lines and a fill outside the viewport count as ordinary drawing, not as failures.
    EXPECT_EQ(host.skippedFailures(), 0);
}

// Exactly the area that is compared, so a fill with no outline around it covers the whole picture
// and stops there.
constexpr PixelRect smallViewport{0, 0, 11, 7};
// Leaves two columns free on either side and two rows at the top, where a line that was not
// clipped would show.
constexpr PixelRect innerViewport{2, 2, 9, 7};

// In the clipped case "r8" from (4, 4) ends at x 12, past the last column 9. The point keeps x 12,
// so "d2" shows nowhere, and "l6" comes back along row 6 to x 6, lighting columns 6 to 9. Were the
// point held at the edge, the picture and the end point would both differ.
INSTANTIATE_TEST_SUITE_P(
    StrokeStrings, StrokePictures,
    ::testing::Values(
        // B U1 goes up blank; N U1 draws one further and stays; F1 draws down-right from there.
        PictureCase{"c2 bu1 nu1 f1", smallViewport, {3, 3},
                    rows({"............",
                          "...2........",
                          "...2........",
                          "....2.......",
                          "............",
                          "............",
                          "............",
                          "............"}),
                    {4, 3}, 2},
        // A count of 0 is the single pixel of the current point; blank, nothing.
        PictureCase{"c3 u0", smallViewport, {5, 5},
                    rows({"............",
                          "............",
                          "............",
                          "............",
                          "............",
                          ".....3......",
                          "............",
                          "............"}),
                    {5, 5}, 3},
        PictureCase{"c3 u;", smallViewport, {1, 1},
                    rows({"............",
                          ".3..........",
                          "............",
                          "............",
                          "............",
                          "............",
                          "............",
                          "............"}),
                    {1, 1}, 3},
        PictureCase{"c3 bu0", smallViewport, {5, 5}, rows({"............", "............", "............",
                                                          "............", "............", "............",
                                                          "............", "............"}),
                    {5, 5}, 3},
        // Lines leaving the viewport are clipped; the line coming back draws normally.
        PictureCase{"c6 r8 d2 l6", innerViewport, {4, 4},
                    rows({"............",
                          "............",
                          "............",
                          "............",
                          "....666666..",
                          "............",
                          "......6666..",
                          "............"}),
                    {6, 6}, 6},
        // A closed outline filled from inside; the fill stops at the outline, the point stays.
        PictureCase{"c4 r5 d5 l5 u5 bf2 p4,4", smallViewport, {1, 1},
                    rows({"............",
                          ".444444.....",
                          ".444444.....",
                          ".444444.....",
                          ".444444.....",
                          ".444444.....",
                          ".444444.....",
                          "............"}),
                    {3, 3}, 4},
        PictureCase{"c2 r4 d4 l4 u4 bf1 p5,2", smallViewport, {1, 1},
                    rows({"............",
                          ".22222......",
                          ".25552......",
                          ".25552......",
                          ".25552......",
                          ".22222......",
                          "............",
                          "............"}),
                    {2, 2}, 5},
        // Outside the viewport: no fill, no failure, and p still becomes the current colour.
        PictureCase{"p4,4", innerViewport, {0, 0}, rows({"............", "............", "............",
                                                        "............", "............", "............",
                                                        "............", "............"}),
                    {0, 0}, 4},
        // The prefixes wait for the next move through C, S, TA, A and P. The blank move is
        // to draw in 5 if the prefix were lost, which would show on the field of 4.
        PictureCase{"b c2 s4 ta0 a0 p4,4 c5 r3 c2 r1", smallViewport, {2, 2},
                    rows({"444444444444",
                          "444444444444",
                          "444442244444",
                          "444444444444",
                          "444444444444",
                          "444444444444",
                          "444444444444",
                          "444444444444"}),
                    {6, 2}, 2},
        PictureCase{"n c2 s4 ta0 a0 p4,4 c2 r3 d1", smallViewport, {2, 2},
                    rows({"444444444444",
                          "444444444444",
                          "442222444444",
                          "442444444444",
                          "444444444444",
                          "444444444444",
                          "444444444444",
                          "444444444444"}),
                    {2, 3}, 2}),
    [](const auto& info) { return testing::caseName(info.param.strokes); });

TEST_F(StrokeTest, PendingPrefixIsDroppedAtTheNextString) {
    screen.setCurrentPoint({3, 3});
    // Were B kept, "r2" would leave no pixels; were N kept, the point would return to (5, 3) after
    // "d2". Instead both lines show and the point ends at (5, 5).
    draw({"c2 b", "r2", "n", "d2"});
    EXPECT_EQ(picture(screen.memory(), {0, 0, 7, 5}), rows({"........",
                                                           "........",
                                                           "........",
                                                           "...222..",
                                                           ".....2..",
                                                           ".....2.."}));
    EXPECT_EQ(currentPoint(), (Pixel{5, 5}));
}

struct ColourCase {
    std::string_view strokes;
    // Expected both as the current colour and as the colour of a pixel drawn with it.
    int colour;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << '"' << c.strokes << "\" -> " << c.colour; }

class StrokeColours : public StrokeTest, public ::testing::WithParamInterface<ColourCase> {};

// The low eight bits of the number, 16 to 255 meaning 15; the same for both colours of P.
TEST_P(StrokeColours, AreTheLowEightBitsWithHighValuesMeaningFifteen) {
    screen.setCurrentPoint({2, 2});
    drawStrokes(screen, GetParam().strokes);
    // A count of 0 draws the current pixel alone, so the colour is also checked in display memory
    // and not just in the state.
    drawStrokes(screen, "u0");
    EXPECT_EQ(screen.currentColour(), GetParam().colour);
    EXPECT_EQ(screen.memory().pixel(2, 2), GetParam().colour);
    EXPECT_EQ(host.skippedFailures(), 0);
}

// Some traces: 269 - 256 = 13; -1 has the low bits 255, which means 15; -250 has 256 - 250 = 6;
// 258 - 256 = 2. In "C;" the semicolon stands for the number 0. For P the first number is the one
// that becomes the current colour.
INSTANTIATE_TEST_SUITE_P(
    StrokeValues, StrokeColours,
    ::testing::Values(ColourCase{"c16", 15}, ColourCase{"c 1 5", 15}, ColourCase{"c9", 9}, ColourCase{"c255", 15},
                      ColourCase{"c256", 0}, ColourCase{"c269", 13}, ColourCase{"c-1", 15}, ColourCase{"c-250", 6},
                      ColourCase{"C;", 0}, ColourCase{"c3 p20,15", 15}, ColourCase{"c3 p258,1", 2}),
    [](const auto& info) { return testing::caseName(info.param.strokes); });

// ---------------------------------------------------------------- the title screen's frame

TEST_F(StrokeTest, FrameStringsDrawTheTwoCutCornerRectangles) {
    // Places the current point without lighting anything that litPixels() would see, as the colour
    // is 0.
    screen.plotPoint({8, 0}, 0);
    // The path closes on itself: (8, 0), (631, 0), (639, 8), (639, 455), (631, 463), (8, 463), (0,
    // 455), (0, 8) and back to (8, 0).
    drawStrokes(screen, "c15 r623 f8 d447 g8 l623 h8 u447 e8");
    EXPECT_EQ(litPixels(screen.memory()), cutCornerOutline(0, 0, 639, 463, 8));
    EXPECT_EQ(currentPoint(), (Pixel{8, 0}));

    // Relies on the end of the first string: from (8, 0) the two blank moves lead to (16, 12). No
    // colour is given, so 15 carries over. The inner path then runs by (624, 12), (628, 16), (628,
    // 447), (624, 451), (16, 451), (12, 447) and (12, 16) back to its start.
    drawStrokes(screen, "bd12 br8 r608 f4 d431 g4 l608 h4 u431 e4");
    std::set<Pixel> bothFrames = cutCornerOutline(0, 0, 639, 463, 8);
    bothFrames.merge(cutCornerOutline(12, 12, 628, 451, 4));
    EXPECT_EQ(litPixels(screen.memory()), bothFrames);
    EXPECT_EQ(currentPoint(), (Pixel{16, 12}));
    for (const auto& [x, y] : bothFrames) ASSERT_EQ(screen.memory().pixel(x, y), 15) << x << "," << y;

    // Comes after the comparisons of lit pixels, since this point is lit in colour 1 and belongs
    // to neither frame.
    screen.plotPoint({16, 4}, 1);
    drawStrokes(screen, "br4 c3");
    EXPECT_EQ(currentPoint(), (Pixel{20, 4}));
    EXPECT_EQ(screen.currentColour(), 3);
    EXPECT_EQ(host.skippedFailures(), 0);
}

// ---------------------------------------------------------------- extreme strings

TEST_F(StrokeTest, MovesPastTheSixteenBitRangeNeverDrawAcrossTheScreen) {
    screen.setCurrentPoint({600, 240});
    // 600 + 32767 = 33367, which is -32169 in 16 bits. A line drawn to that wrapped point would
    // run left across the screen; the expected one leaves at the right edge, so columns 600 to 639
    // are lit.
    drawStrokes(screen, "c5 r32767");
    std::set<Pixel> stub;
    for (int x = 600; x <= 639; ++x) stub.insert({x, 240});
    EXPECT_EQ(litPixels(screen.memory()), stub);
    // The point keeps 16 bits, so the way back lands where the string started.
    drawStrokes(screen, "l32767");
    // -32169 - 32767 = -64936, which wraps back to 600. A line from -32169 to 600 would have lit
    // columns 0 to 599, so the unchanged set shows that the wrapped end is not drawn to here
    // either.
    EXPECT_EQ(litPixels(screen.memory()), stub);
    EXPECT_EQ(currentPoint(), (Pixel{600, 240}));
}

TEST_F(StrokeTest, ExtremeStringsStayInSixteenBitsAndOnTheScreen) {
    // Mostly for the sanitizer build, which turns any overflow here into a failure. Only the
    // last number of a text may have five digits.
    screen.setCurrentPoint({320, 240});
    // The point, scale and angle are not reset between the strings, so each one starts from the
    // extreme state left by the one before.
    for (const std::string_view strokes :
         {"c15 r9999 d9999 f9999 h-9999 u-9999 r32767", "s255 e9999 g-9999 f9999 d32767", "ta45 r9999 u9999 l-32768",
          "ta-137 h9999 e9999 a2 l-9999 m9999,-9999 m+9999,9999 m-9999,-9999 p15,1 s1 r32767",
          "ta0 s255 bm0,0 br128 r128 r128 r128 r128 r128 r128 r128 d9999 d9999 d9999 d9999"}) {
        drawStrokes(screen, strokes);
    }
    const PixelPoint end = screen.currentPoint();
    EXPECT_GE(end.x, -32768);
    EXPECT_LE(end.x, 32767);
    EXPECT_GE(end.y, -32768);
    EXPECT_LE(end.y, 32767);
    // Moves far out of range wrap or are clipped; they are not failures.
    EXPECT_EQ(host.skippedFailures(), 0);
}

// ---------------------------------------------------------------- failures

class StrokeFailures : public StrokeTest, public ::testing::WithParamInterface<std::string_view> {};

std::string failureCaseName(const ::testing::TestParamInfo<std::string_view>& info) {
    return testing::caseName(info.param);
}

// Each string follows "c5 r2 s8; " from (10, 10): those commands keep their effect, the bad
// command has none, and nothing after it runs.
TEST_P(StrokeFailures, StopAtTheFirstBadCommandKeepingWhatCameBefore) {
    screen.setCurrentPoint({10, 10});
    // The leading commands leave three pixels of colour 5, the point at (12, 10) and scale 8. The
    // "c9 r3" at the end of many cases would change colour, pixels and point if reading went on
    // after the fault.
    const std::string strokes = "c5 r2 s8; " + std::string(GetParam());
    drawStrokes(screen, strokes);
    // Exactly one: the string is given up at its first bad command, so whatever follows cannot add
    // a failure.
    EXPECT_EQ(host.skippedFailures(), 1);
    EXPECT_EQ(litPixels(screen.memory()), (std::set<Pixel>{{10, 10}, {11, 10}, {12, 10}}));
    EXPECT_EQ(currentPoint(), (Pixel{12, 10}));
    EXPECT_EQ(screen.currentColour(), 5);
    EXPECT_EQ(screen.strokeState().scale, 8);
    // No case sets an angle before its fault. As "ta0" would store one, an empty angle shows that
    // a refused TA wrote nothing.
    EXPECT_FALSE(screen.strokeState().turnAngle.has_value());
}

// A semicolon may end a number but is no command by itself, and B must be followed by a command
// letter, not a digit. The blank after \xC4 is needed in the source too: without it the compiler
// would read "c9" as more hex digits of the escape.
INSTANTIATE_TEST_SUITE_P(
    StrokeNotACommand, StrokeFailures,
    ::testing::Values("z c9 r3", "1 c9 r3", ", c9 r3", "; c9 r3", "# c9 r3", "b5 c9 r3", "x c9 r3", "\xC4 c9 r3",
                      "=5 c9 r3"),
    failureCaseName);

// Unlike the moves, where a missing count means 1, these commands need a number. A lone semicolon
// would do as one: "C;" is accepted as colour 0.
INSTANTIATE_TEST_SUITE_P(StrokeMissingNumber, StrokeFailures,
                         ::testing::Values("c", "c r3", "s", "sc9 r3", "a", "ac9 r3", "m", "mc9 r3"),
                         failureCaseName);

// TA without a number fails only where the text ends; with something after it, as in "ta;" or
// "tac3", it is accepted as 0 degrees. T and A must stand together, and P and M need their comma.
INSTANTIATE_TEST_SUITE_P(StrokeCutShort, StrokeFailures,
                         ::testing::Values("t", "ta", "ta ", "p", "p4", "p4,", "p4 4 c9 r3", "p4c9 r3", "tc9 r3",
                                           "t a", "tb r3", "m5", "m5,", "m5 6 c9 r3"),
                         failureCaseName);

// Mostly the values just past each limit: scale 1 to 255, A from 0 to 3, TA from -360 to 360. The
// limits themselves are in BoundaryValuesAreAccepted; a limit that moves has to change in both
// places.
INSTANTIATE_TEST_SUITE_P(StrokeOutOfRange, StrokeFailures,
                         ::testing::Values("s0 c9 r3", "s256 c9 r3", "s-4 c9 r3", "a4 c9 r3", "a-1 c9 r3",
                                           "ta361 c9 r3", "ta-361 c9 r3", "ta 1000 c9"),
                         failureCaseName);

// Five digits only when the fifth ends the text; a variable reference is not supported.
INSTANTIATE_TEST_SUITE_P(StrokeBadNumber, StrokeFailures,
                         ::testing::Values("r12345 c9", "r12345;", "r123456", "r00001r3", "c10000 0",
                                           "r=5", "r-=5 c9"),
                         failureCaseName);

TEST_F(StrokeTest, BoundaryValuesAreAccepted) {
    for (const std::string_view strokes :
         {"s1", "s255", "s 2 5 5", "a0", "a3", "ta-360", "ta360", "ta;", "tac3", "p,0", "p4,4;", "bu1234 5",
          "bu12345", "bm1,2", "c0", "tA-1", "Ta0"}) {
        drawStrokes(screen, strokes);
        // The count is never reset, so after one refused string the later ones are reported as
        // well; the first message names the culprit.
        EXPECT_EQ(host.skippedFailures(), 0) << strokes;
    }
}

TEST_F(StrokeTest, TextModeFailsBeforeDrawingAnything) {
    screen.setDisplayMode(DisplayMode::TextMode);
    const Pixel before = currentPoint();
    const DisplayMemory memoryBefore = screen.memory();
    drawStrokes(screen, "c4 m0,0 r3 s8");
    drawStrokes(screen, "");
    // The empty string counts too: the mode is checked even when there is no command to run.
    EXPECT_EQ(host.skippedFailures(), 2);
    EXPECT_EQ(currentPoint(), before);
    EXPECT_EQ(screen.currentColour(), 7);
    // No S has taken effect, and the scale then reads 0, a value that S itself refuses.
    EXPECT_EQ(screen.strokeState().scale, 0);
    EXPECT_EQ(screen.memory().cells, memoryBefore.cells);
}

TEST_F(StrokeTest, UnderStopOnFailureABadCommandEndsTheProgramWithStatusOne) {
    screen.setFailurePolicy(FailurePolicy::StopOnFailure);
    host.pressKeys(" ");
    screen.setCurrentPoint({10, 100});
    // Differs from the expected status, so the test also fails if nothing is thrown.
    int status = -1;
    try {
        drawStrokes(screen, "c5 r2 z r3");
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    EXPECT_EQ(status, 1);
    // The line drawn before the bad command stays, from x 10 to x 12. Pixel 13 would be lit if
    // "r3" had still run after "z".
    EXPECT_EQ(screen.memory().pixel(12, 100), 5);
    EXPECT_EQ(screen.memory().pixel(13, 100), 0);
    EXPECT_EQ(currentPoint(), (Pixel{12, 100}));
}

}  // namespace
}  // namespace crossnumber

namespace crossnumber {
namespace {

TEST(StrokeRemainders, GraphicsOperationsPutThePointBackOnItsPixel) {
    HeadlessHost host;
    ScreenServices screen{host};
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    // A move of half a pixel to the right, which shifts the horizontal remainder away from its
    // resting value of 128, one half in 256ths.
    const auto afterTurnedMove = [&] {
        drawStrokes(screen, "ta60 br1");
        // Makes sure there is something to put back; otherwise the checks below would pass even if
        // the graphics operations left the remainders alone.
        EXPECT_NE(screen.strokeState().remainderX, 128);
    };
    afterTurnedMove();
    screen.plotPoint(Point{10, 10});
    EXPECT_EQ(screen.strokeState().remainderX, 128);
    EXPECT_EQ(screen.strokeState().remainderY, 128);
    // The move is repeated before each operation, since the one before has already put the
    // remainders back to 128.
    afterTurnedMove();
    screen.drawLine(std::nullopt, Point{20, 20}, 3, LineShape::Line);
    EXPECT_EQ(screen.strokeState().remainderX, 128);
    afterTurnedMove();
    screen.floodFill(Point{5, 5}, 2);
    EXPECT_EQ(screen.strokeState().remainderY, 128);
}

}  // namespace
}  // namespace crossnumber
