#include "platform/fs/folder_count.h"

#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::countFolderContents;
using platform::log::Severity;

// Beside the type, where gtest looks for them.
namespace platform {
bool operator==(const FolderCount &a, const FolderCount &b) {
    return a.files == b.files && a.folders == b.folders;
}
void PrintTo(const FolderCount &count, std::ostream *out) {
    *out << "{files " << count.files << ", folders " << count.folders << "}";
}
} // namespace platform

namespace {

// Ten folders of four folders of 25 files: wide enough that the walk takes helpers.
// Each of the ten holds a link back to the top and one to the next of the ten, each of
// the forty a link to a file beside it.
fs::path makeTreeWithLinks(const TempDir &dir) {
    const fs::path top = dir.folder("top");
    dir.file("top/readme");
    for (int outer = 0; outer < 10; ++outer) {
        const std::string name = "top/g" + std::to_string(outer);
        for (int inner = 0; inner < 4; ++inner) {
            const std::string folder = name + "/h" + std::to_string(inner);
            for (int file = 0; file < 25; ++file)
                dir.file(folder + "/f" + std::to_string(file));
            fs::create_symlink("f0", dir / (folder + "/file-link"));
        }
        fs::create_directory_symlink(top, dir / (name + "/up"));
        fs::create_directory_symlink(top / ("g" + std::to_string((outer + 1) % 10)),
                                     dir / (name + "/next"));
    }
    return top;
}

} // namespace

TEST(FolderCount, LinksUpAndAcrossAreCountedButEachFolderIsEnteredOnce) {
    TempDir dir;
    const fs::path top = makeTreeWithLinks(dir);
    // Files: readme, 40 * 25 and 40 file links. Folders: 10 + 40, and the 20 folder links.
    const platform::FolderCount recursing{1 + 1000 + 40, 50 + 20};
    for (int run = 0; run < 5; ++run)
        EXPECT_EQ(countFolderContents(top.string(), true), recursing) << "run " << run;
    EXPECT_EQ(countFolderContents(top.string(), false), (platform::FolderCount{1, 0}));
}

TEST(FolderCount, WalksAtTheSameTimeCountAlike) {
    TempDir dir;
    const fs::path top = makeTreeWithLinks(dir);
    std::vector<platform::FolderCount> counts(4);
    std::vector<std::thread> walks;
    for (platform::FolderCount &count : counts)
        walks.emplace_back([&count, &top] { count = countFolderContents(top.string(), true); });
    for (std::thread &walk : walks)
        walk.join();
    for (const platform::FolderCount &count : counts)
        EXPECT_EQ(count, (platform::FolderCount{1041, 70}));
}

TEST(FolderCount, FolderThatCannotBeListedIsLoggedAndCountsEmpty) {
    TempDir dir;
    const fs::path top = makeTreeWithLinks(dir);
    dir.file("top/g3/h1/closed/secret");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((top / "g3/h1/closed").c_str(), 0), 0);

    // 0: right count and one error logged, 1: wrong count, 2: wrong log.
    const int result = runUnprivileged([&] {
        LogCapture log;
        const auto count = countFolderContents(top.string(), true);
        if (!(count == platform::FolderCount{1041, 71}))
            return 1;
        const std::vector<std::string> errors = log.texts(Severity::Error);
        return errors == std::vector<std::string>{"failed to get directory contents. "
                                                  "error=Permission denied"}
                   ? 0
                   : 2;
    });
    EXPECT_EQ(result, 0) << "1: wrong count, 2: wrong log, -1: child failed";
}

TEST(FolderCount, MissingTopCountsNothingAndLogsNothing) {
    TempDir dir;
    LogCapture log;
    EXPECT_EQ(countFolderContents((dir / "missing").string(), true), (platform::FolderCount{}));
    EXPECT_EQ(countFolderContents(dir.file("file").string(), true), (platform::FolderCount{}));
    EXPECT_TRUE(log.texts(Severity::Error).empty());
}
