#pragma once

// The user's folders and the search-path folders, taken from the XDG environment and
// the account database. Read anew on every call, so tests can point them elsewhere.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

/// The search-path folders the program asks for.
enum class SearchPathDirectory { ApplicationSupport, Caches, Library };
/// The domains of search-path folders, combined with `|`.
enum SearchPathDomainMask : unsigned {
    UserDomainMask = 1,
    LocalDomainMask = 2,
    SystemDomainMask = 8
};

/// The folders of `directory` in `domains`, user first, then local, then system; a
/// domain without such a folder adds none. Application Support: the user's as above,
/// the system's the first of $XDG_DATA_DIRS, else /usr/share. Caches: $XDG_CACHE_HOME
/// (else ~/.cache) and /var/cache. Library: the user's Application Support folder,
/// /usr/local/share and /usr/share. The folders need not exist.
std::vector<std::filesystem::path> searchPathDirectories(SearchPathDirectory directory,
                                                         unsigned domains);

/// Where fonts are installed: "fonts" in the user's Application Support folder,
/// ~/.fonts, then "fonts" in each folder of $XDG_DATA_DIRS (by default /usr/local/share
/// and /usr/share). The folders need not exist.
std::vector<std::filesystem::path> fontDirectories();

/// The real user's login name from the account database, else the user id as text.
std::string loginName();

} // namespace platform::user_folders
