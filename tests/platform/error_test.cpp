/*
 * Checks that an error built from an errno number carries the POSIX domain, that same number and
 * the strerror text, whether the caller passes the number or a named constructor supplies it.
 */
#include "platform/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

TEST(PosixError, CarriesDomainCodeAndOneDescriptionEntry) {
    // 9999 is not an errno on Linux, so its text is strerror's fallback for unknown numbers.
    for (int number : {ENOENT, EACCES, ENODATA, EEXIST, 9999}) {
        auto error = platform::Error::posix(number);
        EXPECT_EQ(error.domain(), platform::NSPOSIXErrorDomain);
        EXPECT_EQ(error.code(), number);
        ASSERT_EQ(error.userInfo().size(), 1u);
        EXPECT_EQ(error.localizedDescription(), std::strerror(number));
        EXPECT_STREQ(error.what(), std::strerror(number));
    }
}

TEST(PosixError, NamedErrorsAreTheirPosixErrors) {
    struct Case {
        platform::Error error;
        int number;
    };
    const Case cases[] = {
        {platform::Error::notSupported(), ENOTSUP},
        {platform::Error::invalidArgument(), EINVAL},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.error.domain(), platform::NSPOSIXErrorDomain) << c.number;
        EXPECT_EQ(c.error.code(), c.number);
        EXPECT_EQ(c.error.localizedDescription(), std::strerror(c.number));
    }
}
