/*
 * Checks two helpers on real files in a temporary directory: one fills in a stat structure and
 * accepts only regular files, the other appends a descriptor's bytes to a string up to a limit.
 * Both answer 0 on success and an errno value otherwise, so the tests compare that code as well as
 * the output.
 */
#include "platform/regular_file.h"

#include "platform/file_descriptor.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

using platform::FileDescriptor;
using platform::readUpTo;
using platform::regularFileStatus;

namespace {

FileDescriptor openForReading(const std::filesystem::path &path) {
    // O_NONBLOCK lets the open of a FIFO that has no writer return at once; without it the pipe
    // case would hang here.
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
    std::string contents = "before:";
    EXPECT_EQ(readUpTo(fd.get(), 1'000'000, contents), 0);
    EXPECT_EQ(contents, "before:" + large);
}

TEST(RegularFile, StopsAfterAtMostTheBytesAsked) {
    TempDir dir;
    const FileDescriptor fd = openForReading(dir.file("data", std::string(20'000, 'y')));
    std::string contents;
    EXPECT_EQ(readUpTo(fd.get(), 10'001, contents), 0);
    EXPECT_EQ(contents, std::string(10'001, 'y'));
}

TEST(RegularFile, FailedReadAnswersItsErrorAndAddsNothing) {
    TempDir dir;
    std::string contents = "kept";
    // A directory can be opened read-only, so it is the read itself that fails. The temporary
    // descriptor object lives to the end of the full expression and is still open during the call.
    EXPECT_EQ(readUpTo(openForReading(dir.path()).get(), 10, contents), EISDIR);
    EXPECT_EQ(contents, "kept");
}
