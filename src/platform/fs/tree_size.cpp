#include "platform/fs/tree_size.h"

#include "platform/fs/extended_attributes.h"
#include "platform/fs/folder_descriptors.h"
#include "platform/fs/folder_names.h"
#include "platform/fs/folder_walk.h"
#include "platform/fs/resource_values.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

// getxattrat(2) came with Linux 6.13; the C library has no wrapper for it yet.
#if !defined(SYS_getxattrat) && (defined(__x86_64__) || defined(__aarch64__))
#define SYS_getxattrat 464
#endif

namespace platform {
namespace {

const std::string forkDiskName = extended_attributes::diskName(resourceForkAttribute);

// Laid out as the kernel expects the argument of getxattrat. A zero address and size ask for the
// attribute's length alone.
struct XattrArgs {
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};

enum class AtCallState { Unknown, Available, Missing };
// Shared by the whole process. Relaxed access is enough because the flag guards no other data: a
// worker that sees an old value just tries the call once more.
std::atomic<AtCallState> getxattratState{AtCallState::Unknown};

int64_t forkSizeByPath(const std::string &folderPath, const char *name, std::string &scratch) {
    scratch.assign(folderPath).append("/").append(name);
    const ssize_t size = ::lgetxattr(scratch.c_str(), forkDiskName.c_str(), nullptr, 0);
    return size > 0 ? size : 0;
}

/// The fork size of `name` in the open `folder`; `folderPath` is made only when the
/// kernel has no getxattrat.
int64_t forkSize(const FolderDescriptors::Open &folder, std::string &folderPath, const char *name,
                 std::string &scratch) {
#ifdef SYS_getxattrat
    if (getxattratState.load(std::memory_order_relaxed) != AtCallState::Missing) {
        XattrArgs args{0, 0, 0};
        const long size = ::syscall(SYS_getxattrat, folder.descriptor(), name, AT_SYMLINK_NOFOLLOW,
                                    forkDiskName.c_str(), &args, sizeof args);
        // Any other errno, such as ENODATA for a file without a fork, proves that the kernel knows
        // the call, so the size is 0 and no path is needed. A later EPERM then leaves the state
        // alone and sends just this item to the lookup by path.
        if (size >= 0 || (errno != ENOSYS && errno != EPERM)) {
            getxattratState.store(AtCallState::Available, std::memory_order_relaxed);
            return size > 0 ? size : 0;
        }
        // A sandbox may refuse an unknown call with EPERM in place of ENOSYS.
        if (getxattratState.load(std::memory_order_relaxed) == AtCallState::Unknown)
            getxattratState.store(AtCallState::Missing, std::memory_order_relaxed);
    }
#endif
    // The caller keeps this string for a whole batch, so later items reuse the path.
    if (folderPath.empty())
        folderPath = FolderDescriptors::pathOf(*folder.folder());
    return forkSizeByPath(folderPath, name, scratch);
}

/// Sums what a walk that follows no links finds; a sum per worker, so that no two
/// threads write one.
class SizeVisitor : public FolderWalk::Visitor {
public:
    void visit(const FolderDescriptors::Open &folder, const std::vector<char> &records,
               unsigned worker, std::vector<std::string> &subfolders) override {
        std::string folderPath;
        std::string scratch;
        int64_t sum = 0;
        forEachRecord(records, [&](const struct dirent64 &record) {
            const char *name = record.d_name;
            if (record.d_type == DT_DIR) {
                subfolders.emplace_back(name);
                return;
            }
            struct stat status {};
            if (::fstatat(folder.descriptor(), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                return;
            if (S_ISDIR(status.st_mode)) {
                subfolders.emplace_back(name);
                return;
            }
            sum += status.st_size;
            if (S_ISREG(status.st_mode))
                sum += forkSize(folder, folderPath, name, scratch);
        });
        m_sums[worker].value += sum;
    }

    // What could be read of a listing counts.
    bool visitPartOfListing(int) override { return true; }
    void subfolderFailed(int) override {}

    int64_t total() const {
        int64_t total = 0;
        for (const WorkerSum &sum : m_sums)
            total += sum.value;
        return total;
    }

private:
    // Each on a cache line of its own, so that workers do not slow each other down.
    struct alignas(64) WorkerSum {
        int64_t value = 0;
    };
    std::array<WorkerSum, FolderWalk::mostWorkers> m_sums{};
};

} // namespace

std::optional<std::int64_t> totalFileSizeBelow(const std::string &folder, std::stop_token stop) {
    if (folder.empty() || folder.find('\0') != std::string::npos)
        return std::nullopt;
    SizeVisitor visitor;
    const FolderWalk::Options options{O_NOFOLLOW | O_NOCTTY, false, std::move(stop)};
    if (FolderWalk::run(folder, options, visitor) != 0)
        return std::nullopt;
    return visitor.total();
}

} // namespace platform
