#include "platform/fs/folder_count.h"

#include "platform/diagnostics/log.h"
#include "platform/error.h"
#include "platform/fs/folder_descriptors.h"
#include "platform/fs/folder_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Identity = std::pair<dev_t, ino_t>;
using Folder = std::shared_ptr<FolderDescriptors::Folder>;

constexpr size_t mostIdleFolders = 64;

struct Subfolder {
    Folder parent;
    std::string name;
};

void logListingError(int error) {
    QLOG_ERROR("failed to get directory contents. error={}",
               Error::posix(error).localizedDescription());
}

// Silent for an item that is no folder (any more), logged otherwise, as the listing.
void logUnlessGone(int error) {
    if (error != ENOENT && error != ENOTDIR)
        logListingError(error);
}

} // namespace

std::optional<ItemIdentity> identityOf(const std::string &path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) < 0)
        return std::nullopt;
    return ItemIdentity{status.st_dev, status.st_ino};
}

FolderCount countFolderContents(const std::string &path, bool recursing) {
    FolderCount count;
    // Folders are opened by name inside their parent, so no path grows with the depth,
    // and a deep or wide tree holds no more than a few descriptors at once.
    FolderDescriptors descriptors(
        0, std::min(mostIdleFolders, FolderDescriptors::spareDescriptors() / 2));
    // Folders still to list live on this stack, not the call stack, so depth is no risk.
    std::vector<Subfolder> pending;
    std::set<Identity> entered;

    auto list = [&](const FolderDescriptors::Open &folder) {
        // Nothing of a folder counts until it has been listed whole, as a listing that
        // fails part way gives no names at all.
        std::vector<std::vector<char>> batches;
        if (!readRecords(folder.descriptor(), batches)) {
            logListingError(errno);
            return;
        }
        FolderCount found;
        std::vector<std::pair<Identity, std::string>> subfolders;
        for (const std::vector<char> &records : batches)
            forEachRecord(records, [&](const struct dirent64 &entry) {
                struct stat status {};
                bool isFolder = entry.d_type == DT_DIR;
                if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN)
                    isFolder = ::fstatat(folder.descriptor(), entry.d_name, &status, 0) == 0 &&
                               S_ISDIR(status.st_mode);
                if (!isFolder) {
                    ++found.files;
                    return;
                }
                if (!recursing)
                    return;
                ++found.folders;
                // One that vanished since it was listed counts, with nothing in it.
                if (entry.d_type != DT_DIR ||
                    ::fstatat(folder.descriptor(), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
                    subfolders.push_back({{status.st_dev, status.st_ino}, entry.d_name});
            });
        count.files += found.files;
        count.folders += found.folders;
        for (auto &[identity, name] : subfolders) {
            if (entered.insert(identity).second)
                pending.push_back({folder.folder(), std::move(name)});
        }
    };

    {
        const FolderDescriptors::Open top = descriptors.openTop(path);
        if (!top) {
            logUnlessGone(top.error());
            return count;
        }
        entered.insert({top.device(), top.inode()});
        list(top);
    }
    while (!pending.empty()) {
        Subfolder next = std::move(pending.back());
        pending.pop_back();
        const FolderDescriptors::Open folder = descriptors.open(next.parent, next.name);
        next.parent.reset();
        if (folder)
            list(folder);
        else
            logUnlessGone(folder.error());
    }
    return count;
}

} // namespace platform
