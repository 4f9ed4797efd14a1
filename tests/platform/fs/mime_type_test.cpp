#include "platform/fs/mime_type.h"

#include "support/file_times.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace std::chrono_literals;

// No extension, so only the contents can tell the kind.
constexpr char unnamedPdf[] = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< >>\nendobj\n";

/// Seconds and nanoseconds.
std::pair<time_t, long> accessDateOf(const std::filesystem::path &file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
    return {status.st_atim.tv_sec, status.st_atim.tv_nsec};
}

/// A file with an access date a day before its modification date, which a plain read
/// moves forward even under relatime.
class MimeTypeAccessDate : public testing::Test {
protected:
    void SetUp() override {
        m_file = m_dir.file("document", unnamedPdf);
        resetTimes();
        // Only a mount that moves the access date on a read can show that none happened.
        {
            const int fd = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            char byte;
            ASSERT_EQ(::read(fd, &byte, 1), 1);
            ::close(fd);
        }
        if (accessDateOf(m_file) == m_staleAccess)
            GTEST_SKIP() << "this mount does not update access dates on reads";
        resetTimes();
        ASSERT_EQ(accessDateOf(m_file), m_staleAccess);
    }

    void resetTimes() {
        const auto modified = std::chrono::system_clock::now() - 1h;
        const auto accessed = modified - 24h - 123456789ns;
        setFileTimes(m_file, accessed, modified);
        m_staleAccess = accessDateOf(m_file);
    }

    TempDir m_dir;
    std::filesystem::path m_file;
    std::pair<time_t, long> m_staleAccess;
};

TEST_F(MimeTypeAccessDate, OwnFileIsSniffedWithoutChangingItsAccessDate) {
    EXPECT_EQ(platform::kindOfItem(m_file.string(), S_IFREG).name, "application/pdf");
    EXPECT_EQ(accessDateOf(m_file), m_staleAccess);
}

TEST_F(MimeTypeAccessDate, FileOfAnotherUserGetsAKindWithoutItsContentsBeingRead) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a file of another user needs root";
    // The unprivileged child may not ask for O_NOATIME on root's file, but may read it.
    std::filesystem::permissions(m_dir.path(), std::filesystem::perms::owner_all |
                                                   std::filesystem::perms::group_exec |
                                                   std::filesystem::perms::others_exec);
    std::filesystem::permissions(
        m_file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                    std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    const std::string path = m_file.string();
    const int result = runUnprivileged([&] {
        if (::access(path.c_str(), R_OK) != 0)
            return 1;
        // Unread, the nameless file gets a regular file's default kind.
        return platform::kindOfItem(path, S_IFREG).name == "application/octet-stream" ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(accessDateOf(m_file), m_staleAccess);
}

// The output of `gio info -a standard::content-type` for `file`, or empty without gio.
std::string gioContentType(const std::filesystem::path &file) {
    const std::string command =
        "gio info -a standard::content-type '" + file.string() + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string text;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()))
        text += buffer;
    const std::string key = "standard::content-type: ";
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return {};
    const size_t start = at + key.size();
    return text.substr(start, text.find('\n', start) - start);
}

// The desktop's own listing is the reference for what shared-mime-info gives: kinds by
// name alone, by name and contents where a name is claimed twice, and by contents alone.
// (Empty files are left out: the desktop calls them text without looking.)
TEST(MimeType, KindsAreTheOnesTheDesktopGives) {
    TempDir dir;
    const std::pair<const char *, std::string> files[] = {
        {"notes.txt", "some words\n"},
        {"page.html", "<html><body>hi</body></html>\n"},
        {"main.cpp", "int main() {}\n"},
        {"x.c", "int x;\n"},
        {"X.C", "int x;\n"},
        {"script.py", "print(1)\n"},
        {"data.json", "{\"a\": 1}\n"},
        {"Makefile", "all:\n"},
        {"README", "read me\n"},
        {"archive.tar.gz", std::string("\x1f\x8b\x08\0\0\0\0\0", 8)},
        {"photo.JPG", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11)},
        {"unnamed-text", "plain words\n"},
        {"unnamed-pdf", unnamedPdf},
        {"unnamed-png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"unnamed-binary", std::string("\x01\x02\x03\0\xfe\xff", 6)},
    };
    for (const auto &[name, contents] : files) {
        const auto file = dir.file(name, contents);
        const std::string expected = gioContentType(file);
        if (expected.empty())
            GTEST_SKIP() << "gio is not installed";
        EXPECT_EQ(platform::kindOfItem(file.string(), S_IFREG).name, expected) << name;
    }
}

} // namespace
