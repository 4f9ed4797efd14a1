#include "formatters/file_size_formatter.h"

#include "models/file_size.h"
#include "utilities/size_representation.h"

#include <fmt/format.h>
#include <unicode/numberformatter.h>

namespace {

// Decimal style: the locale's grouping separators, no fraction.
std::string groupedCount(int64_t count) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text =
        icu::number::NumberFormatter::withLocale(icu::Locale::getDefault())
            .formatInt(count, status)
            .toString(status);
    if (U_FAILURE(status))
        return std::to_string(count);
    std::string result;
    return text.toUTF8String(result);
}

} // namespace

std::optional<std::string> FileSizeFormatter::string(const std::any &value) const {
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
