#pragma once

// Tag names as file managers store them in extended attributes.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// KDE's "user.xdg.tags" attribute name (without the "user." namespace).
inline constexpr const char *XdgTagsAttributeName = "xdg.tags";
/// The Finder's tag list: a property-list array of "name" or "name\nlabel" texts.
inline constexpr const char *FinderTagListAttributeName = "com.apple.metadata:_kMDItemUserTags";

/// The comma-separated names, each trimmed of blanks; empty parts skipped.
std::vector<std::string> xdgTagNames(std::string_view text);
/// The names of the Finder's tag list, each cut before its label line; entries that are
/// not texts or have an empty name are skipped, and anything but an array gives none.
std::vector<std::string> finderTagListNames(std::string_view propertyList);

} // namespace platform
