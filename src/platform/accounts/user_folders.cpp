/*
 * Finds per-user folders by trying an environment variable first and moving to the next source
 * when it is unset or not absolute. The data folder falls back to a path under the home folder,
 * and the home folder to the account database.
 */
#include "platform/accounts/user_folders.h"

#include "platform/accounts/account_lookup.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::user_folders {
namespace {

std::optional<std::filesystem::path> absoluteFromEnvironment(const char *name) {
    const char *value = std::getenv(name);
    // An empty value is refused here too, as its first character is the terminator.
    if (!value || value[0] != '/')
        return std::nullopt;
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> accountHome() {
    // The directory text lies inside the buffer, so the helper copies it before the buffer is
    // freed. ERANGE in error makes it call again with a doubled buffer.
    const auto home = textWithGrowingBuffer([](char *buffer, size_t size, int &error) {
        passwd entry{};
        passwd *found = nullptr;
        error = getpwuid_r(getuid(), &entry, buffer, size, &found);
        return found ? found->pw_dir : nullptr;
    });
    if (!home || !home->starts_with('/'))
        return std::nullopt;
    return std::filesystem::path(*home);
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
