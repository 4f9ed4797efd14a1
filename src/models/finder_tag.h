#pragma once

#include "models/color.h"

#include <fmt/format.h>

#include <functional>
#include <optional>
#include <string>

/// A Finder tag: its name and, when it has one, its label colour. A coloured tag never
/// equals an uncoloured tag of the same name.
struct FinderTag {
    std::string name;
    std::optional<Color> color;

    friend bool operator==(const FinderTag &, const FinderTag &) = default;
};

template <> struct std::hash<FinderTag> {
    size_t operator()(const FinderTag &tag) const noexcept {
        size_t value = std::hash<std::string>{}(tag.name);
        if (tag.color)
            value ^= std::hash<std::string>{}(tag.color->hex);
        return value;
    }
};

template <> struct fmt::formatter<FinderTag> : fmt::formatter<std::string> {
    auto format(const FinderTag &tag, fmt::format_context &context) const {
        std::string text = tag.color ? fmt::format("{} ({})", tag.name, *tag.color) : tag.name;
        return fmt::formatter<std::string>::format(text, context);
    }
};
