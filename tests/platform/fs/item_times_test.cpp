/*
 * Checks how isKeptAsAsked tells a date that a file system merely stored more coarsely from one it
 * replaced with the nearest date it can hold. One table pairs an asked date with a stored one and
 * the expected verdict, and a single loop runs through it.
 */
#include "platform/fs/item_times.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;
using platform::Date;
using platform::DateDuration;

// Builds a Date from whole seconds since the epoch plus an optional part below a second; the asked
// date below is 13:45:17 with a rest of 500 ms.
Date at(sys_seconds seconds, nanoseconds rest = 0ns) {
    return Date(DateDuration(seconds.time_since_epoch()) + DateDuration(rest));
}

constexpr sys_days june15 = sys_days(2021y / June / 15);

} // namespace

TEST(ItemTimesTest, PrecisionTheFileSystemDropsIsKeptAndAClampIsNot) {
    const Date asked = at(june15 + 13h + 45min + 17s, 500ms);
    struct Case {
        const char *name;
        Date asked;
        Date stored;
        bool kept;
    };
    // A day-only date may be cut at local midnight: at UTC+5:45, June 15 begins at 18:15 UTC on
    // June 14, which is june15 - 5h - 45min. Distance alone does not decide: 13h 45min early is
    // kept there, while the 32-bit limit, 03:14:07 on 2038-01-19, is refused though under 46
    // minutes before the asked 04:00.
    const Case cases[] = {
        {"the same date", asked, asked, true},
        {"whole seconds (ext4, 128-byte inodes)", asked, at(june15 + 13h + 45min + 17s), true},
        {"rounded up below a second", asked, at(june15 + 13h + 45min + 18s), true},
        {"two seconds (FAT modification date)", asked, at(june15 + 13h + 45min + 16s), true},
        {"to the day, UTC (FAT access date)", asked, at(june15), true},
        {"to the day, UTC-8", asked, at(june15 + 8h), true},
        {"to the day, UTC+5:45", asked, at(june15 - 5h - 45min), true},
        {"an odd second 1.5 s early", asked, at(june15 + 13h + 45min + 16s) - DateDuration(1s),
         false},
        {"a whole minute over a day early", asked, at(june15 - 11h), false},
        {"a whole minute later", asked, at(june15 + 13h + 46min), false},
        {"ext4's first date for 1900", at(sys_days(1900y / January / 1)),
         at(sys_seconds(seconds(-2147483648LL))), false},
        {"ext4's last 32-bit second for 2040", at(sys_days(2040y / January / 1)),
         at(sys_seconds(seconds(2147483647LL))), false},
        {"ext4's last 32-bit second, 46 minutes early", at(sys_days(2038y / January / 19) + 4h),
         at(sys_seconds(seconds(2147483647LL))), false},
        {"ext4's last date for 2500", at(sys_days(2500y / January / 1)),
         at(sys_seconds(seconds(0x37fffffffLL))), false},
        {"FAT's first date for 1979", at(sys_days(1979y / December / 31)),
         at(sys_days(1980y / January / 1)), false},
        {"FAT's last modification date, 32 s early", at(sys_days(2108y / January / 1) + 30s),
         at(sys_days(2108y / January / 1) - 2s), false},
        {"FAT's last access date, a day and 30 s early", at(sys_days(2108y / January / 1) + 30s),
         at(sys_days(2107y / December / 31)), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::isKeptAsAsked(c.asked, c.stored), c.kept) << c.name;
}
