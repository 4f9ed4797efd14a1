/*
 * Answers questions about a date by handing it to the platform's calendar, and keeps no state
 * apart from one set built on first use. The single-number getters share a helper that turns a
 * missing answer into 0, except `nanosecond` and `quarter`, which take their own routes. The bulk
 * reading, the time setter and the formatter pass straight through to the platform.
 */
#include "utilities/date_extensions.h"

namespace dates {

namespace {

// For an hour, minute or second a 0 is ambiguous, since midnight gives it too; for a month or
// weekday, which count from 1, it means that no answer came.
int componentOrZero(Date date, CalendarComponent which) {
    return platform::calendarComponent(date, which).value_or(0);
}

} // namespace

int era(Date date) {
    return componentOrZero(date, CalendarComponent::Era);
}
int year(Date date) {
    return componentOrZero(date, CalendarComponent::Year);
}
int month(Date date) {
    return componentOrZero(date, CalendarComponent::Month);
}
int day(Date date) {
    return componentOrZero(date, CalendarComponent::Day);
}
int hour(Date date) {
    return componentOrZero(date, CalendarComponent::Hour);
}
int minute(Date date) {
    return componentOrZero(date, CalendarComponent::Minute);
}
int second(Date date) {
    return componentOrZero(date, CalendarComponent::Second);
}
// The fraction of the second is the date's own, so no calendar is needed.
int nanosecond(Date date) {
    return platform::secondsAndNanoseconds(date).nanoseconds;
}
int yearForWeekOfYear(Date date) {
    return componentOrZero(date, CalendarComponent::YearForWeekOfYear);
}
int weekOfYear(Date date) {
    return componentOrZero(date, CalendarComponent::WeekOfYear);
}
int weekday(Date date) {
    return componentOrZero(date, CalendarComponent::Weekday);
}
int weekdayOrdinal(Date date) {
    return componentOrZero(date, CalendarComponent::WeekdayOrdinal);
}
int weekOfMonth(Date date) {
    return componentOrZero(date, CalendarComponent::WeekOfMonth);
}
// Hands the optional on as it is, so a caller can tell a missing answer from a number.
std::optional<int> quarter(Date date) {
    return platform::calendarComponent(date, CalendarComponent::Quarter);
}

const std::set<CalendarComponent> &allComponentsSet() {
    static const std::set<CalendarComponent> set(allComponents.begin(), allComponents.end());
    return set;
}

DateComponents components(Date date) {
    return platform::dateComponents(date, allComponents);
}

std::optional<Date> atTime(Date date, int hour, int minute, int second) {
    return platform::dateBySettingTime(date, hour, minute, second);
}

std::string string(Date date, DateFormatStyle dateStyle, DateFormatStyle timeStyle) {
    return platform::formattedDate(date, dateStyle, timeStyle);
}

} // namespace dates
