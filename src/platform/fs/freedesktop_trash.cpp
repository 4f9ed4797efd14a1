#include "platform/fs/freedesktop_trash.h"

#include "platform/accounts/user_folders.h"
#include "platform/diagnostics/log.h"
#include "platform/error.h"
#include "platform/fs/file_descriptor.h"
#include "platform/fs/mount_table.h"
#include "platform/fs/path_parts.h"
#include "platform/fs/rename_no_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

// Folders are held open (O_PATH) once found and every step names entries relative to
// them, so a folder renamed meanwhile cannot send the item or its record elsewhere.

namespace platform::freedesktop_trash {
namespace {

constexpr std::string_view recordSuffix = ".trashinfo";

[[noreturn]] void fail(int error) {
    throw Error::posix(error);
}
[[noreturn]] void failWithErrno() {
    fail(errno);
}

std::string joined(const std::string &folder, const std::string &name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

struct stat statusOf(int fd) {
    struct stat status;
    if (::fstat(fd, &status) != 0)
        failWithErrno();
    return status;
}

bool sameItem(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FileDescriptor openFolder(int dirFd, const char *name, int flags = 0) {
    FileDescriptor folder(::openat(dirFd, name, O_PATH | O_DIRECTORY | O_CLOEXEC | flags));
    if (folder.get() < 0)
        failWithErrno();
    return folder;
}

// Whether the folder open as `folderFd` is `target` or lies anywhere below it.
bool isWithin(int folderFd, const struct stat &target) {
    FileDescriptor current = openFolder(folderFd, ".");
    struct stat here = statusOf(current.get());
    for (;;) {
        if (sameItem(here, target))
            return true;
        FileDescriptor parent = openFolder(current.get(), "..");
        struct stat above = statusOf(parent.get());
        if (sameItem(above, here))
            return false;
        current = std::move(parent);
        here = above;
    }
}

// The item as found: the folder holding it, open, and the item's own status.
struct Item {
    FileDescriptor folder{-1};
    /// The folder's absolute path with its links resolved.
    std::string folderPath;
    std::string name;
    /// The folder's path and the item's name: what a restore puts it back at.
    std::string path;
    struct stat folderStatus {};
    struct stat status {};
};

Item examine(const std::string &path) {
    if (path.empty())
        fail(ENOENT);
    if (path.find('\0') != std::string::npos)
        fail(EINVAL);
    PathParts parts = splitPath(path);
    if (parts.name.empty() || parts.name == "." || parts.name == "..")
        fail(EINVAL);
    std::unique_ptr<char, void (*)(void *)> resolved(::realpath(parts.folder.c_str(), nullptr),
                                                     std::free);
    if (!resolved)
        failWithErrno();
    Item item;
    item.folderPath = resolved.get();
    item.folder = openFolder(AT_FDCWD, resolved.get());
    item.folderStatus = statusOf(item.folder.get());
    item.name = parts.name;
    if (::fstatat(item.folder.get(), item.name.c_str(), &item.status, AT_SYMLINK_NOFOLLOW) != 0)
        failWithErrno();
    item.path = joined(item.folderPath, item.name);
    return item;
}

// A trash folder with its files/ and info/ folders, all open.
struct Trash {
    std::string path;
    FileDescriptor folder{-1};
    FileDescriptor files{-1};
    FileDescriptor info{-1};
};

// The folder `name` inside `dirFd`, made (0700) when missing; never reached through a link.
FileDescriptor madeFolder(int dirFd, const char *name) {
    if (::mkdirat(dirFd, name, 0700) != 0 && errno != EEXIST)
        failWithErrno();
    return openFolder(dirFd, name, O_NOFOLLOW);
}

Trash withFilesAndInfo(std::string path, FileDescriptor folder) {
    Trash trash{std::move(path), std::move(folder), FileDescriptor(-1), FileDescriptor(-1)};
    trash.files = madeFolder(trash.folder.get(), "files");
    trash.info = madeFolder(trash.folder.get(), "info");
    return trash;
}

// A trash beside other users' files must be this user's alone.
FileDescriptor ownedBy(uid_t uid, FileDescriptor folder) {
    if (statusOf(folder.get()).st_uid != uid)
        fail(EPERM);
    return folder;
}

std::optional<std::string> homeTrashPath() {
    std::optional<std::filesystem::path> dataHome = user_folders::applicationSupportDirectory();
    if (!dataHome)
        return std::nullopt;
    return joined(dataHome->string(), "Trash");
}

// The home trash's device, or while it is not made yet that of the nearest folder above.
std::optional<dev_t> deviceOfNearest(std::string path) {
    for (;;) {
        struct stat status;
        if (::stat(path.c_str(), &status) == 0)
            return status.st_dev;
        if (path == "/")
            return std::nullopt;
        path = splitPath(path).folder;
    }
}

// The home trash and missing folders above it are made private, as the user's data
// folder is meant to be.
Trash homeTrash(const std::string &path) {
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        std::string prefix = path.substr(0, end);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            failWithErrno();
        if (end == std::string::npos)
            break;
    }
    return withFilesAndInfo(path, openFolder(AT_FDCWD, path.c_str()));
}

std::set<std::string> mountPoints() {
    std::set<std::string> points;
    for (const Mount &mount : readMountTable(processMountTable))
        points.insert(mount.mountPoint);
    return points;
}

// The top folder of the mount that holds `folder` (resolved) on `device`. A bind mount
// shares its device with others, and a btrfs subvolume has a device of its own without
// being mounted, so both the mount table and the device change mark the top.
std::string topDirectory(std::string folder, dev_t device) {
    const std::set<std::string> points = mountPoints();
    while (folder != "/" && !points.contains(folder)) {
        std::string above = splitPath(folder).folder;
        struct stat status;
        if (::stat(above.c_str(), &status) != 0)
            failWithErrno();
        if (status.st_dev != device)
            break;
        folder = std::move(above);
    }
    return folder;
}

// $topdir/.Trash/$uid, where the administrator made $topdir/.Trash a sticky folder that
// is not a link; anything else there is passed over.
std::optional<Trash> sharedTrash(int topFd, const std::string &top, uid_t uid) {
    const std::string sharedPath = joined(top, ".Trash");
    FileDescriptor shared(::openat(topFd, ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (shared.get() < 0) {
        const int error = errno;
        if (error != ENOENT)
            QLOG_WARNING("not using the shared trash {}: {}", sharedPath, posixErrorText(error));
        return std::nullopt;
    }
    try {
        if (!(statusOf(shared.get()).st_mode & S_ISVTX)) {
            QLOG_WARNING("not using the shared trash {}: its sticky bit is not set", sharedPath);
            return std::nullopt;
        }
        const std::string name = std::to_string(uid);
        return withFilesAndInfo(joined(sharedPath, name),
                                ownedBy(uid, madeFolder(shared.get(), name.c_str())));
    } catch (const Error &error) {
        QLOG_WARNING("not using the shared trash {}: {}", sharedPath, error.localizedDescription());
        return std::nullopt;
    }
}

// $topdir/.Trash-$uid, made when missing.
Trash ownTrash(int topFd, const std::string &top, uid_t uid) {
    const std::string name = ".Trash-" + std::to_string(uid);
    return withFilesAndInfo(joined(top, name), ownedBy(uid, madeFolder(topFd, name.c_str())));
}

// Record paths in a trash below a mount's top are relative to that top, so the record
// stays right wherever the file system is mounted next.
std::string relativeTo(const std::string &top, const std::string &path) {
    return path.substr(top == "/" ? 1 : top.size() + 1);
}

// Every byte but the unreserved ones and "/" as %XX, which readers decode back to bytes.
std::string percentEncoded(const std::string &path) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char byte : path) {
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
            byte == '~' || byte == '/') {
            encoded += static_cast<char>(byte);
        } else {
            encoded += '%';
            encoded += hexDigits[byte >> 4];
            encoded += hexDigits[byte & 0xF];
        }
    }
    return encoded;
}

std::string deletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// The item's name in the trash: its own, then "report.2.pdf", "report.3.pdf" and so on;
// shortened where its record's name would pass the file system's limit, never inside a
// UTF-8 sequence.
std::string entryName(const std::string &name, unsigned number) {
    constexpr size_t longest = NAME_MAX - recordSuffix.size();
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        dot = name.size();
    std::string stem = name.substr(0, dot);
    std::string extension = name.substr(dot);
    const std::string counter = number > 1 ? "." + std::to_string(number) : "";
    if (counter.size() + extension.size() >= longest / 2) {
        stem = name;
        extension.clear();
    }
    const size_t room = longest - counter.size() - extension.size();
    if (stem.size() > room) {
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut;
        stem.resize(cut > 0 ? cut : room);
    }
    return stem + counter + extension;
}

// Answers the errno of the first failure, else 0.
int writeDurably(FileDescriptor file, const std::string &contents) {
    for (size_t done = 0; done < contents.size();) {
        const ssize_t wrote = ::write(file.get(), contents.data() + done, contents.size() - done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<size_t>(wrote);
    }
    if (::fsync(file.get()) != 0 || file.close() != 0)
        return errno;
    return 0;
}

void refuseTrashOrItsHolder(int trashFd, const Item &item) {
    if (S_ISDIR(item.status.st_mode) && isWithin(trashFd, item.status))
        fail(EINVAL);
    if (isWithin(item.folder.get(), statusOf(trashFd)))
        fail(EINVAL);
}

// The record goes first, so a reader never meets an item it cannot restore; a name
// taken by a record or an entry moves on to the next.
std::string moveInto(const Trash &trash, const Item &item, const std::string &recordedPath) {
    refuseTrashOrItsHolder(trash.folder.get(), item);
    if (statusOf(trash.files.get()).st_dev != item.folderStatus.st_dev)
        fail(EXDEV);
    const std::string record = "[Trash Info]\nPath=" + percentEncoded(recordedPath) +
                               "\nDeletionDate=" + deletionDate() + "\n";
    for (unsigned number = 1;; ++number) {
        const std::string name = entryName(item.name, number);
        const std::string recordName = name + std::string(recordSuffix);
        FileDescriptor file(::openat(trash.info.get(), recordName.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.get() < 0) {
            if (errno == EEXIST)
                continue;
            failWithErrno();
        }
        int error = writeDurably(std::move(file), record);
        if (error == 0) {
            // The record reserves the name among the records only: files/ may still hold
            // an entry of that name that has none (another tool's, or left by a crash).
            try {
                renameNoReplace(item.folder.get(), item.name.c_str(), trash.files.get(),
                                name.c_str());
                return joined(joined(trash.path, "files"), name);
            } catch (const Error &renameError) {
                error = static_cast<int>(renameError.code());
            }
        }
        ::unlinkat(trash.info.get(), recordName.c_str(), 0);
        if (error != EEXIST)
            fail(error);
    }
}

} // namespace

std::string moveToTrash(const std::string &path) {
    const Item item = examine(path);
    const uid_t uid = ::getuid();

    if (const std::optional<std::string> home = homeTrashPath()) {
        FileDescriptor existing(::open(home->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (existing.get() >= 0)
            refuseTrashOrItsHolder(existing.get(), item);
        if (deviceOfNearest(*home) == item.folderStatus.st_dev) {
            // A bind mount of the home's file system still cannot rename into it: such
            // items go to the trash of their own mount.
            try {
                return moveInto(homeTrash(*home), item, item.path);
            } catch (const Error &error) {
                if (error.code() != EXDEV)
                    throw;
            }
        }
    }

    const std::string top = topDirectory(item.folderPath, item.folderStatus.st_dev);
    const FileDescriptor topFd = openFolder(AT_FDCWD, top.c_str());
    const std::string recordedPath = relativeTo(top, item.path);
    if (std::optional<Trash> shared = sharedTrash(topFd.get(), top, uid)) {
        try {
            return moveInto(*shared, item, recordedPath);
        } catch (const Error &error) {
            if (error.code() != EXDEV)
                throw;
        }
    }
    return moveInto(ownTrash(topFd.get(), top, uid), item, recordedPath);
}

} // namespace platform::freedesktop_trash
