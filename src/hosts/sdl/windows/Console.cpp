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
    const StreamsFromParentConsole streams =
        streamsFromParentConsole(goesNowhere(STD_OUTPUT_HANDLE), goesNowhere(STD_ERROR_HANDLE));
    if (streams.any() && AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
        if (streams.output) static_cast<void>(std::freopen("CONOUT$", "w", stdout));
        if (streams.error) static_cast<void>(std::freopen("CONOUT$", "w", stderr));
    }
    // The runtime buffers standard error that goes to a pipe or a file; messages are to show
    // when they are written, as on Linux.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace crossnumber
