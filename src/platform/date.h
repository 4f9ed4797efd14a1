#pragma once

// The program's date: a moment on the system clock in nanoseconds counted in 128 bits.
// The kernel hands out 64-bit seconds, which a 64-bit nanosecond count cannot hold
// (it wraps outside 1677 to 2262), and every date read is written back on an apply, so
// a coarser count would move the files' times each time.

#include <chrono>
#include <cstdint>

namespace platform {

__extension__ typedef __int128 NanosecondCount;
using DateDuration = std::chrono::duration<NanosecondCount, std::nano>;
using Date = std::chrono::time_point<std::chrono::system_clock, DateDuration>;

/// A date as whole seconds since 1970 and the nanoseconds after them, [0, 1e9).
struct SecondsAndNanoseconds {
    NanosecondCount seconds;
    std::int32_t nanoseconds;
};

inline SecondsAndNanoseconds secondsAndNanoseconds(Date date) {
    constexpr NanosecondCount perSecond = 1'000'000'000;
    const NanosecondCount count = date.time_since_epoch().count();
    NanosecondCount seconds = count / perSecond;
    NanosecondCount rest = count % perSecond;
    // Floor division, so dates before 1970 still count their nanoseconds up.
    if (rest < 0) {
        rest += perSecond;
        --seconds;
    }
    return {seconds, static_cast<std::int32_t>(rest)};
}

inline Date dateFromSeconds(std::int64_t seconds, std::int64_t nanoseconds) {
    return Date(DateDuration(NanosecondCount(seconds) * 1'000'000'000 + nanoseconds));
}

} // namespace platform
