#include "platform/fs/mount_table.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

bool isMounted(const std::string &point) {
    const auto mounts = platform::readMountTable(platform::processMountTable);
    return std::any_of(mounts.begin(), mounts.end(),
                       [&](const platform::Mount &mount) { return mount.mountPoint == point; });
}

// The process's table is kept between calls, so it must follow mounts made since.
TEST(MountTable, TheProcessTableFollowsMountsAndUnmounts) {
    TempDir dir;
    const std::string point = dir.folder("point").string();
    ASSERT_FALSE(isMounted(point));
    if (geteuid() != 0 || ::mount("quorvel-test", point.c_str(), "tmpfs", 0, nullptr) != 0)
        GTEST_SKIP() << "mounting needs root";
    EXPECT_TRUE(isMounted(point));
    ASSERT_EQ(::umount(point.c_str()), 0);
    EXPECT_FALSE(isMounted(point));
}

} // namespace
