#include "info_window/date_adjustment.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace {

int localOffsetAt(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).offsetFromUtc();
}

// The local wall time as seconds counted as if it were UTC, so that calendar
// arithmetic on it never meets a clock change.
std::optional<qint64> wallSeconds(const QDate &day, qint64 secondsIntoDay) {
    const QDateTime midnight(day, QTime(0, 0), QTimeZone::utc());
    if (!midnight.isValid())
        return std::nullopt;
    return midnight.toSecsSinceEpoch() + secondsIntoDay;
}

// The moment at which the local clock shows `wall`, preferring `preferredOffset` when
// the clock shows it twice.
qint64 momentOfWallTime(qint64 wall, int preferredOffset) {
    const qint64 withPreferred = wall - preferredOffset;
    const int offsetThere = localOffsetAt(withPreferred);
    if (offsetThere == preferredOffset)
        return withPreferred;
    const qint64 withOther = wall - offsetThere;
    if (localOffsetAt(withOther) == offsetThere)
        return withOther;
    // Skipped: of the offsets on either side, the smaller one is from before the change.
    return std::max(withPreferred, withOther);
}

} // namespace

std::optional<platform::Date> adjustedDate(platform::Date opening, const DateOffsets &offsets) {
    const auto [seconds, nanoseconds] = platform::secondsAndNanoseconds(opening);
    // Qt counts milliseconds in 64 bits.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 1000;
    if (seconds < -limit || seconds > limit)
        return std::nullopt;
    const QDateTime local = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds));
    if (!local.isValid())
        return std::nullopt;
    const auto [years, months, days, hours, minutes, secondsOffset] = offsets;
    const QDate openingDay = local.date();
    const QTime openingTime = local.time();

    // From the first of the month, so that a month offset never clamps the day; the
    // opening day and the day offset are added after it and carry into later months.
    const QDate day = QDate(openingDay.year(), openingDay.month(), 1)
                          .addMonths(years * 12 + months)
                          .addDays(qint64(openingDay.day()) - 1 + days);
    if (!day.isValid())
        return std::nullopt;
    const qint64 secondsIntoDay = (qint64(openingTime.hour()) + hours) * 3600 +
                                  (qint64(openingTime.minute()) + minutes) * 60 +
                                  openingTime.second() + secondsOffset;
    const std::optional<qint64> wall = wallSeconds(day, secondsIntoDay);
    if (!wall || *wall < -limit || *wall > limit)
        return std::nullopt;
    const qint64 moment = momentOfWallTime(*wall, local.offsetFromUtc());
    return platform::dateFromSeconds(moment, nanoseconds);
}
