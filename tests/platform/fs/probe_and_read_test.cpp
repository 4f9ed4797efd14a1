/*
 * Checks the two-step read of a value whose size is not known beforehand: one call asks for the
 * size, a second fetches the bytes. A fake source with a scripted size per call lets the value
 * grow, shrink or fail between the two, and counts the calls made.
 */
#include "platform/fs/probe_and_read.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

using platform::probeAndRead;

namespace {

// A getxattr stand-in whose value has, at each call, the next of `sizes` bytes ('v');
// negative entries fail with EACCES.
struct FakeAttribute {
    std::vector<ssize_t> sizes;
    size_t calls = 0;

    // Follows the getxattr rules: no room asks for the size alone and writes nothing, and too
    // little room fails with ERANGE.
    ssize_t operator()(char *buffer, size_t room) {
        // One entry is used per call, and at() throws if there are more calls than entries.
        const ssize_t size = sizes.at(calls++);
        if (size < 0) {
            errno = EACCES;
            return -1;
        }
        if (room == 0)
            return size;
        if (static_cast<size_t>(size) > room) {
            errno = ERANGE;
            return -1;
        }
        std::memset(buffer, 'v', static_cast<size_t>(size));
        return size;
    }
};

} // namespace

TEST(AttributeValue, ProbeThenReadOfEveryChangeBetweenTheCalls) {
    struct Case {
        const char *what;
        std::vector<ssize_t> sizes;
        ssize_t answer;
        int error;
        std::string value;
        size_t calls;
    };
    // With {3, 5} the probe answers 3, then the value of 5 bytes no longer fits and the read fails
    // with ERANGE. With {5, 2} the value must be cut to the 2 bytes read. An empty probe ends the
    // matter, so the 4 in {0, 4} is not reached.
    const Case cases[] = {
        {"steady", {5, 5}, 5, 0, "vvvvv", 2},
        {"empty", {0}, 0, 0, "", 1},
        {"grew after an empty probe", {0, 4}, 0, 0, "", 1},
        {"grew after the probe", {3, 5}, -1, ERANGE, "", 2},
        {"shrank after the probe", {5, 2}, 2, 0, "vv", 2},
        {"probe fails", {-1}, -1, EACCES, "", 1},
        {"read fails", {3, -1}, -1, EACCES, "", 2},
    };
    for (const Case &c : cases) {
        FakeAttribute fake{c.sizes};
        // Old contents show that a successful read replaces the value, even when the new one is
        // empty.
        std::string value = "old";
        // Cleared so that an error left by an earlier case cannot pass for this one's.
        errno = 0;
        const ssize_t answer =
            probeAndRead([&](char *buffer, size_t room) { return fake(buffer, room); }, value);
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(fake.calls, c.calls) << c.what;
        if (answer >= 0) {
            EXPECT_EQ(value, c.value) << c.what;
            EXPECT_EQ(static_cast<size_t>(answer), value.size()) << c.what;
        } else {
            EXPECT_EQ(errno, c.error) << c.what;
        }
    }
}

TEST(AttributeValue, FillsAByteArrayToo) {
    FakeAttribute fake{{3, 3}};
    QByteArray value;
    EXPECT_EQ(probeAndRead([&](char *buffer, size_t room) { return fake(buffer, room); }, value),
              3);
    EXPECT_EQ(value, QByteArray("vvv"));
}
