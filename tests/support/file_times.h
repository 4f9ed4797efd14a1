#pragma once

#include "platform/date.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

/// Sets the access and modification dates of `file` itself (a link is not followed), to
/// the nanosecond.
inline void setFileTimes(const std::filesystem::path &file, platform::Date accessed,
                         platform::Date modified) {
    auto stamp = [](platform::Date date) {
        const platform::SecondsAndNanoseconds parts = platform::secondsAndNanoseconds(date);
        return timespec{static_cast<time_t>(parts.seconds), parts.nanoseconds};
    };
    const timespec times[2] = {stamp(accessed), stamp(modified)};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}
