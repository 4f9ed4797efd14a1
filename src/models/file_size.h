#pragma once

#include <cstdint>

/// Logical and on-disk byte counts of an item; (-1, -1) is the undetermined size.
struct FileSize {
    int64_t actual = -1;
    int64_t allocated = -1;

    static constexpr FileSize undetermined() { return {-1, -1}; }
    constexpr bool isUndetermined() const { return actual == -1 && allocated == -1; }

    friend constexpr bool operator==(const FileSize &, const FileSize &) = default;
};
