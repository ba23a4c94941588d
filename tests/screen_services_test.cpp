// The display operations read back from display memory: text cells, scrolling, colours,
// viewport and world window, points, lines, fills, clearing, and the failure handling.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machine/Font8x16.h"
#include "machine/ScreenServices.h"
#include "hosts/headless/HeadlessHost.h"
#include "support/PngWriter.h"
#include "support/ScreenReader.h"

namespace crossnumber {
namespace {

using testing::findText;
using testing::readText;
using testing::readTextUtf8;
using testing::saveScreenOnFailure;

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// Every pixel of the screen that has this colour.
PixelSet pixelsOfColour(const DisplayMemory& memory, int colour) {
    // An ordered set without duplicates, so two results compare equal whatever the order in which
    // the pixels were drawn.
    PixelSet found;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            if (memory.pixel(x, y) == colour) found.insert({x, y});
        }
    }
    return found;
}

// Counts straight over the flat pixel buffer. It serves the checks where most of the screen has
// one colour, for which a set would hold up to 307,200 entries.
std::size_t countOfColour(const DisplayMemory& memory, int colour) {
    return static_cast<std::size_t>(std::count(memory.pixels.begin(), memory.pixels.end(), colour));
}

// The first set is taken by value, so the caller's own set stays as it was. A pixel in both sets,
// such as the corner shared by two box sides, is kept once.
PixelSet unite(PixelSet a, const PixelSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Moves expected pixels from viewport coordinates to screen coordinates. With dx 10 and dy 20, (4,
// 1) becomes (14, 21).
PixelSet shifted(const PixelSet& pixels, int dx, int dy) {
    PixelSet out;
    for (const auto& [x, y] : pixels) out.insert({x + dx, y + dy});
    return out;
}

// Both corners belong to the result: rectangle(0, 56, 639, 56) is one row of 640 pixels. Corners
// must come sorted, since a left greater than right gives an empty set.
PixelSet rectangle(int left, int top, int right, int bottom) {
    PixelSet out;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) out.insert({x, y});
    }
    return out;
}

// Sets every field that expectDefaultStrokeState checks to something other than its default, so a
// reset that forgets one field is caught. Keep the two functions in step when a field is added.
void dirtyStrokeState(ScreenServices& screen) {
    StrokeState& state = screen.strokeState();
    state.scale = 12;
    state.turnAngle = StrokeState::TurnAngle{90, 0.0, 1.0};
    state.remainderX = 3;
    state.remainderY = 250;
    state.blankPending = true;
    state.keepPointPending = true;
}

// The counterpart of dirtyStrokeState. The checks are non-fatal, so one run names every field that
// was not reset.
void expectDefaultStrokeState(const StrokeState& state) {
    EXPECT_EQ(state.scale, 0);
    EXPECT_FALSE(state.turnAngle.has_value());
    EXPECT_EQ(state.remainderX, 128);
    EXPECT_EQ(state.remainderY, 128);
    EXPECT_FALSE(state.blankPending);
    EXPECT_FALSE(state.keepPointPending);
}

// Fixture for operations that must succeed. Each test starts with a fresh screen in GraphicsMode,
// and its end demands that no operation was refused. Tests that provoke failures on purpose
// therefore build their own host and screen outside this class.
class ScreenServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.setDisplayMode(DisplayMode::GraphicsMode);
        // Under this policy a refused operation is counted by the host and the test goes on. The
        // count is then checked in TearDown.
        screen.setFailurePolicy(FailurePolicy::SkipOnFailure);
    }
    void TearDown() override {
        EXPECT_EQ(host.skippedFailures(), 0) << "a valid operation was treated as a failure";
        // The check above comes first, so a wrongly skipped operation also counts as a failure
        // here and the screen is saved for it.
        if (HasFailure()) saveScreenOnFailure(memory());
    }
    [[nodiscard]] const DisplayMemory& memory() const { return screen.memory(); }
    [[nodiscard]] int pixel(int x, int y) const { return memory().pixel(x, y); }

    // The host must be declared before the screen: members are built in this order, and the screen
    // is constructed with the host. Destruction runs the other way, so the host outlives the
    // screen.
    HeadlessHost host;
    ScreenServices screen{host};
};

// ---------------------------------------------------------------- text in GraphicsMode

TEST_F(ScreenServicesTest, CharacterRepaintsItsWholeCellOverGraphics) {
    // The whole screen gets colour 4 first. Without it, a clear glyph bit painted 0 could not be
    // told from a pixel that was left alone.
    screen.drawLine(Point{0, 0}, Point{639, 479}, 4, LineShape::FilledBox);
    screen.setForeground(14);
    screen.setTextPosition(10, 20);
    screen.writeText("A");

    // Cell (10, 20): x 152 to 159, y 144 to 159.
    const Glyph& glyph = font8x16['A'];
    // The cell's left edge is (20 - 1) * 8 = 152 and its top (10 - 1) * 16 = 144. Each glyph byte
    // is one pixel row with its highest bit leftmost: x = 0 tests 0x80 and x = 7 tests 0x01.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int expected = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0 ? 14 : 0;
            ASSERT_EQ(pixel(152 + x, 144 + y), expected) << "cell pixel " << x << "," << y;
        }
    }
    // One pixel beyond each of the four sides still has the graphics colour, so the repaint stops
    // exactly at the cell's edge.
    EXPECT_EQ(pixel(151, 150), 4);
    EXPECT_EQ(pixel(160, 150), 4);
    EXPECT_EQ(pixel(155, 143), 4);
    EXPECT_EQ(pixel(155, 160), 4);
    EXPECT_EQ(screen.textRow(), 10);
    EXPECT_EQ(screen.textColumn(), 21);
}

// Text is erased here by writing it again in colour 0. That works because a character paints its
// whole cell: set bits get the foreground and clear bits get 0, so with foreground 0 all 128
// pixels of a cell turn black.
TEST_F(ScreenServicesTest, PromptWrittenInYellowThenInBlackLeavesBlackCells) {
    // Graphics under and around text row 25, columns 30 to 44 (x 232 to 351, y 384 to 399).
    screen.drawLine(Point{200, 370}, Point{400, 410}, 2, LineShape::FilledBox);
    screen.setForeground(14);
    screen.setTextPosition(25, 30);
    screen.writeText("Press Any Key...");
    EXPECT_EQ(readTextUtf8(memory(), 25, 30, 16), "Press Any Key...");
    EXPECT_EQ(testing::commonForeground(memory(), 25, 30, 16), 14);

    screen.setForeground(0);
    // The first write moved the cursor on by 16 columns, so it must be put back for the second to
    // cover the same cells.
    screen.setTextPosition(25, 30);
    screen.writeText("Press Any Key...");
    // Columns 30 to 45: x 232 to 359.
    for (const auto& [x, y] : rectangle(232, 384, 359, 399)) {
        ASSERT_EQ(pixel(x, y), 0) << "the cells must be black, not the graphics that lay below: " << x << "," << y;
    }
    // The pixels just left, right, above and below the 16 cells keep the colour of the filled box.
    EXPECT_EQ(pixel(231, 390), 2);
    EXPECT_EQ(pixel(360, 390), 2);
    EXPECT_EQ(pixel(300, 383), 2);
    EXPECT_EQ(pixel(300, 400), 2);
}

// The text cells at row 2, columns 3 and 4 cover x 16 to 31 and y 16 to 31, wholly outside the
// viewport. If text were clipped to the viewport or scaled by the world window, nothing would be
// readable there.
TEST_F(ScreenServicesTest, TextIgnoresViewportAndWorldWindow) {
    screen.setViewport(320, 240, 639, 479);
    screen.setWorldWindow(0, 0, 1, 1);
    screen.setForeground(13);
    screen.setTextPosition(2, 3);
    screen.writeText("Hi");
    EXPECT_EQ(readTextUtf8(memory(), 2, 3, 2), "Hi");
    EXPECT_EQ(testing::commonForeground(memory(), 2, 3, 2), 13);
}

// ---------------------------------------------------------------- cursor, pending mark, line ends

TEST_F(ScreenServicesTest, CharacterInColumn80LeavesTheCursorPendingThere) {
    // The two characters fill columns 79 and 80. The cursor then reports column 80 with the
    // pending mark set, instead of moving to row 6 at once.
    screen.setTextPosition(5, 79);
    screen.writeText("AB");
    EXPECT_EQ(readText(memory(), 5, 79, 2), "AB");
    EXPECT_EQ(screen.textRow(), 5);
    EXPECT_EQ(screen.textColumn(), 80);
    EXPECT_TRUE(screen.wrapPending());
    EXPECT_EQ(readText(memory(), 6, 1, 1), " ") << "nothing moves before a further character";

    // The further character first carries out the held-back wrap, then is written at (6, 1). The
    // cursor therefore ends in column 2 and the mark is gone.
    screen.writeText("C");
    EXPECT_EQ(readText(memory(), 6, 1, 1), "C");
    EXPECT_EQ(screen.textRow(), 6);
    EXPECT_EQ(screen.textColumn(), 2);
    EXPECT_FALSE(screen.wrapPending());
}

// The mark must go even when the cursor is set to the cell where it already stands. If it
// survived, B would wrap to row 6 instead of replacing A in column 80.
TEST_F(ScreenServicesTest, SetTextPositionCancelsThePendingMark) {
    screen.setTextPosition(5, 80);
    screen.writeText("A");
    screen.setTextPosition(5, 80);
    EXPECT_FALSE(screen.wrapPending());
    screen.writeText("B");
    EXPECT_EQ(readText(memory(), 5, 80, 1), "B");
    EXPECT_EQ(readText(memory(), 6, 1, 1), " ");

    // Writing B in column 80 set the mark again, so this covers a move to another row. A mark left
    // over would send C to the start of a following row.
    screen.setTextPosition(8, 10);
    screen.writeText("C");
    EXPECT_EQ(readText(memory(), 8, 10, 1), "C");
    EXPECT_EQ(readText(memory(), 6, 1, 1), " ");
}

// A line end and a pending wrap both lead to the next row, and together they must move the cursor
// only once. The first part shows the plain case, the second the case with the mark set.
TEST_F(ScreenServicesTest, LineEndGoesToColumnOneOfTheNextRowOnce) {
    screen.setTextPosition(3, 5);
    screen.writeTextLine("AB");
    EXPECT_EQ(screen.textRow(), 4);
    EXPECT_EQ(screen.textColumn(), 1);

    // A full row leaves the cursor pending; the line end then moves one row, not two.
    screen.setTextPosition(10, 1);
    screen.writeTextLine(std::string(80, 'x'));
    EXPECT_EQ(screen.textRow(), 11);
    EXPECT_EQ(screen.textColumn(), 1);
    EXPECT_FALSE(screen.wrapPending());
    // This character shows that the cursor really stands at (11, 1) with no wrap left to do: it
    // lands in row 11 and row 12 stays blank.
    screen.writeText("y");
    EXPECT_EQ(readText(memory(), 11, 1, 2), "y ");
    EXPECT_EQ(readText(memory(), 12, 1, 1), " ");
}

// ---------------------------------------------------------------- scrolling

std::string rowLabel(int row) { return "R" + std::to_string(row / 10) + std::to_string(row % 10); }

// One write near the bottom of the screen and its expected outcome. Rows are counted upwards from
// the last screen row so that the same table serves both modes: rowFromBottom 1 means row 29 of 30
// in GraphicsMode and row 24 of 25 in TextMode.
struct ScrollCase {
    const char* name;
    int rowFromBottom;  // 0: the last screen row, 1: the text area's bottom row, 2: the row above
    int column;
    const char* text;
    // Selects writeTextLine when true and writeText when false. In the false cases only a
    // character after column 80 can bring on a scroll.
    bool lineEnd;
    bool scrolls;
    // Expected cursor row, counted like rowFromBottom. It is 1 in each case of the table: even
    // from the last screen row the cursor ends in the text area's bottom row.
    int cursorRowFromBottom;
    int cursorColumn;
};

// The text starts in column 10 or 80, clear of the row labels in columns 1 to 3. In "ab" the first
// letter fills column 80 and the second forces the wrap, while "a" alone leaves the wrap pending
// and so must not scroll.
const ScrollCase scrollCases[] = {
    {"line end above the bottom row", 2, 10, "q", true, false, 1, 1},
    {"line end from the bottom row", 1, 10, "q", true, true, 1, 1},
    {"line end from the last screen row", 0, 10, "q", true, true, 1, 1},
    {"wrap from column 80 of the bottom row", 1, 80, "ab", false, true, 1, 2},
    {"wrap from column 80 of the last screen row", 0, 80, "ab", false, true, 1, 2},
    {"column 80 of the bottom row without a further character", 1, 80, "a", false, false, 1, 80},
};

// Labels every row, performs one write, then reads the labels back to see which rows moved. Each
// case in each mode gets a fresh host and screen, so no scroll carries over into the next case.
TEST(Scrolling, OnlyTheTextAreaScrollsAndTheLastRowNever) {
    for (const DisplayMode mode : {DisplayMode::GraphicsMode, DisplayMode::TextMode}) {
        const bool graphics = mode == DisplayMode::GraphicsMode;
        const int lastRow = graphics ? 30 : 25;
        for (const ScrollCase& c : scrollCases) {
            SCOPED_TRACE(std::string(graphics ? "GraphicsMode: " : "TextMode: ") + c.name);
            HeadlessHost host;
            ScreenServices screen{host};
            screen.setDisplayMode(mode);
            // A label is three characters from column 1 and never reaches column 80, so filling
            // all rows, the last one included, needs no wrap.
            for (int row = 1; row <= lastRow; ++row) {
                screen.setTextPosition(row, 1);
                screen.writeText(rowLabel(row));
            }
            // Row 2 covers y 16 to 31, row 29 covers 448 to 463 and row 30 covers 464 to 479. At x
            // 300 the points are away from every cell written in this test, since writing a
            // character there would repaint its cell and wipe them.
            if (graphics) {
                // Graphics in rows 2, 29 and 30, in column 38.
                for (const int y : {21, 453, 469}) screen.plotPoint(Point{300, static_cast<double>(y)}, 9);
            }
            const int row = lastRow - c.rowFromBottom;
            screen.setTextPosition(row, c.column);
            if (c.lineEnd) {
                screen.writeTextLine(c.text);
            } else {
                screen.writeText(c.text);
            }
            const DisplayMemory& m = screen.memory();

            EXPECT_EQ(screen.textRow(), lastRow - c.cursorRowFromBottom);
            EXPECT_EQ(screen.textColumn(), c.cursorColumn);
            EXPECT_EQ(readText(m, lastRow, 1, 3), rowLabel(lastRow)) << "the last screen row never scrolls";
            // After a scroll, row r shows the label that was in row r + 1. With 30 rows the loop
            // then ends at row 28, because row 29 has become the new blank row. Without a scroll
            // it ends at row 29.
            const int shift = c.scrolls ? 1 : 0;
            for (int r = 1; r + shift <= lastRow - 1; ++r) {
                ASSERT_EQ(readText(m, r, 1, 3), rowLabel(r + shift)) << "row " << r;
            }
            if (c.scrolls) {
                // Columns 2 to 79 are read because column 1 may already hold the "b" that wrapped.
                EXPECT_EQ(readText(m, lastRow - 1, 2, 78), std::string(78, ' ')) << "the new bottom row is blank";
            }
            // Numbers for GraphicsMode: started in row 29, the "a" is carried up to row 28;
            // started in row 30, it stays there. In both cases the "b" lands in row 29, column 1.
            if (c.scrolls && !c.lineEnd) {
                // The character written at column 80 went up with its row unless it was on the last row.
                const int aRow = c.rowFromBottom == 0 ? lastRow : lastRow - 2;
                EXPECT_EQ(readText(m, aRow, 80, 1), "a");
                EXPECT_EQ(readText(m, lastRow - 1, 1, 1), "b");
            }
            if (graphics) {
                EXPECT_EQ(m.pixel(300, 469), 9) << "graphics in the last row stay";
                // A scroll moves the graphics up one text row, 16 pixels: 21 to 5 and 453 to 437.
                // Pixel 453 must then be 0; it would be 9 if the point at 469 in the last row had
                // moved up as well.
                if (c.scrolls) {
                    EXPECT_EQ(m.pixel(300, 5), 9) << "graphics in the text area scroll with it";
                    EXPECT_EQ(m.pixel(300, 437), 9);
                    EXPECT_EQ(m.pixel(300, 453), 0);
                } else {
                    EXPECT_EQ(m.pixel(300, 21), 9);
                    EXPECT_EQ(m.pixel(300, 453), 9);
                }
            }
        }
    }
}

// Row 24 is the bottom of the area that scrolls in TextMode. Filling its 80 columns leaves the
// wrap pending, and setting the cursor elsewhere cancels it, so TOP must still be in row 1 and row
// 25 must be blank.
TEST(Scrolling, EightyCharactersOnRow24OfTextModeScrollNothing) {
    HeadlessHost host;
    ScreenServices screen{host};
    screen.setDisplayMode(DisplayMode::TextMode);
    screen.setTextPosition(1, 1);
    screen.writeText("TOP");
    screen.setTextPosition(24, 1);
    screen.writeText(std::string(80, '#'));
    screen.setTextPosition(3, 21);
    screen.writeText("here");

    const DisplayMemory& m = screen.memory();
    EXPECT_EQ(readText(m, 1, 1, 3), "TOP");
    EXPECT_EQ(readText(m, 24, 1, 80), std::string(80, '#'));
    EXPECT_EQ(readText(m, 23, 1, 80), std::string(80, ' '));
    EXPECT_EQ(readText(m, 25, 1, 80), std::string(80, ' '));
    EXPECT_EQ(readText(m, 3, 21, 4), "here");
}

// ---------------------------------------------------------------- TextMode colours and blanks

TEST(TextModeColours, CellsTakeBothColoursAndBrightBackgroundsShowDark) {
    HeadlessHost host;
    ScreenServices screen{host};
    screen.setDisplayMode(DisplayMode::TextMode);
    // No position or colour is set before this write, so it shows both the starting cursor cell
    // (1, 1) and the starting colours.
    screen.writeText("d");
    EXPECT_EQ(screen.memory().cell(1, 1), (TextCell{'d', 7, 0})) << "defaults 7 on 0";

    // Writes the 16 backgrounds side by side in columns 1 to 16 of row 2. Values from 8 upwards
    // are accepted but stored modulo 8: 9 becomes 1 and 15 becomes 7.
    for (int background = 0; background <= 15; ++background) {
        screen.setColours(12, background);
        screen.setTextPosition(2, background + 1);
        screen.writeText("x");
        EXPECT_EQ(screen.memory().cell(2, background + 1), (TextCell{'x', 12, static_cast<std::uint8_t>(background % 8)}))
            << "background " << background;
    }
    // 12 on 9: light red on blue.
    screen.setColours(12, 9);
    screen.setTextPosition(3, 1);
    screen.writeText("R");
    EXPECT_EQ(screen.memory().cell(3, 1), (TextCell{'R', 12, 1}));
    // setForeground changes only the foreground.
    screen.setForeground(14);
    // Follows the R in the next column. Its cell keeps background 1 from the earlier setColours
    // call while the foreground becomes 14.
    screen.writeText("S");
    EXPECT_EQ(screen.memory().cell(3, 2), (TextCell{'S', 14, 1}));
}

// Writes blanks over a row of x and measures how many were replaced. 165 leaves 5 after taking 80
// twice, and 80 itself leaves none. Negative counts must write nothing, and they need their own
// care because in C++ -85 % 80 is -5, not 0.
TEST(WriteBlanks, WritesCountModulo80AndNoneForNegative) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {5, 5}, {79, 79}, {80, 0}, {85, 5}, {165, 5}, {-1, 0}, {-85, 0}};
    for (const auto& [count, blanks] : cases) {
        SCOPED_TRACE("count " + std::to_string(count));
        HeadlessHost host;
        ScreenServices screen{host};
        screen.setDisplayMode(DisplayMode::TextMode);
        screen.setTextPosition(10, 1);
        screen.writeText(std::string(80, 'x'));
        // A background of 1 marks the cells that writeBlanks itself wrote, which lets the check
        // below tell that blanks take the current colours.
        screen.setColours(7, 1);
        // The 80 characters left the cursor pending in column 80. Setting the position cancels
        // that, so the blanks start in column 1 of the same row.
        screen.setTextPosition(10, 1);
        screen.writeBlanks(count);
        EXPECT_EQ(readText(screen.memory(), 10, 1, 80),
                  std::string(static_cast<std::size_t>(blanks), ' ') + std::string(static_cast<std::size_t>(80 - blanks), 'x'));
        // The last blank stands in column `blanks`. With none written that would be column 0,
        // which does not exist.
        if (blanks > 0) {
            EXPECT_EQ(screen.memory().cell(10, blanks), (TextCell{' ', 7, 1}));
        }
        EXPECT_EQ(screen.textColumn(), 1 + blanks);
        EXPECT_EQ(screen.textRow(), 10);
    }
}

// ---------------------------------------------------------------- display mode

TEST_F(ScreenServicesTest, SetDisplayModeRestoresEveryDefault) {
    // Everything that the mode change must restore is first moved away from its default: viewport,
    // world window, current point, colours, cursor, pending mark and stroke state. The Z in column
    // 80 is there to set the pending mark.
    screen.setViewport(100, 100, 200, 200, 5, 6);
    screen.setWorldWindow(0, 0, 10, 10);
    screen.plotPoint(Point{3, 3}, 9);
    screen.setForeground(2);
    screen.setTextPosition(7, 80);
    screen.writeText("Z");
    dirtyStrokeState(screen);

    // The mode is the one already in force. Selecting it again must still clear the screen and
    // reset everything.
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    EXPECT_EQ(countOfColour(memory(), 0), static_cast<std::size_t>(screenWidth * screenHeight));
    EXPECT_EQ(screen.textRow(), 1);
    EXPECT_EQ(screen.textColumn(), 1);
    EXPECT_FALSE(screen.wrapPending());
    EXPECT_EQ(screen.foreground(), 15);
    EXPECT_EQ(screen.currentColour(), 15);
    EXPECT_EQ(screen.viewport(), (PixelRect{0, 0, 639, 479}));
    EXPECT_FALSE(screen.worldWindow().has_value());
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{320, 240}));
    expectDefaultStrokeState(screen.strokeState());
    // With no colour given the point takes the foreground. Landing on screen pixel (0, 0) shows
    // that neither the old viewport origin nor the old world window still applies.
    screen.plotPoint(Point{0, 0});
    EXPECT_EQ(pixel(0, 0), 15) << "origin (0, 0), colour the foreground";

    // Dirties the cursor and stroke state again, so that the defaults checked next come from the
    // switch to TextMode and not from the reset before it.
    screen.setTextPosition(5, 5);
    dirtyStrokeState(screen);
    screen.setDisplayMode(DisplayMode::TextMode);
    EXPECT_EQ(screen.displayMode(), DisplayMode::TextMode);
    EXPECT_EQ(screen.textRow(), 1);
    EXPECT_EQ(screen.textColumn(), 1);
    EXPECT_EQ(screen.foreground(), 7);
    EXPECT_EQ(screen.background(), 0);
    expectDefaultStrokeState(screen.strokeState());
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(memory().cell(row, column).character, ' ');
            ASSERT_EQ(memory().cell(row, column).background, 0);
        }
    }
}

// ---------------------------------------------------------------- viewport

TEST_F(ScreenServicesTest, ViewportCornersAreSortedWhicheverDiagonalIsGiven) {
    // The same rectangle given by each of its two diagonals in both directions. The stored
    // viewport must come out as left, top, right, bottom every time.
    const int corners[][4] = {{100, 50, 200, 150}, {200, 150, 100, 50}, {100, 150, 200, 50}, {200, 50, 100, 150}};
    for (const auto& c : corners) {
        screen.setViewport(c[0], c[1], c[2], c[3]);
        EXPECT_EQ(screen.viewport(), (PixelRect{100, 50, 200, 150})) << c[0] << "," << c[1] << "," << c[2] << "," << c[3];
        EXPECT_EQ(screen.currentPoint(), (PixelPoint{150, 100}));
    }
}

// The viewport's own pixels, edges included, take the fill, and the border is the ring around
// them. For 100 to 200 by 50 to 150 the ring runs along x 99 and 201 and y 49 and 151, corners
// included.
TEST_F(ScreenServicesTest, ViewportFillsThenBordersOnePixelOutside) {
    screen.setViewport(100, 50, 200, 150, 3, 5);
    EXPECT_EQ(pixelsOfColour(memory(), 3), rectangle(100, 50, 200, 150));
    PixelSet outline = rectangle(99, 49, 201, 151);
    for (const Pixel& p : rectangle(100, 50, 200, 150)) outline.erase(p);
    EXPECT_EQ(pixelsOfColour(memory(), 5), outline);
    EXPECT_EQ(screen.currentColour(), 5) << "the border is given after the fill";
}

// For this viewport the border's left, right and top sides would lie at x -1, x 640 and y -1. Only
// the bottom side at y 56 is on the screen, and the missing sides must not count as a failure.
TEST_F(ScreenServicesTest, ViewportBorderOffTheScreenIsDropped) {
    screen.setViewport(0, 0, 639, 55, 15, 1);
    EXPECT_EQ(pixelsOfColour(memory(), 15), rectangle(0, 0, 639, 55));
    EXPECT_EQ(pixelsOfColour(memory(), 1), rectangle(0, 56, 639, 56));
}

TEST_F(ScreenServicesTest, ViewportColoursBecomeTheCurrentColourInOrder) {
    struct Case {
        std::optional<int> fill;
        std::optional<int> border;
        int currentColour;
    };
    // Fill and border colour are applied in that order, so the border wins when both are given.
    // With neither, the colour 9 set by the point before the call remains.
    const Case cases[] = {{3, std::nullopt, 3}, {std::nullopt, 5, 5}, {3, 5, 5}, {std::nullopt, std::nullopt, 9}};
    for (const Case& c : cases) {
        screen.plotPoint(Point{0, 0}, 9);
        screen.setViewport(100, 50, 200, 150, c.fill, c.border);
        EXPECT_EQ(screen.currentColour(), c.currentColour)
            << "fill " << c.fill.value_or(-1) << ", border " << c.border.value_or(-1);
        // Returns to the whole screen so that each case starts from the same viewport.
        screen.resetViewport();
    }
}

TEST_F(ScreenServicesTest, ViewportCurrentPointIsItsCentreAndStrokeStateIsReset) {
    struct Case {
        int x1, y1, x2, y2;
        PixelPoint centre;
    };
    // The centre is half the sum of the edges, with halves going up: (10 + 11) / 2 = 10.5 gives
    // 11, and (216 + 441) / 2 = 328.5 gives 329. This differs from plotted points, whose halves go
    // to the even number.
    const Case cases[] = {
        {100, 50, 200, 150, {150, 100}},
        {0, 56, 639, 479, {320, 268}},
        {216, 313, 441, 439, {329, 376}},
        {10, 10, 11, 11, {11, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + "-" + std::to_string(c.x2) + "," +
                     std::to_string(c.y2));
        // The previous case left the stroke state at its defaults, so it must be dirtied again for
        // the check to mean anything.
        dirtyStrokeState(screen);
        screen.setViewport(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(screen.currentPoint(), c.centre);
        expectDefaultStrokeState(screen.strokeState());
    }
}

TEST_F(ScreenServicesTest, ViewportTopLeftIsTheOrigin) {
    screen.setViewport(100, 50, 200, 150);
    screen.plotPoint(Point{0, 0}, 4);
    screen.plotPoint(Point{10, 20}, 4);
    EXPECT_EQ(pixelsOfColour(memory(), 4), (PixelSet{{100, 50}, {110, 70}}));
}

// The window is kept in world units and applied to whatever viewport is current. After the second
// setViewport, (10, 10) is the far corner (300, 400) and (5, 5) the middle (250, 300); a mapping
// frozen at the first viewport would put them at (110, 110) and (105, 105).
TEST_F(ScreenServicesTest, WorldWindowStaysInForceAndIsRemappedOntoANewViewport) {
    screen.setViewport(100, 100, 110, 110);
    screen.setWorldWindow(0, 0, 10, 10);
    screen.setViewport(200, 200, 300, 400);
    screen.plotPoint(Point{10, 10}, 4);
    screen.plotPoint(Point{5, 5}, 4);
    EXPECT_EQ(pixelsOfColour(memory(), 4), (PixelSet{{300, 400}, {250, 300}}));
}

// ---------------------------------------------------------------- world window

TEST_F(ScreenServicesTest, WorldPointsMapToTheNearestPixelWithHalvesToEven) {
    // Two viewport corners, two world corners, the world point and the expected screen pixel. The
    // offset into the viewport is the world distance times the viewport's span over the window's
    // span. For y 460 in the band that is 460 * 55 / 479 = 52.8, so pixel 53.
    struct Case {
        const char* name;
        int vx1, vy1, vx2, vy2;
        double wx1, wy1, wx2, wy2;
        Point world;
        PixelPoint pixel;
    };
    // In the leaf window one unit is 225 / 45 = 5 pixels: 24.5 gives 122.5, which goes to 122, and
    // 21.5 gives 107.5, which goes to 108. Reversed window corners must give the same pixel as
    // sorted ones, so they do not mirror the picture.
    const Case cases[] = {
        // The header band: window (0, 0)-(639, 479) over viewport (0, 0)-(639, 55).
        {"band y 460", 0, 0, 639, 55, 0, 0, 639, 479, {0, 460}, {0, 53}},
        {"band y 370", 0, 0, 639, 55, 0, 0, 639, 479, {0, 370}, {0, 42}},
        {"band y 380", 0, 0, 639, 55, 0, 0, 639, 479, {0, 380}, {0, 44}},
        {"band y 472", 0, 0, 639, 55, 0, 0, 639, 479, {0, 472}, {0, 54}},
        {"band y 400", 0, 0, 639, 55, 0, 0, 639, 479, {0, 400}, {0, 46}},
        {"band x 639", 0, 0, 639, 55, 0, 0, 639, 479, {639, 0}, {639, 0}},
        // The flag's leaf: window (0, 0)-(45, 31) over viewport (216, 313)-(441, 439).
        {"leaf x 24.5 (122.5 to even)", 216, 313, 441, 439, 0, 0, 45, 31, {24.5, 0}, {338, 313}},
        {"leaf x 21.5 (107.5 to even)", 216, 313, 441, 439, 0, 0, 45, 31, {21.5, 0}, {324, 313}},
        {"leaf x 23.25", 216, 313, 441, 439, 0, 0, 45, 31, {23.25, 0}, {332, 313}},
        {"leaf x 22.25", 216, 313, 441, 439, 0, 0, 45, 31, {22.25, 0}, {327, 313}},
        {"leaf y 31", 216, 313, 441, 439, 0, 0, 45, 31, {0, 31}, {216, 439}},
        {"leaf, corners given reversed", 216, 313, 441, 439, 45, 31, 0, 0, {24.5, 31}, {338, 439}},
        // The flag's field: window (0, 0)-(71, 36) over viewport (16, 305)-(624, 447).
        {"field x 23", 16, 305, 624, 447, 0, 0, 71, 36, {23, 0}, {213, 305}},
        {"field x 50", 16, 305, 624, 447, 0, 0, 71, 36, {50, 0}, {444, 305}},
        {"field bottom right", 16, 305, 624, 447, 0, 0, 71, 36, {71, 36}, {624, 447}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the screen and drops the previous case's window, so the single pixel of colour 7
        // found below belongs to this case.
        screen.setDisplayMode(DisplayMode::GraphicsMode);
        screen.setViewport(c.vx1, c.vy1, c.vx2, c.vy2);
        screen.setWorldWindow(c.wx1, c.wy1, c.wx2, c.wy2);
        screen.plotPoint(c.world, 7);
        EXPECT_EQ(screen.currentPoint(), c.pixel);
        EXPECT_EQ(pixelsOfColour(memory(), 7), (PixelSet{{c.pixel.x, c.pixel.y}}));
    }
}

// The rounding is exact arithmetic, not the processor's current rounding mode, which a library
// or a host may have changed.
TEST_F(ScreenServicesTest, HalvesGoToEvenInEveryFloatingPointRoundingMode) {
    struct Case {
        double x;
        int pixel;
    };
    // Halves on both sides of zero, quarters that must go to the nearer number, and the largest
    // doubles below one half. For 0.49999999999999994, adding 0.5 and cutting off the fraction
    // would wrongly give 1, because the sum itself rounds to 1.0.
    const Case cases[] = {{2.5, 2},   {3.5, 4},   {2.25, 2},   {2.75, 3},  {-2.5, -2}, {-3.5, -4},
                          {-2.25, -2}, {-2.75, -3}, {-0.5, 0},  {0.5, 0},   {0.25, 0},  {1e6 + 0.5, 1000000},
                          {0.49999999999999994, 0}, {-0.49999999999999994, 0}};
    // The rounding mode belongs to the whole thread and would otherwise leak into later tests. The
    // checks in the loop are non-fatal, so the line that restores it is reached even when one
    // fails.
    const int originalMode = std::fegetround();
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        SCOPED_TRACE(mode);
        if (std::fesetround(mode) != 0) continue;  // a platform with fewer modes (wasm has one)
        for (const Case& c : cases) {
            // An even left edge of 100 keeps the offset and the screen position equally even or
            // odd. Points off the viewport, such as -3.5 or a million, can still be checked
            // because the current point moves there anyway.
            screen.setViewport(100, 100, 200, 200);
            screen.plotPoint(Point{c.x, 0}, 3);
            EXPECT_EQ(screen.currentPoint().x, 100 + c.pixel) << c.x;
        }
        // Through a world window whose mapping is exact: 24.5 and 21.5 map to 122.5 and 107.5.
        screen.setViewport(216, 313, 441, 439);
        screen.setWorldWindow(0, 0, 45, 31);
        screen.plotPoint(Point{24.5, 0}, 3);
        EXPECT_EQ(screen.currentPoint().x, 216 + 122);
        screen.plotPoint(Point{21.5, 0}, 3);
        EXPECT_EQ(screen.currentPoint().x, 216 + 108);
        // A world window survives setViewport. Left in force, it would scale the plain pixel
        // points of the next rounding mode.
        screen.resetWorldWindow();
    }
    std::fesetround(originalMode);
}

TEST_F(ScreenServicesTest, ResetWorldWindowMakesPointsViewportPixelsAgain) {
    screen.setViewport(216, 313, 441, 439);
    screen.setWorldWindow(0, 0, 45, 31);
    screen.resetWorldWindow();
    // Without the window the point is a plain offset: 216 + 5 = 221 and 313 + 6 = 319. Under the
    // window, x 5 would have meant 25 pixels and screen x 241.
    screen.plotPoint(Point{5, 6}, 7);
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{221, 319}));
    EXPECT_EQ(pixel(221, 319), 7);
}

// ---------------------------------------------------------------- points

TEST_F(ScreenServicesTest, PlotPointInsideTheViewportSetsThePixelAndCurrentState) {
    screen.setViewport(100, 100, 200, 200);
    screen.plotPoint(Point{4, 5}, 6);
    EXPECT_EQ(pixelsOfColour(memory(), 6), (PixelSet{{104, 105}}));
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{104, 105}));
    EXPECT_EQ(screen.currentColour(), 6);
}

TEST_F(ScreenServicesTest, PlotPointOutsideTheViewportSetsNothingButMovesTheCurrentPoint) {
    screen.setViewport(100, 100, 200, 200);
    // One point beyond each side: left, right, top and bottom. The viewport is 101 pixels wide
    // because both edges belong to it, so offset 100 is the last one inside and 101 the first
    // outside.
    const std::pair<Point, PixelPoint> cases[] = {
        {{-5, 3}, {95, 103}}, {{101, 0}, {201, 100}}, {{0, -1}, {100, 99}}, {{50, 101}, {150, 201}}};
    for (const auto& [point, pixelPoint] : cases) {
        screen.plotPoint(point, 6);
        EXPECT_EQ(screen.currentPoint(), pixelPoint);
        EXPECT_EQ(screen.currentColour(), 6);
    }
    EXPECT_TRUE(pixelsOfColour(memory(), 6).empty());
}

// Foreground and current colour are separate values. Setting the foreground changes nothing until
// an operation without a colour uses it, and that operation makes it the current colour.
TEST_F(ScreenServicesTest, PlotPointWithoutColourUsesTheForeground) {
    screen.plotPoint(Point{1, 1}, 9);
    screen.setForeground(11);
    EXPECT_EQ(screen.currentColour(), 9) << "setForeground leaves the current colour";
    screen.plotPoint(Point{2, 2});
    EXPECT_EQ(pixel(2, 2), 11);
    EXPECT_EQ(screen.currentColour(), 11);
}

// ---------------------------------------------------------------- lines

struct LineCase {
    const char* name;
    Point from;
    Point to;
    // Expected pixels relative to the viewport's top left; the test shifts them to the screen.
    PixelSet pixels;
};

const std::vector<LineCase>& lineCases() {
    static const std::vector<LineCase> cases{
        {"(0,0) to (4,1)", {0, 0}, {4, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"(4,1) to (0,0)", {4, 1}, {0, 0}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"steep (0,0) to (2,5)", {0, 0}, {2, 5}, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {"steep (2,5) to (0,0)", {2, 5}, {0, 0}, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {"rising (0,5) to (2,0)", {0, 5}, {2, 0}, {{0, 5}, {1, 4}, {1, 3}, {1, 2}, {2, 1}, {2, 0}}},
        {"rising (2,0) to (0,5)", {2, 0}, {0, 5}, {{0, 5}, {1, 4}, {1, 3}, {1, 2}, {2, 1}, {2, 0}}},
        {"a quarter pixel steps (0,0) to (8,1)",
         {0, 0},
         {8, 1},
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}},
        {"horizontal", {5, 3}, {0, 3}, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"vertical", {3, 4}, {3, 0}, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}},
        {"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"zero length", {7, 7}, {7, 7}, {{7, 7}}},
    };
    return cases;
}

TEST_F(ScreenServicesTest, LinesSetExactlyThePixelsOfTheQuarterPixelRule) {
    for (const LineCase& c : lineCases()) {
        SCOPED_TRACE(c.name);
        screen.setDisplayMode(DisplayMode::GraphicsMode);
        // An origin away from (0, 0) shows that line ends are offsets into the viewport.
        screen.setViewport(10, 20, 200, 200);
        screen.drawLine(c.from, c.to, 12, LineShape::Line);
        EXPECT_EQ(pixelsOfColour(memory(), 12), shifted(c.pixels, 10, 20));
        // The current point is the end that was given second, also where the pixels are the same
        // as for the opposite direction.
        EXPECT_EQ(screen.currentPoint(), (PixelPoint{10 + static_cast<int>(c.to.x), 20 + static_cast<int>(c.to.y)}));
        EXPECT_EQ(screen.currentColour(), 12);
    }
}

TEST_F(ScreenServicesTest, LineWithoutStartBeginsAtTheCurrentPointInTheForeground) {
    // Places the current point at (2, 2) in colour 0, so no visible pixel is added that could
    // confuse the later comparison.
    screen.plotPoint(Point{2, 2}, 0);
    screen.setForeground(3);
    screen.drawLine(std::nullopt, Point{6, 2}, std::nullopt, LineShape::Line);
    EXPECT_EQ(pixelsOfColour(memory(), 3), rectangle(2, 2, 6, 2));
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{6, 2}));
    EXPECT_EQ(screen.currentColour(), 3);
    // Starts at the end of the previous line and paints its own first pixel too: (6, 2) changes
    // from 3 to 8.
    screen.drawLine(std::nullopt, Point{6, 4}, 8, LineShape::Line);
    EXPECT_EQ(pixelsOfColour(memory(), 8), rectangle(6, 2, 6, 4));
}

// The corners are given bottom right first, so they have to be sorted for drawing. The current
// point still becomes the second corner as it was given.
TEST_F(ScreenServicesTest, BoxIsTheOutlineAndFilledBoxEveryPixel) {
    screen.drawLine(Point{6, 8}, Point{2, 3}, 5, LineShape::Box);
    PixelSet outline = rectangle(2, 3, 6, 8);
    // Taking away the inside, x 3 to 5 and y 4 to 7, leaves a frame one pixel thick that runs
    // through both given corners.
    for (const Pixel& p : rectangle(3, 4, 5, 7)) outline.erase(p);
    EXPECT_EQ(pixelsOfColour(memory(), 5), outline);
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{2, 3}));

    screen.drawLine(Point{26, 8}, Point{22, 3}, 6, LineShape::FilledBox);
    EXPECT_EQ(pixelsOfColour(memory(), 6), rectangle(22, 3, 26, 8));
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{22, 3}));
    EXPECT_EQ(screen.currentColour(), 6);
}

TEST_F(ScreenServicesTest, LinesAreRasterisedWholeAndClippedToTheViewport) {
    screen.setViewport(100, 100, 120, 110);
    // Whole, the line from (-4, 0) to (4, 1) steps down at x = -2; inside only its lower part lies.
    screen.drawLine(Point{-4, 0}, Point{4, 1}, 12, LineShape::Line);
    // The line passes x 0 to 4 in its lower row, which is screen y 101. Its step at x -2 lies
    // outside, so a line begun afresh at the viewport's edge could step in a different place.
    EXPECT_EQ(pixelsOfColour(memory(), 12), rectangle(100, 101, 104, 101));
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{104, 101}));

    screen.drawLine(Point{-5, -5}, Point{5, 5}, 13, LineShape::Box);
    // Only the right and bottom sides of the box cross the viewport. The cut must not add sides
    // along the viewport's edges, so the pixels at (100, 100) to (104, 104) inside the box stay
    // unpainted.
    EXPECT_EQ(pixelsOfColour(memory(), 13), unite(rectangle(105, 100, 105, 105), rectangle(100, 105, 105, 105)));

    screen.drawLine(Point{-5, -5}, Point{5, 5}, 14, LineShape::FilledBox);
    EXPECT_EQ(pixelsOfColour(memory(), 14), rectangle(100, 100, 105, 105));

    // Nothing of this line is visible, yet the current point and colour change as for a visible
    // one: 100 - 10 = 90 and 100 - 2 = 98.
    screen.drawLine(Point{-30, -30}, Point{-10, -2}, 11, LineShape::Line);
    EXPECT_TRUE(pixelsOfColour(memory(), 11).empty());
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{90, 98}));
    EXPECT_EQ(screen.currentColour(), 11);
}

TEST_F(ScreenServicesTest, LongLineFarOffTheScreenDrawsItsVisiblePart) {
    // 30,000 pixels at 45 degrees: the rule's products pass 2^31 on the way.
    screen.drawLine(Point{-29361, -29521}, Point{639, 479}, 9, LineShape::Line);
    // Both distances are 30,000, so x minus y is 160 all along the line. It enters the screen at
    // (160, 0) and leaves through (639, 479).
    PixelSet diagonal;
    for (int y = 0; y < screenHeight; ++y) diagonal.insert({160 + y, y});
    EXPECT_EQ(pixelsOfColour(memory(), 9), diagonal);
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{639, 479}));
}

// ---------------------------------------------------------------- flood fill

TEST_F(ScreenServicesTest, FloodFillIsHeldByADiagonalLine) {
    // The pixels of the diagonal touch one another only at their corners. The fill must therefore
    // spread sideways, up and down but not diagonally, or it would slip through to the other side.
    screen.setViewport(100, 100, 120, 120);
    screen.drawLine(Point{0, 0}, Point{20, 20}, 4, LineShape::Line);
    screen.floodFill(Point{15, 3}, 2, 4);
    PixelSet above;
    PixelSet below;
    for (int y = 0; y <= 20; ++y) {
        for (int x = 0; x <= 20; ++x) {
            if (x > y) above.insert({100 + x, 100 + y});
            if (x < y) below.insert({100 + x, 100 + y});
        }
    }
    // The comparison covers the whole screen, so it also shows that nothing below the line or
    // outside the viewport took colour 2.
    EXPECT_EQ(pixelsOfColour(memory(), 2), above);
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{115, 103}));
    EXPECT_EQ(screen.currentColour(), 2);
}

TEST_F(ScreenServicesTest, FloodFillEndsAtTheViewportEdges) {
    screen.setViewport(100, 100, 150, 150);
    screen.floodFill(Point{10, 10}, 5);
    EXPECT_EQ(pixelsOfColour(memory(), 5), rectangle(100, 100, 150, 150));
}

// The fill starts one pixel left of the viewport, at screen (99, 150). It must neither paint there
// nor enter the viewport, but it still sets the current point and colour.
TEST_F(ScreenServicesTest, FloodFillStartingOutsideTheViewportPaintsNothing) {
    screen.drawLine(Point{0, 0}, Point{300, 300}, 4, LineShape::Line);
    screen.setViewport(100, 100, 200, 200);
    // A copy of the buffer, taken after the line is drawn, so that the comparison covers existing
    // graphics as well as blank pixels.
    const std::vector<std::uint8_t> before = memory().pixels;
    screen.floodFill(Point{-1, 50}, 3, 4);
    EXPECT_EQ(memory().pixels, before);
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{99, 150}));
    EXPECT_EQ(screen.currentColour(), 3);
}

// In the first box the border colour is left out and the paint colour 6 stops the fill, so frame
// and inside end up as one solid rectangle. In the second the border is named, so the paint covers
// only the inside and the frame stays 6.
TEST_F(ScreenServicesTest, FloodFillBorderDefaultsToThePaintColour) {
    screen.drawLine(Point{20, 20}, Point{40, 40}, 6, LineShape::Box);
    screen.floodFill(Point{30, 30}, 6);
    EXPECT_EQ(pixelsOfColour(memory(), 6), rectangle(20, 20, 40, 40));

    screen.drawLine(Point{60, 20}, Point{80, 40}, 6, LineShape::Box);
    screen.floodFill(Point{70, 30}, 3, 6);
    EXPECT_EQ(pixelsOfColour(memory(), 3), rectangle(61, 21, 79, 39));
}

// Only the border colour stops a fill. Halting at pixels that already have the paint colour would
// leave the part right of the wall empty, and the island of colour 9 must be painted over because
// it is not the border colour.
TEST_F(ScreenServicesTest, FloodFillCrossesPixelsAlreadyOfThePaintColour) {
    screen.drawLine(Point{20, 20}, Point{40, 40}, 4, LineShape::Box);
    // A wall of the paint colour splits the inside; an island of another colour sits right of it.
    screen.drawLine(Point{30, 21}, Point{30, 39}, 2, LineShape::Line);
    screen.drawLine(Point{34, 24}, Point{36, 26}, 9, LineShape::FilledBox);
    // Puts the current point left of the wall, and the fill, given no start, begins there.
    screen.plotPoint(Point{25, 30}, 0);
    screen.floodFill(std::nullopt, 2, 4);
    EXPECT_EQ(pixelsOfColour(memory(), 2), rectangle(21, 21, 39, 39));
    EXPECT_EQ(pixel(10, 10), 0);
    EXPECT_EQ(pixel(50, 30), 0);
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{25, 30}));
}

// ---------------------------------------------------------------- clearing

TEST_F(ScreenServicesTest, ClearViewportBlanksOnlyTheViewportAndResetsDrawingState) {
    screen.drawLine(Point{0, 0}, Point{639, 479}, 3, LineShape::FilledBox);
    screen.setViewport(100, 100, 200, 150, 5);
    screen.setForeground(12);
    screen.setTextPosition(4, 7);
    dirtyStrokeState(screen);

    screen.clearViewport();
    EXPECT_EQ(pixelsOfColour(memory(), 0), rectangle(100, 100, 200, 150));
    // The viewport holds 101 by 51 pixels, both edges counted, which is 5,151 of the 307,200 on
    // the screen. All the others must keep colour 3.
    EXPECT_EQ(countOfColour(memory(), 3), static_cast<std::size_t>(640 * 480 - 101 * 51));
    // Unlike clearScreen, this leaves the text cursor where it was. The current colour becomes the
    // foreground 12, not the viewport's fill colour 5.
    EXPECT_EQ(screen.textRow(), 4);
    EXPECT_EQ(screen.textColumn(), 7);
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{150, 125}));
    EXPECT_EQ(screen.currentColour(), 12);
    expectDefaultStrokeState(screen.strokeState());
}

TEST_F(ScreenServicesTest, ClearScreenBlanksAllAndHomesTheTextCursor) {
    screen.drawLine(Point{0, 0}, Point{639, 479}, 3, LineShape::FilledBox);
    screen.setForeground(10);
    screen.setTextPosition(6, 80);
    // A character in column 80 sets the pending mark, so the test shows that homing the cursor
    // also removes it.
    screen.writeText("x");
    dirtyStrokeState(screen);

    screen.clearScreen();
    EXPECT_EQ(countOfColour(memory(), 0), static_cast<std::size_t>(640 * 480));
    EXPECT_EQ(screen.textRow(), 1);
    EXPECT_EQ(screen.textColumn(), 1);
    EXPECT_FALSE(screen.wrapPending());
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{320, 240}));
    EXPECT_EQ(screen.currentColour(), 10);
    expectDefaultStrokeState(screen.strokeState());
}

TEST_F(ScreenServicesTest, ResetViewportRestoresTheWholeScreenAndItsOrigin) {
    screen.setViewport(100, 100, 200, 150);
    // Lands on screen pixel (101, 101). It is expected again at the end, since resetting the
    // viewport moves the origin back but does not clear the picture.
    screen.plotPoint(Point{1, 1}, 4);
    dirtyStrokeState(screen);

    screen.resetViewport();
    EXPECT_EQ(screen.viewport(), (PixelRect{0, 0, 639, 479}));
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{320, 240}));
    expectDefaultStrokeState(screen.strokeState());
    screen.plotPoint(Point{0, 0}, 4);
    screen.plotPoint(Point{639, 479}, 4);
    EXPECT_EQ(pixelsOfColour(memory(), 4), (PixelSet{{0, 0}, {101, 101}, {639, 479}}));
}

// ---------------------------------------------------------------- the end

TEST_F(ScreenServicesTest, EndProgramKeepsTheScreenShowsTheCursorAndReadsNoKey) {
    screen.setDisplayMode(DisplayMode::TextMode);
    screen.setTextPosition(20, 11);
    screen.writeText("bye");
    // A copy of the cells to compare with afterwards; a reference would follow any change that
    // endProgram makes.
    const auto before = memory().cells;
    // The test accepts both ways of ending, a normal return or a ProgramEnd, and requires status 0
    // of the latter.
    try {
        screen.endProgram();
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    EXPECT_TRUE(host.finalScreenHeld());
    EXPECT_EQ(host.keyReads(), 0);
    EXPECT_EQ(memory().cells, before);
    EXPECT_TRUE(memory().cursorVisible);
    EXPECT_EQ(memory().cursorRow, 20);
    // The three letters of "bye" start in column 11, so the cursor stands in column 14, right
    // after them.
    EXPECT_EQ(memory().cursorColumn, 14);
}

// ---------------------------------------------------------------- failures

struct FailureCase {
    // One call that must be refused, with the mode it is made in. The table is run twice, under
    // the policy that skips a failure and under the one that stops the program.
    const char* name;
    DisplayMode mode;
    std::function<void(ScreenServices&)> step;
};

const std::vector<FailureCase>& failureCases() {
    using S = ScreenServices&;
    constexpr auto G = DisplayMode::GraphicsMode;
    constexpr auto T = DisplayMode::TextMode;
    // Most values lie just outside a limit, such as row 31 of 30 or colour 16. A bad border beside
    // a valid fill demands that all arguments are checked before anything is painted. A given
    // colour of -1 is an error and not the same as a colour left out. The last group calls
    // graphics operations in TextMode with otherwise valid arguments.
    static const std::vector<FailureCase> cases{
        {"row 0", G, [](S s) { s.setTextPosition(0, 1); }},
        {"row 31 in GraphicsMode", G, [](S s) { s.setTextPosition(31, 1); }},
        {"column 0", G, [](S s) { s.setTextPosition(1, 0); }},
        {"column 81", G, [](S s) { s.setTextPosition(1, 81); }},
        {"row 26 in TextMode", T, [](S s) { s.setTextPosition(26, 1); }},
        {"row 0 in TextMode", T, [](S s) { s.setTextPosition(0, 5); }},
        {"column 81 in TextMode", T, [](S s) { s.setTextPosition(25, 81); }},
        {"foreground 16 in GraphicsMode", G, [](S s) { s.setForeground(16); }},
        {"foreground -1", G, [](S s) { s.setForeground(-1); }},
        {"foreground -1 in TextMode", T, [](S s) { s.setForeground(-1); }},
        {"foreground 16 in TextMode", T, [](S s) { s.setForeground(16); }},
        {"foreground 31 in TextMode", T, [](S s) { s.setForeground(31); }},
        {"colours: background 16", T, [](S s) { s.setColours(7, 16); }},
        {"colours: background -1", T, [](S s) { s.setColours(7, -1); }},
        {"colours: foreground -1", T, [](S s) { s.setColours(-1, 0); }},
        {"colours: foreground 16", T, [](S s) { s.setColours(16, 0); }},
        {"viewport x1 = x2", G, [](S s) { s.setViewport(50, 10, 50, 100); }},
        {"viewport y1 = y2", G, [](S s) { s.setViewport(10, 70, 100, 70); }},
        {"viewport x2 = 640", G, [](S s) { s.setViewport(0, 0, 640, 100); }},
        {"viewport y2 = 480", G, [](S s) { s.setViewport(0, 0, 100, 480); }},
        {"viewport x1 = -1", G, [](S s) { s.setViewport(-1, 0, 100, 100); }},
        {"viewport y1 = -1, corners reversed", G, [](S s) { s.setViewport(100, 100, 0, -1); }},
        {"viewport fill 16", G, [](S s) { s.setViewport(0, 0, 100, 100, 16); }},
        {"viewport border 16", G, [](S s) { s.setViewport(0, 0, 100, 100, 1, 16); }},
        {"viewport fill and border -1", G, [](S s) { s.setViewport(0, 0, 100, 100, -1, -1); }},
        {"world window wx1 = wx2", G, [](S s) { s.setWorldWindow(3, 0, 3, 10); }},
        {"world window wy1 = wy2", G, [](S s) { s.setWorldWindow(0, 2.5, 10, 2.5); }},
        {"point colour 16", G, [](S s) { s.plotPoint(Point{1, 1}, 16); }},
        {"point colour -1", G, [](S s) { s.plotPoint(Point{1, 1}, -1); }},
        {"line colour 16", G, [](S s) { s.drawLine(Point{0, 0}, Point{9, 9}, 16, LineShape::Line); }},
        {"box colour -1", G, [](S s) { s.drawLine(Point{0, 0}, Point{9, 9}, -1, LineShape::Box); }},
        {"filled box colour 16", G, [](S s) { s.drawLine(Point{0, 0}, Point{9, 9}, 16, LineShape::FilledBox); }},
        {"fill paint 16", G, [](S s) { s.floodFill(Point{1, 1}, 16); }},
        {"fill border 16", G, [](S s) { s.floodFill(Point{1, 1}, 3, 16); }},
        {"viewport in TextMode", T, [](S s) { s.setViewport(0, 0, 100, 100); }},
        {"reset viewport in TextMode", T, [](S s) { s.resetViewport(); }},
        {"world window in TextMode", T, [](S s) { s.setWorldWindow(0, 0, 10, 10); }},
        {"reset world window in TextMode", T, [](S s) { s.resetWorldWindow(); }},
        {"point in TextMode", T, [](S s) { s.plotPoint(Point{1, 1}, 3); }},
        {"line in TextMode", T, [](S s) { s.drawLine(Point{0, 0}, Point{9, 9}, 3, LineShape::Line); }},
        {"box in TextMode", T, [](S s) { s.drawLine(std::nullopt, Point{9, 9}, 3, LineShape::Box); }},
        {"filled box in TextMode", T, [](S s) { s.drawLine(Point{0, 0}, Point{9, 9}, 3, LineShape::FilledBox); }},
        {"fill in TextMode", T, [](S s) { s.floodFill(std::nullopt, 3); }},
    };
    return cases;
}

// A screen with something in every part of its state; the text cursor ends at row 4, column 8.
void prepare(ScreenServices& screen, DisplayMode mode) {
    screen.setDisplayMode(mode);
    if (mode == DisplayMode::GraphicsMode) {
        // The point is plotted before the world window is set, so (5, 5) is an offset into the
        // viewport. The foreground 11 comes after the point so that it differs from the current
        // colour 9.
        screen.setViewport(10, 20, 300, 200, 2, 5);
        screen.plotPoint(Point{5, 5}, 9);
        screen.setWorldWindow(0, 0, 100, 100);
        screen.setForeground(11);
    } else {
        screen.setColours(14, 1);
    }
    screen.setTextPosition(4, 6);
    screen.writeText("AB");
    // Comes last because setting the mode or the viewport puts the stroke state back to its
    // defaults.
    dirtyStrokeState(screen);
}

// A snapshot of what can be read from the screen, held by value, so later operations on the screen
// do not alter it.
struct ScreenState {
    DisplayMemory memory;
    int textRow, textColumn;
    bool wrapPending;
    int foreground, background;
    PixelRect viewport;
    std::optional<WorldWindow> worldWindow;
    PixelPoint currentPoint;
    int currentColour;
    StrokeState stroke;

    explicit ScreenState(ScreenServices& s)
        : memory(s.memory()), textRow(s.textRow()), textColumn(s.textColumn()), wrapPending(s.wrapPending()),
          foreground(s.foreground()), background(s.background()), viewport(s.viewport()),
          worldWindow(s.worldWindow()), currentPoint(s.currentPoint()), currentColour(s.currentColour()),
          stroke(s.strokeState()) {}
};

void expectSameState(const ScreenState& a, const ScreenState& b) {
    EXPECT_EQ(a.memory.mode, b.memory.mode);
    // Compared inside EXPECT_TRUE so that a difference gives a short message instead of a dump of
    // both buffers.
    EXPECT_TRUE(a.memory.pixels == b.memory.pixels) << "pixels changed";
    EXPECT_TRUE(a.memory.cells == b.memory.cells) << "text cells changed";
    EXPECT_EQ(a.textRow, b.textRow);
    EXPECT_EQ(a.textColumn, b.textColumn);
    EXPECT_EQ(a.wrapPending, b.wrapPending);
    EXPECT_EQ(a.foreground, b.foreground);
    EXPECT_EQ(a.background, b.background);
    EXPECT_EQ(a.viewport, b.viewport);
    // A fatal check, since the lines below read the window of both snapshots. It returns from this
    // function only, not from the calling test.
    ASSERT_EQ(a.worldWindow.has_value(), b.worldWindow.has_value());
    if (a.worldWindow) {
        EXPECT_EQ(a.worldWindow->left, b.worldWindow->left);
        EXPECT_EQ(a.worldWindow->top, b.worldWindow->top);
        EXPECT_EQ(a.worldWindow->right, b.worldWindow->right);
        EXPECT_EQ(a.worldWindow->bottom, b.worldWindow->bottom);
    }
    EXPECT_EQ(a.currentPoint, b.currentPoint);
    EXPECT_EQ(a.currentColour, b.currentColour);
    EXPECT_EQ(a.stroke.scale, b.stroke.scale);
    EXPECT_EQ(a.stroke.turnAngle.has_value(), b.stroke.turnAngle.has_value());
    EXPECT_EQ(a.stroke.remainderX, b.stroke.remainderX);
    EXPECT_EQ(a.stroke.remainderY, b.stroke.remainderY);
    EXPECT_EQ(a.stroke.blankPending, b.stroke.blankPending);
    EXPECT_EQ(a.stroke.keepPointPending, b.stroke.keepPointPending);
}

// The report: "Illegal function call" at column 1 of `row` (any row when none is given), the
// prompt at column 1 of the next.
void expectReportAt(const DisplayMemory& memory, std::optional<int> row) {
    // Searches the whole screen because some callers leave the row open. The fatal check that
    // follows protects the uses of the result, and the messages print the screen text to show
    // where the report really went.
    const auto found = findText(memory, "Illegal function call");
    ASSERT_TRUE(found.has_value()) << testing::screenTextUtf8(memory);
    EXPECT_EQ(found->column, 1) << testing::screenTextUtf8(memory);
    if (row) {
        EXPECT_EQ(found->row, *row) << testing::screenTextUtf8(memory);
    }
    // The prompt is 31 characters long and must stand directly under the message.
    EXPECT_EQ(readTextUtf8(memory, found->row + 1, 1, 31), "Hit any key to return to system")
        << testing::screenTextUtf8(memory);
}

TEST(Failures, SkippedStepLeavesScreenAndStateUnchangedAndCountsOnce) {
    for (const FailureCase& c : failureCases()) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        ScreenServices screen{host};
        prepare(screen, c.mode);
        // Set after the preparation on purpose. Until then the default policy applies, under which
        // a refused call ends in ProgramEnd, as the next test shows, so a mistake in prepare
        // cannot pass silently.
        screen.setFailurePolicy(FailurePolicy::SkipOnFailure);
        const ScreenState before(screen);
        c.step(screen);
        EXPECT_EQ(host.skippedFailures(), 1);
        expectSameState(before, ScreenState(screen));
    }
}

// No policy is set here, so this also fixes stopping as the default. The step must leave by
// ProgramEnd with status 1, after showing the report and using up one key.
TEST(Failures, StopShowsTheReportOnANewLineAndEndsWithStatusOneAfterAKey) {
    for (const FailureCase& c : failureCases()) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        // The key is queued before the failure, so the wait for it ends. A second read would run
        // out of keys and bring on HeadlessStop, which is reported below as an error.
        host.pressKeys("x");
        ScreenServices screen{host};
        prepare(screen, c.mode);
        try {
            c.step(screen);
            ADD_FAILURE() << "the program went on after the failure";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 1);
        } catch (const HeadlessStop&) {
            ADD_FAILURE() << "the report read more keys than the one pressed";
        }
        EXPECT_TRUE(host.scriptUsedUp()) << "the report waits for the key";
        EXPECT_EQ(host.skippedFailures(), 0);
        // prepare leaves the cursor in row 4, column 8, after some text, so the report has to
        // begin on the next line, row 5.
        expectReportAt(screen.memory(), 5);
    }
}

TEST(Failures, StopWithNoKeyKeepsWaitingUntilTheHostStops) {
    HeadlessHost host;
    host.setIdlePollsBeforeStop(20);
    ScreenServices screen{host};
    prepare(screen, DisplayMode::GraphicsMode);
    EXPECT_THROW(screen.setTextPosition(31, 1), HeadlessStop);
    // One read more than the 20 idle polls allowed above. The wait keeps asking for a key and does
    // not give up by itself.
    EXPECT_EQ(host.keyReads(), 21);
    expectReportAt(screen.memory(), 5);
}

// The script holds a pause of 500 milliseconds before the key. The program must not end before
// that time has passed on the host's clock, and the report must have been presented.
TEST(Failures, StopWaitsForAKeyThatComesLater) {
    HeadlessHost host;
    host.pause(std::chrono::milliseconds(500));
    host.pressKeys(" ");
    ScreenServices screen{host};
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    try {
        screen.setForeground(99);
        ADD_FAILURE() << "the program went on after the failure";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 1);
    }
    EXPECT_GE(host.now(), std::chrono::milliseconds(500));
    EXPECT_GT(host.presentCount(), 0) << "the report is shown while it waits";
    expectReportAt(screen.memory(), std::nullopt);
}

// The Z leaves the wrap pending in row 7. Starting a new line must use up that wrap, so the report
// is expected in row 8 and not in row 9.
TEST(Failures, ReportStartsOnANewLineAfterAPendingColumn80) {
    HeadlessHost host;
    host.pressKeys("x");
    ScreenServices screen{host};
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    screen.setTextPosition(7, 80);
    screen.writeText("Z");
    EXPECT_THROW(screen.setViewport(5, 5, 5, 5), ProgramEnd);
    expectReportAt(screen.memory(), 8);
    EXPECT_EQ(readText(screen.memory(), 7, 80, 1), "Z");
}

// The cursor stands on the last row, which never scrolls, while the report needs two lines. The
// exact row is left open; what counts is that message and prompt are both readable, one under the
// other.
TEST(Failures, ReportOnTheLastRowsStaysVisible) {
    HeadlessHost host;
    host.pressKeys("x");
    ScreenServices screen{host};
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    screen.setTextPosition(30, 5);
    screen.writeText("x");
    EXPECT_THROW(screen.setForeground(16), ProgramEnd);
    expectReportAt(screen.memory(), std::nullopt);
}

TEST(Failures, ReportIsReadableWhateverTextColourWasSet) {
    HeadlessHost host;
    host.pressKeys("x");
    ScreenServices screen{host};
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    // Text written in this colour would be black on black, so the report cannot simply use the
    // colour in force.
    screen.setForeground(0);
    EXPECT_THROW(screen.setWorldWindow(1, 1, 1, 2), ProgramEnd);
    expectReportAt(screen.memory(), std::nullopt);
    const auto found = findText(screen.memory(), "Illegal function call");
    ASSERT_TRUE(found.has_value());
    // The message is 21 characters long. The result is empty when there is no single colour to
    // give, so it is tested before it is read.
    const auto colour = testing::commonForeground(screen.memory(), found->row, 1, 21);
    ASSERT_TRUE(colour.has_value());
    EXPECT_NE(*colour, 0);
}

// Clearing is not one of the graphics operations: in text mode it blanks the text screen.
TEST(ScreenServicesTextMode, ClearViewportBlanksTheCellsAndKeepsTheCursor) {
    HeadlessHost host;
    ScreenServices screen{host};
    screen.setDisplayMode(DisplayMode::TextMode);
    screen.setFailurePolicy(FailurePolicy::SkipOnFailure);
    // Background 9 is shown as 1, so each blanked cell is expected as 12 on 1: clearing uses the
    // current colours and not the defaults.
    screen.setColours(12, 9);
    screen.setTextPosition(5, 7);
    screen.writeText("abc");
    screen.clearViewport();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(screen.memory().cell(row, column), (TextCell{' ', 12, 1})) << row << "," << column;
        }
    }
    EXPECT_EQ(screen.textRow(), 5);
    // The three letters from column 7 left the cursor in column 10, and clearing does not move it.
    EXPECT_EQ(screen.textColumn(), 10);
    // In TextMode setViewport and resetViewport are refused and counted, but clearViewport must go
    // through as a valid operation.
    EXPECT_EQ(host.skippedFailures(), 0);
}

}  // namespace
}  // namespace crossnumber
