// What Windows reads from crossnumber.exe without running it: the icon Explorer shows, in every
// size it asks for; the version in the file's properties; the manifest that keeps the window sharp
// on scaled displays.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// unique_ptr calls this only for a handle that is not null, so a failed load frees nothing.
struct ModuleFree {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

// Maps the program as data, so none of its code runs. The result is null on failure and has to be
// checked before use.
Module loadProgram() {
    return Module(LoadLibraryExA(CROSSNUMBER_PROGRAM, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

// Copies the resource, zero bytes included, so the text does not depend on the module staying
// loaded. A missing resource gives an empty string.
std::string resourceText(HMODULE module, LPCSTR name, LPCSTR type) {
    HRSRC found = FindResourceA(module, name, type);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    return bytes == nullptr ? std::string() : std::string(bytes, SizeofResource(module, found));
}

// The icon group's directory, as it is stored in the resource.
#pragma pack(push, 2)
struct GroupIconEntry {
    // A side of 256 does not fit in a byte and is stored as 0.
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitsPerPixel;
    DWORD bytes;
    // Ends the entry at 14 bytes. Without the packing the compiler would pad it to 16, and the
    // entries after the first would be read from the wrong place.
    WORD id;
};
struct GroupIconHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

TEST(ProgramResources, IconComesInTheSizesWindowsShows) {
    const Module program = loadProgram();
    ASSERT_TRUE(program) << "cannot open " << CROSSNUMBER_PROGRAM;
    const std::string group = resourceText(program.get(), MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    ASSERT_GE(group.size(), sizeof(GroupIconHeader)) << "no icon";
    GroupIconHeader header{};
    std::memcpy(&header, group.data(), sizeof header);
    EXPECT_EQ(header.type, 1);
    // Ten icons need 6 + 10 * 14 = 146 bytes. Asserted before the loop so that no entry is read
    // past the end.
    ASSERT_EQ(group.size(), sizeof header + header.count * sizeof(GroupIconEntry));
    std::vector<int> sides;
    for (WORD i = 0; i < header.count; ++i) {
        GroupIconEntry entry{};
        std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
        sides.push_back(entry.width == 0 ? 256 : entry.width);
        EXPECT_EQ(entry.width, entry.height);
        EXPECT_EQ(entry.bitsPerPixel, 32);
    }
    // The order counts as well: the entries must run from the smallest to the largest.
    EXPECT_EQ(sides, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 96, 128, 256}));
    // Windows picks and decodes the sizes it needs.
    for (const int side : {16, 32, 48, 256}) {
        HICON icon = static_cast<HICON>(LoadImageA(program.get(), MAKEINTRESOURCEA(1), IMAGE_ICON, side, side, 0));
        EXPECT_NE(icon, nullptr) << side;
        // Loaded without LR_SHARED, so the icon is the test's own to destroy.
        if (icon != nullptr) DestroyIcon(icon);
    }
}

TEST(ProgramResources, VersionIsTheProgramsOwn) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(CROSSNUMBER_PROGRAM, &ignored);
    ASSERT_GT(size, 0u) << "no version information";
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(CROSSNUMBER_PROGRAM, 0, size, block.data()));
    // The queries return pointers into block, so these stay valid only while it lives and are not
    // freed.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // Each half of a DWORD is one part of the number: 0x00050007 and 0x00090000 read as 5.7.9. The
    // fourth part, the low word of the second, is left out.
    const std::string version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(version, CROSSNUMBER_VERSION);
    char* text = nullptr;
    // The strings are stored apart from the fixed numbers and could differ from them. The key
    // names US English (0409) in Unicode (04B0).
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\ProductVersion", reinterpret_cast<void**>(&text), &length));
    EXPECT_STREQ(text, CROSSNUMBER_VERSION);
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\FileDescription", reinterpret_cast<void**>(&text), &length));
    EXPECT_STREQ(text, "GLIMMET Crossnumber");
}

TEST(ProgramResources, ManifestDeclaresPerMonitorDpiAwareness) {
    const Module program = loadProgram();
    ASSERT_TRUE(program);
    const std::string manifest = resourceText(program.get(), MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    ASSERT_FALSE(manifest.empty()) << "no manifest";
    // Searching from ">" to the closing tag pins the whole value but leaves the opening tag's
    // attributes free.
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos) << manifest;
}

}  // namespace
