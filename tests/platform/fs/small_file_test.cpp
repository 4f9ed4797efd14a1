/*
 * Checks the steps of reading a small file, then the whole. regularFileStatus accepts regular
 * files alone, readUpTo appends at most a given number of bytes, and readSmallRegularFile goes
 * from a path to an error, a status and the contents under a size limit. The first two answer 0 or
 * an errno value and work on descriptors the tests open themselves.
 */
#include "platform/fs/small_file.h"

#include "platform/fs/file_descriptor.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

using platform::FileDescriptor;
using platform::readSmallRegularFile;
using platform::readUpTo;
using platform::regularFileStatus;
using platform::SmallFileOpening;

namespace {

// Without O_NONBLOCK, opening a pipe that has no writer would wait forever. A failed open is not
// checked here, so the descriptor is then -1.
FileDescriptor openForReading(const std::filesystem::path &path) {
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

} // namespace

TEST(RegularFile, StatusOfARegularFileIsFilledIn) {
    TempDir dir;
    const FileDescriptor fd = openForReading(dir.file("data", "12345"));
    struct stat status {};
    EXPECT_EQ(regularFileStatus(fd.get(), status), 0);
    EXPECT_EQ(status.st_size, 5);
}

TEST(RegularFile, OtherKindsAreInvalid) {
    TempDir dir;
    const auto pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct stat status {};
    // The temporary descriptor object lives until the end of the full expression, so the
    // descriptor is still there during the call.
    EXPECT_EQ(regularFileStatus(openForReading(pipe).get(), status), EINVAL);
    EXPECT_EQ(regularFileStatus(openForReading(dir.path()).get(), status), EINVAL);
}

TEST(RegularFile, StatusOfNoDescriptorIsTheErrorOfFstat) {
    struct stat status {};
    EXPECT_EQ(regularFileStatus(-1, status), EBADF);
}

TEST(RegularFile, ReadsToTheEndAndAppends) {
    TempDir dir;
    const std::string large(100'000, 'x');
    const FileDescriptor fd = openForReading(dir.file("large", large));
    // The text already there must stay in front, as bytes are added and not put in its place.
    std::string contents = "before:";
    EXPECT_EQ(readUpTo(fd.get(), 1'000'000, contents), 0);
    EXPECT_EQ(contents, "before:" + large);
}

TEST(RegularFile, StopsAfterAtMostTheBytesAsked) {
    TempDir dir;
    const FileDescriptor fd = openForReading(dir.file("data", std::string(20'000, 'y')));
    std::string contents;
    // The file has 20000 bytes, so the read must stop partway, at exactly 10001 and not at a
    // rounded block.
    EXPECT_EQ(readUpTo(fd.get(), 10'001, contents), 0);
    EXPECT_EQ(contents, std::string(10'001, 'y'));
}

TEST(RegularFile, FailedReadAnswersItsErrorAndAddsNothing) {
    TempDir dir;
    std::string contents = "kept";
    // A folder can be opened for reading, but read() on it fails with EISDIR, which gives an error
    // after a successful open.
    EXPECT_EQ(readUpTo(openForReading(dir.path()).get(), 10, contents), EISDIR);
    EXPECT_EQ(contents, "kept");
}

TEST(SmallRegularFile, ReadsWholeFilesUpToTheLimitAndRefusesEverythingElse) {
    TempDir dir;
    constexpr size_t limit = 10;
    const auto small = dir.file("small", "12345");
    // The limit is inclusive: 10 bytes are read whole, 11 are refused.
    const auto exact = dir.file("exact", std::string(limit, 'e'));
    const auto longer = dir.file("longer", std::string(limit + 1, 'l'));
    const auto link = dir / "link";
    std::filesystem::create_symlink(small, link);
    const auto pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    struct Case {
        const char *what;
        std::string path;
        SmallFileOpening opening;
        int error;
        std::string contents;
    };
    // A file past the limit answers EFBIG but still hands over its first 10 bytes, while the other
    // refusals leave the contents empty. Cut at the NUL, the last path would name "small" and read
    // "12345" instead of failing with EINVAL.
    const Case cases[] = {
        {"small", small, {}, 0, "12345"},
        {"access date kept", small, {.keepAccessDate = true}, 0, "12345"},
        {"as long as the limit", exact, {}, 0, std::string(limit, 'e')},
        {"longer than the limit", longer, {}, EFBIG, std::string(limit, 'l')},
        {"link followed", link, {}, 0, "12345"},
        {"link not followed", link, {.followLink = false}, ELOOP, ""},
        {"folder", dir.path(), {}, EINVAL, ""},
        {"pipe, not waited on", pipe, {}, EINVAL, ""},
        {"missing", dir / "missing", {}, ENOENT, ""},
        {"NUL in the path", small.string() + std::string("\0tail", 5), {}, EINVAL, ""},
    };
    for (const Case &c : cases) {
        const auto read = readSmallRegularFile(c.path, limit, c.opening);
        EXPECT_EQ(read.error, c.error) << c.what;
        EXPECT_EQ(read.contents, c.contents) << c.what;
    }
    EXPECT_EQ(readSmallRegularFile(small, limit, {}).status.st_size, 5);
}

// A file longer than its status says stands for one that grew after the status was taken.
TEST(SmallRegularFile, BytesPastTheLimitRefuseAFileWhateverItsStatusSays) {
    // The kernel makes this file's text when it is read and reports its size as 0, so a check of
    // the size alone would let it through. The limit must also be held against the bytes that
    // arrive.
    const std::string procFile = "/proc/self/status";
    struct stat status {};
    if (::stat(procFile.c_str(), &status) != 0 || status.st_size != 0)
        GTEST_SKIP() << "no /proc file of size 0 to read";
    const auto cut = readSmallRegularFile(procFile, 10, {});
    EXPECT_EQ(cut.error, EFBIG);
    EXPECT_EQ(cut.contents.size(), 10u);
    const auto whole = readSmallRegularFile(procFile, 1 << 20, {});
    EXPECT_EQ(whole.error, 0);
    // The text is made anew for each read and may differ further on, so just the beginning is
    // compared.
    EXPECT_EQ(whole.contents.substr(0, 10), cut.contents);
}
