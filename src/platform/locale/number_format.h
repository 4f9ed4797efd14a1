#pragma once

// Decimal numbers written in ICU's default locale (read anew on every call), with its own
// digits, decimal separator and grouping. Safe on any thread.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

/// How the digits past the last fraction digit kept are dropped.
enum class NumberRounding { HalfEven, HalfUp };

/// The decimal style: at most `maximumFractionDigits` fraction digits, trailing fraction
/// zeros (and then a bare separator) left out.
struct DecimalFormat {
    bool usesGrouping = true;
    int maximumFractionDigits = 0;
    NumberRounding rounding = NumberRounding::HalfEven;
};

/// `number` in `format`; nothing when ICU cannot format it.
std::optional<std::string> formatDecimal(double number, const DecimalFormat &format);
/// Every digit of `number` is exact, also past the 53 bits a double holds.
std::optional<std::string> formatDecimal(std::int64_t number, const DecimalFormat &format);

} // namespace platform
