#include "platform/folder_count.h"

#include "platform/error.h"
#include "platform/file_descriptor.h"
#include "platform/folder_names.h"
#include "platform/log.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Identity = std::pair<dev_t, ino_t>;

// Silent for an item that is no folder (any more), logged otherwise, as the listing.
DIR *openFolder(const std::string &path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        if (DIR *folder = ::fdopendir(fd.get())) {
            fd.release();
            return folder;
        }
    }
    const int error = errno;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        QLOG_ERROR("failed to get directory contents. error={}",
                   Error::posix(error).localizedDescription());
    return nullptr;
}

} // namespace

FolderCount countFolderContents(const std::string &path, bool recursing) {
    FolderCount count;
    // Folders still to list live on this stack, not the call stack, so depth is no risk.
    std::vector<std::string> pending{path};
    std::set<Identity> entered;
    struct stat rootStatus {};
    if (::stat(path.c_str(), &rootStatus) == 0)
        entered.insert({rootStatus.st_dev, rootStatus.st_ino});

    while (!pending.empty()) {
        std::string folderPath = std::move(pending.back());
        pending.pop_back();
        DIR *folder = openFolder(folderPath);
        if (!folder)
            continue;
        // Nothing of a folder counts until it has been listed whole, as a listing that
        // fails part way gives no names at all.
        const int folderFd = ::dirfd(folder);
        FolderCount found;
        std::vector<std::pair<Identity, std::string>> subfolders;
        for (;;) {
            errno = 0;
            const dirent *entry = ::readdir(folder);
            if (!entry)
                break;
            if (isDotOrDotDot(entry->d_name))
                continue;
            struct stat status {};
            bool isFolder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
                isFolder =
                    ::fstatat(folderFd, entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
            if (!isFolder) {
                ++found.files;
                continue;
            }
            if (!recursing)
                continue;
            ++found.folders;
            // One that vanished since it was listed counts, with nothing in it.
            if (entry->d_type != DT_DIR ||
                ::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
                subfolders.push_back({{status.st_dev, status.st_ino}, entry->d_name});
        }
        const int listingError = errno;
        ::closedir(folder);
        if (listingError != 0) {
            QLOG_ERROR("failed to get directory contents. error={}",
                       Error::posix(listingError).localizedDescription());
            continue;
        }
        count.files += found.files;
        count.folders += found.folders;
        for (auto &[identity, name] : subfolders) {
            if (entered.insert(identity).second)
                pending.push_back(folderPath + '/' + name);
        }
    }
    return count;
}

} // namespace platform
