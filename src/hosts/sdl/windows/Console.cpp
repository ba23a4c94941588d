#include "hosts/sdl/windows/Console.h"

#include <windows.h>

#include <cstdio>

namespace crossnumber {

namespace {

bool goesNowhere(DWORD stream) {
    HANDLE handle = GetStdHandle(stream);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

}  // namespace

void useParentConsole() {
    const bool output = goesNowhere(STD_OUTPUT_HANDLE);
    const bool error = goesNowhere(STD_ERROR_HANDLE);
    if (!output && !error) return;
    if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) return;
    if (output && std::freopen("CONOUT$", "w", stdout) != nullptr) std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    if (error && std::freopen("CONOUT$", "w", stderr) != nullptr) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace crossnumber
