#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>

/// A Finder label colour: its hex text ("#RRGGBB", upper case) and its label name.
/// Equal and hashed by hex text alone; the name only describes it.
struct Color {
    std::string hex;
    std::string name;

    friend bool operator==(const Color &a, const Color &b) { return a.hex == b.hex; }
};

template <> struct std::hash<Color> {
    size_t operator()(const Color &color) const noexcept {
        return std::hash<std::string>{}(color.hex);
    }
};

template <> struct fmt::formatter<Color> : fmt::formatter<std::string> {
    auto format(const Color &color, fmt::format_context &context) const {
        return fmt::formatter<std::string>::format(color.hex + " " + color.name, context);
    }
};
