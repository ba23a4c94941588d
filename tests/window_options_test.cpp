/*
 * Checks how a command line becomes either window options or an exit with a status, a stream and a
 * text, how arguments are escaped and shortened for messages, and how a window scale is fitted to
 * the desktop. The larger groups are GoogleTest tables: a struct holds one row, a TEST_P states
 * the rule once, and INSTANTIATE_TEST_SUITE_P lists the rows and names each test after the row's
 * name field. Plain TESTs cover the program's name in messages and the help text. The tests share
 * constant strings only, so they can run in any order.
 */
#include "hosts/sdl/WindowOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace crossnumber {
namespace {

// One row of the parser's table. Whether options is set decides which half counts: with it,
// status, stream and textStart are not looked at; without it, they describe the expected exit.
struct OptionsCase {
    // GoogleTest takes only letters, digits and underscores here, and two rows of one table may
    // not share a name.
    std::string name;  // the test's name
    // Borrowed pointers: the row does not own the characters, so they must outlive the test run,
    // as string literals do.
    std::vector<const char*> argv;  // the program's name first
    std::optional<WindowOptions> options;  // expected options, or else an exit:
    int status = 0;
    OutputStream stream = OutputStream::StandardOutput;
    std::string textStart;  // the exit text begins with this
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const OptionsCase& c, std::ostream* out) { *out << c.name; }

OptionsCase accepts(std::string name, std::vector<const char*> argv, WindowOptions options) {
    return {std::move(name), std::move(argv), options, 0, OutputStream::StandardOutput, ""};
}
// Leaves options empty, which is what sends the test into its exit branch.
OptionsCase exits(std::string name, std::vector<const char*> argv, int status, OutputStream stream,
                  std::string textStart) {
    return {std::move(name), std::move(argv), std::nullopt, status, stream, std::move(textStart)};
}
constexpr auto out = OutputStream::StandardOutput;
constexpr auto err = OutputStream::StandardError;

// Unlike the argv of main, this array has no null pointer after the last entry, so the parser has
// to stop by the count. For {"crossnumber", "--scale"} the count is 2, and reading argv[2] to look
// for the value would run past the vector.
ParsedOptions parse(const std::vector<const char*>& argv) {
    return parseWindowOptions(static_cast<int>(argv.size()), argv.data());
}

class WindowOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(WindowOptionsTest, ParsesTheCommandLine) {
    const OptionsCase& c = GetParam();
    const ParsedOptions parsed = parse(c.argv);
    if (c.options) {
        // An ASSERT, because std::get on the other alternative would throw instead of reporting a
        // plain failure.
        ASSERT_TRUE(std::holds_alternative<WindowOptions>(parsed));
        // Compares the options as one value, not just the field the row is about, so a side effect
        // on another option can show up too.
        EXPECT_EQ(std::get<WindowOptions>(parsed), *c.options);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<OptionsExit>(parsed));
    const auto& exit = std::get<OptionsExit>(parsed);
    EXPECT_EQ(exit.status, c.status);
    EXPECT_EQ(exit.stream, c.stream);
    EXPECT_TRUE(exit.text.starts_with(c.textStart)) << exit.text;
    // Has to end the test on failure: back() on an empty string is undefined.
    ASSERT_FALSE(exit.text.empty());
    EXPECT_EQ(exit.text.back(), '\n');
    if (c.status == 2) {
        // One line naming the problem, then where to find help: nothing more.
        const auto firstLineEnd = exit.text.find('\n');
        // If the text had no line break, find would give npos, and npos + 1 wraps to 0. The whole
        // text would then be compared and the check would fail without substr throwing.
        EXPECT_EQ(exit.text.substr(firstLineEnd + 1), "Try 'crossnumber --help'.\n") << exit.text;
    }
}

// Only the start of the exit text is compared, so the closing line break matters: with it, a row
// fails when anything follows the version on its line.
const std::string version = std::string("crossnumber ") + CROSSNUMBER_VERSION + "\n";
// A named constant and not a temporary, because its row keeps only the c_str() pointer, which is
// read later when the test runs.
const std::string hundredThousandNines(100'000, '9');

// Arguments take effect from left to right and the first exit wins: "-h" before "--bogus" gives
// the help with status 0, while "--bogus" before "--help" is an error with status 2. A repeated
// scale replaces the earlier one, and scale 0 in the expected options means that none was asked
// for. The date after "--daily" is optional, so a following "--fullscreen" is read as the next
// option, not as a date. A number too large for an int, such as 99999999999, must be refused like
// any other bad value.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowOptionsTest,
    ::testing::Values(
        accepts("NoOptions", {"crossnumber"}, WindowOptions{0, false}),
        accepts("ScaleOne", {"crossnumber", "--scale", "1"}, WindowOptions{1, false}),
        accepts("ScaleEight", {"crossnumber", "--scale", "8"}, WindowOptions{8, false}),
        accepts("ScaleWithEquals", {"crossnumber", "--scale=3"}, WindowOptions{3, false}),
        accepts("Fullscreen", {"crossnumber", "--fullscreen"}, WindowOptions{0, true}),
        accepts("FullscreenAndScale", {"crossnumber", "--fullscreen", "--scale", "2"}, WindowOptions{2, true}),
        accepts("LastScaleWins", {"crossnumber", "--scale", "2", "--scale", "5"}, WindowOptions{5, false}),
        accepts("IntegerScaling", {"crossnumber", "--integer-scaling"}, WindowOptions{0, false, true}),
        accepts("IntegerScalingWithTheOthers", {"crossnumber", "--fullscreen", "--integer-scaling", "--scale=2"},
                WindowOptions{2, true, true}),
        accepts("Puzzle", {"crossnumber", "--puzzle", "0043tr0k"}, WindowOptions{0, false, false, "0043tr0k"}),
        accepts("PuzzleWithEquals", {"crossnumber", "--puzzle=0043TR0K", "--scale", "2"},
                WindowOptions{2, false, false, "0043TR0K"}),
        accepts("DailyOfToday", {"crossnumber", "--daily", "--fullscreen"}, WindowOptions{0, true, false, {}, true}),
        accepts("DailyOfADate", {"crossnumber", "--daily", "2027-01-15"}, WindowOptions{0, false, false, {}, true, "2027-01-15"}),
        accepts("DailyWithEquals", {"crossnumber", "--daily=2027-01-15"}, WindowOptions{0, false, false, {}, true, "2027-01-15"}),
        exits("PuzzleWithoutId", {"crossnumber", "--puzzle"}, 2, err, "crossnumber: option '--puzzle' needs a puzzle id\n"),
        exits("PuzzleAndDaily", {"crossnumber", "--puzzle", "0043TR0K", "--daily"}, 2, err,
              "crossnumber: give '--puzzle' or '--daily', not both\n"),
        exits("Help", {"crossnumber", "--help"}, 0, out, "Usage: crossnumber "),
        exits("ShortHelp", {"crossnumber", "-h"}, 0, out, "Usage: crossnumber "),
        exits("HelpAfterAScale", {"crossnumber", "--scale", "2", "-h", "--bogus"}, 0, out, "Usage: crossnumber "),
        exits("HelpNamesTheProgramWithoutItsFolder", {"/usr/games/crossnumber", "--help"}, 0, out,
              "Usage: crossnumber "),
        exits("Version", {"crossnumber", "--version"}, 0, out, version),
        exits("VersionBeforeABadOption", {"crossnumber", "--scale", "2", "--version", "--bogus"}, 0, out, version),
        exits("ScaleZero", {"crossnumber", "--scale", "0"}, 2, err, "crossnumber: bad value '0'"),
        exits("ScaleNine", {"crossnumber", "--scale", "9"}, 2, err, "crossnumber: bad value '9'"),
        exits("ScaleNegative", {"crossnumber", "--scale", "-1"}, 2, err, "crossnumber: bad value '-1'"),
        exits("ScaleTrailingLetter", {"crossnumber", "--scale", "2x"}, 2, err, "crossnumber: bad value '2x'"),
        exits("ScaleEmpty", {"crossnumber", "--scale", ""}, 2, err, "crossnumber: bad value ''"),
        exits("ScaleEqualsEmpty", {"crossnumber", "--scale="}, 2, err, "crossnumber: bad value ''"),
        exits("ScaleOverflowing", {"crossnumber", "--scale", "99999999999"}, 2, err, "crossnumber: bad value"),
        exits("ScaleOfAHundredThousandCharactersIsCut", {"crossnumber", "--scale", hundredThousandNines.c_str()}, 2,
              err, "crossnumber: bad value '" + std::string(40, '9') + "...' (100000 characters) for '--scale': give 1 to 8\n"),
        exits("ScaleWithoutValue", {"crossnumber", "--scale"}, 2, err, "crossnumber: option '--scale' needs a value"),
        exits("UnknownOptionBeforeHelp", {"crossnumber", "--bogus", "--help"}, 2, err,
              "crossnumber: unknown option '--bogus'\n"),
        exits("UnknownShortOption", {"crossnumber", "-x"}, 2, err, "crossnumber: unknown option '-x'\n"),
        exits("OptionsAreCaseSensitive", {"crossnumber", "--Fullscreen"}, 2, err, "crossnumber: unknown option"),
        exits("ControlCharactersShownEscaped", {"crossnumber", "--bo\x01gus\x1b[2J"}, 2, err,
              "crossnumber: unknown option '--bo\\x01gus\\x1b[2J'\n"),
        exits("ControlCharactersOfAScaleShownEscaped", {"crossnumber", "--scale=\x7f"}, 2, err,
              "crossnumber: bad value '\\x7f' for '--scale'"),
        exits("Argument", {"crossnumber", "puzzle.txt"}, 2, err, "crossnumber: unexpected argument 'puzzle.txt'\n")),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return info.param.name; });

// An empty first argument leaves no base name to take, so the message has to fall back to the
// fixed name instead of starting with a bare colon.
TEST(WindowOptions, ANameLessCallStillNamesTheProgram) {
    const std::vector<const char*> argv{"", "--bogus"};
    const ParsedOptions parsed = parse(argv);
    ASSERT_TRUE(std::holds_alternative<OptionsExit>(parsed));
    EXPECT_TRUE(std::get<OptionsExit>(parsed).text.starts_with("crossnumber: ")) << std::get<OptionsExit>(parsed).text;
}

// Messages name the program by its base name: without its folder, and on Windows without ".exe".
TEST(WindowOptions, MessagesNameTheProgramByItsBaseName) {
    struct NameCase {
        const char* calledAs;
        // The name as the message shows it, so already escaped: the file name odd\name appears
        // with its backslash doubled.
        const char* named;
    };
    // On Windows both slashes and a drive prefix end the folder part, and the extension is dropped
    // whatever its case while the name keeps its own. A file called just ".exe" stays whole, since
    // nothing would be left. The platform switch can stand among the rows because this is an
    // ordinary initializer list; a directive inside a macro's arguments has undefined behaviour.
    for (const NameCase& c : std::vector<NameCase>{
             {"crossnumber", "crossnumber"},
             {"/usr/games/crossnumber", "crossnumber"},
#ifdef _WIN32
             {"Z:\\build\\crossnumber.exe", "crossnumber"},
             {"C:\\Games\\Crossnumber\\CROSSNUMBER.EXE", "CROSSNUMBER"},
             {"C:/Games/crossnumber.exe", "crossnumber"},
             {"D:crossnumber", "crossnumber"},
             {".exe", ".exe"},
#else
             // A backslash is an ordinary character of a Linux file name, shown escaped.
             {"./odd\\name", "odd\\\\name"},
             {"crossnumber.exe", "crossnumber.exe"},
#endif
         }) {
        const std::vector<const char*> argv{c.calledAs, "--bogus"};
        const ParsedOptions parsed = parse(argv);
        ASSERT_TRUE(std::holds_alternative<OptionsExit>(parsed)) << c.calledAs;
        // The name occurs twice, before the problem and in the hint, and comparing the full text
        // checks both.
        EXPECT_EQ(std::get<OptionsExit>(parsed).text,
                  std::string(c.named) + ": unknown option '--bogus'\nTry '" + c.named + " --help'.\n")
            << c.calledAs;
    }
}

TEST(WindowOptions, HelpListsTheOptionsAndTheGamesKeys) {
    const std::string help = windowUsage("crossnumber");
    for (const char* line : {"  --scale N", "  --fullscreen", "  -h, --help", "  --version", "  1 ... 9 ", "  Space ",
                             "  arrow keys ", "  / or ? ", "  P ", "  Q ", "  Alt+Enter, F11 ",
                             "  Escape ", "Mouse: "}) {
        // The line break put in front ties each entry to the start of a line, so a mention in the
        // middle of a sentence does not count. The space that ends some entries keeps a short key
        // such as P from matching a longer word.
        EXPECT_NE(help.find(std::string("\n") + line), std::string::npos) << line << "\n" << help;
    }
}

struct PrintableCase {
    std::string name;
    std::string argument;
    std::string shown;
};

void PrintTo(const PrintableCase& c, std::ostream* out) { *out << c.name; }

class PrintableArgumentTest : public ::testing::TestWithParam<PrintableCase> {};

// Text that is harmless to show has to come back unchanged, while bytes that could steer a
// terminal become \x and two hex digits.
TEST_P(PrintableArgumentTest, EscapesWhatATerminalWouldObey) {
    EXPECT_EQ(printableArgument(GetParam().argument), GetParam().shown);
}

// A backslash is doubled so that the output stays unambiguous: the typed characters \x01 show as
// \\x01, the byte 1 as \x01. Valid UTF-8 stays, except C1 controls such as U+009B (bytes c2 9b),
// which some terminals obey like Escape and [. Malformed sequences are escaped byte by byte: a
// lone or cut one, an overlong slash (c0 af) and a surrogate (ed a0 80). The literals split before
// "2J" because a hex escape takes in every hex digit that follows, so the 2 would otherwise join
// the 9b.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintableArgumentTest,
    ::testing::Values(PrintableCase{"PlainAscii", "--scale=2 x", "--scale=2 x"},
                      PrintableCase{"Escape", "\x1b]0;title\x07", "\\x1b]0;title\\x07"},
                      PrintableCase{"LineBreaksAndTabs", "a\nb\tc\r", "a\\x0ab\\x09c\\x0d"},
                      PrintableCase{"Delete", "\x7f", "\\x7f"},
                      PrintableCase{"Backslash", "a\\x01", "a\\\\x01"},
                      PrintableCase{"Utf8Stays", "gr\xc3\xb6\xc3\x9f\xe2\x95\x94\xf0\x9f\x8e\xb2", "gr\xc3\xb6\xc3\x9f\xe2\x95\x94\xf0\x9f\x8e\xb2"},
                      PrintableCase{"Utf8C1Control", "\xc2\x9b" "2J", "\\xc2\\x9b2J"},
                      PrintableCase{"LoneByte", "\x9b" "2J", "\\x9b2J"},
                      PrintableCase{"CutSequence", "\xe2\x95", "\\xe2\\x95"},
                      PrintableCase{"Overlong", "\xc0\xaf", "\\xc0\\xaf"},
                      PrintableCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"}),
    [](const ::testing::TestParamInfo<PrintableCase>& info) { return info.param.name; });

struct QuotedCase {
    std::string name;
    std::string argument;
    std::string quoted;
};

void PrintTo(const QuotedCase& c, std::ostream* out) { *out << c.name; }

class QuotedArgumentTest : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedArgumentTest, CutsALongArgumentWithAMark) {
    EXPECT_EQ(quotedArgument(GetParam().argument), GetParam().quoted);
}

// Forty characters are shown whole; from forty-one on, forty and the mark. A UTF-8 character
// or an escaped byte is one character, and a cut never splits one.
const std::string fortyNines(40, '9');
// The number in the mark counts the whole argument, not the part left out. In the UTF-8 row, 39
// letters, two two-byte characters and one letter are 44 bytes but 42 characters; the cut falls
// after the first two-byte one, the fortieth. In the last row each control byte counts once though
// it is shown as four characters, so 39 + 2 = 41 is just over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedArgumentTest,
    ::testing::Values(QuotedCase{"Short", "2x", "'2x'"},
                      QuotedCase{"Forty", fortyNines, "'" + fortyNines + "'"},
                      QuotedCase{"FortyOne", fortyNines + "9", "'" + fortyNines + "...' (41 characters)"},
                      QuotedCase{"AHundredThousand", std::string(100'000, '9'),
                                 "'" + fortyNines + "...' (100000 characters)"},
                      QuotedCase{"Utf8CharactersCountOnceAndStayWhole",
                                 std::string(39, 'a') + "\xc3\xb6\xc3\xb6" + "b",
                                 "'" + std::string(39, 'a') + "\xc3\xb6...' (42 characters)"},
                      QuotedCase{"EscapedBytesCountOnce", std::string(39, 'a') + "\x01\x02",
                                 "'" + std::string(39, 'a') + "\\x01...' (41 characters)"}),
    [](const ::testing::TestParamInfo<QuotedCase>& info) { return info.param.name; });

struct ScaleCase {
    std::string name;
    // Zero stands for no request.
    int requested;
    // Empty when the desktop's size is not known. A row with reduced set must fill it, because the
    // expected notice reads its width and height.
    std::optional<UsableArea> usable;
    int scale;
    bool reduced;
};

void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }

class WindowScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// The notice belongs only to a request that had to be lowered; a scale chosen without a request
// comes with an empty one.
TEST_P(WindowScaleTest, FitsTheDesktop) {
    const ScaleCase& c = GetParam();
    const WindowScale chosen = chooseWindowScale(c.requested, c.usable);
    EXPECT_EQ(chosen.scale, c.scale);
    if (!c.reduced) {
        EXPECT_EQ(chosen.notice, "");
        return;
    }
    // For the row with request 5 this is "crossnumber: --scale 5 does not fit the desktop
    // (1920x1040 usable); using --scale 2" and a line break.
    EXPECT_EQ(chosen.notice, "crossnumber: --scale " + std::to_string(c.requested) + " does not fit the desktop (" +
                                 std::to_string(c.usable->width) + "x" + std::to_string(c.usable->height) +
                                 " usable); using --scale " + std::to_string(c.scale) + "\n");
}

// The rows agree with a picture of 640 x 480 pixels at scale 1. On 1920 x 1040 the width allows 3
// but the height only 2, so 2 is chosen; 1280 x 960 just holds scale 2, and one pixel less in
// height gives 1. Scale 1 is the floor even on 800 x 400, where it does not fit. With an unknown
// desktop a request is taken as it is, and no request gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowScaleTest,
    ::testing::Values(ScaleCase{"LargestThatFits", 0, UsableArea{1920, 1040}, 2, false},
                      ScaleCase{"RequestThatFits", 2, UsableArea{1920, 1040}, 2, false},
                      ScaleCase{"SmallerRequest", 1, UsableArea{3840, 2100}, 1, false},
                      ScaleCase{"ExactFit", 2, UsableArea{1280, 960}, 2, false},
                      ScaleCase{"RequestTooLarge", 5, UsableArea{1920, 1040}, 2, true},
                      ScaleCase{"OnePixelShort", 2, UsableArea{1280, 959}, 1, true},
                      ScaleCase{"DesktopSmallerThanThePicture", 3, UsableArea{800, 400}, 1, true},
                      ScaleCase{"DesktopSmallerNoRequest", 0, UsableArea{800, 400}, 1, false},
                      ScaleCase{"UnknownDesktop", 6, std::nullopt, 6, false},
                      ScaleCase{"UnknownDesktopNoRequest", 0, std::nullopt, 1, false}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

}  // namespace
}  // namespace crossnumber
