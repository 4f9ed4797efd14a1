#pragma once

// Calendar components and formatting of dates in the user's current calendar, time zone
// and locale (see platform/locale/calendar.h). Safe on any thread.

#include "platform/date.h"
#include "platform/locale/calendar.h"

#include <array>
#include <chrono>
#include <optional>
#include <set>
#include <string>

namespace dates {

using Date = platform::Date;
using CalendarComponent = platform::CalendarComponent;
using DateComponents = platform::DateComponents;
using DateFormatStyle = platform::DateFormatStyle;

/// The components that `components` fills; era is not among them.
inline constexpr std::array<CalendarComponent, 13> allComponents = {
    CalendarComponent::Nanosecond,  CalendarComponent::Second,
    CalendarComponent::Minute,      CalendarComponent::Hour,
    CalendarComponent::Day,         CalendarComponent::Month,
    CalendarComponent::Year,        CalendarComponent::YearForWeekOfYear,
    CalendarComponent::WeekOfYear,  CalendarComponent::Weekday,
    CalendarComponent::Quarter,     CalendarComponent::WeekdayOrdinal,
    CalendarComponent::WeekOfMonth,
};

/// The same components as a set, made once on first use.
const std::set<CalendarComponent> &allComponentsSet();

// Months count from 1, weekdays from 1 (Sunday) to 7. Each answers 0 when the calendar
// cannot be made.
int era(Date date);
int year(Date date);
int month(Date date);
int day(Date date);
int hour(Date date);
int minute(Date date);
int second(Date date);
int nanosecond(Date date);
int yearForWeekOfYear(Date date);
int weekOfYear(Date date);
int weekday(Date date);
int weekdayOrdinal(Date date);
int weekOfMonth(Date date);
/// The quarter of the year (1 to 4), nil when the calendar cannot be made.
std::optional<int> quarter(Date date);

/// The date's `allComponents`, all from one calendar reading.
DateComponents components(Date date);

/// The same day at the given time, whole seconds. A time skipped by a clock change gives
/// the first time after the gap, a repeated time its first occurrence; nil for a time of
/// day outside the calendar's range.
std::optional<Date> atTime(Date date, int hour, int minute, int second);

/// The date written with the given date and time styles; empty when both are None.
std::string string(Date date, DateFormatStyle dateStyle = DateFormatStyle::Medium,
                   DateFormatStyle timeStyle = DateFormatStyle::Medium);

} // namespace dates
