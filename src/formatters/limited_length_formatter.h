#pragma once

#include <any>
#include <cstddef>
#include <optional>
#include <string>

/// Cuts a text to at most `maxLength()` user-perceived characters (grapheme clusters),
/// so an emoji sequence or a letter with its combining marks counts once.
class LimitedLengthFormatter {
public:
    explicit LimitedLengthFormatter(std::size_t maxLength) : m_maxLength(maxLength) {}

    /// A `std::string` (UTF-8) of more than `maxLength()` characters gives its first
    /// `maxLength()`, byte for byte; any other text is unchanged; no value or any other
    /// value gives nothing.
    std::optional<std::string> string(const std::any &value) const;

    /// Parsing keeps the text itself as the object value. Never fails and never sets
    /// `errorDescription`.
    bool getObjectValue(std::any *object, const std::string &text,
                        std::string *errorDescription) const;

    std::size_t maxLength() const { return m_maxLength; }

private:
    std::size_t m_maxLength;
};
