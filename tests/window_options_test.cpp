#include "display/sdl/WindowOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace crossnumber {
namespace {

struct OptionsCase {
    std::vector<const char*> argv;  // the program's name first
    std::optional<WindowOptions> options;  // expected options, or else an exit:
    int status = 0;
    OutputStream stream = OutputStream::StandardOutput;
    std::string textStart;  // the exit text begins with this
};

OptionsCase accepts(std::vector<const char*> argv, WindowOptions options) {
    return {std::move(argv), options, 0, OutputStream::StandardOutput, ""};
}
OptionsCase exits(std::vector<const char*> argv, int status, OutputStream stream, std::string textStart) {
    return {std::move(argv), std::nullopt, status, stream, std::move(textStart)};
}
constexpr auto out = OutputStream::StandardOutput;
constexpr auto err = OutputStream::StandardError;

ParsedOptions parse(const std::vector<const char*>& argv) {
    return parseWindowOptions(static_cast<int>(argv.size()), argv.data());
}

class WindowOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(WindowOptionsTest, ParsesTheCommandLine) {
    const OptionsCase& c = GetParam();
    const ParsedOptions parsed = parse(c.argv);
    if (c.options) {
        ASSERT_TRUE(std::holds_alternative<WindowOptions>(parsed));
        EXPECT_EQ(std::get<WindowOptions>(parsed), *c.options);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<OptionsExit>(parsed));
    const auto& exit = std::get<OptionsExit>(parsed);
    EXPECT_EQ(exit.status, c.status);
    EXPECT_EQ(exit.stream, c.stream);
    EXPECT_TRUE(exit.text.starts_with(c.textStart)) << exit.text;
    ASSERT_FALSE(exit.text.empty());
    EXPECT_EQ(exit.text.back(), '\n');
    if (c.status == 2) {
        // One line naming the problem, then the usage.
        const auto firstLineEnd = exit.text.find('\n');
        EXPECT_TRUE(exit.text.substr(firstLineEnd + 1).starts_with("Usage: ")) << exit.text;
    }
}

const std::string version = std::string("crossnumber ") + CROSSNUMBER_VERSION + "\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowOptionsTest,
    ::testing::Values(
        accepts({"crossnumber"}, WindowOptions{0, false}),
        accepts({"crossnumber", "--scale", "1"}, WindowOptions{1, false}),
        accepts({"crossnumber", "--scale", "8"}, WindowOptions{8, false}),
        accepts({"crossnumber", "--scale=3"}, WindowOptions{3, false}),
        accepts({"crossnumber", "--fullscreen"}, WindowOptions{0, true}),
        accepts({"crossnumber", "--fullscreen", "--scale", "2"}, WindowOptions{2, true}),
        accepts({"crossnumber", "--scale", "2", "--scale", "5"}, WindowOptions{5, false}),
        accepts({"crossnumber", "--integer-scaling"}, WindowOptions{0, false, true}),
        accepts({"crossnumber", "--fullscreen", "--integer-scaling", "--scale=2"}, WindowOptions{2, true, true}),
        exits({"crossnumber", "--help"}, 0, out, "Usage: crossnumber "),
        exits({"/usr/games/crossnumber", "--help"}, 0, out, "Usage: crossnumber "),
        exits({"crossnumber", "--version"}, 0, out, version),
        exits({"crossnumber", "--scale", "2", "--version", "--bogus"}, 0, out, version),
        exits({"crossnumber", "--scale", "0"}, 2, err, "crossnumber: bad value '0'"),
        exits({"crossnumber", "--scale", "9"}, 2, err, "crossnumber: bad value '9'"),
        exits({"crossnumber", "--scale", "-1"}, 2, err, "crossnumber: bad value '-1'"),
        exits({"crossnumber", "--scale", "2x"}, 2, err, "crossnumber: bad value '2x'"),
        exits({"crossnumber", "--scale", ""}, 2, err, "crossnumber: bad value ''"),
        exits({"crossnumber", "--scale="}, 2, err, "crossnumber: bad value ''"),
        exits({"crossnumber", "--scale", "99999999999"}, 2, err, "crossnumber: bad value"),
        exits({"crossnumber", "--scale"}, 2, err, "crossnumber: option '--scale' needs a value"),
        exits({"crossnumber", "--bogus", "--help"}, 2, err, "crossnumber: unknown option '--bogus'"),
        exits({"crossnumber", "-h"}, 2, err, "crossnumber: unknown option '-h'"),
        exits({"crossnumber", "--Fullscreen"}, 2, err, "crossnumber: unknown option"),
        exits({"crossnumber", "puzzle.txt"}, 2, err, "crossnumber: unexpected argument 'puzzle.txt'")));

TEST(WindowOptions, ANameLessCallStillNamesTheProgram) {
    const std::vector<const char*> argv{"", "--bogus"};
    const ParsedOptions parsed = parse(argv);
    ASSERT_TRUE(std::holds_alternative<OptionsExit>(parsed));
    EXPECT_TRUE(std::get<OptionsExit>(parsed).text.starts_with("crossnumber: ")) << std::get<OptionsExit>(parsed).text;
}

}  // namespace
}  // namespace crossnumber
