#include "platform/fs/folder_count.h"

#include "platform/diagnostics/log.h"
#include "platform/error.h"
#include "platform/fs/folder_names.h"
#include "platform/fs/folder_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

void logListingError(int error) {
    QLOG_ERROR("failed to get directory contents. error={}",
               Error::posix(error).localizedDescription());
}

// Silent for an item that is no folder (any more), logged otherwise, as the listing.
void logUnlessGone(int error) {
    if (error != ENOENT && error != ENOTDIR)
        logListingError(error);
}

/// Counts what a walk that follows links to folders finds, each folder entered once; a
/// count per worker, so that no two threads write one.
class CountVisitor : public FolderWalk::Visitor {
public:
    explicit CountVisitor(bool recursing) : m_recursing(recursing) {}

    void visit(const FolderDescriptors::Open &folder, const std::vector<char> &records,
               unsigned worker, std::vector<std::string> &subfolders) override {
        FolderCount found;
        forEachRecord(records, [&](const struct dirent64 &entry) {
            bool isFolder = entry.d_type == DT_DIR;
            if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN) {
                struct stat status {};
                isFolder = ::fstatat(folder.descriptor(), entry.d_name, &status, 0) == 0 &&
                           S_ISDIR(status.st_mode);
            }
            if (!isFolder) {
                ++found.files;
                return;
            }
            if (!m_recursing)
                return;
            // Counted whatever its entering finds: one that vanished since it was
            // listed, or was entered before, adds nothing more.
            ++found.folders;
            subfolders.emplace_back(entry.d_name);
        });
        m_counts[worker].files += found.files;
        m_counts[worker].folders += found.folders;
    }

    // Nothing of a folder counts unless it was listed whole, as a listing that fails part
    // way gives no names at all.
    bool visitPartOfListing(int error) override {
        logListingError(error);
        return false;
    }

    void subfolderFailed(int error) override { logUnlessGone(error); }

    FolderCount total() const {
        FolderCount total;
        for (const WorkerCount &count : m_counts) {
            total.files += count.files;
            total.folders += count.folders;
        }
        return total;
    }

private:
    // Each on a cache line of its own, so that workers do not slow each other down.
    struct alignas(64) WorkerCount {
        int64_t files = 0;
        int64_t folders = 0;
    };
    const bool m_recursing;
    std::array<WorkerCount, FolderWalk::mostWorkers> m_counts{};
};

} // namespace

std::optional<ItemIdentity> identityOf(const std::string &path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) < 0)
        return std::nullopt;
    return ItemIdentity{status.st_dev, status.st_ino};
}

FolderCount countFolderContents(const std::string &path, bool recursing, std::stop_token stop) {
    CountVisitor visitor(recursing);
    // Folders are opened by name inside their parent, so no path grows with the depth,
    // and a deep or wide tree holds no more than a few descriptors at once.
    const int error = FolderWalk::run(path, FolderWalk::Options{0, true, std::move(stop)}, visitor);
    if (error != 0 && error != ECANCELED)
        logUnlessGone(error);
    return visitor.total();
}

} // namespace platform
