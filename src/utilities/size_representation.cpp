/*
 * Scales a byte count down by 1024 up to three times and appends the unit reached. For example,
 * 1572864 becomes 1536 KB, then 1.5 MB, and stops there because 1.5 is below 1024.
 */
#include "utilities/size_representation.h"

#include "platform/locale/number_format.h"

std::optional<std::string> toSizeRepresentation(int64_t byteCount) {
    double amount = static_cast<double>(byteCount) * (1.0 / 1024);
    const char *unit = "KB";
    if (amount >= 1024) {
        amount *= 1.0 / 1024;
        unit = "MB";
        // GB is the last step, so larger counts just grow: 2^40 bytes give 1024 GB.
        if (amount >= 1024) {
            amount *= 1.0 / 1024;
            unit = "GB";
        }
    }
    auto number = platform::formatDecimal(amount, {.usesGrouping = false,
                                                   .maximumFractionDigits = 2,
                                                   .rounding = platform::NumberRounding::HalfUp});
    if (!number)
        return std::nullopt;
    return *number + " " + unit;
}
