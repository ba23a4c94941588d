#pragma once

#include <ctime>

namespace crossnumber {

// A moment on the local calendar and clock, the time zone applied.
[[nodiscard]] inline std::tm localCalendarTime(std::time_t moment) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &moment);
#else
    localtime_r(&moment, &local);
#endif
    return local;
}

}  // namespace crossnumber
