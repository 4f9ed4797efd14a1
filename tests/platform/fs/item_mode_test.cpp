#include "platform/fs/item_mode.h"

#include "platform/error.h"
#include "platform/system_call_faults.h"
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

// The item swapped for a link to another file between the check and the change: the
// other file keeps its mode, and the change reaches the item that was checked.
TEST(ItemMode, AnItemSwappedForALinkMidwayLeavesTheLinksTargetAlone) {
    TempDir dir;
    const std::string item = dir.file("item").string();
    const std::string target = dir.file("target").string();
    const std::string checked = (dir / "checked").string();
    ASSERT_EQ(::chmod(item.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    {
        system_call_faults::BeforeNextChmod swap([&] {
            ASSERT_EQ(::rename(item.c_str(), checked.c_str()), 0);
            ASSERT_EQ(::symlink(target.c_str(), item.c_str()), 0);
        });
        platform::setModeBits(item, 0644, 0777);
    }
    struct stat status {};
    ASSERT_EQ(::lstat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    ASSERT_EQ(::lstat(checked.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}
