/*
 * Checks where per-user folders are placed and which sources decide it. Each test sets environment
 * variables first, then calls the folder functions and compares paths. An absolute XDG_DATA_HOME
 * wins, then an absolute HOME, then the account database.
 */
#include "platform/accounts/user_folders.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

std::string accountHome() {
    // getpwuid points into storage that a later call may overwrite; returning a std::string copies
    // the path out at once. No entry or no directory gives an empty string.
    passwd *entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

} // namespace

TEST(UserFolders, ApplicationSupportFollowsXdgDataHomeThenHome) {
    TempDir temp;
    const std::string home = (temp / "home").string();
    const std::string data = (temp / "data").string();
    struct Case {
        const char *name;
        std::optional<std::string> home, dataHome;
        std::string expected;
    };
    const Case cases[] = {
        {"absolute data home wins", home, data, data},
        {"unset data home falls back to home", home, std::nullopt, home + "/.local/share"},
        {"empty data home is unset", home, "", home + "/.local/share"},
        {"relative data home is invalid", home, "relative/data", home + "/.local/share"},
        {"relative home falls back to the account", "relative", std::nullopt,
         accountHome() + "/.local/share"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv homeEnv("HOME", c.home.value_or(""));
        ScopedEnv dataEnv("XDG_DATA_HOME", c.dataHome.value_or(""));
        // ScopedEnv was given an empty string for a missing value, so a case about an unset
        // variable needs this extra step; empty and unset are tested apart.
        if (!c.dataHome)
            unsetenv("XDG_DATA_HOME");
        auto folder = platform::user_folders::applicationSupportDirectory();
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->string(), c.expected);
    }
}

TEST(UserFolders, HomeComesFromTheAccountDatabaseWithoutHome) {
    ScopedEnv homeEnv("HOME", "");
    unsetenv("HOME");
    auto home = platform::user_folders::homeDirectory();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->string(), accountHome());
}

TEST(UserFolders, BundleIdentifierIsTheBuildConstant) {
    EXPECT_EQ(platform::user_folders::bundleIdentifier(), QUORVEL_BUNDLE_IDENTIFIER);
}
