#pragma once

// The moment a statx timestamp names, as the program's dates keep it.

#include <sys/stat.h>

#include <chrono>

namespace platform {

inline std::chrono::system_clock::time_point dateOf(const struct statx_timestamp &stamp) {
    using Date = std::chrono::system_clock::time_point;
    return Date(std::chrono::duration_cast<Date::duration>(
        std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
}

} // namespace platform
