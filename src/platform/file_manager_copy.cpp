#include "platform/file_manager.h"

#include "platform/attribute_value.h"
#include "platform/file_descriptor.h"
#include "platform/folder_names.h"
#include "platform/path_parts.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>
#include <utility>

// Copy and move work on folder descriptors and single names (the *at calls), so deep
// trees never meet PATH_MAX and a renamed parent cannot redirect a half-done copy.

namespace platform::file_manager {
namespace {

[[noreturn]] void fail(int error) {
    throw Error::posix(error);
}
[[noreturn]] void failWithErrno() {
    fail(errno);
}

FileDescriptor openFolder(int dirFd, const char *name) {
    int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        failWithErrno();
    return FileDescriptor(fd);
}

struct stat statEntry(int dirFd, const char *name) {
    struct stat status;
    if (::fstatat(dirFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        failWithErrno();
    return status;
}

std::vector<std::string> namesIn(int folderFd) {
    // fdopendir takes the descriptor over; hand it a duplicate.
    FileDescriptor duplicate(::dup(folderFd));
    if (duplicate.get() < 0)
        failWithErrno();
    DIR *directory = ::fdopendir(duplicate.get());
    if (!directory)
        failWithErrno();
    duplicate.release();
    ::rewinddir(directory);
    return readNamesAndClose(directory);
}

void copyData(int in, int out) {
    std::vector<char> buffer(1 << 17);
    for (;;) {
        ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failWithErrno();
        }
        if (got == 0)
            return;
        for (ssize_t written = 0; written < got;) {
            ssize_t put = ::write(out, buffer.data() + written, static_cast<size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                failWithErrno();
            }
            written += put;
        }
    }
}

// Only the user namespace: security, trusted and system attributes belong to the
// system, not to the item's contents. A destination that cannot keep a user
// attribute fails the copy rather than losing it silently.
void copyUserAttributes(int in, int out) {
    std::string names;
    for (;;) {
        if (probeAndRead([in](char *buffer, size_t size) { return ::flistxattr(in, buffer, size); },
                         names) >= 0)
            break;
        if (errno == ENOTSUP)
            return;
        if (errno != ERANGE)
            failWithErrno();
    }
    std::string value;
    for (size_t start = 0; start < names.size(); start += std::strlen(names.c_str() + start) + 1) {
        const char *name = names.c_str() + start;
        if (std::string_view(name).substr(0, 5) != "user.")
            continue;
        ssize_t size = -1;
        do {
            size = probeAndRead(
                [in, name](char *buffer, size_t room) {
                    return ::fgetxattr(in, name, buffer, room);
                },
                value);
        } while (size < 0 && errno == ERANGE);
        if (size < 0 && errno == ENODATA)
            continue; // removed since the listing
        if (size < 0)
            failWithErrno();
        if (::fsetxattr(out, name, value.data(), static_cast<size_t>(size), 0) != 0)
            failWithErrno();
    }
}

// Owner first (best effort; changing it clears set-id bits), then mode, then times,
// which any later write to the item would disturb.
void copyStatus(int out, const struct stat &source) {
    if (::fchown(out, source.st_uid, source.st_gid) != 0) {
        // Without the privilege the copy belongs to whoever makes it.
    }
    if (::fchmod(out, source.st_mode & 07777) != 0)
        failWithErrno();
    const timespec times[2] = {source.st_atim, source.st_mtim};
    if (::futimens(out, times) != 0)
        failWithErrno();
}

// As copyStatus, by name, for the items that are never opened; a link has no mode of
// its own to set.
void copyStatusAt(int dirFd, const char *name, const struct stat &source) {
    if (::fchownat(dirFd, name, source.st_uid, source.st_gid, AT_SYMLINK_NOFOLLOW) != 0) {
        // Best effort, as for other items.
    }
    if (!S_ISLNK(source.st_mode) && ::fchmodat(dirFd, name, source.st_mode & 07777, 0) != 0)
        failWithErrno();
    const timespec times[2] = {source.st_atim, source.st_mtim};
    if (::utimensat(dirFd, name, times, AT_SYMLINK_NOFOLLOW) != 0)
        failWithErrno();
}

std::string readLink(int dirFd, const char *name, const struct stat &status) {
    std::string target(static_cast<size_t>(status.st_size) + 1, '\0');
    for (;;) {
        ssize_t size = ::readlinkat(dirFd, name, target.data(), target.size());
        if (size < 0)
            failWithErrno();
        if (static_cast<size_t>(size) < target.size()) {
            target.resize(static_cast<size_t>(size));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// Makes `dstName` in `dstDir` as a copy of `srcName` in `srcDir`, described by `source`.
void copyEntry(int srcDir, const char *srcName, int dstDir, const char *dstName,
               const struct stat &source) {
    switch (source.st_mode & S_IFMT) {
    case S_IFREG: {
        FileDescriptor in(::openat(srcDir, srcName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
        if (in.get() < 0)
            failWithErrno();
        FileDescriptor out(
            ::openat(dstDir, dstName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (out.get() < 0)
            failWithErrno();
        copyData(in.get(), out.get());
        copyUserAttributes(in.get(), out.get());
        copyStatus(out.get(), source);
        return;
    }
    case S_IFDIR: {
        FileDescriptor in = openFolder(srcDir, srcName);
        if (::mkdirat(dstDir, dstName, 0700) != 0)
            failWithErrno();
        FileDescriptor out = openFolder(dstDir, dstName);
        for (const std::string &name : namesIn(in.get()))
            copyEntry(in.get(), name.c_str(), out.get(), name.c_str(),
                      statEntry(in.get(), name.c_str()));
        copyUserAttributes(in.get(), out.get());
        copyStatus(out.get(), source);
        return;
    }
    case S_IFLNK: {
        if (::symlinkat(readLink(srcDir, srcName, source).c_str(), dstDir, dstName) != 0)
            failWithErrno();
        copyStatusAt(dstDir, dstName, source);
        return;
    }
    default: {
        // Pipes, sockets and device nodes are made anew, never opened: reading a pipe
        // would wait for a writer that may never come.
        if (::mknodat(dstDir, dstName, source.st_mode & (S_IFMT | 0700), source.st_rdev) != 0)
            failWithErrno();
        copyStatusAt(dstDir, dstName, source);
        return;
    }
    }
}

// Removes `name` in `dirFd` with everything below it; stops at the first failure.
// `takeRights` gives each folder back its owner's rights first, for trees the copy
// made itself and may already have made read-only.
void removeTree(int dirFd, const char *name, bool takeRights) {
    if (::unlinkat(dirFd, name, 0) == 0)
        return;
    if (errno != EISDIR)
        failWithErrno();
    if (takeRights && ::fchmodat(dirFd, name, 0700, 0) != 0)
        failWithErrno();
    {
        FileDescriptor folder = openFolder(dirFd, name);
        for (const std::string &child : namesIn(folder.get()))
            removeTree(folder.get(), child.c_str(), takeRights);
    }
    if (::unlinkat(dirFd, name, AT_REMOVEDIR) != 0)
        failWithErrno();
}

// Renames without replacing an existing item. Some file systems (FUSE, network mounts)
// refuse RENAME_NOREPLACE with EINVAL: then a hard link, which never replaces, stands in
// for anything but a folder, and a folder is renamed after checking the name is free.
void renameNoReplace(int fromDir, const char *fromName, int toDir, const char *toName) {
    if (::renameat2(fromDir, fromName, toDir, toName, RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL)
        failWithErrno();
    if (!S_ISDIR(statEntry(fromDir, fromName).st_mode)) {
        if (::linkat(fromDir, fromName, toDir, toName, 0) == 0) {
            if (::unlinkat(fromDir, fromName, 0) != 0) {
                int error = errno;
                ::unlinkat(toDir, toName, 0);
                fail(error);
            }
            return;
        }
        if (errno == EEXIST)
            failWithErrno();
        // No hard links here either: fall through to the checked rename.
    }
    struct stat existing;
    if (::fstatat(toDir, toName, &existing, AT_SYMLINK_NOFOLLOW) == 0)
        fail(EEXIST);
    if (errno != ENOENT)
        failWithErrno();
    if (::renameat(fromDir, fromName, toDir, toName) != 0)
        failWithErrno();
}

// Whether the folder open as `folderFd` is the item `item` or lies somewhere inside it.
// The walk up uses O_PATH, which needs no read right on the folders above.
bool isWithin(int folderFd, const struct stat &item) {
    FileDescriptor current(::openat(folderFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (current.get() < 0)
        failWithErrno();
    struct stat here;
    if (::fstat(current.get(), &here) != 0)
        failWithErrno();
    for (;;) {
        if (here.st_dev == item.st_dev && here.st_ino == item.st_ino)
            return true;
        FileDescriptor parent(::openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat above;
        if (parent.get() < 0 || ::fstat(parent.get(), &above) != 0)
            failWithErrno();
        if (above.st_dev == here.st_dev && above.st_ino == here.st_ino)
            return false;
        current = std::move(parent);
        here = above;
    }
}

// A fresh private folder beside the destination, where the copy is assembled.
std::string makeStagingFolder(int folderFd) {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".quorvel-copy-";
        for (int i = 0; i < 8; ++i)
            name += alphabet[pick(random)];
        if (::mkdirat(folderFd, name.c_str(), 0700) == 0)
            return name;
        if (errno != EEXIST)
            failWithErrno();
    }
    fail(EEXIST);
}

void copy(const std::string &from, const std::string &to) {
    struct stat source;
    if (::lstat(from.c_str(), &source) != 0)
        failWithErrno();
    struct stat existing;
    if (::lstat(to.c_str(), &existing) == 0)
        fail(EEXIST);
    if (errno != ENOENT)
        failWithErrno();
    PathParts target = splitPath(to);
    if (target.name.empty() || target.name == "." || target.name == "..")
        fail(EINVAL);
    FileDescriptor destination = openFolder(AT_FDCWD, target.folder.c_str());
    // A folder copied into itself would copy its own copy without end.
    if (S_ISDIR(source.st_mode) && isWithin(destination.get(), source))
        fail(EINVAL);

    std::string staging = makeStagingFolder(destination.get());
    try {
        FileDescriptor stage = openFolder(destination.get(), staging.c_str());
        copyEntry(AT_FDCWD, from.c_str(), stage.get(), target.name.c_str(), source);
        // The data must be on disk before the name appears, or a crash could leave an
        // empty file under the destination name.
        if (::syncfs(stage.get()) != 0)
            failWithErrno();
        renameNoReplace(stage.get(), target.name.c_str(), destination.get(), target.name.c_str());
    } catch (const Error &) {
        try {
            removeTree(destination.get(), staging.c_str(), true);
        } catch (const Error &) {
            // The first failure is the one to report.
        }
        throw;
    }
    ::unlinkat(destination.get(), staging.c_str(), AT_REMOVEDIR);
}

void move(const std::string &from, const std::string &to) {
    try {
        renameNoReplace(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
        return;
    } catch (const Error &error) {
        if (error.code() != EXDEV)
            throw;
    }
    // Refuse early when the source could not be taken away afterwards, rather than
    // leave two copies behind.
    PathParts source = splitPath(from);
    if (::faccessat(AT_FDCWD, source.folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        failWithErrno();
    copy(from, to);
    FileDescriptor folder = openFolder(AT_FDCWD, source.folder.c_str());
    removeTree(folder.get(), source.name.c_str(), false);
}

// The error `operation` throws, answered rather than thrown.
std::optional<Error> errorOf(void (&operation)(const std::string &, const std::string &),
                             const std::string &from, const std::string &to) {
    try {
        operation(from, to);
        return std::nullopt;
    } catch (const Error &error) {
        return error;
    }
}

} // namespace

std::optional<Error> copyItem(const std::string &from, const std::string &to) {
    return errorOf(copy, from, to);
}

std::optional<Error> moveItem(const std::string &from, const std::string &to) {
    return errorOf(move, from, to);
}

} // namespace platform::file_manager
