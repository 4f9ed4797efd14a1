#pragma once

// gtest prints a value through operator<< when it finds one, and the standard library's
// operator<< for durations cannot print a 128-bit count, so dates are printed here as
// seconds and nanoseconds since 1970. Found by argument-dependent lookup, hence std::chrono.

#include "platform/date.h"

#include <ostream>
#include <string>

namespace std::chrono {

inline void PrintTo(const platform::DateDuration &duration, std::ostream *out) {
    const platform::SecondsAndNanoseconds parts =
        platform::secondsAndNanoseconds(platform::Date(duration));
    // The seconds of any date the kernel gives fit 64 bits.
    *out << static_cast<long long>(parts.seconds) << "s+" << parts.nanoseconds << "ns";
}

inline void PrintTo(const platform::Date &date, std::ostream *out) {
    PrintTo(date.time_since_epoch(), out);
}

} // namespace std::chrono
