#include "platform/locale/calendar.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <memory>

namespace platform {

namespace {

using std::chrono::duration;
using std::chrono::duration_cast;

// ICU keeps dates as milliseconds in a double.
UDate icuDate(Date date) {
    return duration<double, std::milli>(date.time_since_epoch()).count();
}

Date fromIcuDate(UDate milliseconds) {
    return Date(duration_cast<Date::duration>(duration<double, std::milli>(milliseconds)));
}

// The default calendar of the default locale and time zone, set to `date`.
std::unique_ptr<icu::Calendar> calendarAt(Date date) {
    // ICU functions report through this status and do nothing when it already holds a failure, so
    // it must start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    if (U_FAILURE(status) || !calendar)
        return nullptr;
    calendar->setTime(icuDate(date), status);
    if (U_FAILURE(status))
        return nullptr;
    return calendar;
}

// ICU works fields out from the time on demand, so `get` needs a calendar that is not const and
// can itself fail.
std::optional<int> field(icu::Calendar &calendar, UCalendarDateFields field) {
    UErrorCode status = U_ZERO_ERROR;
    int value = calendar.get(field, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return value;
}

std::optional<int> componentOf(icu::Calendar &calendar, Date date, CalendarComponent component) {
    switch (component) {
    case CalendarComponent::Era: return field(calendar, UCAL_ERA);
    case CalendarComponent::Year: return field(calendar, UCAL_YEAR);
    case CalendarComponent::Month: {
        // ICU counts months from 0.
        auto month = field(calendar, UCAL_MONTH);
        return month ? std::optional(*month + 1) : std::nullopt;
    }
    case CalendarComponent::Day: return field(calendar, UCAL_DATE);
    case CalendarComponent::Hour: return field(calendar, UCAL_HOUR_OF_DAY);
    case CalendarComponent::Minute: return field(calendar, UCAL_MINUTE);
    case CalendarComponent::Second: return field(calendar, UCAL_SECOND);
    // ICU keeps time to the millisecond, so the fraction of the second comes from the date.
    case CalendarComponent::Nanosecond: return secondsAndNanoseconds(date).nanoseconds;
    case CalendarComponent::Weekday: return field(calendar, UCAL_DAY_OF_WEEK);
    // Counts the weekday within its month: in a Gregorian month, days 1 to 7 give 1 and days 8 to
    // 14 give 2.
    case CalendarComponent::WeekdayOrdinal: return field(calendar, UCAL_DAY_OF_WEEK_IN_MONTH);
    case CalendarComponent::Quarter: {
        // ICU has no quarter field; three months make one.
        auto month = field(calendar, UCAL_MONTH);
        // The month counts from 0 here: May is 4, and 4 / 3 + 1 gives quarter 2, while December is
        // 11 and gives 4.
        return month ? std::optional(*month / 3 + 1) : std::nullopt;
    }
    case CalendarComponent::WeekOfMonth: return field(calendar, UCAL_WEEK_OF_MONTH);
    case CalendarComponent::WeekOfYear: return field(calendar, UCAL_WEEK_OF_YEAR);
    // The year that the week number belongs to. It can differ from the calendar year around New
    // Year, when 1 January may still fall in the last week of the year before.
    case CalendarComponent::YearForWeekOfYear: return field(calendar, UCAL_YEAR_WOY);
    }
    return std::nullopt;
}

// Where `DateComponents` keeps each calendar component.
std::optional<int> DateComponents::*slotOf(CalendarComponent component) {
    // Gives a pointer to member, which lets `dateComponents` store any component with one
    // assignment. A new enumerator needs a case both here and in `componentOf`.
    switch (component) {
    case CalendarComponent::Era: return &DateComponents::era;
    case CalendarComponent::Year: return &DateComponents::year;
    case CalendarComponent::Month: return &DateComponents::month;
    case CalendarComponent::Day: return &DateComponents::day;
    case CalendarComponent::Hour: return &DateComponents::hour;
    case CalendarComponent::Minute: return &DateComponents::minute;
    case CalendarComponent::Second: return &DateComponents::second;
    case CalendarComponent::Nanosecond: return &DateComponents::nanosecond;
    case CalendarComponent::Weekday: return &DateComponents::weekday;
    case CalendarComponent::WeekdayOrdinal: return &DateComponents::weekdayOrdinal;
    case CalendarComponent::Quarter: return &DateComponents::quarter;
    case CalendarComponent::WeekOfMonth: return &DateComponents::weekOfMonth;
    case CalendarComponent::WeekOfYear: return &DateComponents::weekOfYear;
    case CalendarComponent::YearForWeekOfYear: return &DateComponents::yearForWeekOfYear;
    }
    return &DateComponents::era;
}

icu::DateFormat::EStyle icuStyle(DateFormatStyle style) {
    switch (style) {
    case DateFormatStyle::None: return icu::DateFormat::kNone;
    case DateFormatStyle::Short: return icu::DateFormat::kShort;
    case DateFormatStyle::Medium: return icu::DateFormat::kMedium;
    case DateFormatStyle::Long: return icu::DateFormat::kLong;
    case DateFormatStyle::Full: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

} // namespace

std::optional<int> calendarComponent(Date date, CalendarComponent component) {
    auto calendar = calendarAt(date);
    if (!calendar)
        return std::nullopt;
    return componentOf(*calendar, date, component);
}

DateComponents dateComponents(Date date, std::span<const CalendarComponent> components) {
    DateComponents result;
    auto calendar = calendarAt(date);
    if (!calendar)
        return result;
    // A component listed twice is just written twice with the same value, and an empty list leaves
    // every field absent.
    for (CalendarComponent which : components)
        result.*slotOf(which) = componentOf(*calendar, date, which);
    return result;
}

std::optional<Date> dateBySettingTime(Date date, int hour, int minute, int second) {
    auto calendar = calendarAt(date);
    if (!calendar)
        return std::nullopt;
    const std::pair<UCalendarDateFields, int> time[] = {
        {UCAL_HOUR_OF_DAY, hour}, {UCAL_MINUTE, minute}, {UCAL_SECOND, second}};
    // The calendar stays lenient so that skipped times resolve, so range checks come first.
    for (auto [timeField, value] : time) {
        // A lenient calendar would carry an excess over: hour 24 would silently become midnight of
        // the next day instead of being refused.
        if (value < calendar->getMinimum(timeField) || value > calendar->getMaximum(timeField))
            return std::nullopt;
    }
    // The day's fields must be read before `clear` wipes them. The era is among them because a
    // year number alone can be ambiguous: in the Gregorian calendar, year 44 exists both before
    // and after year 1.
    auto era = field(*calendar, UCAL_ERA);
    auto year = field(*calendar, UCAL_YEAR);
    auto month = field(*calendar, UCAL_MONTH);
    auto day = field(*calendar, UCAL_DATE);
    if (!era || !year || !month || !day)
        return std::nullopt;

    // When clocks jump from 02:00 to 03:00, asking for 02:30 gives 03:00. When 02:30 occurs twice,
    // the earlier one is taken.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    // Drops the old milliseconds too, so the result falls on a whole second.
    calendar->clear();
    // The `set` call below has no argument for the era, hence this separate one. The month goes
    // back as it was read, still counted from 0.
    calendar->set(UCAL_ERA, *era);
    calendar->set(*year, *month, *day, hour, minute, second);
    UErrorCode status = U_ZERO_ERROR;
    // The moment is computed from the fields only here, so this is where a combination ICU cannot
    // resolve would show.
    UDate result = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromIcuDate(result);
}

namespace {

std::unique_ptr<icu::DateFormat> formatterFor(DateFormatStyle dateStyle,
                                              DateFormatStyle timeStyle) {
    if (dateStyle == DateFormatStyle::None && timeStyle == DateFormatStyle::None)
        return nullptr;
    return std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateTimeInstance(
        icuStyle(dateStyle), icuStyle(timeStyle), icu::Locale::getDefault()));
}

} // namespace

std::string formattedDate(Date date, DateFormatStyle dateStyle, DateFormatStyle timeStyle) {
    const auto formatter = formatterFor(dateStyle, timeStyle);
    if (!formatter)
        return {};
    icu::UnicodeString text;
    formatter->format(icuDate(date), text);
    std::string result;
    return text.toUTF8String(result);
}

std::string datePattern(DateFormatStyle dateStyle, DateFormatStyle timeStyle) {
    const auto formatter = formatterFor(dateStyle, timeStyle);
    const auto *simple = dynamic_cast<const icu::SimpleDateFormat *>(formatter.get());
    if (!simple)
        return {};
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    std::string result;
    return pattern.toUTF8String(result);
}

} // namespace platform
