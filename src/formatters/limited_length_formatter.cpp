/*
 * Shortens text for display only; parsing does not apply the limit.
 */
#include "formatters/limited_length_formatter.h"

#include "platform/locale/grapheme_clusters.h"

std::optional<std::string> LimitedLengthFormatter::string(const std::any &value) const {
    const auto *text = std::any_cast<std::string>(&value);
    if (!text)
        return std::nullopt;
    // The prefix length counts bytes: with a limit of 1, "e" plus a combining acute accent keeps
    // all 3 bytes.
    return text->substr(0, platform::graphemeClusterPrefixLength(*text, m_maxLength));
}

bool LimitedLengthFormatter::getObjectValue(std::any *object, const std::string &text,
                                            std::string * /*errorDescription*/) const {
    if (object)
        *object = text;
    return true;
}
