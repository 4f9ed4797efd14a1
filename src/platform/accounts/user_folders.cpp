/*
 * Works out per-user and system folders by asking the environment first and falling back to the
 * account database or fixed paths. The home folder underlies the user's data and cache folders,
 * which in turn feed the search-path and font lists. Paths are only composed here; nothing checks
 * or creates them.
 */
#include "platform/accounts/user_folders.h"

#include "platform/accounts/account_lookup.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace platform::user_folders {
namespace {

std::optional<std::filesystem::path> absoluteFromEnvironment(const char *name) {
    const char *value = std::getenv(name);
    // An empty value fails this test as well, since its first character is the terminator, so it
    // counts as unset.
    if (!value || value[0] != '/')
        return std::nullopt;
    return std::filesystem::path(value);
}

// A text of the real user's account entry, chosen by `field`.
template <typename Field> std::optional<std::string> accountText(Field field) {
    return textWithGrowingBuffer([field](char *buffer, size_t size, int &error) {
        passwd entry{};
        passwd *found = nullptr;
        // getuid() names the real user, so a process running with another effective user still
        // gets the account of whoever started it.
        error = getpwuid_r(getuid(), &entry, buffer, size, &found);
        return found ? field(*found) : nullptr;
    });
}

std::optional<std::filesystem::path> accountHome() {
    const auto home = accountText([](const passwd &entry) { return entry.pw_dir; });
    if (!home || !home->starts_with('/'))
        return std::nullopt;
    return std::filesystem::path(*home);
}

// The absolute folders of $XDG_DATA_DIRS; empty when it is unset or names none.
std::vector<std::filesystem::path> dataDirectoriesFromEnvironment() {
    std::vector<std::filesystem::path> folders;
    const char *value = std::getenv("XDG_DATA_DIRS");
    // A std::string must not be built from a null pointer, so an unset variable is read as an
    // empty list.
    std::istringstream list(value ? value : "");
    // Empty and relative entries are dropped: "/a::b:/c" leaves /a and /c.
    for (std::string folder; std::getline(list, folder, ':');)
        if (folder.starts_with('/'))
            folders.emplace_back(folder);
    return folders;
}

std::optional<std::filesystem::path> cachesDirectory() {
    if (auto cacheHome = absoluteFromEnvironment("XDG_CACHE_HOME"))
        return cacheHome;
    if (auto home = homeDirectory())
        return *home / ".cache";
    return std::nullopt;
}

} // namespace

const std::string &bundleIdentifier() {
    static const std::string identifier = QUORVEL_BUNDLE_IDENTIFIER;
    return identifier;
}

std::optional<std::filesystem::path> homeDirectory() {
    if (auto home = absoluteFromEnvironment("HOME"))
        return home;
    return accountHome();
}

std::optional<std::filesystem::path> applicationSupportDirectory() {
    if (auto dataHome = absoluteFromEnvironment("XDG_DATA_HOME"))
        return dataHome;
    if (auto home = homeDirectory())
        return *home / ".local" / "share";
    return std::nullopt;
}

std::vector<std::filesystem::path> searchPathDirectories(SearchPathDirectory directory,
                                                         unsigned domains) {
    // A folder left empty by the switch marks a domain the directory does not have, such as local
    // for Caches, and is skipped below.
    std::optional<std::filesystem::path> user, local, system;
    switch (directory) {
    case SearchPathDirectory::ApplicationSupport: {
        user = applicationSupportDirectory();
        const auto dataDirectories = dataDirectoriesFromEnvironment();
        system = dataDirectories.empty() ? "/usr/share" : dataDirectories.front();
        break;
    }
    case SearchPathDirectory::Caches:
        user = cachesDirectory();
        system = "/var/cache";
        break;
    case SearchPathDirectory::Library:
        user = applicationSupportDirectory();
        local = "/usr/local/share";
        system = "/usr/share";
        break;
    }
    std::vector<std::filesystem::path> folders;
    // The order of these pairs fixes the order of the result. With domains 9 (user 1 plus system
    // 8) the local mask 2 matches no bit, so Library gives the user's folder and then /usr/share.
    for (const auto &[mask, folder] :
         {std::pair{UserDomainMask, user}, std::pair{LocalDomainMask, local},
          std::pair{SystemDomainMask, system}})
        if ((domains & mask) && folder)
            folders.push_back(*folder);
    return folders;
}

std::vector<std::filesystem::path> fontDirectories() {
    std::vector<std::filesystem::path> folders;
    if (auto dataHome = applicationSupportDirectory())
        folders.push_back(*dataHome / "fonts");
    // Tested apart from the data folder, because XDG_DATA_HOME can supply that one even when no
    // home folder is known.
    if (auto home = homeDirectory())
        folders.push_back(*home / ".fonts");
    auto dataDirectories = dataDirectoriesFromEnvironment();
    // The defaults replace the list only when it has no absolute entry at all; a single one is
    // enough to keep both out.
    if (dataDirectories.empty())
        dataDirectories = {"/usr/local/share", "/usr/share"};
    for (const auto &folder : dataDirectories)
        folders.push_back(folder / "fonts");
    return folders;
}

std::string loginName() {
    if (auto name = accountText([](const passwd &entry) { return entry.pw_name; }))
        return *name;
    return std::to_string(getuid());
}

} // namespace platform::user_folders
