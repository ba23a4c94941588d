// The header band's credit line: how its stroke string is put together, and what it draws
// on the white band at 2 pixels a unit from (260, 42).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "machine/StrokeInterpreter.h"
#include "hosts/headless/HeadlessHost.h"
#include "screens/CreditLine.h"
#include "screens/HeaderBand.h"
#include "support/PngWriter.h"

namespace crossnumber {
namespace {

// The box the credit line must keep to, and the rows its glyphs stand on.
constexpr PixelRect creditBox{260, 14, 622, 42};
// At 2 pixels a unit the large glyph is 14 units high, rows 14 to 42, and the small capitals are 8
// units high, rows 20 to 36. Both bounds belong to the glyph.
constexpr int largeTop = 14;
constexpr int largeBottom = 42;
constexpr int smallTop = 20;
constexpr int smallBottom = 36;
constexpr int bandBottom = 55;

// ---------------------------------------------------------------- the string's structure

struct Command {
    char letter;         // upper case
    std::string number;  // as written, "" when none
    bool blank = false;  // a move after the prefix B
    bool keep = false;   // a move after the prefix N
};

// Expects an upper-case letter. These are the eight direction moves; a move to a point with M is
// not among them, so the glyph test would report one as unexpected.
bool isMove(char letter) { return std::string_view{"UDLREFGH"}.find(letter) != std::string_view::npos; }

// Splits a piece into commands, folding the B and N prefixes into the move they belong to.
std::vector<Command> commands(std::string_view piece) {
    std::vector<Command> result;
    // A prefix is held here until the next move takes it: "bu4 r2" becomes a blank U with "4" and
    // a drawn R with "2".
    bool blank = false;
    bool keep = false;
    std::size_t i = 0;
    while (i < piece.size()) {
        const char c = piece[i++];
        if (c == ' ') continue;
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (letter == 'B') {
            blank = true;
            continue;
        }
        if (letter == 'N') {
            keep = true;
            continue;
        }
        Command command{letter, "", false, false};
        // The two letters of TA become one command, so "ta0" gives T with "0" and the A is not
        // read as a command of its own.
        if (letter == 'T' && i < piece.size() && std::toupper(static_cast<unsigned char>(piece[i])) == 'A') {
            command.letter = 'T';
            ++i;
        }
        // The comma is taken in so that both arguments of a fill stay together: "p4,4" gives P
        // with "4,4".
        while (i < piece.size() && (std::isdigit(static_cast<unsigned char>(piece[i])) || piece[i] == ',')) {
            command.number += piece[i++];
        }
        // Only a move uses up the prefixes; any other command in between leaves them waiting.
        if (isMove(letter)) {
            command.blank = blank;
            command.keep = keep;
            blank = keep = false;
        }
        result.push_back(command);
    }
    return result;
}

TEST(CreditLineStrokes, IsTheGlyphPiecesInOrderThenTa0) {
    // Joins the pieces again from the order table, separately from creditLineStrokes(), so that
    // the two can be compared as whole strings.
    std::string appended;
    for (const std::size_t glyph : creditGlyphOrder) {
        // Has to hold before the index is used on the next line; it also makes the count of
        // distinct indexes below meaningful.
        ASSERT_LT(glyph, creditGlyphs.size());
        appended += creditGlyphs[glyph].strokes;
    }
    appended += "ta0";
    EXPECT_EQ(creditLineStrokes(), appended);

    // 18 glyph pieces: every stored piece used, exactly one of them twice.
    std::map<std::size_t, int> uses;
    for (const std::size_t glyph : creditGlyphOrder) ++uses[glyph];
    // With every index known to be in range, equal sizes mean that no stored piece is left out.
    EXPECT_EQ(uses.size(), creditGlyphs.size());
    std::vector<std::size_t> repeated;
    for (const auto& [glyph, count] : uses) {
        EXPECT_LE(count, 2) << creditGlyphs[glyph].letter;
        if (count == 2) repeated.push_back(glyph);
    }
    // An assertion that ends the test, because the checks below read the front of this list.
    ASSERT_EQ(repeated.size(), 1u);

    // The words, with the repeated piece between them.
    std::string letters;
    for (const std::size_t glyph : creditGlyphOrder) letters += creditGlyphs[glyph].letter;
    EXPECT_EQ(letters, "BY*FJORDWICK*GAMES");
    EXPECT_EQ(creditGlyphs[repeated.front()].letter, '*');

    // Colour 4 first; the repeated piece is the only one that fills, and it fills once.
    EXPECT_TRUE(creditGlyphs[creditGlyphOrder.front()].strokes.starts_with("c4"));
    // Goes through the stored pieces, not the order, so the repeated piece is looked at once: one
    // P in it makes two fills in the finished line.
    for (std::size_t glyph = 0; glyph < creditGlyphs.size(); ++glyph) {
        int fills = 0;
        for (const Command& command : commands(creditGlyphs[glyph].strokes)) {
            if (command.letter == 'P') {
                ++fills;
                EXPECT_EQ(command.number, "4,4");
            }
        }
        EXPECT_EQ(fills, glyph == repeated.front() ? 1 : 0) << creditGlyphs[glyph].letter;
    }
}

TEST(CreditLineStrokes, GlyphsAreDirectionMovesWithBlankMovesBetweenThem) {
    // Gathered over the whole line: at least one glyph must use the N prefix, no matter which.
    bool usesKeepPoint = false;
    for (std::size_t position = 0; position < creditGlyphOrder.size(); ++position) {
        const CreditGlyph& glyph = creditGlyphs[creditGlyphOrder[position]];
        SCOPED_TRACE(std::string{"glyph "} + glyph.letter);
        const std::vector<Command> piece = commands(glyph.strokes);
        int drawnMoves = 0;
        // Points into the piece, which is constant and lives until the end of this pass, so the
        // pointer stays valid for the checks after the loop.
        const Command* lastMove = nullptr;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const Command& command = piece[i];
            if (isMove(command.letter)) {
                // std::stoi throws on an empty string, so a move without a count must end the test
                // here.
                ASSERT_FALSE(command.number.empty()) << "a move without its count";
                const int count = std::stoi(command.number);
                // One to twelve units, which is 2 to 24 pixels at the scale of the band.
                EXPECT_GE(count, 1);
                EXPECT_LE(count, 12);
                if (!command.blank) ++drawnMoves;
                usesKeepPoint = usesKeepPoint || command.keep;
                lastMove = &command;
            } else if (command.letter == 'C') {
                // Only the very first command of the line may set the colour; all later glyphs
                // rely on that one setting.
                EXPECT_TRUE(position == 0 && i == 0) << "colour set inside the line";
                EXPECT_EQ(command.number, "4");
            } else {
                // P is the only other command allowed. A TA inside a piece fails here too, as the
                // line gets its single ta0 after the last glyph.
                EXPECT_EQ(command.letter, 'P') << "unexpected command";
            }
        }
        EXPECT_GT(drawnMoves, 0);
        // Checked before the pointer is followed below; a piece without moves would leave it null.
        ASSERT_NE(lastMove, nullptr);
        // The last glyph is excused, as there is no next one to move to.
        if (position + 1 < creditGlyphOrder.size()) {
            EXPECT_TRUE(lastMove->blank) << "no blank move to the next glyph";
        }
    }
    EXPECT_TRUE(usesKeepPoint);
}

// ---------------------------------------------------------------- what it draws

struct Glyph {
    // Pixel bounds on the screen, the last column and row included, so the width is right - left +
    // 1.
    int left, right, top, bottom;
};

// The band as the header band leaves it for the credit line: viewport (0, 0)-(639, 55)
// filled white, 2 pixels a unit, the grey point at (260, 42).
void drawOnBand(ScreenServices& screen, std::string_view strokes) {
    // The order counts: the filled viewport would cover anything drawn earlier, and the strokes
    // set neither scale nor start point, so both must be in place first. Scale is in quarters of a
    // pixel, so s8 means 2 pixels a unit. The point in grey 7 can be told from the red of the line
    // and the white of the band.
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    screen.setFailurePolicy(FailurePolicy::SkipOnFailure);
    screen.setViewport(0, 0, 639, bandBottom, 15);
    drawStrokes(screen, "s8");
    screen.plotPoint(Point{260, 42}, 7);
    drawStrokes(screen, strokes);
}

class CreditLineDrawing : public ::testing::Test {
protected:
    void SetUp() override { drawOnBand(screen, creditLineStrokes()); }
    void TearDown() override {
        if (HasFailure()) testing::saveScreenOnFailure(screen.memory());
    }
    [[nodiscard]] int pixel(int x, int y) const { return screen.memory().pixel(x, y); }

    // The glyphs from left to right: runs of columns of the credit box holding red.
    [[nodiscard]] std::vector<Glyph> glyphs() const {
        // A new glyph begins at a red column that follows a column without red. This works only
        // while a clear column separates neighbours: two that touch would come out as one, and the
        // count would fall below 18.
        std::vector<Glyph> found;
        bool inGlyph = false;
        for (int x = creditBox.left; x <= creditBox.right + 1; ++x) {
            // The first and last red row of this column, or -1 for both when it has none.
            int top = -1;
            int bottom = -1;
            for (int y = creditBox.top; x <= creditBox.right && y <= creditBox.bottom; ++y) {
                if (pixel(x, y) != 4) continue;
                if (top < 0) top = y;
                bottom = y;
            }
            if (top >= 0 && !inGlyph) found.push_back({x, x, top, bottom});
            if (top >= 0) {
                // Widens the current glyph to this column and stretches its rows to take in the
                // column's red.
                Glyph& glyph = found.back();
                glyph.right = x;
                glyph.top = std::min(glyph.top, top);
                glyph.bottom = std::max(glyph.bottom, bottom);
            }
            inGlyph = top >= 0;
        }
        return found;
    }

    // Comes before the screen, whose initialiser uses it.
    HeadlessHost host;
    ScreenServices screen{host};
};

// Positions of the two diamonds among the 18 glyphs, counted from 0; they match the places of '*'
// in the order table.
constexpr std::size_t firstSeparator = 2;
constexpr std::size_t secondSeparator = 12;

TEST_F(CreditLineDrawing, KeepsToItsBoxAndSpansIt) {
    // Both start beyond the opposite edge, so the first red pixel replaces them; if nothing were
    // drawn, the check against 622 would fail.
    int leftmost = screenWidth;
    int rightmost = -1;
    for (int y = 0; y <= bandBottom; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            const int colour = pixel(x, y);
            if (x == 260 && y == 42) {
                // The start point must survive in grey, so no stroke may pass over it.
                EXPECT_EQ(colour, 7) << "the grey start point is covered";
            } else if (colour == 4) {
                // Stops at the first stray pixel instead of reporting every one.
                ASSERT_TRUE(creditBox.contains({x, y})) << x << "," << y;
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            } else {
                ASSERT_EQ(colour, 15) << x << "," << y;
            }
        }
    }
    // From the start point to the band's right margin.
    EXPECT_LE(leftmost, 262);
    EXPECT_EQ(rightmost, 622);
    EXPECT_EQ(host.skippedFailures(), 0);
}

TEST_F(CreditLineDrawing, LargeFirstGlyphThenSmallCapitalsOnTheirRows) {
    const std::vector<Glyph> found = glyphs();
    // The count comes first because the checks below index the list by position.
    ASSERT_EQ(found.size(), 18u);
    EXPECT_EQ(found[0].top, largeTop);
    EXPECT_EQ(found[0].bottom, largeBottom);
    for (std::size_t i = 1; i < found.size(); ++i) {
        SCOPED_TRACE("glyph " + std::to_string(i));
        if (i == firstSeparator || i == secondSeparator) {
            // The diamond sits between the rows, centred on the letters' middle.
            EXPECT_GT(found[i].top, smallTop);
            EXPECT_LT(found[i].bottom, smallBottom);
            // Comparing sums avoids halves: 20 + 36 = 56 puts the centre on row 28, and a diamond
            // from row 24 to 32 would pass.
            EXPECT_EQ(found[i].top + found[i].bottom, smallTop + smallBottom);
        } else {
            EXPECT_EQ(found[i].top, smallTop);
            EXPECT_EQ(found[i].bottom, smallBottom);
        }
    }
}

TEST_F(CreditLineDrawing, LettersEvenlySpacedAndWordGapsWider) {
    const std::vector<Glyph> found = glyphs();
    ASSERT_EQ(found.size(), 18u);
    std::vector<int> letterGaps;
    std::vector<int> wordGaps;
    for (std::size_t i = 1; i < found.size(); ++i) {
        // The number of clear columns between two glyphs: one ending at 100 and the next starting
        // at 105 leave 4.
        const int gap = found[i].left - found[i - 1].right - 1;
        // Gap i lies to the left of glyph i, so a diamond at position 2 touches gaps 2 and 3.
        const bool besideSeparator = i == firstSeparator || i == firstSeparator + 1 || i == secondSeparator ||
                                     i == secondSeparator + 1;
        (besideSeparator ? wordGaps : letterGaps).push_back(gap);
    }
    // Eighteen glyphs have 17 gaps. Each of the two diamonds takes the one on either side, which
    // makes 4, and 13 are left between letters.
    ASSERT_EQ(letterGaps.size(), 13u);
    ASSERT_EQ(wordGaps.size(), 4u);
    // The iterators may be followed because both lists are known to be filled by now.
    const auto [fewestLetter, mostLetter] = std::minmax_element(letterGaps.begin(), letterGaps.end());
    const auto [fewestWord, mostWord] = std::minmax_element(wordGaps.begin(), wordGaps.end());
    EXPECT_EQ(*fewestLetter, *mostLetter);
    EXPECT_EQ(*fewestWord, *mostWord);
    EXPECT_GE(*fewestLetter, 4) << "letters run together";
    // The narrowest word gap is held against the widest letter gap, so letters 4 apart need at
    // least 8 beside a diamond.
    EXPECT_GE(*fewestWord, 2 * *mostLetter);
}

TEST_F(CreditLineDrawing, SeparatorFillStaysInsideItsOutline) {
    // The same line drawn without its fill: the fill may only change pixels that the
    // diamond's outline closes off from the rest of the band.
    std::string unfilled = creditLineStrokes();
    std::size_t removed = 0;
    // Each pass takes out one fill command and searches again from the start, so the loop ends
    // when none is left.
    for (std::size_t at = unfilled.find("p4,4"); at != std::string::npos; at = unfilled.find("p4,4")) {
        unfilled.erase(at, 4);
        ++removed;
    }
    // One fill for each diamond; another number would mean that the comparison picture is not the
    // plain outline.
    ASSERT_EQ(removed, 2u);
    HeadlessHost otherHost;
    ScreenServices outlineOnly{otherHost};
    drawOnBand(outlineOnly, unfilled);
    const DisplayMemory& before = outlineOnly.memory();

    // The white that the band's corner reaches without the fill.
    std::vector<bool> open(static_cast<std::size_t>(screenWidth * (bandBottom + 1)), false);
    // Row by row, as the vector is sized: (5, 2) is at 2 * screenWidth + 5.
    const auto at = [](int x, int y) { return static_cast<std::size_t>(y * screenWidth + x); };
    // Spreads from the top left corner to the four direct neighbours only, so white that touches
    // merely at a corner does not count as connected. A list of pending points takes the place of
    // recursion.
    std::vector<PixelPoint> pending{{0, 0}};
    while (!pending.empty()) {
        const PixelPoint p = pending.back();
        pending.pop_back();
        // Has to come before the next test, which would otherwise index outside the vector.
        if (p.x < 0 || p.y < 0 || p.x >= screenWidth || p.y > bandBottom) continue;
        // Skips points already marked, without which the loop would never end, and stops at
        // anything that is not white in the picture without fills.
        if (open[at(p.x, p.y)] || before.pixel(p.x, p.y) != 15) continue;
        open[at(p.x, p.y)] = true;
        pending.insert(pending.end(), {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}});
    }

    // Measured on the filled picture; the outline picture serves only for comparison.
    const std::vector<Glyph> found = glyphs();
    ASSERT_EQ(found.size(), 18u);
    int filledPixels = 0;
    for (int y = 0; y <= bandBottom; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            // The two pictures differ by the fills alone, so a pixel that is not the same in both
            // was painted by a fill.
            if (pixel(x, y) == before.pixel(x, y)) continue;
            ++filledPixels;
            EXPECT_EQ(pixel(x, y), 4);
            EXPECT_FALSE(open[at(x, y)]) << "the fill leaked at " << x << "," << y;
            const bool inSeparator = (x >= found[firstSeparator].left && x <= found[firstSeparator].right) ||
                                     (x >= found[secondSeparator].left && x <= found[secondSeparator].right);
            EXPECT_TRUE(inSeparator) << x << "," << y;
        }
    }
    // Without this the test would also pass if the fills had painted nothing, as the checks in the
    // loop would not be reached.
    EXPECT_GT(filledPixels, 0);

    // Filled solid: no white inside the diamond's box that the band does not reach; and both
    // diamonds alike.
    const Glyph& first = found[firstSeparator];
    const Glyph& second = found[secondSeparator];
    // Equal widths are needed before one column offset can be used for both diamonds.
    ASSERT_EQ(first.right - first.left, second.right - second.left);
    for (int y = first.top; y <= first.bottom; ++y) {
        for (int dx = 0; dx <= first.right - first.left; ++dx) {
            const int x = first.left + dx;
            // White is allowed in the corners of the box around the diamond, but only where the
            // band's own white reaches it.
            if (pixel(x, y) == 15) {
                EXPECT_TRUE(open[at(x, y)]) << "unfilled at " << x << "," << y;
            }
            EXPECT_EQ(pixel(x, y), pixel(second.left + dx, y)) << dx << "," << y;
        }
    }
}

TEST_F(CreditLineDrawing, LeavesTheTurnAngleAtZeroAndColour4) {
    const auto& turn = screen.strokeState().turnAngle;
    // The angle is an optional value, so it must be known to be set before its fields are read.
    // The ta0 that ends the line sets it: cosine 1 and sine 0, no turn.
    ASSERT_TRUE(turn.has_value());
    EXPECT_EQ(turn->degrees, 0);
    EXPECT_DOUBLE_EQ(turn->cosine, 1.0);
    EXPECT_DOUBLE_EQ(turn->sine, 0.0);
    // Colour 4 comes from the c4 at the head of the line, and scale 8 is the value set before it,
    // which the line leaves alone.
    EXPECT_EQ(screen.currentColour(), 4);
    EXPECT_EQ(screen.strokeState().scale, 8);
}

TEST(CreditLineInHeaderBand, DrawsTheSameLineBesideTheLogo) {
    HeadlessHost alone;
    ScreenServices line{alone};
    // The reference picture: the line by itself on a band prepared by the test, with no logo.
    drawOnBand(line, creditLineStrokes());

    HeadlessHost host;
    ScreenServices screen{host};
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    screen.setForeground(0);
    screen.setFailurePolicy(FailurePolicy::SkipOnFailure);
    drawHeaderBand(screen);
    // A plain TEST has no TearDown of its own; this object lives to the end of the test, also when
    // an assertion returns early.
    const testing::SaveScreenOnFailure saveScreen{screen.memory()};

    for (int y = 0; y <= bandBottom; ++y) {
        // Starts at the left edge of the credit box, because the logo is missing from the
        // reference picture, and runs to the screen's edge so that the right margin is compared as
        // well.
        for (int x = creditBox.left; x < screenWidth; ++x) {
            ASSERT_EQ(screen.memory().pixel(x, y), line.memory().pixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(host.skippedFailures(), 0);
    // Guards the read on the next line, where an angle other than 0 would show that the ta0 had
    // not had the last word.
    ASSERT_TRUE(screen.strokeState().turnAngle.has_value());
    EXPECT_EQ(screen.strokeState().turnAngle->degrees, 0);
}

}  // namespace
}  // namespace crossnumber
