/*
 * Checks reading, probing, setting and removing extended attributes against a real file whose
 * attributes the fixture writes with plain system calls. Callers pass names without the `user.`
 * prefix, and `onDisk` reads back the full name, so a mistake shared by the tested reader and
 * writer cannot hide itself. Reads report an absent attribute as no value, while writes that
 * cannot name one throw `platform::Error`.
 */
#include "platform/fs/extended_attributes.h"

#include "platform/error.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace fs = std::filesystem;
namespace xattrs = platform::extended_attributes;
using xattrs::FinalLink;

namespace {

class ExtendedAttributes : public testing::Test {
protected:
    void SetUp() override {
        // The check comes before the attributes are set, so a file system without them skips the
        // test instead of failing in the assertions below.
        SKIP_WITHOUT_USER_XATTRS(m_dir.path());
        m_file = m_dir.file("file", "data");
        // The length is 5, without the terminating NUL, so the stored value is exactly the text.
        ASSERT_EQ(::setxattr(m_file.c_str(), "user.note", "value", 5, 0), 0);
        ASSERT_EQ(::setxattr(m_file.c_str(), "user.empty", "", 0, 0), 0);
    }

    // Takes the full name as the kernel knows it. Any failure gives no value, including a value
    // longer than the 64 bytes of the buffer, so test values must stay short.
    std::optional<std::string> onDisk(const char *diskName) const {
        char buffer[64];
        const ssize_t size = ::getxattr(m_file.c_str(), diskName, buffer, sizeof buffer);
        if (size < 0)
            return std::nullopt;
        // Built from the length, as a value may hold NUL bytes and has no terminator.
        return std::string(buffer, static_cast<size_t>(size));
    }

    TempDir m_dir;
    fs::path m_file;
};

TEST_F(ExtendedAttributes, AFinalLinkIsFollowedOnlyWhenAsked) {
    const fs::path link = m_dir / "link";
    fs::create_symlink(m_file, link);
    const fs::path dangling = m_dir / "dangling";
    fs::create_symlink(m_dir / "nowhere", dangling);

    struct Case {
        const char *what;
        fs::path path;
        const char *name;
        FinalLink link;
        // Being optional, it tells an attribute that exists with no bytes from one that does not
        // exist.
        std::optional<QByteArray> value;
    };
    const Case cases[] = {
        {"file, followed", m_file, "note", FinalLink::followed, QByteArray("value")},
        {"file, not followed", m_file, "note", FinalLink::notFollowed, QByteArray("value")},
        {"empty value", m_file, "empty", FinalLink::notFollowed, QByteArray("")},
        {"absent", m_file, "absent", FinalLink::followed, std::nullopt},
        {"link, followed", link, "note", FinalLink::followed, QByteArray("value")},
        {"link, not followed", link, "note", FinalLink::notFollowed, std::nullopt},
        {"dangling link, followed", dangling, "note", FinalLink::followed, std::nullopt},
        {"no item", m_dir / "missing", "note", FinalLink::notFollowed, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(xattrs::value(c.path, c.name, c.link), c.value) << c.what;
        // The size must agree with the value in each case: 5 for "value", 0 for the empty one, and
        // nothing where there is no attribute.
        const auto size = xattrs::valueSize(c.path, c.name, c.link);
        if (c.value)
            EXPECT_EQ(size, c.value->size()) << c.what;
        else
            EXPECT_EQ(size, std::nullopt) << c.what;
    }
}

// A "no" lets a snapshot skip every read, so it must come only from an empty list; a
// list that cannot be read leaves the reads to answer.
TEST_F(ExtendedAttributes, OnlyAnItemWithAnEmptyListHasNone) {
    const fs::path bare = m_dir.file("bare", "data");
    const fs::path link = m_dir / "link";
    fs::create_symlink(m_file, link);
    const struct {
        const char *what;
        fs::path path;
        FinalLink link;
        bool mayHave;
    } cases[] = {
        {"with attributes", m_file, FinalLink::notFollowed, true},
        {"without", bare, FinalLink::notFollowed, false},
        {"link to one with, followed", link, FinalLink::followed, true},
        {"link itself", link, FinalLink::notFollowed, false},
        {"no item", m_dir / "missing", FinalLink::notFollowed, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(xattrs::mayHaveAny(c.path, c.link), c.mayHave) << c.what;
}

TEST_F(ExtendedAttributes, SetAndRemoveUseTheUserNamespace) {
    // The explicit length of 3 carries the NUL in the middle; a value handled as a C string would
    // arrive as "a" alone.
    xattrs::setValue(m_file, "com.apple.FinderInfo", QByteArray("a\0b", 3));
    EXPECT_EQ(onDisk("user.com.apple.FinderInfo"), std::string("a\0b", 3));
    xattrs::remove(m_file, "com.apple.FinderInfo");
    EXPECT_EQ(onDisk("user.com.apple.FinderInfo"), std::nullopt);
}

// Cut at the NUL, each call would act on "note" of "file".
TEST_F(ExtendedAttributes, ANulInThePathOrNameNamesNoAttribute) {
    const std::string path = m_file.string();
    struct Case {
        const char *what;
        std::string path;
        std::string name;
    };
    // The lengths 5 and 9 count the NUL and the text after it, which a string made from the bare
    // literal would lose.
    const Case cases[] = {
        {"NUL in the path", path + std::string("\0tail", 5), "note"},
        {"NUL in the name", path, std::string("note\0tail", 9)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(xattrs::value(c.path, c.name, FinalLink::followed), std::nullopt) << c.what;
        EXPECT_EQ(xattrs::valueSize(c.path, c.name, FinalLink::notFollowed), std::nullopt)
            << c.what;
        const std::function<void()> writes[] = {
            [&] { xattrs::setValue(c.path, c.name, QByteArray("new")); },
            [&] { xattrs::remove(c.path, c.name); },
        };
        // Both writes must refuse with an error. One that returned quietly reaches `ADD_FAILURE`,
        // so silence does not pass for a refusal.
        for (const auto &write : writes) {
            try {
                write();
                ADD_FAILURE() << c.what << ": no error thrown";
            } catch (const platform::Error &error) {
                EXPECT_EQ(error.code(), EINVAL) << c.what;
            }
        }
    }
    // Neither the set nor the remove may have reached the attribute that the shortened strings
    // name.
    EXPECT_EQ(onDisk("user.note"), "value");
}

} // namespace
