/*
 * Puts the screen into words by reading display memory, so what is spoken is what is shown and not
 * what the puzzle holds. screenTextLines() gives the whole screen, while ScreenAnnouncer gives
 * only what is new, by comparing the screen with what it last announced. Both word the grid's
 * cells through cellWords(). On a board the lines keep a fixed layout, the screen's rows first and
 * the Solution view's after them, and the announcer relies on it to pick out the solution.
 */
#include "game/ScreenSpeech.h"

#include <string_view>

#include "machine/Cp437.h"
#include "machine/ScreenText.h"
#include "puzzle/PuzzleGrid.h"
#include "screens/BoardScreen.h"
#include "screens/SolutionView.h"

namespace crossnumber {

namespace {

using namespace crossnumber::literals;

// The shade block that the board shows in an open cell the player has not filled.
constexpr std::uint8_t hiddenCellShade = static_cast<std::uint8_t>("░"_cp437[0]);

// Zero is left out, as commandOf() takes only 1 to 9 as digits to type.
bool isDigit(std::uint8_t c) { return c >= '1' && c <= '9'; }

// Empty pieces are skipped, so blank stretches of a row leave no doubled or leading spaces.
void appendWords(std::string& out, std::string_view words) {
    if (words.empty()) return;
    if (!out.empty()) out += ' ';
    out += words;
}

// An open cell: "hidden" while it shows its shade, "typed" and the digit the player typed.
// Given cells and anything else read as the screen shows them.
std::string cellWords(const DisplayMemory& display, int gridRow, int gridColumn) {
    const int row = gridCellTextRow(gridRow);
    const int column = gridCellTextColumn(gridColumn);
    const std::uint8_t shown = display.graphicsCharacter(row, column);
    if (isOpenCell(gridRow, gridColumn)) {
        if (shown == hiddenCellShade) return "hidden";
        if (isDigit(shown)) return std::string("typed ") + static_cast<char>(shown);
    }
    // An open cell showing neither its shade nor a digit also ends up here.
    return spokenText(display, row, column, column);
}

// The board's part of a text row, left of the Solution view's region.
std::string boardRowText(const DisplayMemory& display, int row) {
    constexpr int lastColumn = solutionRegionLeft - 1;
    const int gridRow = gridRowAt(row);
    // A row without cells has no grid row and is read in one stretch.
    if (gridRow == 0) return spokenText(display, row, 1, lastColumn);
    std::string out;
    // column is the first text column not yet read. Were the first two cells at columns 5 and 9,
    // the loop would read 1 to 4, cell 5, 6 to 8, then cell 9.
    int column = 1;
    for (int gridColumn = 1; gridColumn <= 5; ++gridColumn) {
        const int cellColumn = gridCellTextColumn(gridColumn);
        appendWords(out, spokenText(display, row, column, cellColumn - 1));
        appendWords(out, cellWords(display, gridRow, gridColumn));
        column = cellColumn + 1;
    }
    appendWords(out, spokenText(display, row, column, lastColumn));
    return out;
}

// Empty text stays empty, so a label is never spoken alone and boardLines() can still drop a blank
// solution row.
std::string labelled(std::string_view label, const std::string& text) {
    return text.empty() ? text : std::string(label) + text;
}

// The board's rows, then the Solution view's lines when it shows.
std::vector<std::string> boardLines(const DisplayMemory& display) {
    // Gets exactly one entry for each text row, blank or not, so row 3 is at index 2 and the
    // solution's lines start at index graphicsTextRows.
    std::vector<std::string> lines;
    std::vector<std::string> solution;
    for (int row = 1; row <= graphicsTextRows; ++row) {
        const bool besideSolution = row >= solutionRegionTop && row <= solutionRegionBottom;
        if (!besideSolution) {
            lines.push_back(spokenRow(display, row));
            continue;
        }
        std::string board = boardRowText(display, row);
        std::string right = spokenText(display, row, solutionRegionLeft, textColumns);
        if (row == columnTotalsTextRow) {
            board = labelled("Column totals: ", board);
            right = labelled("Column totals: ", right);
        }
        lines.push_back(std::move(board));
        if (!right.empty()) solution.push_back(std::move(right));
    }
    lines.insert(lines.end(), solution.begin(), solution.end());
    return lines;
}

// Leaves out the lines before index first and any empty ones: "A", "", "B" become two lines, not
// three.
std::string joinedLines(const std::vector<std::string>& lines, std::size_t first = 0) {
    std::string out;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        if (!out.empty()) out += '\n';
        out += lines[i];
    }
    return out;
}

}  // namespace

std::vector<std::string> screenTextLines(const DisplayMemory& display, GamePhase phase) {
    const bool board = phase == GamePhase::Board || phase == GamePhase::Solution;
    // The mode is checked as well as the phase, because the cells are read as graphics characters.
    // Otherwise each row is read plainly.
    if (board && display.mode == DisplayMode::GraphicsMode) return boardLines(display);
    std::vector<std::string> lines;
    for (int row = 1; row <= screenTextRows(display); ++row) lines.push_back(spokenRow(display, row));
    return lines;
}

std::string cursorCellText(const DisplayMemory& display, GridPosition cell) {
    return "Row " + std::to_string(cell.row) + ", column " + std::to_string(cell.column) + ": " +
           cellWords(display, cell.row, cell.column);
}

// Each early return leaves the remembered state untouched, so a screen that is not ready yet is
// looked at again on the next change. Only words that are returned, or a phase that is finished
// with, move announcedPhase_ on.
std::string ScreenAnnouncer::screenChanged(const DisplayMemory& display, const GameController& game) {
    const GamePhase phase = game.phase();
    const GamePhase before = announcedPhase_;
    std::string said;
    switch (phase) {
        case GamePhase::Board: {
            if (display.mode != DisplayMode::GraphicsMode) return {};
            const GridPosition cell = game.cursor().cell();
            const std::uint8_t character =
                display.graphicsCharacter(gridCellTextRow(cell.row), gridCellTextColumn(cell.column));
            // Not drawn yet: the cell shows neither its shade nor a digit.
            if (!isDigit(character) && character != hiddenCellShade) return {};
            std::string opening;
            // Tested first, so a new board is announced even if its cursor cell and character
            // match the last one. The remembered count starts at 0 and the first board counts 1,
            // so that board is new too.
            if (game.puzzlesDealt() != announcedPuzzle_) {
                opening = "New puzzle.";
            } else if (before == GamePhase::Solution) {
                opening = "Solution closed.";
            } else if (before == GamePhase::Board && cell == announcedCell_ && character == announcedCharacter_) {
                // Same puzzle, cell and character: the change was elsewhere on the screen.
                return {};
            }
            announcedPuzzle_ = game.puzzlesDealt();
            announcedCell_ = cell;
            announcedCharacter_ = character;
            // On a new board this gives "New puzzle." and then, on its own line, "Row 1, column 2:
            // hidden".
            said = opening.empty() ? cursorCellText(display, cell) : opening + '\n' + cursorCellText(display, cell);
            break;
        }
        case GamePhase::Solution: {
            // The view is read out once for each opening.
            if (before == GamePhase::Solution || display.mode != DisplayMode::GraphicsMode) return {};
            // Starting at graphicsTextRows skips the board's own rows and leaves only the
            // solution's lines.
            said = joinedLines(boardLines(display), graphicsTextRows);
            // Nothing stands in the view's region yet; the phase is not recorded, so the next
            // change tries again.
            if (said.empty()) return {};
            break;
        }
        case GamePhase::Refreshing:
        case GamePhase::Closing: {
            // The closing screen is in the text mode once it is drawn.
            const bool drawn = phase == GamePhase::Refreshing || display.mode == DisplayMode::TextMode;
            // Said once on entering the phase. Until the closing screen is in text mode, the old
            // picture would be read instead.
            if (before == phase || !drawn) return {};
            said = joinedLines(screenTextLines(display, phase));
            break;
        }
        case GamePhase::Title:
            return {};
    }
    announcedPhase_ = phase;
    return said;
}

}  // namespace crossnumber
