/*
 * Gives tests a fresh folder, a scoped environment variable and small file helpers. TempDir makes
 * its folder on construction and removes the tree on destruction. ScopedEnv restores the earlier
 * value, so nested scopes for one variable must end in reverse order.
 */
#include "support/temp_dir.h"

#include <sys/xattr.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp writes the chosen name over the X characters, so it needs a mutable string.
    std::string pattern = (fs::temp_directory_path() / "quorvel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = fs::canonical(pattern);
}

TempDir::~TempDir() {
    // Errors go here because an exception leaving a destructor would end the program.
    std::error_code error;
    // Restore write and search rights that tests took away, so removal gets through.
    for (auto it = fs::recursive_directory_iterator(
             m_path, fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        // The walk enters a folder on the next increment, after its rights are back. Links are
        // skipped because permissions() would change their targets.
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(m_path, error);
}

fs::path TempDir::file(std::string_view name, std::string_view contents) const {
    fs::path target = m_path / name;
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return target;
}

fs::path TempDir::folder(std::string_view name) const {
    fs::path target = m_path / name;
    fs::create_directories(target);
    return target;
}

ScopedEnv::ScopedEnv(const char *name, const std::string &value) : m_name(name) {
    const char *old = std::getenv(name);
    // Keeps an unset variable apart from an empty one.
    m_hadValue = old != nullptr;
    if (old)
        m_oldValue = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (m_hadValue)
        setenv(m_name.c_str(), m_oldValue.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

// A file that cannot be opened gives an empty string.
std::string contentsOfFile(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool supportsUserXattrs(const fs::path &folder) {
    fs::path probe = folder / ".xattr-probe";
    { std::ofstream(probe).put('x'); }
    bool supported = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    fs::remove(probe);
    return supported;
}
