#include "platform/fs/file_manager.h"

#include "platform/diagnostics/log.h"
#include "platform/fs/extended_attributes.h"
#include "platform/fs/file_descriptor.h"
#include "platform/fs/folder_names.h"
#include "platform/fs/path_parts.h"
#include "platform/fs/probe_and_read.h"
#include "platform/fs/rename_no_replace.h"

#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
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

// Copies bytes `from` up to `to` (or the end of the file, if sooner) at the same offsets.
void copyRange(int in, int out, off_t from, off_t to, std::vector<char> &buffer) {
    while (from < to) {
        size_t want = static_cast<size_t>(std::min<off_t>(to - from, off_t(buffer.size())));
        ssize_t got = ::pread(in, buffer.data(), want, from);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failWithErrno();
        }
        if (got == 0)
            return;
        for (ssize_t written = 0; written < got;) {
            ssize_t put = ::pwrite(out, buffer.data() + written, static_cast<size_t>(got - written),
                                   from + written);
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                failWithErrno();
            }
            written += put;
        }
        from += got;
    }
}

// Only the regions holding data are written, so holes stay holes; the length is set
// last, for a file that ends in a hole.
void copyData(int in, int out) {
    std::vector<char> buffer(1 << 17);
    off_t end = 0;
    for (off_t data; (data = ::lseek(in, end, SEEK_DATA)) >= 0;) {
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0)
            failWithErrno();
        copyRange(in, out, data, hole, buffer);
        end = hole;
    }
    if (errno == EINVAL && end == 0) {
        // A file system that cannot tell holes: all of it is data.
        copyRange(in, out, 0, std::numeric_limits<off_t>::max(), buffer);
        return;
    }
    if (errno != ENXIO)
        failWithErrno();
    struct stat status;
    if (::fstat(in, &status) != 0)
        failWithErrno();
    if (status.st_size == end || ::ftruncate(out, status.st_size) == 0)
        return;
    // Some FUSE file systems refuse ftruncate; a zero byte written last gives the same
    // length and contents.
    const char zero = 0;
    if (status.st_size < end || ::pwrite(out, &zero, 1, status.st_size - 1) != 1)
        failWithErrno();
}

// What a destination answers for something it cannot store, as vfat and ramfs do for
// user attributes and modes, and a FUSE file system without a chmod operation. Like
// `cp -a`, the copy keeps the data and goes on.
bool cannotStore(int error) {
    return error == ENOTSUP || error == EPERM || error == ENOSYS;
}

// What the copy made reaches the disk before its name appears in the destination, or
// a crash could leave an empty file there, and a move take away the only full copy.
// EINVAL: the file system has nothing it could sync.
void syncMade(int fd) {
    if (::fsync(fd) != 0 && errno != EINVAL)
        failWithErrno();
}

void warnNotKept(const std::string &what, const std::string &path, int error) {
    QLOG_WARNING("Copy: {} of {} not kept: {}", what, path, posixErrorText(error));
}

// Only the user namespace: security, trusted and system attributes belong to the
// system, not to the item's contents.
void copyUserAttributes(int in, int out, const std::string &shownPath) {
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
        if (!extended_attributes::isPlatformDiskName(name))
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
        if (::fsetxattr(out, name, value.data(), static_cast<size_t>(size), 0) != 0) {
            if (!cannotStore(errno))
                failWithErrno();
            warnNotKept(std::string("attribute ") + name, shownPath, errno);
        }
    }
}

// A set-id bit grants its owner's or group's rights; on a copy that could not keep that
// owner or group it would grant the copier's instead, so it goes.
mode_t modeToKeep(const struct stat &source, const struct stat &made) {
    mode_t mode = source.st_mode & 07777;
    if (made.st_uid != source.st_uid)
        mode &= ~S_ISUID;
    if (made.st_gid != source.st_gid)
        mode &= ~S_ISGID;
    return mode;
}

// Owner and group where permitted; without the privilege the copy belongs to whoever
// makes it, though a member of the group may still give it that. First, since changing
// the owner clears set-id bits.
void copyOwner(const std::function<int(uid_t, gid_t)> &changeOwner, const struct stat &source) {
    if (changeOwner(source.st_uid, source.st_gid) != 0)
        changeOwner(static_cast<uid_t>(-1), source.st_gid);
}

// Owner, then mode, then times, which any later change to the item would disturb.
void copyStatus(int out, const struct stat &source, const std::string &shownPath) {
    copyOwner([out](uid_t owner, gid_t group) { return ::fchown(out, owner, group); }, source);
    struct stat made;
    if (::fstat(out, &made) != 0)
        failWithErrno();
    if (::fchmod(out, modeToKeep(source, made)) != 0) {
        if (!cannotStore(errno))
            failWithErrno();
        warnNotKept("mode", shownPath, errno);
    }
    const timespec times[2] = {source.st_atim, source.st_mtim};
    if (::futimens(out, times) != 0)
        failWithErrno();
}

// As copyStatus, by name, for the items that are never opened; a link has no mode of
// its own to set.
void copyStatusAt(int dirFd, const char *name, const struct stat &source,
                  const std::string &shownPath) {
    copyOwner(
        [dirFd, name](uid_t owner, gid_t group) {
            return ::fchownat(dirFd, name, owner, group, AT_SYMLINK_NOFOLLOW);
        },
        source);
    if (!S_ISLNK(source.st_mode)) {
        struct stat made = statEntry(dirFd, name);
        if (::fchmodat(dirFd, name, modeToKeep(source, made), 0) != 0) {
            if (!cannotStore(errno))
                failWithErrno();
            warnNotKept("mode", shownPath, errno);
        }
    }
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

// An item a copy has made from its source, for a move to take away exactly that.
struct CopiedItem {
    std::string name;
    dev_t device;
    ino_t inode;
    std::vector<CopiedItem> children; // a folder's
};

// Device and inode of each item a copy made, the only items its clean-up may take.
using MadeItems = std::set<std::pair<dev_t, ino_t>>;

void noteMade(MadeItems &made, const struct stat &status) {
    made.emplace(status.st_dev, status.st_ino);
}

void noteMade(MadeItems &made, int fd) {
    struct stat status;
    if (::fstat(fd, &status) != 0)
        failWithErrno();
    noteMade(made, status);
}

// One copy into a staging folder. Paths are relative to the staging folder; their first
// name is the destination's own.
class TreeCopy {
public:
    TreeCopy(int stageFd, MadeItems &made, std::string destinationFolder)
        : m_stage(stageFd), m_made(made), m_destinationFolder(std::move(destinationFolder)) {}

    // Makes `path` in `dstDir` (which holds its last name) as a copy of `srcName` in
    // `srcDir`, described by `source`.
    CopiedItem copyEntry(int srcDir, const char *srcName, int dstDir, const std::string &path,
                         const struct stat &source) {
        const char *dstName = path.c_str() + (path.rfind('/') + 1);
        const std::string shown = m_destinationFolder + "/" + path;
        CopiedItem copied{srcName, source.st_dev, source.st_ino, {}};
        if (!S_ISDIR(source.st_mode) && source.st_nlink > 1) {
            auto [first, isFirst] = m_firstCopies.try_emplace({source.st_dev, source.st_ino}, path);
            if (!isFirst && linkToFirstCopy(first->second, dstDir, dstName, shown))
                return copied;
        }
        switch (source.st_mode & S_IFMT) {
        case S_IFREG: {
            FileDescriptor in(
                ::openat(srcDir, srcName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
            if (in.get() < 0)
                failWithErrno();
            FileDescriptor out(
                ::openat(dstDir, dstName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (out.get() < 0)
                failWithErrno();
            noteMade(m_made, out.get());
            copyData(in.get(), out.get());
            copyUserAttributes(in.get(), out.get(), shown);
            copyStatus(out.get(), source, shown);
            syncMade(out.get());
            break;
        }
        case S_IFDIR: {
            FileDescriptor in = openFolder(srcDir, srcName);
            if (::mkdirat(dstDir, dstName, 0700) != 0)
                failWithErrno();
            FileDescriptor out = openFolder(dstDir, dstName);
            noteMade(m_made, out.get());
            for (const std::string &name : namesIn(in.get()))
                copied.children.push_back(copyEntry(in.get(), name.c_str(), out.get(),
                                                    path + "/" + name,
                                                    statEntry(in.get(), name.c_str())));
            copyUserAttributes(in.get(), out.get(), shown);
            copyStatus(out.get(), source, shown);
            // Its entries, links and nodes among them, with it.
            syncMade(out.get());
            break;
        }
        case S_IFLNK: {
            if (::symlinkat(readLink(srcDir, srcName, source).c_str(), dstDir, dstName) != 0)
                failWithErrno();
            noteMade(m_made, statEntry(dstDir, dstName));
            copyStatusAt(dstDir, dstName, source, shown);
            break;
        }
        default: {
            // Pipes, sockets and device nodes are made anew, never opened: reading a pipe
            // would wait for a writer that may never come.
            if (::mknodat(dstDir, dstName, source.st_mode & (S_IFMT | 0700), source.st_rdev) != 0)
                failWithErrno();
            noteMade(m_made, statEntry(dstDir, dstName));
            copyStatusAt(dstDir, dstName, source, shown);
            break;
        }
        }
        return copied;
    }

private:
    // Another name of an item already copied becomes another name of its copy. Where the
    // destination cannot link (vfat, the link limit, a path too long to name the first
    // copy), it becomes a copy of its own, as `cp -a` does.
    bool linkToFirstCopy(const std::string &firstPath, int dstDir, const char *dstName,
                         const std::string &shown) {
        if (::linkat(m_stage, firstPath.c_str(), dstDir, dstName, 0) == 0)
            return true;
        if (!cannotStore(errno) && errno != EMLINK && errno != ENAMETOOLONG)
            failWithErrno();
        warnNotKept("hard link", shown, errno);
        return false;
    }

    int m_stage;
    MadeItems &m_made;
    std::string m_destinationFolder;
    std::map<std::pair<dev_t, ino_t>, std::string> m_firstCopies;
};

// Takes away the entries of the folder open as `folderFd` that are items in `made`, with
// what they hold, and leaves anything else. Folders are entered through descriptors
// checked to be the folders made, and get their owner's rights back through them first,
// as the copy may have made them read-only; where the file system refuses that (a FUSE
// one without chmod) the removal goes on all the same. Best effort: what cannot go stays.
void removeMade(int folderFd, const MadeItems &made) {
    std::vector<std::string> names;
    try {
        names = namesIn(folderFd);
    } catch (const Error &) {
        return;
    }
    for (const std::string &name : names) {
        struct stat status;
        if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !made.contains({status.st_dev, status.st_ino}))
            continue;
        if (!S_ISDIR(status.st_mode)) {
            ::unlinkat(folderFd, name.c_str(), 0);
            continue;
        }
        FileDescriptor folder(
            ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened;
        if (folder.get() < 0 || ::fstat(folder.get(), &opened) != 0 ||
            opened.st_dev != status.st_dev || opened.st_ino != status.st_ino)
            continue;
        ::fchmod(folder.get(), 0700);
        removeMade(folder.get(), made);
        ::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
    }
}

// Takes away from the source what the copy made of it, and no more: an item put in the
// place of one copied stays, and so does a folder that has gained entries; the first
// such folder's path goes to `firstKept`. Any other failure stops it.
void removeCopied(int dirFd, const char *name, const CopiedItem &item, const std::string &shownPath,
                  std::string &firstKept) {
    struct stat now;
    if (::fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return; // gone already
        failWithErrno();
    }
    if (now.st_dev != item.device || now.st_ino != item.inode)
        return;
    if (!S_ISDIR(now.st_mode)) {
        if (::unlinkat(dirFd, name, 0) != 0)
            failWithErrno();
        return;
    }
    {
        FileDescriptor folder = openFolder(dirFd, name);
        for (const CopiedItem &child : item.children)
            removeCopied(folder.get(), child.name.c_str(), child, shownPath + "/" + child.name,
                         firstKept);
    }
    if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0)
        return;
    if (errno != ENOTEMPTY && errno != EEXIST)
        failWithErrno();
    if (firstKept.empty())
        firstKept = shownPath;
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

// Staging folders are named by this prefix and eight of these characters, drawn from
// the kernel's random source so that no other user can foresee a name and make it first.
constexpr std::string_view stagingPrefix = ".quorvel-copy-";
constexpr std::string_view stagingAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t stagingRandomLength = 8;

std::string randomStagingName() {
    std::string name(stagingPrefix);
    // Bytes past the last whole run of the alphabet are dropped, so each character is
    // equally likely.
    constexpr unsigned usable = 256 / stagingAlphabet.size() * stagingAlphabet.size();
    while (name.size() < stagingPrefix.size() + stagingRandomLength) {
        unsigned char bytes[16];
        const ssize_t got = ::getrandom(bytes, sizeof bytes, 0);
        if (got < 0 && errno != EINTR)
            failWithErrno();
        for (ssize_t i = 0; i < got && name.size() < stagingPrefix.size() + stagingRandomLength;
             ++i)
            if (bytes[i] < usable)
                name += stagingAlphabet[bytes[i] % stagingAlphabet.size()];
    }
    return name;
}

// Whether `name` in `parentFd` is still the folder open as `folderFd`.
bool stillNamed(int parentFd, const char *name, int folderFd) {
    struct stat opened, named;
    return ::fstat(folderFd, &opened) == 0 &&
           ::fstatat(parentFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// A fresh private folder beside the destination, where the copy is assembled; when it
// goes, it takes along what the copy made and is still in it, and nothing else.
class StagingFolder {
public:
    explicit StagingFolder(int parentFd) : m_parent(parentFd) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = randomStagingName();
            if (::mkdirat(parentFd, name.c_str(), 0700) != 0) {
                if (errno == EEXIST)
                    continue;
                failWithErrno();
            }
            FileDescriptor folder(
                ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (folder.get() < 0) {
                int error = errno;
                ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
                fail(error);
            }
            // In a folder others may write, the one made could have been swapped for
            // theirs before it was opened.
            struct stat status;
            if (::fstat(folder.get(), &status) != 0)
                failWithErrno();
            if (status.st_uid != ::geteuid() || (status.st_mode & 077) != 0)
                continue;
            m_name = std::move(name);
            m_folder = std::move(folder);
            return;
        }
        fail(EEXIST);
    }
    ~StagingFolder() {
        // The copy's own outcome is the one to report; nothing here throws.
        removeMade(m_folder.get(), m_made);
        if (stillNamed(m_parent, m_name.c_str(), m_folder.get()))
            ::unlinkat(m_parent, m_name.c_str(), AT_REMOVEDIR);
    }
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    int fd() const { return m_folder.get(); }
    MadeItems &made() { return m_made; }

private:
    int m_parent;
    std::string m_name;
    FileDescriptor m_folder{-1};
    MadeItems m_made;
};

CopiedItem copy(const std::string &from, const std::string &to) {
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

    StagingFolder stage(destination.get());
    CopiedItem copied = TreeCopy(stage.fd(), stage.made(), target.folder)
                            .copyEntry(AT_FDCWD, from.c_str(), stage.fd(), target.name, source);
    syncMade(stage.fd());
    renameNoReplace(stage.fd(), target.name.c_str(), destination.get(), target.name.c_str());
    // The name too, before a move takes the source away.
    syncMade(destination.get());
    return copied;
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
    CopiedItem copied = copy(from, to);
    FileDescriptor folder = openFolder(AT_FDCWD, source.folder.c_str());
    std::string firstKept;
    removeCopied(folder.get(), source.name.c_str(), copied, from, firstKept);
    if (!firstKept.empty())
        throw Error(
            NSPOSIXErrorDomain, ENOTEMPTY,
            {{NSLocalizedDescriptionKey,
              QString::fromUtf8(firstKept.data(), qsizetype(firstKept.size())).toStdString() +
                  ": " + posixErrorText(ENOTEMPTY)}});
}

// The error `operation` throws, answered rather than thrown.
std::optional<Error> errorOf(const std::function<void()> &operation) {
    try {
        operation();
        return std::nullopt;
    } catch (const Error &error) {
        return error;
    }
}

} // namespace

std::optional<Error> copyItem(const std::string &from, const std::string &to) {
    return errorOf([&] { copy(from, to); });
}

std::optional<Error> moveItem(const std::string &from, const std::string &to) {
    return errorOf([&] { move(from, to); });
}

} // namespace platform::file_manager
