/*
 * Exercises the Files functions on real temporary trees: listing, size, dates, kind and above all
 * counting contents. The counting tests in CountContents run once per Route, first with the
 * default file system and then with a forwarding one put into the Path, and expect equal answers
 * from both. Trees with links, a locked folder, a stopped request and a very deep chain cover the
 * hard cases. The deep chain is built and removed through directory descriptors by the two
 * helpers, since its paths are too long to open by name.
 */
#include "utilities/files.h"

#include "utilities/file_system.h"

#include "support/descriptor_limit.h"
#include "support/forwarding_file_system.h"
#include "support/path_at.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Count = Files::ContentCount;
using namespace std::chrono_literals;

namespace {

enum class Route { DiskWalk, FileSystemProtocol };

// Also supplies the suffix of the generated test names, so each result has to be unique and made
// of letters, digits or underscores.
const char *nameOf(Route route) {
    return route == Route::DiskWalk ? "DiskWalk" : "FileSystemProtocol";
}

// Printed in the listing that ctest names its tests after; without it gtest prints the
// value's raw bytes.
void PrintTo(Route route, std::ostream *out) {
    *out << nameOf(route);
}

// Both routes must give the same counts.
class CountContents : public ::testing::TestWithParam<Route> {
protected:
    // Both routes name the same item on disk; only the file system object carried by the Path
    // differs.
    Path at(const fs::path &location) const {
        Path path = pathAt(location);
        if (GetParam() == Route::FileSystemProtocol)
            path.fileSystem = forwarding;
        return path;
    }

    std::shared_ptr<FileSystem> forwarding = std::make_shared<ForwardingFileSystem>();
};

// Below `top`, `depth` levels "d", each holding a file "f" and an empty folder "s",
// made by descriptors as the paths grow longer than the kernel accepts.
bool makeWideChain(const fs::path &top, int depth) {
    int at = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failed step leaves at negative, which ends the loop and makes the function return false.
    for (int level = 0; level < depth && at >= 0; ++level) {
        const int file = ::openat(at, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const bool made = file >= 0 && ::close(file) == 0 && ::mkdirat(at, "s", 0755) == 0 &&
                          ::mkdirat(at, "d", 0755) == 0;
        // The next folder is opened relative to at, so at can be closed only afterwards.
        const int next = made ? ::openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(at);
        at = next;
    }
    return at >= 0 && ::close(at) == 0;
}

// Empties `top` of any depth by descriptors, climbing back through "..", so that two
// descriptors at most are open at once.
void removeContents(const fs::path &top) {
    // Names of the folders from top down to the current one. It is empty exactly when the walk is
    // at top, and its last name is the folder to remove after climbing one level.
    std::vector<std::string> below;
    int at = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (at >= 0) {
        std::string nonEmpty;
        // closedir closes the descriptor it was given, so it gets a duplicate and at stays usable
        // for openat below.
        if (DIR *folder = ::fdopendir(::dup(at))) {
            while (const dirent *entry = ::readdir(folder)) {
                const std::string name = entry->d_name;
                // Each entry is tried as a file, then as an empty folder. A folder with contents
                // resists both and becomes the next one to enter.
                if (name == "." || name == ".." || ::unlinkat(at, name.c_str(), 0) == 0 ||
                    ::unlinkat(at, name.c_str(), AT_REMOVEDIR) == 0)
                    continue;
                nonEmpty = name;
                break;
            }
            ::closedir(folder);
        }
        // Nothing left here and no level above to return to: top is empty.
        if (nonEmpty.empty() && below.empty())
            break;
        // In a chain top/d/d, the walk goes down twice, finds the lowest folder empty, climbs to
        // its parent and removes "d" there, then does the same once more.
        const int next = ::openat(at, nonEmpty.empty() ? ".." : nonEmpty.c_str(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(at);
        at = next;
        if (!nonEmpty.empty()) {
            below.push_back(nonEmpty);
        } else if (at >= 0) {
            ::unlinkat(at, below.back().c_str(), AT_REMOVEDIR);
            below.pop_back();
        }
    }
    if (at >= 0)
        ::close(at);
}

} // namespace

TEST(Files, ContentsOfAnswersOnlyForFolders) {
    TempDir dir;
    dir.file("folder/a");
    dir.file("folder/b");
    fs::path file = dir.file("file");
    fs::create_directory_symlink(dir / "folder", dir / "link");

    EXPECT_EQ(Files::contentsOf(pathAt(file)), std::nullopt);
    EXPECT_EQ(Files::contentsOf(pathAt(dir / "missing")), std::nullopt);
    EXPECT_EQ(Files::contentsOf(pathAt(dir / "folder"))->size(), 2u);
    auto throughLink = Files::contentsOf(pathAt(dir / "link"));
    ASSERT_TRUE(throughLink);
    // Children found through the link keep its prefix instead of that of the real folder.
    for (const Path &child : *throughLink)
        EXPECT_TRUE(child.fsPath().starts_with((dir / "link/").string())) << child.fsPath();
}

TEST(Files, SizeAndDatesComeFromTheBasicView) {
    TempDir dir;
    fs::path file = dir.file("file", "12345");
    fs::path empty = dir.folder("empty");
    fs::path folder = dir.folder("folder");
    dir.file("folder/a", "0123456789");
    dir.file("folder/sub/b", std::string(20, 'x'));
    fs::create_symlink(file, dir / "link");

    struct Case {
        const char *label;
        fs::path path;
        FileSize size;
    } cases[] = {
        {"missing", dir / "missing", FileSize::undetermined()},
        {"link", dir / "link", FileSize::undetermined()},
        {"empty folder", empty, {0, 0}},
        {"folder", folder, {30, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Files::size(pathAt(c.path)), c.size);
    }
    EXPECT_EQ(Files::size(pathAt(file)).actual, 5);

    // The first entry is the access time and the second the modification time. Different seconds
    // and nanoseconds would reveal a swap or a loss of precision.
    const timespec times[2] = {{1'000'000'000, 5}, {1'100'000'000, 7}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    auto dates = Files::dates(pathAt(file));
    ASSERT_TRUE(dates);
    using Date = FileAttributeView::Date;
    EXPECT_EQ(dates->modification, Date(1'100'000'000s + 7ns));
    EXPECT_EQ(dates->access, Date(1'000'000'000s + 5ns));
}

TEST(Files, MissingPathHasNoDatesNorKind) {
    TempDir dir;
    EXPECT_EQ(Files::dates(pathAt(dir / "missing")).has_value(), false);
    EXPECT_EQ(Files::kind(pathAt(dir / "missing")), std::nullopt);
    EXPECT_TRUE(Files::kind(pathAt(dir.file("notes.txt", "text"))).has_value());
}

TEST_P(CountContents, CountsFilesAndFoldersBelow) {
    TempDir dir;
    fs::path tree = dir.folder("tree");
    dir.file("tree/a");
    dir.file("tree/b");
    dir.file("tree/sub/c");
    dir.file("tree/sub/d");
    dir.file("tree/sub/e");
    fs::path empty = dir.folder("empty");
    fs::path file = dir.file("file");

    struct Case {
        const char *label;
        fs::path path;
        bool recursing;
        std::optional<Count> count;
    } cases[] = {
        {"recursing", tree, true, Count{5, 1}},
        {"not recursing", tree, false, Count{2, 0}},
        {"empty folder", empty, true, Count{0, 0}},
        {"regular file", file, true, std::nullopt},
        {"missing path", dir / "missing", true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Files::countContents(at(c.path), c.recursing), c.count);
    }
}

// A link to a folder counts as a folder each time it is met, but a folder's contents are counted
// once, which is also what ends the cycles made by "up" and "self".
TEST_P(CountContents, FollowsLinksAndEntersEachFolderOnce) {
    TempDir dir;
    fs::path tree = dir.folder("tree");
    dir.file("tree/a");
    dir.file("tree/sub/b");
    dir.file("outside/x");
    dir.file("outside/y");
    fs::create_directory_symlink(tree, dir / "tree/sub/up"); // back to the top
    fs::create_directory_symlink(dir / "tree/sub", dir / "tree/sub/self");
    fs::create_directory_symlink(dir / "outside", dir / "tree/out"); // counted with contents
    fs::create_symlink(dir / "tree/a", dir / "tree/file-link");      // a file
    fs::create_symlink(dir / "nowhere", dir / "tree/dangling");      // a file

    // Files: a, file-link, dangling, sub/b, out/x, out/y. Folders: sub, up, self, out.
    EXPECT_EQ(Files::countContents(at(tree), true), (Count{6, 4}));
    // Only a, file-link and dangling remain; sub and the link "out" are folders and so are not
    // counted.
    EXPECT_EQ(Files::countContents(at(tree), false), (Count{3, 0}));
    // Counted through a link to itself, the top folder is not entered twice.
    EXPECT_EQ(Files::countContents(at(dir / "tree/sub/up"), true), (Count{6, 4}));
}

TEST_P(CountContents, FolderThatCannotBeListedCountsAsAnEmptyFolder) {
    TempDir dir;
    fs::path tree = dir.folder("tree");
    dir.file("tree/a");
    dir.file("tree/locked/hidden");
    // The temporary folder and the tree are opened to other users, so that "locked" is the only
    // obstacle the child meets.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tree.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((tree / "locked").c_str(), 0), 0);

    int encoded = runUnprivileged([&] {
        auto count = Files::countContents(at(tree), true);
        // Packs both counts into one int for the child to return: one file and one folder give 11,
        // and 99 stands for no count.
        return count ? static_cast<int>(count->files * 10 + count->folders) : 99;
    });
    EXPECT_EQ(encoded, 11);
}

TEST_P(CountContents, AStoppedCountAndSizeGiveNothing) {
    TempDir dir;
    const fs::path tree = dir.folder("tree");
    dir.file("tree/sub/a", "abc");
    std::stop_source stop;
    // Stopped before either call begins. The answer must then be none at all, not a partial or
    // zero count.
    stop.request_stop();
    EXPECT_EQ(Files::countContents(at(tree), true, stop.get_token()), std::nullopt);
    EXPECT_EQ(Files::size(at(tree), stop.get_token()), FileSize::undetermined());
    // A stop never asked for leaves the answer whole.
    std::stop_source running;
    EXPECT_EQ(Files::countContents(at(tree), true, running.get_token()), (Count{1, 1}));
    EXPECT_EQ(Files::size(at(tree), running.get_token()).actual, 3);
}

// Past the kernel's path limit, with a folder still to count at every level while the
// walk is deeper than the lowered limit has descriptors. The protocol route reaches items
// by path and so stops at that limit; only the disk walk is asked.
TEST(Files, CountContentsOfAWideChainDeeperThanAnyPath) {
    TempDir dir;
    const fs::path top = dir.folder("top");
    // Each level adds two bytes to the path, so 3000 levels make about 6000, beyond the 4096 that
    // Linux accepts.
    constexpr int depth = 3000;
    ASSERT_TRUE(makeWideChain(top, depth));

    const int result = withSpareDescriptors(32, [&] {
        const auto count = Files::countContents(pathAt(top), true);
        // Every level adds one file "f" and two folders, "s" and "d", hence 3000 files and 6000
        // folders.
        return !count ? 2 : *count == Count{depth, 2 * depth} ? 0 : 1;
    });
    // Runs before the result is checked, so the chain is cleared whether or not the count was
    // right.
    removeContents(top);
    EXPECT_EQ(result, 0) << "1: wrong count, 2: no count, -1: child failed";
}

// Runs each CountContents test under both routes, with names ending in "/DiskWalk" or
// "/FileSystemProtocol".
INSTANTIATE_TEST_SUITE_P(Routes, CountContents,
                         ::testing::Values(Route::DiskWalk, Route::FileSystemProtocol),
                         [](const ::testing::TestParamInfo<Route> &route) {
                             return std::string(nameOf(route.param));
                         });
