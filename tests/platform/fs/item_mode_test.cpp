/*
 * Checks that a path with a NUL inside is refused with EINVAL and that the existing file named by
 * the part before the NUL keeps its mode 0600.
 */
#include "platform/fs/item_mode.h"

#include "platform/error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <string>

// Cut at the NUL, the path would name the file beside it.
TEST(ItemMode, ANulInThePathChangesNothing) {
    TempDir dir;
    const std::string file = dir.file("file").string();
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    try {
        // The length 5 is needed: built from the literal alone, the string would end at the
        // leading NUL and add nothing.
        platform::setModeBits(file + std::string("\0tail", 5), 0666, 0666);
        ADD_FAILURE() << "no error thrown";
    } catch (const platform::Error &error) {
        EXPECT_EQ(error.code(), EINVAL);
    }
    struct stat status {};
    ASSERT_EQ(::lstat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}
