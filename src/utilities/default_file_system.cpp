/*
 * Carries out plain disk operations by turning a path into its local string and passing that to
 * the platform's file manager. Listing a folder is the one with more steps: it checks the kind,
 * reads the names, then builds child paths from a parent bound to this instance.
 */
#include "utilities/default_file_system.h"

#include "platform/diagnostics/log.h"
#include "platform/fs/file_manager.h"

namespace file_manager = platform::file_manager;

bool DefaultFileSystem::exists(const Path &path) const {
    return file_manager::exists(path.fsPath());
}

void DefaultFileSystem::createFile(const Path &path) const {
    file_manager::createFile(path.fsPath());
}

void DefaultFileSystem::createDirectory(const Path &path) const {
    file_manager::createDirectory(path.fsPath());
}

bool DefaultFileSystem::isDirectory(const Path &path) const {
    return file_manager::isDirectory(path.fsPath());
}

std::optional<std::string> DefaultFileSystem::volumeName(const Path &path) const {
    // Checked first, so a missing item or a dangling link gives nullopt without a volume lookup.
    if (!exists(path))
        return std::nullopt;
    return file_manager::volumeName(path.fsPath());
}

std::optional<platform::Error> DefaultFileSystem::copy(const Path &from, const Path &to) const {
    return file_manager::copyItem(from.fsPath(), to.fsPath());
}

std::optional<platform::Error> DefaultFileSystem::move(const Path &from, const Path &to) const {
    return file_manager::moveItem(from.fsPath(), to.fsPath());
}

// The instance must be owned by a shared_ptr, as `shared_from_this` throws std::bad_weak_ptr
// otherwise.
std::optional<std::vector<Path>> DefaultFileSystem::contentsOf(const Path &directory) const {
    // A path without a file system is answered for by this one; the cast gives both branches one
    // type.
    const FileSystem &owner =
        directory.fileSystem ? *directory.fileSystem : static_cast<const FileSystem &>(*this);
    if (!owner.isDirectory(directory))
        return std::nullopt;
    std::string folder = directory.fsPath();
    std::vector<std::string> names;
    try {
        names = file_manager::contentsOfDirectory(folder);
    } catch (const platform::Error &error) {
        QLOG_ERROR("failed to get directory contents. error={}", error.localizedDescription());
        return std::nullopt;
    }
    // Children of a folder reached through a link stay under the link.
    const Path parent{std::const_pointer_cast<DefaultFileSystem>(shared_from_this()),
                      directory.url};
    std::vector<Path> children;
    children.reserve(names.size());
    for (const std::string &name : names)
        children.push_back(parent.child(name));
    // An empty folder gives an empty list, distinct from the nullopt of a failure.
    return children;
}
