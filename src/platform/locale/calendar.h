#pragma once

// The user's current calendar: ICU's default calendar, time zone and locale, read anew on
// every call. Calendar components of dates, the same day at another time, and dates
// written in the locale's date and time styles. Safe on any thread.

#include "platform/date.h"

#include <optional>
#include <span>
#include <string>

namespace platform {

enum class CalendarComponent {
    Era,
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    Nanosecond,
    Weekday,
    WeekdayOrdinal,
    Quarter,
    WeekOfMonth,
    WeekOfYear,
    YearForWeekOfYear,
};

/// Calendar components of one date; a component that was not asked for is absent.
/// Months count from 1, weekdays from 1 (Sunday) to 7, quarters from 1 to 4.
struct DateComponents {
    std::optional<int> era;
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> nanosecond;
    std::optional<int> weekday;
    std::optional<int> weekdayOrdinal;
    std::optional<int> quarter;
    std::optional<int> weekOfMonth;
    std::optional<int> weekOfYear;
    std::optional<int> yearForWeekOfYear;

    friend bool operator==(const DateComponents &, const DateComponents &) = default;
};

/// One component of `date`; nothing when the calendar cannot be made.
std::optional<int> calendarComponent(Date date, CalendarComponent component);

/// The asked components of `date`, all from one calendar reading; every one is absent
/// when the calendar cannot be made.
DateComponents dateComponents(Date date, std::span<const CalendarComponent> components);

/// The same day at the given time, whole seconds. A time skipped by a clock change gives
/// the first time after the gap, a repeated time its first occurrence; nil for a time of
/// day outside the calendar's range.
std::optional<Date> dateBySettingTime(Date date, int hour, int minute, int second);

enum class DateFormatStyle { None, Short, Medium, Long, Full };

/// The date written with the given date and time styles; empty when both are None or no
/// formatter can be made.
std::string formattedDate(Date date, DateFormatStyle dateStyle, DateFormatStyle timeStyle);

/// The pattern `formattedDate` writes with for these styles, in Unicode's date pattern
/// syntax ("MMM d, y, h:mm:ss a"); empty when both are None or no formatter can be made.
std::string datePattern(DateFormatStyle dateStyle, DateFormatStyle timeStyle);

} // namespace platform
