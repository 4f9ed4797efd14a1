#include "platform/fs/tree_size.h"

#include "support/descriptor_limit.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::totalFileSizeBelow;

TEST(TreeSize, CountsEveryItemButFoldersWithoutFollowingLinks) {
    TempDir dir;
    auto root = dir.folder("root");
    dir.file("root/a", std::string(10, 'a'));
    dir.file("root/.hidden", std::string(3, 'h'));
    dir.file("root/one/two/three/deep", std::string(20, 'd'));
    dir.file("root/Tool.app/Contents/binary", std::string(4, 'b'));
    dir.folder("root/empty");
    auto outside = dir.file("outside", std::string(1000, 'o'));
    // Links count as links: their own size is the length of the target text.
    fs::create_symlink(outside, root / "file-link");
    fs::create_symlink(dir.path(), root / "folder-link");
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0644), 0);

    const int64_t links =
        static_cast<int64_t>(outside.string().size() + dir.path().string().size());
    EXPECT_EQ(totalFileSizeBelow(root.string()), 10 + 3 + 20 + 4 + links);
}

TEST(TreeSize, AddsResourceForksOfRegularFiles) {
    TempDir dir;
    if (!supportsUserXattrs(dir.path()))
        GTEST_SKIP() << "no user extended attributes here";
    auto root = dir.folder("root");
    auto file = dir.file("root/inner/forked", std::string(5, 'x'));
    const std::string fork(100, 'r');
    ASSERT_EQ(::setxattr(file.c_str(), "user.com.apple.ResourceFork", fork.data(), fork.size(), 0),
              0);
    ASSERT_EQ(::setxattr(file.c_str(), "user.other", "ignored", 7, 0), 0);
    EXPECT_EQ(totalFileSizeBelow(root.string()), 105);
}

TEST(TreeSize, NoWalkWithoutAFolder) {
    TempDir dir;
    auto file = dir.file("file", "abc");
    fs::create_symlink(dir.path(), dir / "link");
    for (const fs::path &start : {dir / "missing", file, dir / "link"})
        EXPECT_EQ(totalFileSizeBelow(start.string()), std::nullopt) << start;
    EXPECT_EQ(totalFileSizeBelow(""), std::nullopt);
    EXPECT_EQ(totalFileSizeBelow(dir.path().string() + std::string(1, '\0') + "x"), std::nullopt);
}

TEST(TreeSize, LargeTreesSumAlikeWhateverTheWorkers) {
    TempDir dir;
    auto root = dir.folder("root");
    int64_t expected = 0;
    // Wide and deep enough for the helper threads to start; one folder holds more
    // entries than one batch of directory records.
    for (int folder = 0; folder < 12; ++folder)
        for (int file = 0; file < 250; ++file) {
            const int size = (folder * 7 + file) % 13;
            dir.file("root/f" + std::to_string(folder) + "/n" + std::to_string(file % 5) + "/file" +
                         std::to_string(file),
                     std::string(static_cast<size_t>(size), 'x'));
            expected += size;
        }
    for (int file = 0; file < 2000; ++file) {
        dir.file("root/wide/a-rather-long-file-name-to-fill-the-records-" + std::to_string(file),
                 "xy");
        expected += 2;
    }
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(totalFileSizeBelow(root.string()), expected);
}

TEST(TreeSize, WalksAtTheSameTimeSumAlike) {
    TempDir dir;
    auto root = dir.folder("root");
    int64_t expected = 0;
    for (int file = 0; file < 1200; ++file) {
        const int size = file % 17;
        dir.file("root/d" + std::to_string(file % 30) + "/e" + std::to_string(file % 4) + "/f" +
                     std::to_string(file),
                 std::string(static_cast<size_t>(size), 'x'));
        expected += size;
    }
    std::vector<std::optional<int64_t>> sums(4);
    std::vector<std::thread> walks;
    for (auto &sum : sums)
        walks.emplace_back([&sum, &root] { sum = totalFileSizeBelow(root.string()); });
    for (std::thread &walk : walks)
        walk.join();
    for (const auto &sum : sums)
        EXPECT_EQ(sum, expected);

    // A child made by fork has none of the helper threads the walks above left waiting,
    // yet walks as well.
    const int result = withSpareDescriptors(256, [&] {
        const auto sum = totalFileSizeBelow(root.string());
        return sum == expected ? 0 : sum ? 1 : 2;
    });
    EXPECT_EQ(result, 0) << "1: wrong sum, 2: no walk, -1: child failed";
}

TEST(TreeSize, DeeperThanAnyPathTheKernelAccepts) {
    TempDir dir;
    auto root = dir.folder("root");
    int descriptor = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    const int depth = 2500; // 2500 * "dd/" is well past PATH_MAX
    for (int level = 0; level < depth; ++level) {
        ASSERT_EQ(::mkdirat(descriptor, "dd", 0755), 0);
        int next = ::openat(descriptor, "dd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(descriptor);
        ASSERT_GE(next, 0);
        descriptor = next;
    }
    int file = ::openat(descriptor, "leaf", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "1234567", 7), 7);
    ::close(file);
    ::close(descriptor);

    EXPECT_EQ(totalFileSizeBelow(root.string()), 7);

    // std::filesystem cannot remove a chain this deep by path; unlink it level by level.
    std::vector<int> chain{::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    for (int level = 0; level < depth; ++level)
        chain.push_back(::openat(chain.back(), "dd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ::unlinkat(chain.back(), "leaf", 0);
    for (int level = depth; level > 0; --level) {
        ::close(chain[static_cast<size_t>(level)]);
        ::unlinkat(chain[static_cast<size_t>(level - 1)], "dd", AT_REMOVEDIR);
    }
    ::close(chain.front());
}

TEST(TreeSize, DeeperAndWiderThanTheDescriptorLimitIsSummedWhole) {
    TempDir dir;
    auto root = dir.folder("root");
    // Every level holds two side folders around the way down, so that whichever order
    // the listing gives, folders at every level still wait to be opened while the walk
    // is deeper than the limit allows descriptors.
    std::string level = "root";
    for (int depth = 0; depth < 96; ++depth) {
        dir.file(level + "/a/g", std::string(static_cast<size_t>(depth % 5 + 1), 'a'));
        dir.file(level + "/f", std::string(static_cast<size_t>(depth % 11), 'f'));
        dir.file(level + "/z/g", std::string(static_cast<size_t>(depth % 3 + 1), 'z'));
        level += "/next";
    }
    // Enough entries for helper threads to start, as many as the limit affords.
    for (int file = 0; file < 2100; ++file)
        dir.file("root/wide/" + std::to_string(file), "w");
    // The sum `du -s --apparent-size -B1` gives, less the folders' own sizes.
    int64_t expected = 0;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            expected += static_cast<int64_t>(entry.file_size());

    const int result = withSpareDescriptors(48, [&] {
        const auto sum = totalFileSizeBelow(root.string());
        return sum == expected ? 0 : sum ? 1 : 2;
    });
    EXPECT_EQ(result, 0) << "1: wrong sum, 2: no walk, -1: child failed";
}

TEST(TreeSize, UnreadableFoldersArePassedOver) {
    TempDir dir;
    auto root = dir.folder("root");
    dir.file("root/readable/file", std::string(11, 'r'));
    dir.file("root/closed/secret", std::string(500, 's'));
    dir.file("root/top", std::string(2, 't'));
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_read |
                                    fs::perms::others_exec | fs::perms::group_read |
                                    fs::perms::group_exec);
    // No rights at all, so the folder is shut to its owner too when the tests run unprivileged.
    fs::permissions(root / "closed", fs::perms::none);

    const int result = runUnprivileged([&] {
        const auto sum = totalFileSizeBelow(root.string());
        return sum == 13 ? 0 : sum ? 1 : 2;
    });
    EXPECT_EQ(result, 0) << "1: wrong sum, 2: no walk, -1: child failed";
}
