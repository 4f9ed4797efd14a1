#pragma once

// The search-path folders of the user's domain, taken from the XDG environment and
// the account database. Read anew on every call, so tests can point them elsewhere.

#include <filesystem>
#include <optional>
#include <string>

namespace platform::user_folders {

/// The main bundle's identifier, fixed at build time ("org.quorvel.Quorvel").
const std::string &bundleIdentifier();

/// $HOME when set and absolute, else the account database's home of the real user;
/// empty when neither gives one.
std::optional<std::filesystem::path> homeDirectory();

/// The user domain's Application Support folder: $XDG_DATA_HOME when set and
/// absolute (relative values are invalid by the XDG rules), else ~/.local/share.
/// Empty when there is no home folder. The folder need not exist.
std::optional<std::filesystem::path> applicationSupportDirectory();

} // namespace platform::user_folders
