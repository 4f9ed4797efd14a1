/*
 * Checks that a statx timestamp becomes a date by adding its signed seconds and its nanoseconds,
 * so that -1 s and 250'000'000 ns give -750 ms.
 */
#include "platform/statx_date.h"

#include <gtest/gtest.h>

using namespace std::chrono;
using platform::dateOf;

TEST(StatxDate, SecondsAndNanosecondsAddUpFromTheEpoch) {
    struct Case {
        statx_timestamp stamp;
        // Sums in nanoseconds convert to this type without a cast only where the system clock
        // counts in nanoseconds or finer.
        system_clock::duration sinceEpoch;
    };
    const Case cases[] = {
        {{0, 0, 0}, system_clock::duration::zero()},
        {{1'700'000'000, 123'456'789, 0}, seconds(1'700'000'000) + nanoseconds(123'456'789)},
        // Before 1970 the nanoseconds still count up from the whole second.
        {{-1, 250'000'000, 0}, -milliseconds(750)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dateOf(c.stamp).time_since_epoch(), c.sinceEpoch) << c.stamp.tv_sec;
}
