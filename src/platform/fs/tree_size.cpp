/*
 * Sums file sizes with a shared stack of tasks. A task is either a batch of directory records,
 * whose items are examined and added up, or a subfolder to open, which yields new batches. The
 * caller's thread works alone at first and starts helpers on the same loop once enough entries
 * were seen. One mutex guards the stack and the count of busy workers, while each worker keeps its
 * own sum and adds it to the atomic total as it leaves. The helpers must be joined before that
 * total is read.
 */
#include "platform/fs/tree_size.h"

#include "platform/fs/extended_attributes.h"
#include "platform/fs/folder_descriptors.h"
#include "platform/fs/folder_names.h"
#include "platform/fs/resource_values.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

// getxattrat(2) came with Linux 6.13; the C library has no wrapper for it yet.
#if !defined(SYS_getxattrat) && (defined(__x86_64__) || defined(__aarch64__))
#define SYS_getxattrat 464
#endif

namespace platform {
namespace {

// Helpers start only once this many entries were seen, so small folders cost no threads.
constexpr int64_t entriesBeforeHelpers = 2048;
constexpr unsigned maximumWorkers = 8;
// A worker holds at most two descriptors at a time; a share of eight each leaves room for
// the idle ones and the rest of the process.
constexpr size_t descriptorsPerWorker = 8;
constexpr size_t mostIdleFolders = 256;

const std::string forkDiskName = extended_attributes::diskName(resourceForkAttribute);

using Folder = std::shared_ptr<FolderDescriptors::Folder>;

/// Either raw getdents64 records of `folder`, or one subfolder of it to open.
struct Task {
    // For a batch, the folder its records came from; for a subfolder task, the parent. Shared, so
    // it lives at least as long as a task that names it.
    Folder folder;
    // Being empty is what marks a subfolder task in `work`, so a batch must hold at least one
    // record.
    std::vector<char> records;
    std::string subfolder;
};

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

// Good for one `run`: the total, the stack and the helpers are not reset afterwards.
class Walk {
public:
    /// Workers and idle descriptors are fitted to the descriptors the process has left,
    /// so that the walk alone never runs out of them.
    Walk()
        : m_spare(FolderDescriptors::spareDescriptors()),
          m_descriptors(O_NOFOLLOW | O_NOCTTY, std::min(mostIdleFolders, m_spare / 2)) {}

    std::optional<int64_t> run(const std::string &top) {
        std::vector<std::vector<char>> batches;
        {
            FolderDescriptors::Open folder = m_descriptors.openTop(top);
            if (!folder)
                return std::nullopt;
            readRecords(folder.descriptor(), batches);
            for (auto &records : batches)
                m_pending.push_back(Task{folder.folder(), std::move(records), {}});
        }
        work(true);
        // Each helper adds its sum as its last step, so the total is complete only after the
        // joins.
        for (std::thread &helper : m_helpers)
            helper.join();
        return m_sum.load();
    }

private:
    void work(bool mayStartHelpers) {
        int64_t sum = 0;
        int64_t seen = 0;
        std::string scratch;
        std::vector<Task> produced;
        for (;;) {
            Task task;
            {
                std::unique_lock lock(m_mutex);
                // An empty stack alone does not end the walk, since a busy worker may still push
                // tasks. It is over when the stack is empty and nobody is busy.
                m_changed.wait(lock, [this] { return !m_pending.empty() || m_busy == 0; });
                if (m_pending.empty())
                    break;
                task = std::move(m_pending.back());
                m_pending.pop_back();
                // Raised under the same lock that took the task. Otherwise another worker could
                // find no task and nobody busy, and leave too early.
                ++m_busy;
            }
            if (task.records.empty())
                openSubfolder(task, produced);
            else
                seen += sumBatch(task, sum, scratch, produced);
            task = {};
            size_t waiting = 0;
            bool finished = false;
            {
                // New tasks are pushed and the busy count lowered in one locked step, so no waiter
                // can see the walk as finished between the two.
                std::lock_guard lock(m_mutex);
                for (Task &next : produced)
                    m_pending.push_back(std::move(next));
                --m_busy;
                waiting = m_pending.size();
                finished = m_busy == 0 && waiting == 0;
            }
            // The end must wake every waiter so that all can leave; a single new task needs only
            // one.
            if (finished || produced.size() > 1)
                m_changed.notify_all();
            else if (!produced.empty())
                m_changed.notify_one();
            produced.clear();
            // This worker takes one waiting task itself, so a helper is useful only from two on.
            // Only the thread in `run` passes true, which is why `m_helpers` needs no lock.
            if (mayStartHelpers && seen >= entriesBeforeHelpers && waiting > 1) {
                startHelpers();
                mayStartHelpers = false;
            }
        }
        m_sum += sum;
    }

    void startHelpers() {
        // With 100 spare descriptors this gives 100 / 2 / 8 = 6 workers at most; the other half is
        // the idle folders' share.
        const size_t affordable = std::max<size_t>(1, m_spare / 2 / descriptorsPerWorker);
        const unsigned workers = static_cast<unsigned>(
            std::min<size_t>({maximumWorkers, std::thread::hardware_concurrency(), affordable}));
        try {
            // Counting starts at 1 because the calling thread is the first worker. A hardware
            // concurrency of 0, meaning unknown, starts no helper.
            for (unsigned i = 1; i < workers; ++i)
                m_helpers.emplace_back([this] { work(false); });
        } catch (const std::system_error &) {
            // The walk finishes with the workers it has.
        }
    }

    void openSubfolder(Task &task, std::vector<Task> &produced) {
        FolderDescriptors::Open folder = m_descriptors.open(task.folder, task.subfolder);
        task.folder.reset();
        if (!folder)
            return;
        std::vector<std::vector<char>> batches;
        readRecords(folder.descriptor(), batches);
        for (auto &records : batches)
            produced.push_back(Task{folder.folder(), std::move(records), {}});
    }

    // Adds to `sum` and answers how many records were looked at, folders and failed items
    // included; `work` weighs that count when deciding on helpers.
    int64_t sumBatch(const Task &task, int64_t &sum, std::string &scratch,
                     std::vector<Task> &produced) {
        const FolderDescriptors::Open folder = m_descriptors.reopen(task.folder);
        if (!folder)
            return 0;
        std::string folderPath;
        int64_t entries = 0;
        forEachRecord(task.records, [&](const struct dirent64 &record) {
            const char *name = record.d_name;
            ++entries;
            if (record.d_type == DT_DIR) {
                produced.push_back(Task{task.folder, {}, name});
                return;
            }
            struct stat status {};
            if (::fstatat(folder.descriptor(), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                return;
            // Some file systems leave `d_type` unknown, so a folder may be recognised only here.
            // Without this test its own size would be added and its contents missed.
            if (S_ISDIR(status.st_mode)) {
                produced.push_back(Task{task.folder, {}, name});
                return;
            }
            sum += status.st_size;
            if (S_ISREG(status.st_mode))
                sum += forkSize(folder, folderPath, name, scratch);
        });
        return entries;
    }

    // Must stay declared before `m_descriptors`: members are initialised in declaration order, and
    // that initialiser reads this value.
    const size_t m_spare;
    FolderDescriptors m_descriptors;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Task> m_pending;
    int m_busy = 0;
    std::atomic<int64_t> m_sum{0};
    std::vector<std::thread> m_helpers;
};

} // namespace

std::optional<std::int64_t> totalFileSizeBelow(const std::string &folder) {
    if (folder.empty() || folder.find('\0') != std::string::npos)
        return std::nullopt;
    return Walk().run(folder);
}

} // namespace platform
