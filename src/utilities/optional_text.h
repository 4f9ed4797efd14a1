#pragma once

#include <optional>
#include <string>

/// Nil for the empty text, else the text itself; blanks are not empty.
inline std::optional<std::string> emptyToNil(const std::string &text) {
    if (text.empty())
        return std::nullopt;
    return text;
}
