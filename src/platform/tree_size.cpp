/*
 * Adds up the sizes of what lies below a folder, with several threads sharing one stack of tasks.
 * A task is either a batch of raw directory records to sum or a subfolder to open; opening yields
 * batches, and summing yields further subfolders. The calling thread starts alone and brings in
 * helpers once the tree proves large. Each worker keeps its own sum and adds it to the shared
 * total as it leaves, so the total is read only after the helpers are joined.
 */
#include "platform/tree_size.h"

#include "platform/file_descriptor.h"
#include "platform/folder_names.h"
#include "platform/resource_values.h"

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
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// getxattrat(2) came with Linux 6.13; the C library has no wrapper for it yet.
#if !defined(SYS_getxattrat) && (defined(__x86_64__) || defined(__aarch64__))
#define SYS_getxattrat 464
#endif

namespace platform {
namespace {

constexpr size_t batchBytes = 32 * 1024;
// Helpers start only once this many entries were seen, so small folders cost no threads.
constexpr int64_t entriesBeforeHelpers = 2048;
// Includes the calling thread, so at most seven helpers are started.
constexpr unsigned maximumWorkers = 8;

// Linux keeps ordinary files' free-form attributes under the "user." prefix, so the name needs it
// on disk.
const std::string forkDiskName = std::string("user.") + resourceForkAttribute;

/// An open folder; closed when the last task that needs it is gone.
struct Directory {
    FileDescriptor descriptor;
    /// Only the fork probe of kernels without getxattrat uses it.
    std::string path;
};

/// Either raw getdents64 records of `directory`, or one subfolder of it to open.
struct Task {
    std::shared_ptr<Directory> directory;
    // Empty marks a subfolder task. A batch is never empty, because Walk::open stores only reads
    // that returned bytes.
    std::vector<char> records;
    std::string subfolder;
};

// The argument block getxattrat expects, passed along with its size. All zeros asks for the
// attribute's length without copying its value.
struct XattrArgs {
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};

enum class AtCallState { Unknown, Available, Missing };
// Shared by all workers. Relaxed order is enough, since no other data depends on it and a stale
// read costs only another try.
std::atomic<AtCallState> getxattratState{AtCallState::Unknown};

// A null buffer of size 0 makes lgetxattr return the attribute's length. A missing attribute or
// any other failure counts as 0.
int64_t forkSizeByPath(const Directory &directory, const char *name, std::string &scratch) {
    scratch.assign(directory.path).append("/").append(name);
    const ssize_t size = ::lgetxattr(scratch.c_str(), forkDiskName.c_str(), nullptr, 0);
    return size > 0 ? size : 0;
}

int64_t forkSize(const Directory &directory, const char *name, std::string &scratch) {
#ifdef SYS_getxattrat
    if (getxattratState.load(std::memory_order_relaxed) != AtCallState::Missing) {
        XattrArgs args{0, 0, 0};
        const long size = ::syscall(SYS_getxattrat, directory.descriptor.get(), name,
                                    AT_SYMLINK_NOFOLLOW, forkDiskName.c_str(), &args, sizeof args);
        // Any other error, such as ENODATA for a file without a fork, still proves that the kernel
        // knows the call.
        if (size >= 0 || (errno != ENOSYS && errno != EPERM)) {
            getxattratState.store(AtCallState::Available, std::memory_order_relaxed);
            return size > 0 ? size : 0;
        }
        // A sandbox may refuse an unknown call with EPERM in place of ENOSYS.
        if (getxattratState.load(std::memory_order_relaxed) == AtCallState::Unknown)
            getxattratState.store(AtCallState::Missing, std::memory_order_relaxed);
    }
#endif
    // Also reached when the call worked before but is refused for this file; the state then stays
    // Available.
    return forkSizeByPath(directory, name, scratch);
}

class Walk {
public:
    int64_t run(std::shared_ptr<Directory> root, std::vector<std::vector<char>> batches) {
        // No helper exists yet, so the stack is filled without the lock.
        for (auto &records : batches)
            m_pending.push_back(Task{root, std::move(records), {}});
        // From here the tasks alone keep the root open, so it closes with the last of them.
        root.reset();
        work(true);
        for (std::thread &helper : m_helpers)
            helper.join();
        return m_sum.load();
    }

    /// Opens `name` below `parent` and reads all its records; empty when it cannot.
    static std::shared_ptr<Directory> open(int parent, const char *name, std::string path,
                                           std::vector<std::vector<char>> &batches) {
        // O_NOFOLLOW refuses a name that is itself a symbolic link, so links met on the way cannot
        // lead out of the tree or into a loop.
        FileDescriptor descriptor(
            ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
        if (descriptor.get() < 0)
            return nullptr;
        auto directory =
            std::make_shared<Directory>(Directory{std::move(descriptor), std::move(path)});
        for (;;) {
            std::vector<char> records(batchBytes);
            const ssize_t count =
                ::getdents64(directory->descriptor.get(), records.data(), records.size());
            if (count < 0 && errno == EINTR)
                continue;
            // An error ends the reading just as the end of the folder does; batches already read
            // are kept.
            if (count <= 0)
                break;
            records.resize(static_cast<size_t>(count));
            batches.push_back(std::move(records));
        }
        return directory;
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
                // An empty stack alone is no reason to leave: a busy worker may still add tasks.
                // The walk is over only when nothing is pending and nobody is busy.
                m_changed.wait(lock, [this] { return !m_pending.empty() || m_busy == 0; });
                if (m_pending.empty())
                    break;
                // Taking the newest task goes deep first, which tends to hold fewer folders open
                // than going level by level.
                task = std::move(m_pending.back());
                m_pending.pop_back();
                // Counted under the same lock as the removal; otherwise another worker could see
                // no task and no busy worker, and leave too early.
                ++m_busy;
            }
            if (task.records.empty())
                openSubfolder(task, produced);
            else
                seen += sumBatch(task, sum, scratch, produced);
            // Lets go of the folder before locking, so that a close it causes does not hold up the
            // other workers.
            task = {};
            size_t waiting = 0;
            bool finished = false;
            {
                std::lock_guard lock(m_mutex);
                for (Task &next : produced)
                    m_pending.push_back(std::move(next));
                --m_busy;
                waiting = m_pending.size();
                finished = m_busy == 0 && waiting == 0;
            }
            // At the end everyone must wake in order to leave. Otherwise one new task wakes one
            // worker, and three wake all.
            if (finished || produced.size() > 1)
                m_changed.notify_all();
            else if (!produced.empty())
                m_changed.notify_one();
            produced.clear();
            // This thread takes one waiting task itself, so helpers are worth starting only when
            // at least two wait.
            if (mayStartHelpers && seen >= entriesBeforeHelpers && waiting > 1) {
                startHelpers();
                mayStartHelpers = false;
            }
        }
        m_sum += sum;
    }

    void startHelpers() {
        // With 4 hardware threads this starts 3 helpers, with 16 it starts 7. An unknown count is
        // reported as 0 and starts none.
        const unsigned workers = std::min(maximumWorkers, std::thread::hardware_concurrency());
        try {
            for (unsigned i = 1; i < workers; ++i)
                m_helpers.emplace_back([this] { work(false); });
        } catch (const std::system_error &) {
            // The walk finishes with the workers it has.
        }
    }

    void openSubfolder(Task &task, std::vector<Task> &produced) {
        std::vector<std::vector<char>> batches;
        // A subfolder that cannot be opened leaves `batches` empty, so it adds no task and counts
        // as nothing.
        auto directory = open(task.directory->descriptor.get(), task.subfolder.c_str(),
                              task.directory->path + "/" + task.subfolder, batches);
        task.directory.reset();
        for (auto &records : batches)
            produced.push_back(Task{directory, std::move(records), {}});
    }

    static int64_t sumBatch(const Task &task, int64_t &sum, std::string &scratch,
                            std::vector<Task> &produced) {
        const Directory &directory = *task.directory;
        int64_t entries = 0;
        for (size_t offset = 0; offset < task.records.size();) {
            const auto *record = reinterpret_cast<const struct dirent64 *>(&task.records[offset]);
            // Records vary in length, and d_reclen leads to the next one. It is read before the
            // `continue`s below, which would otherwise loop on the same record.
            offset += record->d_reclen;
            const char *name = record->d_name;
            if (isDotOrDotDot(name))
                continue;
            ++entries;
            if (record->d_type == DT_DIR) {
                produced.push_back(Task{task.directory, {}, name});
                continue;
            }
            struct stat status {};
            if (::fstatat(directory.descriptor.get(), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // Some file systems leave d_type unknown, so a folder may be recognised only here.
            if (S_ISDIR(status.st_mode)) {
                produced.push_back(Task{task.directory, {}, name});
                continue;
            }
            // A symbolic link adds its own length, not its target's, and a file with two hard
            // links below the folder is added twice.
            sum += status.st_size;
            if (S_ISREG(status.st_mode))
                sum += forkSize(directory, name, scratch);
        }
        return entries;
    }

    // Guards m_pending and m_busy, which must change together for the end of the walk to be
    // recognised.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Task> m_pending;
    int m_busy = 0;
    std::atomic<int64_t> m_sum{0};
    std::vector<std::thread> m_helpers;
};

} // namespace

std::optional<std::int64_t> totalFileSizeBelow(const std::string &folder) {
    // c_str() would end at an embedded null character, and a different folder would be measured.
    if (folder.empty() || folder.find('\0') != std::string::npos)
        return std::nullopt;
    std::vector<std::vector<char>> batches;
    auto root = Walk::open(AT_FDCWD, folder.c_str(), folder, batches);
    if (!root)
        return std::nullopt;
    return Walk().run(std::move(root), std::move(batches));
}

} // namespace platform
