/*
 * Turns two stored forms of a tag list into plain names: a comma-separated text, walked by
 * shrinking a view from the front, and a property-list array, read entry by entry. Both keep the
 * stored order and any duplicates.
 */
#include "platform/fs/tag_names.h"

#include "platform/plist/property_list.h"

#include <algorithm>

namespace platform {
namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::vector<std::string> xdgTagNames(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view name = trimmed(text.substr(0, comma));
        if (!name.empty())
            names.emplace_back(name);
        if (comma == std::string_view::npos)
            break;
        // After a trailing comma this leaves an empty view, which ends the loop.
        text.remove_prefix(comma + 1);
    }
    return names;
}

std::vector<std::string> finderTagListNames(std::string_view propertyList) {
    std::vector<std::string> names;
    const auto list = PropertyList::parse(propertyList);
    if (!list)
        return names;
    const auto entries = list->root().array();
    if (!entries)
        return names;
    for (const PropertyListValue &entry : *entries) {
        std::optional<std::string> text = entry.string();
        if (!text)
            continue;
        // Without a newline `find` gives npos, the largest size_t, so the minimum keeps the whole
        // text; "Red\n6" becomes "Red".
        text->resize(std::min(text->size(), text->find('\n')));
        if (!text->empty())
            names.push_back(std::move(*text));
    }
    return names;
}

} // namespace platform
