#include "platform/accounts/account_names.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

namespace {

// An id no account database hands out.
constexpr std::uint32_t unusedId = 3'999'999'999U;

// Asked twice, as the cache answers the second time: the database's name both times,
// and the number for an id it does not know.
TEST(AccountNames, NamesAreTheDatabasesAndUnknownIdsTheirNumbers) {
    const passwd *user = ::getpwuid(::getuid());
    const group *own = ::getgrgid(::getgid());
    ASSERT_NE(user, nullptr);
    ASSERT_NE(own, nullptr);
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(platform::userName(::getuid()), user->pw_name);
        EXPECT_EQ(platform::groupName(::getgid()), own->gr_name);
        EXPECT_EQ(platform::userName(unusedId), std::to_string(unusedId));
        EXPECT_EQ(platform::groupName(unusedId), std::to_string(unusedId));
    }
}

} // namespace
