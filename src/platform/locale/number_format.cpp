/*
 * Writes doubles and integers through one formatter setup, built anew for each call from the given
 * format. A single status runs from the formatting into the conversion to text, where it is
 * checked once for both steps.
 */
#include "platform/locale/number_format.h"

#include <unicode/numberformatter.h>

namespace platform {

namespace {

// The two modes differ only on exact ties: with no fraction digits, 2.5 becomes 2 under HalfEven
// and 3 under HalfUp.
UNumberFormatRoundingMode icuRounding(NumberRounding rounding) {
    switch (rounding) {
    case NumberRounding::HalfEven: return UNUM_ROUND_HALFEVEN;
    case NumberRounding::HalfUp: return UNUM_ROUND_HALFUP;
    }
    return UNUM_ROUND_HALFEVEN;
}

icu::number::LocalizedNumberFormatter formatterFor(const DecimalFormat &format) {
    // AUTO is ICU's own default: the locale decides where groups start.
    return icu::number::NumberFormatter::withLocale(icu::Locale::getDefault())
        .grouping(format.usesGrouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
        .precision(icu::number::Precision::minMaxFraction(0, format.maximumFractionDigits))
        .roundingMode(icuRounding(format.rounding));
}

std::optional<std::string> textOf(const icu::number::FormattedNumber &number, UErrorCode &status) {
    // A failure from the formatting arrives in `status`, and ICU then leaves it standing, so the
    // test below covers both.
    const icu::UnicodeString text = number.toString(status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::string result;
    return text.toUTF8String(result);
}

} // namespace

std::optional<std::string> formatDecimal(double number, const DecimalFormat &format) {
    UErrorCode status = U_ZERO_ERROR;
    return textOf(formatterFor(format).formatDouble(number, status), status);
}

std::optional<std::string> formatDecimal(std::int64_t number, const DecimalFormat &format) {
    UErrorCode status = U_ZERO_ERROR;
    return textOf(formatterFor(format).formatInt(number, status), status);
}

} // namespace platform
