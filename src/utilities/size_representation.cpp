#include "utilities/size_representation.h"

#include <unicode/numberformatter.h>

namespace {

// `number` with `precision` fraction digits, then trailing fraction zeros and a bare
// decimal separator trimmed. ICU's optional fraction digits do that trimming with the
// locale's own digits and separator.
std::optional<std::string> precisionText(double number, int precision,
                                         UNumberFormatRoundingMode roundingMode) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text =
        icu::number::NumberFormatter::withLocale(icu::Locale::getDefault())
            .grouping(UNUM_GROUPING_OFF)
            .precision(icu::number::Precision::minMaxFraction(0, precision))
            .roundingMode(roundingMode)
            .formatDouble(number, status)
            .toString(status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::string result;
    return text.toUTF8String(result);
}

} // namespace

std::optional<std::string> toSizeRepresentation(int64_t byteCount) {
    double amount = static_cast<double>(byteCount) * (1.0 / 1024);
    const char *unit = "KB";
    if (amount >= 1024) {
        amount *= 1.0 / 1024;
        unit = "MB";
        if (amount >= 1024) {
            amount *= 1.0 / 1024;
            unit = "GB";
        }
    }
    auto number = precisionText(amount, 2, UNUM_ROUND_HALFUP);
    if (!number)
        return std::nullopt;
    return *number + " " + unit;
}
