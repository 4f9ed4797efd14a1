/*
 * Follows a descriptor through its owner's life: scope end, move, explicit close and release.
 * Tests keep the raw number aside and ask the kernel about it afterwards, so nothing may open
 * another descriptor in between and reuse that number.
 */
#include "platform/fs/file_descriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <utility>

using platform::FileDescriptor;

namespace {

int openNull() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// F_GETFD changes nothing and fails with EBADF on a closed number.
bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

} // namespace

TEST(FileDescriptor, ClosesWhatItOwnsWhenItGoes) {
    int raw = -1;
    {
        const FileDescriptor fd(openNull());
        raw = fd.get();
        ASSERT_GE(raw, 0);
        EXPECT_TRUE(isOpen(raw));
    }
    EXPECT_FALSE(isOpen(raw));
}

TEST(FileDescriptor, FailedOpenOwnsNothing) {
    const FileDescriptor fd(::open("/nonexistent/quorvel", O_RDONLY | O_CLOEXEC));
    EXPECT_LT(fd.get(), 0);
}

TEST(FileDescriptor, MoveHandsOwnershipOverAndAssignmentClosesTheOldOne) {
    FileDescriptor first(openNull());
    const int firstRaw = first.get();
    FileDescriptor moved(std::move(first));
    EXPECT_EQ(moved.get(), firstRaw);
    // The moved-from object must hold no valid number, or two destructors would close the same
    // descriptor.
    EXPECT_LT(first.get(), 0);

    FileDescriptor second(openNull());
    const int secondRaw = second.get();
    moved = std::move(second);
    EXPECT_EQ(moved.get(), secondRaw);
    EXPECT_FALSE(isOpen(firstRaw));
    EXPECT_TRUE(isOpen(secondRaw));
}

TEST(FileDescriptor, CloseReportsAndLeavesNothingToCloseAgain) {
    FileDescriptor fd(openNull());
    const int raw = fd.get();
    EXPECT_EQ(fd.close(), 0);
    EXPECT_LT(fd.get(), 0);
    EXPECT_FALSE(isOpen(raw));
}

TEST(FileDescriptor, ReleaseGivesTheDescriptorUpOpen) {
    int raw = -1;
    {
        FileDescriptor fd(openNull());
        raw = fd.release();
        EXPECT_LT(fd.get(), 0);
    }
    EXPECT_TRUE(isOpen(raw));
    // Nobody else owns the descriptor after release, so the test closes it.
    EXPECT_EQ(::close(raw), 0);
}
