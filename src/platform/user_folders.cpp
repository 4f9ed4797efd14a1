/*
 * Finds the user's folders, preferring the environment and falling back to the account database
 * for the home folder. The folders are looked up anew on each call, and the data folder is derived
 * from the home folder when no variable names it.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform::user_folders {
namespace {

std::optional<std::filesystem::path> absoluteFromEnvironment(const char *name) {
    const char *value = std::getenv(name);
    // A relative value counts as unset, so the result never depends on the working directory.
    if (!value || value[0] != '/')
        return std::nullopt;
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> accountHome() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    // ERANGE means the buffer was too small, so it doubles, for example from 16384 to 32768. Any
    // other outcome ends the loop, and without an entry the found pointer stays null.
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir || found->pw_dir[0] != '/')
        return std::nullopt;
    return std::filesystem::path(found->pw_dir);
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

} // namespace platform::user_folders
