/*
 * Checks where the user's and the system's folders are looked for, given the XDG variables, HOME
 * and the account database. Each test sets the variables through ScopedEnv before it asks, since
 * the answers depend on the environment at the time of the call. The expected paths are mostly
 * plain text built from a temporary folder, and results are compared in order.
 */
#include "platform/accounts/user_folders.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The reference value for the fallback, read straight from the account database; empty when the
// account has no entry or no folder.
std::string accountHome() {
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
        // No value means the variable is unset, while an empty text means it is set but blank.
        // Both should lead to the same fallback.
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
        // ScopedEnv can only be given a text, so the unset case first sets an empty one and then
        // removes the variable while the guard is in place.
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

TEST(UserFolders, SearchPathFoldersByDirectoryAndDomain) {
    using namespace platform::user_folders;
    TempDir temp;
    const std::string home = (temp / "home").string();
    ScopedEnv homeEnv("HOME", home);
    // Blank values keep the settings of the machine that runs the test out of the results; blank
    // counts as unset, so the defaults apply.
    ScopedEnv dataEnv("XDG_DATA_HOME", "");
    ScopedEnv cacheEnv("XDG_CACHE_HOME", "");
    ScopedEnv dataDirsEnv("XDG_DATA_DIRS", "");
    const std::string data = home + "/.local/share";
    const unsigned all = UserDomainMask | LocalDomainMask | SystemDomainMask;
    struct Case {
        const char *name;
        const char *dataDirs;
        // One case reads "relative:/opt/share:/usr/share": the relative entry is skipped as
        // invalid, and the first one left, /opt/share, is the system's folder.
        SearchPathDirectory directory;
        unsigned domains;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"application support",
         "",
         SearchPathDirectory::ApplicationSupport,
         all,
         {data, "/usr/share"}},
        {"application support of the first data folder",
         "relative:/opt/share:/usr/share",
         SearchPathDirectory::ApplicationSupport,
         SystemDomainMask,
         {"/opt/share"}},
        {"caches", "", SearchPathDirectory::Caches, all, {home + "/.cache", "/var/cache"}},
        {"library",
         "",
         SearchPathDirectory::Library,
         all,
         {data, "/usr/local/share", "/usr/share"}},
        {"the user's library only", "", SearchPathDirectory::Library, UserDomainMask, {data}},
        {"a domain without such a folder", "", SearchPathDirectory::Caches, LocalDomainMask, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the blank value set above for the length of one case only.
        ScopedEnv dirs("XDG_DATA_DIRS", c.dataDirs);
        std::vector<std::string> folders;
        for (const auto &folder : searchPathDirectories(c.directory, c.domains))
            folders.push_back(folder.string());
        // Vectors compare in order, so this also fixes that the user's folder comes before those
        // of the system.
        EXPECT_EQ(folders, c.expected);
    }
}

TEST(UserFolders, FontFoldersOfTheUserThenOfEachDataFolder) {
    using platform::user_folders::fontDirectories;
    TempDir temp;
    const std::string home = (temp / "home").string();
    ScopedEnv homeEnv("HOME", home);
    // The data folder is never created, yet its fonts folder is expected below: the list names
    // places to look in, whether or not they exist.
    ScopedEnv dataEnv("XDG_DATA_HOME", (temp / "data").string());
    const struct {
        const char *dataDirs;
        // A blank variable stands for /usr/local/share and /usr/share, each with "/fonts" added. A
        // set one replaces both, but the user's two folders stay in front.
        std::vector<std::string> expected;
    } cases[] = {
        {"",
         {(temp / "data/fonts").string(), home + "/.fonts", "/usr/local/share/fonts",
          "/usr/share/fonts"}},
        {"/opt/share", {(temp / "data/fonts").string(), home + "/.fonts", "/opt/share/fonts"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dataDirs);
        ScopedEnv dirs("XDG_DATA_DIRS", c.dataDirs);
        std::vector<std::string> folders;
        for (const auto &folder : fontDirectories())
            folders.push_back(folder.string());
        EXPECT_EQ(folders, c.expected);
    }
}

TEST(UserFolders, LoginNameIsTheAccountName) {
    passwd *entry = getpwuid(getuid());
    // A wrong USER shows that the name is taken from the account and not from the environment.
    // Without an account entry the user's number is expected instead.
    ScopedEnv user("USER", "someone-else");
    EXPECT_EQ(platform::user_folders::loginName(),
              entry ? std::string(entry->pw_name) : std::to_string(getuid()));
}
