/*
 * Converts between the program's nanosecond dates and Qt's millisecond date-times, answering
 * nothing for a date that Qt cannot hold.
 */
#include "utilities/local_date_time.h"

#include <limits>

std::optional<QDateTime> localDateTime(platform::Date date) {
    constexpr platform::NanosecondCount perMillisecond = 1'000'000;
    const platform::NanosecondCount count = date.time_since_epoch().count();
    platform::NanosecondCount milliseconds = count / perMillisecond;
    // Division truncates toward zero, so a remainder below zero steps down: -1 ns divides to 0 and
    // becomes -1 ms.
    if (count % perMillisecond < 0)
        --milliseconds;
    if (milliseconds < std::numeric_limits<qint64>::min() ||
        milliseconds > std::numeric_limits<qint64>::max())
        return std::nullopt;
    QDateTime local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds));
    if (!local.isValid())
        return std::nullopt;
    return local;
}

platform::Date dateOf(const QDateTime &dateTime) {
    return platform::Date(std::chrono::milliseconds(dateTime.toMSecsSinceEpoch()));
}
