#include "platform/fs/statx_date.h"

#include "support/date_printing.h"

#include <gtest/gtest.h>

using namespace std::chrono;
using platform::Date;
using platform::dateOf;

namespace {

// The civil date at midnight UTC plus `extra`, counted by the standard calendar.
Date civil(year_month_day day, nanoseconds extra = {}) {
    return Date(platform::DateDuration(sys_days(day).time_since_epoch()) + extra);
}

} // namespace

TEST(StatxDate, EverySecondTheKernelGivesKeepsItsDateAndNanoseconds) {
    struct Case {
        statx_timestamp stamp;
        Date expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, civil(1970y / January / 1)},
        {{1'700'000'000, 123'456'789, 0}, Date(seconds(1'700'000'000) + nanoseconds(123'456'789))},
        // Before 1970 the nanoseconds still count up from the whole second.
        {{-1, 250'000'000, 0}, Date(-milliseconds(750))},
        // Past either end of a 64-bit nanosecond count (1677 to 2262).
        {{10'413'792'000, 999'999'999, 0}, civil(2300y / January / 1, nanoseconds(999'999'999))},
        {{-11'676'096'000, 1, 0}, civil(1600y / January / 1, nanoseconds(1))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dateOf(c.stamp), c.expected) << c.stamp.tv_sec;
}

TEST(StatxDate, SecondsAndNanosecondsSplitByFloor) {
    for (const Date date :
         {civil(2300y / January / 1, 5ns), civil(1600y / March / 1, 5ns), Date(-nanoseconds(1))}) {
        const platform::SecondsAndNanoseconds parts = platform::secondsAndNanoseconds(date);
        EXPECT_GE(parts.nanoseconds, 0);
        EXPECT_LT(parts.nanoseconds, 1'000'000'000);
        EXPECT_EQ(
            platform::dateFromSeconds(static_cast<std::int64_t>(parts.seconds), parts.nanoseconds),
            date);
    }
}
