#pragma once

// The program's dates as Qt's local date and time, which the date and time editors of
// the date sheets show and edit.

#include "platform/date.h"

#include <QDateTime>

#include <optional>

/// `date` in local time, to the millisecond; none outside Qt's range of dates.
std::optional<QDateTime> localDateTime(platform::Date date);

/// The moment `dateTime` stands for.
platform::Date dateOf(const QDateTime &dateTime);
