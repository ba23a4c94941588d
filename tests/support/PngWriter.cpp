/*
 * Turns display memory into a PNG file and tells which test is running and whether it has failed,
 * so that a failed test can leave a picture. saveScreen renders the memory into a NativeFrame,
 * hands it to writePng and returns the path, or an empty string on failure.
 */
#include "support/PngWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <system_error>

// Builds without the PNG library (the wasm32 test build) write no pictures.
#if __has_include("PngFile.h")
#include "PngFile.h"
#endif

namespace crossnumber::testing {

bool writePng(const std::string& path, const NativeFrame& frame) {
#if __has_include("PngFile.h")
    return png::writeOpaque(path, frame.width, frame.height, frame.pixels);
#else
    // The casts silence unused-parameter warnings. Returning false makes saveScreen report that
    // nothing was written.
    static_cast<void>(path);
    static_cast<void>(frame);
    return false;
#endif
}

std::string saveScreen(const DisplayMemory& memory, const std::string& directory, const std::string& name) {
    std::string fileName = name.empty() ? "screen" : name;
    for (char& c : fileName) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) c = '_';
    }
    std::error_code error;
    // The error_code overload reports failure without throwing. An existing directory is no error.
    std::filesystem::create_directories(directory, error);
    std::string path = (std::filesystem::path(directory) / (fileName + ".png")).string();
    NativeFrame frame;
    renderNativeFrame(memory, false, frame);
    // Testing the error first skips the write when the directory could not be made.
    if (error || !writePng(path, frame)) {
        std::cerr << "could not write the screen to " << path << (error ? ": " + error.message() : "") << '\n';
        return {};
    }
    std::cerr << "screen written to " << path << '\n';
    return path;
}

std::string currentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Google Test returns null when no test is running.
    if (info == nullptr) return {};
    return std::string(info->test_suite_name()) + "." + info->name();
}

bool currentTestHasFailed() { return ::testing::Test::HasFailure(); }

}  // namespace crossnumber::testing
