#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The Finder comment held by a property list (binary or XML): its root when that is a
/// string; absent for anything that is not a property list or has another root.
std::optional<std::string> finderCommentText(std::string_view propertyList);
