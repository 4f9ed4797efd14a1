#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

/// Sets the access and modification dates of `file` itself (a link is not followed), to
/// the nanosecond.
inline void setFileTimes(const std::filesystem::path &file,
                         std::chrono::system_clock::time_point accessed,
                         std::chrono::system_clock::time_point modified) {
    auto stamp = [](std::chrono::system_clock::time_point date) {
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch()).count();
        return timespec{static_cast<time_t>(ns / 1'000'000'000),
                        static_cast<long>(ns % 1'000'000'000)};
    };
    const timespec times[2] = {stamp(accessed), stamp(modified)};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}
