/*
 * Parses the bytes in memory; a failed parse and a non-string root look alike to the caller.
 */
#include "utilities/finder_comment.h"

#include "platform/plist/property_list.h"

std::optional<std::string> finderCommentText(std::string_view propertyList) {
    const auto list = platform::PropertyList::parse(propertyList);
    if (!list)
        return std::nullopt;
    return list->root().string();
}
