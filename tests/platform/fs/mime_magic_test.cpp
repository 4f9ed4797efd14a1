#include "platform/fs/mime_magic.h"

#include <QMimeDatabase>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the database's matching looks at of a file.
constexpr size_t sniffedBytes = 16 * 1024;

std::string firstBytesOf(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(sniffedBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// Regular files of the system's own folders, of many kinds: programs, libraries,
// images, compressed documents, text.
std::vector<fs::path> systemFiles() {
    std::vector<fs::path> files;
    for (const char *folder : {"/usr/bin", "/usr/lib/x86_64-linux-gnu", "/usr/share/icons",
                               "/usr/share/doc", "/usr/share/mime", "/etc"}) {
        std::error_code error;
        size_t taken = 0;
        for (auto it = fs::recursive_directory_iterator(
                 folder, fs::directory_options::skip_permission_denied, error);
             !error && it != fs::recursive_directory_iterator() && taken < 600;
             it.increment(error)) {
            if (it->is_regular_file(error) && !it->is_symlink(error)) {
                files.push_back(it->path());
                ++taken;
            }
        }
    }
    return files;
}

// The rules stand in for the database's own content matching, so both must give the
// same type for the same bytes: the system's files, and the edge cases of the rules
// (no data, text against binary, data shorter than a rule's offset).
TEST(MimeMagic, ContentsGetTheTypesTheDatabaseGives) {
    std::vector<std::string> samples = {
        std::string(),
        std::string("plain words\n"),
        std::string("\xFF\xFE"
                    "a\0b\0",
                    6),
        std::string("\x01\x02\x03", 3),
        std::string(600, '\0'),
        std::string("%PDF-1.4\n"),
        std::string("\x89PNG\r\n\x1a\n", 8),
        std::string("\x89PN", 3),
        std::string("\x7f"
                    "ELF\x02\x01\x01",
                    7),
        std::string("#!/bin/sh\necho\n"),
        std::string("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n"),
        std::string("PK\x03\x04", 4),
    };
    const std::vector<fs::path> files = systemFiles();
    ASSERT_GT(files.size(), 1000U);
    for (const fs::path &file : files)
        samples.push_back(firstBytesOf(file));
    const QMimeDatabase database;
    for (const std::string &data : samples) {
        const QString expected =
            database.mimeTypeForData(QByteArray(data.data(), static_cast<qsizetype>(data.size())))
                .name();
        const std::string start =
            QByteArray(data.data(), static_cast<qsizetype>(std::min<size_t>(data.size(), 24)))
                .toHex()
                .toStdString();
        EXPECT_EQ(QString::fromUtf8(platform::mimeTypeForContents(data)), expected) << start;
        // A sniff reads no more than the rules need, and that gives the same type.
        EXPECT_EQ(QString::fromUtf8(platform::mimeTypeForContents(
                      std::string_view(data).substr(0, platform::bytesTheRulesRead()))),
                  expected)
            << start;
    }
}

} // namespace
