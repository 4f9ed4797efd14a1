/*
 * Turns a FileSize held in a std::any into display text, and hands typed text back unchanged as a
 * string.
 */
#include "formatters/file_size_formatter.h"

#include "models/file_size.h"
#include "platform/locale/number_format.h"
#include "utilities/size_representation.h"

#include <fmt/format.h>

namespace {

// Decimal style: the locale's grouping separators, no fraction.
std::string groupedCount(int64_t count) {
    // If locale formatting gives no result, the plain digits are shown: 1234567 without
    // separators.
    return platform::formatDecimal(count, {}).value_or(std::to_string(count));
}

} // namespace

std::optional<std::string> FileSizeFormatter::string(const std::any &value) const {
    // The pointer form of any_cast gives null for an empty or differently typed value instead of
    // throwing.
    const auto *size = std::any_cast<FileSize>(&value);
    if (!size)
        return m_nilReturnValue;
    if (size->isUndetermined())
        return "Unknown File Size";
    return fmt::format("{} ({} bytes used)", toSizeRepresentation(size->allocated).value_or(""),
                       groupedCount(size->actual));
}

bool FileSizeFormatter::getObjectValue(std::any *object, const std::string &text,
                                       std::string * /*errorDescription*/) const {
    if (object)
        *object = text;
    return true;
}
