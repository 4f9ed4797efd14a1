#pragma once

// Shifting a date by whole calendar and clock units, as the date adjuster does.

#include "platform/date.h"

#include <array>
#include <optional>

/// Offsets in years, months, days, hours, minutes and seconds, in that order (the
/// adjuster's stepper tags are these indexes).
using DateOffsets = std::array<int, 6>;

/// `opening` with each offset added to its component in local time; a component that
/// overflows carries into the next (January 31 plus one month is March 2 or 3), as a
/// calendar made from components does. The fraction of the second is kept, and a wall
/// time that exists twice (the hour a clock is set back) keeps the opening date's UTC
/// offset, so all offsets at 0 give `opening` exactly. A wall time that a clock change
/// skips is read with the offset before the change, moving it forward by the gap.
/// None when the result leaves the range of dates the calendar can make.
std::optional<platform::Date> adjustedDate(platform::Date opening, const DateOffsets &offsets);
