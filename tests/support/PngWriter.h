#pragma once

// Writes pictures of the display as PNG files (through libpng: a screen of the 16 colours is a
// 4-bit palette image of a few kilobytes).

#include <string>
#include <utility>

#include "machine/DisplayMemory.h"
#include "pictures/FrameRenderer.h"

namespace crossnumber::testing {

// Writes the frame as a PNG: 4-bit palette when it has at most 16 colours, else 8-bit RGB.
// False when the file cannot be written.
bool writePng(const std::string& path, const NativeFrame& frame);

// Writes the display memory (rendered without the cursor) as <directory>/<name>.png, creating
// the directory; characters of the name other than letters, digits, '-', '_' and '.' become '_'.
// Returns the path written, or an empty text when writing failed (the reason is reported on
// standard error).
std::string saveScreen(const DisplayMemory& memory, const std::string& directory, const std::string& name);

// The name of the running test, "Suite.Test" ("" outside a test).
std::string currentTestName();
// Whether the running test has failed so far.
bool currentTestHasFailed();

#ifdef CROSSNUMBER_TEST_OUTPUT_DIR
// The test executables' output folder, defined by tests/CMakeLists.txt for them only.
inline constexpr const char* testOutputDirectory = CROSSNUMBER_TEST_OUTPUT_DIR;

// For a failed screen test: writes the screen to <test output folder>/<testName>.png and says
// where on standard error.
inline void saveScreenOnFailure(const DisplayMemory& memory, const std::string& testName = currentTestName()) {
    saveScreen(memory, testOutputDirectory, testName);
}

// Saves the screen when the test has failed by the end of the scope:
//     const SaveScreenOnFailure saveScreen{run.memory()};
class SaveScreenOnFailure {
public:
    explicit SaveScreenOnFailure(const DisplayMemory& memory, std::string testName = currentTestName())
        : memory_(memory), testName_(std::move(testName)) {}
    SaveScreenOnFailure(const SaveScreenOnFailure&) = delete;
    SaveScreenOnFailure& operator=(const SaveScreenOnFailure&) = delete;
    ~SaveScreenOnFailure() {
        if (currentTestHasFailed()) saveScreenOnFailure(memory_, testName_);
    }

private:
    const DisplayMemory& memory_;
    std::string testName_;
};
#endif

}  // namespace crossnumber::testing
