#pragma once

// Property lists (binary or XML) through libplist, bounded in size and nesting since
// libplist 2.2 has no depth limit of its own.

#include <cstddef>
#include <plist/plist.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A borrowed view of one value inside a `PropertyList`; valid while the list lives.
/// Each typed accessor answers nothing when the value has another type.
class PropertyListValue {
public:
    /// The value of `key` in a dictionary.
    std::optional<PropertyListValue> value(std::string_view key) const;
    /// The value at a dot-separated key path through nested dictionaries ("a.b.c").
    std::optional<PropertyListValue> valueAtKeyPath(std::string_view keyPath) const;
    bool isDictionary() const;
    std::optional<std::string> string() const;
    /// A signed integer; unsigned values above INT64_MAX answer nothing.
    std::optional<int64_t> integer() const;
    /// The items of an array, in order.
    std::optional<std::vector<PropertyListValue>> array() const;

private:
    friend class PropertyList;
    explicit PropertyListValue(plist_t node) : m_node(node) {}
    plist_t m_node;
};

/// A parsed property list that owns its tree and frees it on scope exit.
class PropertyList {
public:
    /// Larger inputs are refused before parsing.
    static constexpr size_t maximumSize = 1 << 20;
    /// Containers nested deeper than this are refused.
    static constexpr int maximumDepth = 256;

    /// Parses a binary or XML property list; nothing when `bytes` is not one, is larger
    /// than `maximumSize`, nests containers deeper than `maximumDepth`, or (binary)
    /// has cyclic references or shared ones that expand past a flat list of that size.
    static std::optional<PropertyList> parse(std::string_view bytes);
    /// The binary property list whose root is the string `text` (up to a NUL in it).
    static std::string binaryOfString(const std::string &text);

    PropertyList(PropertyList &&other) noexcept;
    PropertyList &operator=(PropertyList &&other) noexcept;
    PropertyList(const PropertyList &) = delete;
    PropertyList &operator=(const PropertyList &) = delete;
    ~PropertyList();

    PropertyListValue root() const { return PropertyListValue(m_root); }

private:
    explicit PropertyList(plist_t root) : m_root(root) {}
    plist_t m_root;
};

} // namespace platform
