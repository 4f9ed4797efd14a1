#pragma once

#include <filesystem>
#include <string>
#include <string_view>

/// A fresh folder under the system's temporary folder, removed with everything in
/// it (read-only parts included) when the fixture goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

    /// Writes `contents` to `name` (parents made), answering the file's path.
    std::filesystem::path file(std::string_view name, std::string_view contents = {}) const;
    /// Makes the folder `name` and its parents, answering its path.
    std::filesystem::path folder(std::string_view name) const;

private:
    std::filesystem::path m_path;
};

/// Sets an environment variable for the fixture's lifetime, restoring the old value.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const std::string &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string m_name;
    bool m_hadValue;
    std::string m_oldValue;
};

/// The bytes of the file at `file`; empty when it cannot be read.
std::string contentsOfFile(const std::filesystem::path &file);

/// Whether the file system under `folder` keeps user extended attributes.
bool supportsUserXattrs(const std::filesystem::path &folder);

/// Skips the calling test where `folder` keeps no user extended attributes. GTEST_SKIP
/// returns from the function it is in, so this is a macro for the test body or SetUp.
#define SKIP_WITHOUT_USER_XATTRS(folder)                                                           \
    if (supportsUserXattrs(folder)) {                                                              \
    } else                                                                                         \
        GTEST_SKIP() << "no user extended attributes under " << (folder)
