/*
 * Pins down how a Path compares, prints and converts to a file system path, then runs the default
 * file system against real items in temporary folders. The Path tests need no items on disk, while
 * the others build a small tree, make one or a few calls and look at the result with
 * std::filesystem or lstat. Failures are expected in different forms: an empty optional, a thrown
 * platform::Error, a log entry or nothing whatever, depending on the call. The last test covers
 * the list of hidden names kept in a folder.
 */
#include "utilities/default_file_system.h"
#include "utilities/file_system.h"

#include "support/log_capture.h"
#include "support/path_at.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <set>

namespace fs = std::filesystem;
using platform::log::Severity;

namespace {

// Gives the last component of each path as a set, so that listings compare without regard to
// order. Duplicates collapse here.
std::set<std::string> childNames(const std::vector<Path> &children) {
    std::set<std::string> names;
    for (const Path &child : children)
        names.insert(fs::path(child.fsPath()).filename().string());
    return names;
}

} // namespace

// The file system takes no part in equality, but the URL is compared as written: "/tmp/a" and
// "/tmp/a/" differ.
TEST(PathTest, EqualityAndHashFollowTheUrlAlone) {
    auto other = std::make_shared<DefaultFileSystem>("/");
    auto shared = FileSystems::defaultFileSystem();
    struct Case {
        const char *name;
        Path a, b;
        bool equal;
    } cases[] = {
        {"same url, same file system",
         {shared, QUrl("file:///tmp/a")},
         {shared, QUrl("file:///tmp/a")},
         true},
        {"same url, other file system",
         {shared, QUrl("file:///tmp/a")},
         {other, QUrl("file:///tmp/a")},
         true},
        {"trailing slash",
         {shared, QUrl("file:///tmp/a")},
         {shared, QUrl("file:///tmp/a/")},
         false},
        {"other name", {shared, QUrl("file:///tmp/a")}, {shared, QUrl("file:///tmp/b")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Unequal paths may share a hash, so only equal ones are checked.
        if (c.equal) {
            EXPECT_EQ(std::hash<Path>()(c.a), std::hash<Path>()(c.b));
        }
    }
}

TEST(PathTest, DescriptionDecodesPercentEscapes) {
    // Decoding happens once: "%20" becomes a space and "%25" a plain percent sign, giving "x%y".
    Path path{FileSystems::defaultFileSystem(), QUrl("file:///tmp/two%20words/x%25y")};
    EXPECT_EQ(path.description(), "/tmp/two words/x%y");
    EXPECT_EQ(fmt::format("{}", path), "/tmp/two words/x%y");
}

TEST(PathTest, FsPathIsEmptyForOtherHostsAndSchemes) {
    // A remote host, another scheme and a URL with no scheme each give an empty string, so a
    // remote path is not mistaken for the local "/etc/passwd".
    for (const char *text : {"file://server/etc/passwd", "http://example.org/tmp/x", "tmp/x"}) {
        Path path{FileSystems::defaultFileSystem(), QUrl(text)};
        EXPECT_EQ(path.fsPath(), "") << text;
    }
    // An empty host and "localhost" both mean this machine.
    for (const char *text : {"file:///etc/passwd", "file://localhost/etc/passwd"}) {
        Path path{FileSystems::defaultFileSystem(), QUrl(text)};
        EXPECT_EQ(path.fsPath(), "/etc/passwd") << text;
    }
}

TEST(PathTest, MakePathRoundTripsEveryNameThroughFsPath) {
    // "%41%2F" must stay these six characters and not turn into "A/". The name "/" makes the
    // location "/tmp/folder//", whose doubled slash has to survive, and "bad\xff\xfe" is not valid
    // UTF-8.
    const std::string names[] = {"plain",  "two words",  "quo\"te's",   "back\\slash", "new\nline",
                                 "%41%2F", "hash#and?q", "caf\xc3\xa9", "bad\xff\xfe", "/"};
    for (const std::string &name : names) {
        std::string location = "/tmp/folder/" + name;
        SCOPED_TRACE(location);
        Path path = makePath(location);
        EXPECT_EQ(path.fsPath(), location);
        EXPECT_EQ(path.fileSystem, FileSystems::defaultFileSystem());
        // Paths made from valid text must equal those other code makes with Qt.
        if (QString::fromUtf8(location.c_str()).toUtf8() == QByteArray(location.c_str())) {
            // Invalid bytes decode to a replacement character that encodes differently, so
            // "bad\xff\xfe" does not get here.
            EXPECT_EQ(path.url, QUrl::fromLocalFile(QString::fromStdString(location)));
        }
    }
}

TEST(FileSystemsTest, DefaultIsOneInstanceWithSlashSeparator) {
    // The async policy forces a second thread, so the test would notice an instance kept per
    // thread.
    auto fromOtherThread =
        std::async(std::launch::async, [] { return FileSystems::defaultFileSystem().get(); });
    EXPECT_EQ(fromOtherThread.get(), FileSystems::defaultFileSystem().get());
    EXPECT_EQ(FileSystems::defaultFileSystem()->separator(), "/");
}

TEST(FileSystemTest, ExistsAndIsDirectoryFollowTheFinalLink) {
    TempDir dir;
    dir.file("file", "x");
    dir.folder("folder");
    fs::create_symlink(dir / "folder", dir / "link-to-folder");
    fs::create_symlink(dir / "file", dir / "link-to-file");
    // The link itself is on disk, yet exists() must answer false because its target is missing.
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    struct Case {
        const char *name;
        bool exists, isDirectory;
    } cases[] = {
        {"missing", false, false},      {"file", true, false},         {"folder", true, true},
        {"link-to-folder", true, true}, {"link-to-file", true, false}, {"dangling", false, false},
    };
    auto fileSystem = FileSystems::defaultFileSystem();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Path path = pathAt(dir / c.name);
        EXPECT_EQ(fileSystem->exists(path), c.exists);
        EXPECT_EQ(fileSystem->isDirectory(path), c.isDirectory);
    }
}

TEST(FileSystemTest, CreateFileNeverTruncatesAndReportsNothing) {
    TempDir dir;
    auto fileSystem = FileSystems::defaultFileSystem();
    fileSystem->createFile(pathAt(dir / "new"));
    EXPECT_TRUE(fs::is_regular_file(dir / "new"));
    EXPECT_EQ(fs::file_size(dir / "new"), 0u);

    dir.file("kept", "contents");
    // Creating over an existing file must leave its contents as they are.
    fileSystem->createFile(pathAt(dir / "kept"));
    EXPECT_EQ(contentsOfFile(dir / "kept"), "contents");

    // A missing parent makes the creation fail without an exception, and the parent is not created
    // either.
    EXPECT_NO_THROW(fileSystem->createFile(pathAt(dir / "missing" / "file")));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(FileSystemTest, CreateDirectoryMakesParentsAndThrowsThePosixError) {
    TempDir dir;
    auto fileSystem = FileSystems::defaultFileSystem();
    // One call makes all three levels; asking again for a folder that exists is no error.
    fileSystem->createDirectory(pathAt(dir / "a" / "b c" / "d"));
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b c" / "d"));
    EXPECT_NO_THROW(fileSystem->createDirectory(pathAt(dir / "a")));

    dir.file("file", "x");
    struct Case {
        const char *name;
        fs::path target;
        int code;
    } cases[] = {
        {"over a file", dir / "file", EEXIST},
        {"below a file", dir / "file" / "sub", ENOTDIR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            fileSystem->createDirectory(pathAt(c.target));
            // Reached only if nothing was thrown; without it a call that wrongly succeeds would
            // pass the case.
            ADD_FAILURE() << "no error";
        } catch (const platform::Error &error) {
            EXPECT_EQ(error.domain(), platform::NSPOSIXErrorDomain);
            EXPECT_EQ(error.code(), c.code);
        }
    }
    // Neither failed attempt may have replaced or changed the file in the way.
    EXPECT_EQ(contentsOfFile(dir / "file"), "x");
}

TEST(FileSystemTest, VolumeNameOfMissingItemIsNil) {
    TempDir dir;
    EXPECT_EQ(FileSystems::defaultFileSystem()->volumeName(pathAt(dir / "missing")), std::nullopt);
}

// gtest builds a new fixture for each test, so each one works in its own TempDir.
class ListingTest : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<FileSystem> fileSystem = FileSystems::defaultFileSystem();
};

TEST_F(ListingTest, RegularFileIsNilWithoutLog) {
    dir.file("file", "x");
    LogCapture log;
    EXPECT_EQ(fileSystem->contentsOf(pathAt(dir / "file")), std::nullopt);
    // A missing path is treated like a regular file: no list, and nothing logged at any severity.
    EXPECT_EQ(fileSystem->contentsOf(pathAt(dir / "missing")), std::nullopt);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(ListingTest, EmptyFolderIsEmptyList) {
    dir.folder("empty");
    // An empty folder must be told apart from something that cannot be listed: the optional has a
    // value, and the list in it is empty.
    auto children = fileSystem->contentsOf(pathAt(dir / "empty"));
    ASSERT_TRUE(children.has_value());
    EXPECT_TRUE(children->empty());
}

TEST_F(ListingTest, UnreadableFolderIsNilWithOneErrorLog) {
    // The unprivileged child must be able to reach the folder, but not read it.
    fs::permissions(dir.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    dir.file("locked/inside", "x");
    fs::permissions(dir / "locked", fs::perms::owner_all);
    // Root's child runs as another user and is already kept out by owner-only access. Without root
    // the child is the same user as the owner, so the owner's bits have to go as well.
    if (geteuid() != 0)
        fs::permissions(dir / "locked", fs::perms::none);
    Path locked = pathAt(dir / "locked");

    // The child's verdict comes back as an int, so each outcome has its own value: 0 for success,
    // 1 if the folder was listed, 2 if the log differs.
    enum Result { ok, listed, wrongLogs };
    int result = runUnprivileged([&] {
        LogCapture log;
        if (fileSystem->contentsOf(locked))
            return listed;
        auto errors = log.texts(Severity::Error);
        // Both counts must be 1: the error is logged once, and nothing of another severity goes
        // with it.
        bool one = log.entries().size() == 1 && errors.size() == 1 &&
                   errors[0] == "failed to get directory contents. error=" +
                                    platform::posixErrorText(EACCES);
        return one ? ok : wrongLogs;
    });
    EXPECT_EQ(result, ok);
}

TEST_F(ListingTest, ChildrenKeepTheFolderUrlAndAnyName) {
    const std::string names[] = {"plain",     "two words", "quo\"te", "back\\slash",
                                 "new\nline", ".hidden",   "bad\xff", "%41"};
    // Each file holds its own name, so reading it back later shows that a child's path leads to
    // that very file.
    for (const std::string &name : names)
        dir.file("folder/" + name, name);
    auto children = fileSystem->contentsOf(pathAt(dir / "folder"));
    ASSERT_TRUE(children.has_value());
    EXPECT_EQ(childNames(*children), std::set<std::string>(std::begin(names), std::end(names)));
    for (const Path &child : *children) {
        SCOPED_TRACE(child.fsPath());
        EXPECT_EQ(child.fileSystem, fileSystem);
        struct stat status;
        // lstat takes the exact bytes of the path, so a name altered on its way through the URL,
        // such as "%41" read as "A", would not be found.
        EXPECT_EQ(lstat(child.fsPath().c_str(), &status), 0);
        EXPECT_EQ(contentsOfFile(child.fsPath()), fs::path(child.fsPath()).filename().string());
    }
}

TEST_F(ListingTest, ChildrenOfLinkedFolderKeepTheLinkPrefix) {
    dir.file("real/child", "x");
    fs::create_symlink(dir / "real", dir / "link");
    struct Case {
        const char *name;
        // Kept as a URL built here, so that the trailing slash reaches contentsOf.
        QUrl folder;
    } cases[] = {
        {"through link", QUrl::fromLocalFile(QString::fromStdString((dir / "link").string()))},
        {"trailing slash",
         QUrl::fromLocalFile(QString::fromStdString((dir / "link").string() + "/"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto children = fileSystem->contentsOf(Path{fileSystem, c.folder});
        ASSERT_TRUE(children.has_value());
        ASSERT_EQ(children->size(), 1u);
        // Both cases expect the same URL: the link is not resolved to "real", and the trailing
        // slash does not end up doubled before "child".
        EXPECT_EQ(children->front().url,
                  QUrl::fromLocalFile(QString::fromStdString((dir / "link" / "child").string())));
    }
}

// The hidden flag lives in the folder's list on Linux, so it must follow a renamed,
// moved or copied item as the flag of a file would.
TEST(FileSystemTest, TheHiddenFlagFollowsAMovedOrCopiedItem) {
    TempDir dir;
    dir.folder("elsewhere");
    const auto fileSystem = FileSystems::defaultFileSystem();
    // Returns the whole list as text, or an empty string if the folder has none.
    const auto listOf = [](const std::filesystem::path &folder) {
        std::ifstream list(folder / ".hidden");
        return std::string(std::istreambuf_iterator<char>(list), {});
    };
    dir.file("notes.txt", "n");
    dir.file("plain.txt", "p");
    // "kept" names no file here; it shows that entries for other names survive each rewrite.
    dir.file(".hidden", "notes.txt\nkept\n");

    // move and copy return something that tests true on failure, hence ASSERT_FALSE for success.
    ASSERT_FALSE(fileSystem->move(makePath((dir / "notes.txt").string()),
                                  makePath((dir / "renamed.txt").string())));
    // The old name leaves the list as the new one enters it.
    EXPECT_EQ(listOf(dir.path()), "kept\nrenamed.txt\n");
    ASSERT_FALSE(fileSystem->copy(makePath((dir / "renamed.txt").string()),
                                  makePath((dir / "elsewhere" / "copy.txt").string())));
    // The target folder had no list, so the copy has to bring one into being; the source's list
    // stays as it was because the original is still there.
    EXPECT_EQ(listOf(dir / "elsewhere"), "copy.txt\n");
    EXPECT_EQ(listOf(dir.path()), "kept\nrenamed.txt\n");
    ASSERT_FALSE(fileSystem->move(makePath((dir / "plain.txt").string()),
                                  makePath((dir / "still plain").string())));
    EXPECT_EQ(listOf(dir.path()), "kept\nrenamed.txt\n") << "a visible item stays visible";
}
