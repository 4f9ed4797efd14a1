/*
 * Checks reading, writing and removing extended attributes of files named by URL. Most tests
 * prepare or inspect the attribute with direct system calls, so the functions are held against
 * what is on disk and not just against each other. Callers pass names without the "user." prefix
 * that the stored names carry. A failed read gives an empty optional, while a failed write or
 * removal throws a platform::Error carrying the errno value.
 */
#include "utilities/extended_attributes.h"

#include "platform/error.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

QUrl urlOf(const fs::path &path) {
    return QUrl::fromLocalFile(QString::fromStdString(path));
}

// Reads the attribute straight from disk, bypassing the code under test.
std::optional<std::string> onDisk(const fs::path &file, const std::string &diskName) {
    // Values in these tests must fit in 256 bytes: getxattr fails with ERANGE on a longer one,
    // which would then look absent.
    char buffer[256];
    ssize_t size = getxattr(file.c_str(), diskName.c_str(), buffer, sizeof buffer);
    if (size < 0)
        return std::nullopt;
    // The explicit size keeps embedded NUL bytes and turns a zero-byte value into an empty string,
    // distinct from nullopt.
    return std::string(buffer, static_cast<size_t>(size));
}

class ExtendedAttributes : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because not every file system stores user attributes, and a skip raised in
        // SetUp keeps the test body from running.
        SKIP_WITHOUT_USER_XATTRS(dir.path());
        file = dir.file("file", "data");
    }

    TempDir dir;
    fs::path file;
};

TEST_F(ExtendedAttributes, ReadsTheValueStoredInTheUserNamespace) {
    // The length is given as 3 because the value contains a NUL; a read that stopped there would
    // return just "a".
    ASSERT_EQ(setxattr(file.c_str(), "user.com.apple.FinderInfo", "a\0b", 3, 0), 0);
    EXPECT_EQ(extendedAttribute(urlOf(file), "com.apple.FinderInfo"), QByteArray("a\0b", 3));
}

TEST_F(ExtendedAttributes, ZeroByteAttributeReadsAsEmptyNotNil) {
    ASSERT_EQ(setxattr(file.c_str(), "user.empty", "", 0, 0), 0);
    auto value = extendedAttribute(urlOf(file), "empty");
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(value->isEmpty());
}

TEST_F(ExtendedAttributes, FailedReadsGiveNil) {
    ASSERT_EQ(setxattr(file.c_str(), "user.present", "x", 1, 0), 0);
    struct Case {
        const char *label;
        QUrl url;
        std::string name;
    };
    // The attribute "present" exists on the file, so the two NUL rows would succeed if the name or
    // path were cut at the NUL. The length 9 is 7 letters, the NUL and the "x".
    const Case cases[] = {
        {"absent attribute", urlOf(file), "absent"},
        {"absent file", urlOf(dir / "missing"), "present"},
        {"not a file URL", QUrl("https://example.org/file"), "present"},
        {"NUL in the name", urlOf(file), std::string("present\0x", 9)},
        {"NUL in the path", QUrl::fromEncoded(urlOf(file).toEncoded() + "%00tail"), "present"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(extendedAttribute(c.url, c.name), std::nullopt) << c.label;
}

TEST_F(ExtendedAttributes, UnreadableFileReadsAsNil) {
    fs::path hidden = dir.file("hidden", "data");
    ASSERT_EQ(setxattr(file.c_str(), "user.note", "x", 1, 0), 0);
    // Written before the mode drops to 0000, since an ordinary user could not set it afterwards.
    ASSERT_EQ(setxattr(hidden.c_str(), "user.note", "x", 1, 0), 0);
    // Other users need search permission on the folder and read permission on the control file, so
    // that the mode of the hidden file is the one remaining reason for a refusal.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(chmod(hidden.c_str(), 0000), 0);

    // Bit 0: the readable control file reads; bit 1: the unreadable one gives nil.
    int result = runUnprivileged([&] {
        bool readable = extendedAttribute(urlOf(file), "note") == QByteArray("x");
        bool refused = !extendedAttribute(urlOf(hidden), "note").has_value();
        return (readable ? 1 : 0) | (refused ? 2 : 0);
    });
    // A result of 2 would mean that even the control file could not be read, so the refusal would
    // prove nothing about permissions.
    EXPECT_EQ(result, 3);
}

TEST_F(ExtendedAttributes, WriteCreatesThenReplaces) {
    setExtendedAttribute(urlOf(file), QByteArray("first"),
                         "com.apple.metadata:kMDItemFinderComment");
    EXPECT_EQ(onDisk(file, "user.com.apple.metadata:kMDItemFinderComment"), "first");

    // Shorter than "first", so leftover bytes of the old value would show.
    setExtendedAttribute(urlOf(file), QByteArray("2nd"), "com.apple.metadata:kMDItemFinderComment");
    EXPECT_EQ(onDisk(file, "user.com.apple.metadata:kMDItemFinderComment"), "2nd");
    EXPECT_EQ(extendedAttribute(urlOf(file), "com.apple.metadata:kMDItemFinderComment"),
              QByteArray("2nd"));
}

TEST_F(ExtendedAttributes, RemoveDeletesTheAttribute) {
    ASSERT_EQ(setxattr(file.c_str(), "user.note", "x", 1, 0), 0);
    removeExtendedAttribute(urlOf(file), "note");
    EXPECT_EQ(onDisk(file, "user.note"), std::nullopt);
}

TEST_F(ExtendedAttributes, SymbolicLinkOperationsActOnTheTarget) {
    fs::path link = dir / "link";
    fs::create_symlink(file, link);

    // Linux does not allow user attributes on a symbolic link itself, so an operation that did not
    // follow the link would fail here.
    setExtendedAttribute(urlOf(link), QByteArray("via link"), "note");
    EXPECT_EQ(onDisk(file, "user.note"), "via link");
    EXPECT_EQ(extendedAttribute(urlOf(link), "note"), QByteArray("via link"));

    removeExtendedAttribute(urlOf(link), "note");
    EXPECT_EQ(onDisk(file, "user.note"), std::nullopt);
}

TEST_F(ExtendedAttributes, RemovingAnAbsentAttributeThrowsThePosixError) {
    try {
        removeExtendedAttribute(urlOf(file), "absent");
        FAIL() << "no error thrown";
    } catch (const platform::Error &error) {
        EXPECT_EQ(error.domain(), platform::NSPOSIXErrorDomain);
        EXPECT_EQ(error.code(), ENODATA);
        // One entry means that the error carries the description and no further keys.
        ASSERT_EQ(error.userInfo().size(), 1u);
        EXPECT_EQ(error.userInfo().at(platform::NSLocalizedDescriptionKey), std::strerror(ENODATA));
    }
}

TEST_F(ExtendedAttributes, FailedWritesThrowWithTheCallsErrno) {
    struct Case {
        const char *label;
        QUrl url;
        std::string name;
        long code;
    };
    // Cut at the NUL, the second name would be a valid "note" and the write would succeed, so
    // EINVAL shows that the full name was considered.
    const Case cases[] = {
        {"absent file", urlOf(dir / "missing"), "note", ENOENT},
        {"NUL in the name", urlOf(file), std::string("note\0x", 6), EINVAL},
    };
    for (const auto &c : cases) {
        try {
            setExtendedAttribute(c.url, QByteArray("x"), c.name);
            // ADD_FAILURE records the failure and lets the remaining rows run, where FAIL would
            // leave the test.
            ADD_FAILURE() << c.label << ": no error thrown";
        } catch (const platform::Error &error) {
            EXPECT_EQ(error.domain(), platform::NSPOSIXErrorDomain) << c.label;
            EXPECT_EQ(error.code(), c.code) << c.label;
            EXPECT_EQ(error.userInfo().size(), 1u) << c.label;
        }
    }
    // Confirms that the NUL row did not write the shortened name before throwing.
    EXPECT_EQ(onDisk(file, "user.note"), std::nullopt);
}

} // namespace
