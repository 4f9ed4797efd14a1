#include "utilities/files.h"

#include "utilities/file_system.h"

#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;
using Count = Files::ContentCount;
using namespace std::chrono_literals;

namespace {

Path pathAt(const fs::path &location) {
    return makePath(location.string());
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

TEST(Files, CountContentsCountsFilesAndFoldersBelow) {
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
        EXPECT_EQ(Files::countContents(pathAt(c.path), c.recursing), c.count);
    }
}

TEST(Files, CountContentsFollowsLinksAndEntersEachFolderOnce) {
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
    EXPECT_EQ(Files::countContents(pathAt(tree), true), (Count{6, 4}));
    EXPECT_EQ(Files::countContents(pathAt(tree), false), (Count{3, 0}));
    // Counted through a link to itself, the top folder is not entered twice.
    EXPECT_EQ(Files::countContents(pathAt(dir / "tree/sub/up"), true), (Count{6, 4}));
}

TEST(Files, FolderThatCannotBeListedCountsAsAnEmptyFolder) {
    TempDir dir;
    fs::path tree = dir.folder("tree");
    dir.file("tree/a");
    dir.file("tree/locked/hidden");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tree.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((tree / "locked").c_str(), 0), 0);

    int encoded = runUnprivileged([&] {
        auto count = Files::countContents(pathAt(tree), true);
        return count ? static_cast<int>(count->files * 10 + count->folders) : 99;
    });
    EXPECT_EQ(encoded, 11);
}
