/*
 * Checks the reading of mount tables, both the live table of the process and sample files in the
 * mountinfo and fstab formats. The live test mounts and unmounts a tmpfs and watches the table and
 * its generation count move together; the other parses written samples and then queries single
 * options.
 */
#include "platform/fs/mount_table.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

bool isMounted(const std::string &point) {
    const auto mounts = platform::readMountTable(platform::processMountTable);
    return std::any_of(mounts.begin(), mounts.end(),
                       [&](const platform::Mount &mount) { return mount.mountPoint == point; });
}

// The process's table is kept between calls, so it must follow mounts made since; its
// change count moves with each change, whoever looks first, and stays otherwise.
TEST(MountTable, TheProcessTableFollowsMountsAndUnmounts) {
    TempDir dir;
    const std::string point = dir.folder("point").string();
    ASSERT_FALSE(isMounted(point));
    const uint64_t unchanged = platform::processMountTableGeneration();
    EXPECT_EQ(platform::processMountTableGeneration(), unchanged);
    if (geteuid() != 0 || ::mount("quorvel-test", point.c_str(), "tmpfs", 0, nullptr) != 0)
        GTEST_SKIP() << "mounting needs root";
    // Here the table is read before the count, while after the unmount the count is read first.
    // Either order has to notice the change.
    EXPECT_TRUE(isMounted(point));
    const uint64_t mounted = platform::processMountTableGeneration();
    EXPECT_GT(mounted, unchanged);
    ASSERT_EQ(::umount(point.c_str()), 0);
    EXPECT_GT(platform::processMountTableGeneration(), mounted);
    EXPECT_FALSE(isMounted(point));
}

TEST(MountTable, OptionsOfBothTablesAreReadWithTheirEscapesDecoded) {
    TempDir dir;
    {
        // The inner block closes both streams, so their contents are flushed before the files are
        // read.
        std::ofstream table(dir / "mountinfo");
        table << "36 1 8:17 / /media/My\\040Disk rw,nosuid,x-gvfs-show shared:7 - vfat "
                 "/dev/sdb1 rw,uid=1000\n";
        std::ofstream fstab(dir / "fstab");
        fstab << "# a comment\n\nLABEL=x /srv/my\\040data ext4 defaults,x-gvfs-hide 0 2\n"
                 "/dev/sdc1 /short\n";
    }
    const auto mounts = platform::readMountTable((dir / "mountinfo").string());
    ASSERT_EQ(mounts.size(), 1u);
    EXPECT_EQ(mounts[0].mountPoint, "/media/My Disk");
    // The mount's own options come first, then those after the "-" separator, joined by a comma.
    // The repeated "rw" stays, and the "shared:7" field is not an option.
    EXPECT_EQ(mounts[0].options, "rw,nosuid,x-gvfs-show,rw,uid=1000");
    const auto entries = platform::readFileSystemsTable((dir / "fstab").string());
    ASSERT_EQ(entries.size(), 1u) << "comments, blank and short lines are no entries";
    EXPECT_EQ(entries[0].mountPoint, "/srv/my data");
    EXPECT_EQ(entries[0].source, "LABEL=x");
    EXPECT_EQ(entries[0].options, "defaults,x-gvfs-hide");
    // A table that does not exist reads as empty rather than throwing.
    EXPECT_TRUE(platform::readFileSystemsTable((dir / "none").string()).empty());

    for (const char *option : {"defaults", "x-gvfs-hide"})
        EXPECT_TRUE(platform::hasMountOption(entries[0].options, option)) << option;
    // Options match whole between commas: "x-gvfs" and "hide" are only parts of "x-gvfs-hide", and
    // "default" is not "defaults".
    for (const char *option : {"x-gvfs", "hide", "default", ""})
        EXPECT_FALSE(platform::hasMountOption(entries[0].options, option)) << option;
}

} // namespace
