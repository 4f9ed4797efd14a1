/*
 * Checks how calendar parts, a changed time of day and formatted text are derived from an instant
 * under ICU's default locale and time zone. Those defaults are process-wide, so the fixture saves
 * them on construction, its tests choose their own with use() before calling the date functions,
 * and TearDown puts them back. Several tests share one instant that falls in 2020 in New York and
 * in 2021 in Berlin, so settings left over from an earlier step would show in the results.
 */
#include "utilities/date_extensions.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

namespace {

using namespace std::chrono;
using dates::Date;

// 2021-01-01 03:04:05.678901 UTC: still the last day of 2020 in New York.
const Date newYearUtc = Date(sys_days(2021y / 1 / 1)) + 3h + 4min + 5s + 678901us;

// Builds an expected instant from UTC fields alone, so the expectation does not pass through the
// time zone conversion being tested.
Date utc(sys_days day, seconds time) {
    return Date(day) + time;
}

// Fixes ICU's default locale and time zone for one test and restores them after.
class DateExtensions : public ::testing::Test {
protected:
    void TearDown() override {
        // ICU calls do nothing when the status passed in already holds a failure, so it has to
        // start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_locale, status);
        // adoptDefault takes ownership, hence release(): with get() both ICU and the unique_ptr
        // would delete the zone.
        icu::TimeZone::adoptDefault(m_zone.release());
    }

    void use(const char *locale, const char *zone) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
        ASSERT_TRUE(U_SUCCESS(status));
        // An ID that ICU does not know gives a zone that behaves like GMT instead of an error, so
        // a misspelt name would show up as wrong hours, not as a failure here.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
    }

private:
    // GoogleTest constructs a new fixture for each test before its body runs, so these two members
    // hold the defaults from before use() changes them.
    icu::Locale m_locale = icu::Locale::getDefault();
    std::unique_ptr<icu::TimeZone> m_zone{icu::TimeZone::createDefault()};
};

TEST_F(DateExtensions, ComponentsFollowTheLocaleAndTimeZone) {
    // Weekdays count from Sunday as 1 in both rows. New York is five hours behind UTC, giving
    // Thursday 31 December 22:04:05, the fifth Thursday of the month; its week also holds January
    // 1, so it is week 1 of 2021. In Berlin it is Friday, and that week has just three days in
    // January, one short of four, so it is week 0 of the month and week 53 of 2020.
    struct Case {
        const char *locale;
        const char *zone;
        dates::DateComponents expected;
    };
    // US weeks start on Sunday and week 1 holds January 1; ISO weeks (German locale)
    // start on Monday and need four days.
    const Case cases[] = {
        {"en_US",
         "America/New_York",
         {.era = std::nullopt,
          .year = 2020,
          .month = 12,
          .day = 31,
          .hour = 22,
          .minute = 4,
          .second = 5,
          .nanosecond = 678901000,
          .weekday = 5,
          .weekdayOrdinal = 5,
          .quarter = 4,
          .weekOfMonth = 5,
          .weekOfYear = 1,
          .yearForWeekOfYear = 2021}},
        {"de_DE",
         "Europe/Berlin",
         {.era = std::nullopt,
          .year = 2021,
          .month = 1,
          .day = 1,
          .hour = 4,
          .minute = 4,
          .second = 5,
          .nanosecond = 678901000,
          .weekday = 6,
          .weekdayOrdinal = 1,
          .quarter = 1,
          .weekOfMonth = 0,
          .weekOfYear = 53,
          .yearForWeekOfYear = 2020}},
    };
    for (const auto &c : cases) {
        use(c.locale, c.zone);
        SCOPED_TRACE(c.locale);
        // Compares the era too: components() leaves it empty, although era() gives 1 for the same
        // instant.
        EXPECT_EQ(dates::components(newYearUtc), c.expected);

        const auto &e = c.expected;
        EXPECT_EQ(dates::era(newYearUtc), 1);
        EXPECT_EQ(dates::year(newYearUtc), e.year);
        EXPECT_EQ(dates::month(newYearUtc), e.month);
        EXPECT_EQ(dates::day(newYearUtc), e.day);
        EXPECT_EQ(dates::hour(newYearUtc), e.hour);
        EXPECT_EQ(dates::minute(newYearUtc), e.minute);
        EXPECT_EQ(dates::second(newYearUtc), e.second);
        EXPECT_EQ(dates::nanosecond(newYearUtc), e.nanosecond);
        EXPECT_EQ(dates::weekday(newYearUtc), e.weekday);
        EXPECT_EQ(dates::weekdayOrdinal(newYearUtc), e.weekdayOrdinal);
        EXPECT_EQ(dates::quarter(newYearUtc), e.quarter);
        EXPECT_EQ(dates::weekOfMonth(newYearUtc), e.weekOfMonth);
        EXPECT_EQ(dates::weekOfYear(newYearUtc), e.weekOfYear);
        EXPECT_EQ(dates::yearForWeekOfYear(newYearUtc), e.yearForWeekOfYear);
    }
}

TEST_F(DateExtensions, SubSecondPartsBeforeTheEpochCountUpFromTheWholeSecond) {
    use("en_US", "UTC");
    // This is 23:59:59.250 on 31 December 1969. Rounding toward zero instead of down would give
    // second 0 and a negative fraction.
    Date quarterPastLastSecond = Date() - 750ms;
    EXPECT_EQ(dates::second(quarterPastLastSecond), 59);
    EXPECT_EQ(dates::nanosecond(quarterPastLastSecond), 250000000);
    EXPECT_EQ(dates::year(quarterPastLastSecond), 1969);
}

TEST_F(DateExtensions, DatesFarFromTheEpochKeepTheirCalendarDayAndNanoseconds) {
    use("en_US", "UTC");
    // Both years lie outside roughly 1677 to 2262, the span that a signed 64-bit count of
    // nanoseconds from 1970 can hold, so a conversion through such a count would overflow.
    const Date far[] = {Date(platform::DateDuration(sys_days(2300y / 1 / 1).time_since_epoch())),
                        Date(platform::DateDuration(sys_days(1600y / 1 / 1).time_since_epoch()))};
    for (const Date day : far) {
        const Date date = day + 5h + 6min + 7s + 123'456'789ns;
        const auto parts = dates::components(date);
        // Shows just that the two functions agree; the actual years are pinned after the loop.
        EXPECT_EQ(parts.year, dates::year(day));
        EXPECT_EQ(parts.month, 1);
        EXPECT_EQ(parts.day, 1);
        EXPECT_EQ(parts.hour, 5);
        EXPECT_EQ(parts.second, 7);
        EXPECT_EQ(parts.nanosecond, 123'456'789);
    }
    EXPECT_EQ(dates::year(far[0]), 2300);
    EXPECT_EQ(dates::year(far[1]), 1600);
}

TEST(DateComponentsSet, HoldsTheFilledComponentsAndNotTheEra) {
    const auto &set = dates::allComponentsSet();
    EXPECT_EQ(set.size(), dates::allComponents.size());
    EXPECT_FALSE(set.contains(dates::CalendarComponent::Era));
    EXPECT_TRUE(set.contains(dates::CalendarComponent::Nanosecond));
}

TEST_F(DateExtensions, AtTimeSetsTheTimeOfTheSameLocalDay) {
    use("en_US", "America/New_York");
    struct Case {
        const char *label;
        Date date;
        int hour, minute, second;
        std::optional<Date> expected;
    };
    // The shared instant is still 31 December in New York, so 09:30 there is 14:30 UTC on that
    // day, and 23:59:59 is already 1 January in UTC. The skipped time moves to 07:00 UTC, the
    // first moment after the gap. The repeated one resolves to 05:30 UTC, not the 06:30 of the
    // second pass. Values out of range give nullopt and do not roll over into the next minute,
    // hour or day.
    const Case cases[] = {
        {"local day, whole seconds", newYearUtc, 9, 30, 0, utc(2020y / 12 / 31, 14h + 30min)},
        {"last second of the day", newYearUtc, 23, 59, 59, utc(2021y / 1 / 1, 4h + 59min + 59s)},
        // 02:30 does not exist on 14 March 2021; the clock jumps to 03:00 EDT.
        {"skipped time", utc(2021y / 3 / 14, 12h), 2, 30, 0, utc(2021y / 3 / 14, 7h)},
        // 01:30 happens twice on 7 November 2021; the first is still EDT.
        {"repeated time", utc(2021y / 11 / 7, 12h), 1, 30, 0, utc(2021y / 11 / 7, 5h + 30min)},
        {"hour 24", newYearUtc, 24, 0, 0, std::nullopt},
        {"minute 60", newYearUtc, 0, 60, 0, std::nullopt},
        {"negative second", newYearUtc, 0, 0, -1, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dates::atTime(c.date, c.hour, c.minute, c.second), c.expected) << c.label;
}

TEST_F(DateExtensions, StringUsesTheStylesInTheUsersLocale) {
    using Style = dates::DateFormatStyle;
    struct Case {
        const char *locale;
        const char *zone;
        Style dateStyle, timeStyle;
        std::string expected;
    };
    // Style::None drops its half together with the comma between the halves, and None for both
    // gives an empty string.
    const Case cases[] = {
        // ICU puts a narrow no-break space before the day period.
        {"en_US", "America/New_York", Style::Medium, Style::Medium,
         "Dec 31, 2020, 10:04:05\u202fPM"},
        {"de_DE", "Europe/Berlin", Style::Medium, Style::Medium, "01.01.2021, 04:04:05"},
        {"de_DE", "Europe/Berlin", Style::None, Style::Short, "04:04"},
        {"de_DE", "Europe/Berlin", Style::Short, Style::None, "01.01.21"},
        {"de_DE", "Europe/Berlin", Style::None, Style::None, ""},
    };
    for (const auto &c : cases) {
        use(c.locale, c.zone);
        EXPECT_EQ(dates::string(newYearUtc, c.dateStyle, c.timeStyle), c.expected) << c.locale;
    }
    use("de_DE", "Europe/Berlin");
    // With the styles omitted the result equals that of Medium for both.
    EXPECT_EQ(dates::string(newYearUtc), "01.01.2021, 04:04:05");
}

} // namespace
