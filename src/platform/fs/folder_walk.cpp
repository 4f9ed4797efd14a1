#include "platform/fs/folder_walk.h"

#include "platform/fs/folder_names.h"
#include "platform/fs/walk_helper_pool.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace platform {
namespace {

using Folder = std::shared_ptr<FolderDescriptors::Folder>;

// A helper costs a wake-up and a share of the pending folders; below this many entries
// seen, the calling thread is done before one would have started.
constexpr int64_t entriesBeforeHelpers = 64;
// Helpers asked for but not yet at work: a walk that turns out small wakes few.
constexpr unsigned mostHelpersUnderway = 2;
// A worker holds at most three descriptors at a time (the folder it holds, one being
// reopened above it or opened below it); a share of eight each leaves room for the idle
// ones and the rest of the process.
constexpr size_t descriptorsPerWorker = 8;
constexpr size_t mostIdleFolders = 256;

/// Either a batch of the records of `folder`, or `subfolder` of it to open.
struct Task {
    Folder folder;
    std::vector<char> records;
    std::string subfolder;
};

struct Worker {
    unsigned index;
    /// Taken from the back, the folder found last first; shared from the front, where
    /// the folders nearest the top, with the most below them, wait.
    std::deque<Task> pending;
    std::vector<std::string> subfolders;
    /// The folder whose subfolders or records come next, most likely: held open from one
    /// task to the next, it is not reopened for each.
    FolderDescriptors::Open held;
};

size_t recordCount(const std::vector<char> &records) {
    size_t count = 0;
    forEachRecord(records, [&count](const struct dirent64 &) { ++count; });
    return count;
}

/// The workers this process can afford: cores, helper threads and the descriptors left.
unsigned affordableWorkers(size_t spareDescriptors) {
    const size_t byDescriptors = std::max<size_t>(1, spareDescriptors / 2 / descriptorsPerWorker);
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<size_t>(
        {FolderWalk::mostWorkers, walk_helpers::mostThreads + 1, cores, byDescriptors}));
}

/// Threads: the calling thread and the helper threads it asks for work on one walk at
/// once; each helper holds the walk, so it outlives a run that returned before it woke.
class Walk : public std::enable_shared_from_this<Walk> {
public:
    Walk(const FolderWalk::Options &options, FolderWalk::Visitor &visitor, size_t spare)
        : m_options(options), m_visitor(visitor), m_workers(affordableWorkers(spare)),
          m_descriptors(options.openFlags, std::min(mostIdleFolders, spare / 2)) {}

    int run(const std::string &top) {
        if (stopped())
            return ECANCELED;
        Worker caller{0, {}, {}, m_descriptors.openTop(top)};
        if (!caller.held)
            return caller.held.error() ? caller.held.error() : EIO;
        firstEntry(caller.held);
        list(caller.held, caller);
        work(caller);
        std::unique_lock lock(m_mutex);
        --m_participants;
        m_changed.wait(lock, [this] { return m_participants == 0; });
        return m_cancelled ? ECANCELED : 0;
    }

    /// A helper thread joins, unless the walk is over.
    void help() {
        Worker helper{0, {}, {}, {}};
        {
            std::lock_guard lock(m_mutex);
            --m_underway;
            if (m_finished)
                return;
            helper.index = m_participants++;
        }
        work(helper);
        {
            std::lock_guard lock(m_mutex);
            --m_participants;
        }
        m_changed.notify_all();
    }

private:
    void work(Worker &worker) {
        do {
            while (!worker.pending.empty()) {
                if (stopped()) {
                    cancel(worker);
                    break;
                }
                Task task = std::move(worker.pending.back());
                worker.pending.pop_back();
                perform(task, worker);
                if (worker.pending.size() > 1)
                    spread(worker);
            }
            // A worker that waits holds no descriptor.
            worker.held = {};
        } while (takeShared(worker));
    }

    void perform(Task &task, Worker &worker) {
        if (worker.held.folder() != task.folder)
            worker.held = m_descriptors.reopen(task.folder);
        // The task's hold goes as soon as it is no longer needed, so that a descriptor
        // closes with its last holder.
        task.folder.reset();
        if (!worker.held) {
            if (task.records.empty())
                m_visitor.subfolderFailed(worker.held.error());
            return;
        }
        if (!task.records.empty()) {
            visit(worker.held, task.records, worker);
            return;
        }
        FolderDescriptors::Open folder = m_descriptors.open(worker.held, task.subfolder);
        if (!folder) {
            m_visitor.subfolderFailed(folder.error());
            return;
        }
        if (!firstEntry(folder))
            return;
        const size_t pendingBefore = worker.pending.size();
        list(folder, worker);
        // A folder that left work behind is the one needed next; a leaf leaves its parent
        // held for its siblings.
        if (worker.pending.size() > pendingBefore)
            worker.held = std::move(folder);
    }

    /// Reads the listing of `folder` whole, visits its first batch and leaves the others
    /// to be visited in turn.
    void list(const FolderDescriptors::Open &folder, Worker &worker) {
        std::vector<std::vector<char>> batches;
        if (!readRecords(folder.descriptor(), batches) && !m_visitor.visitPartOfListing(errno))
            return;
        if (batches.empty())
            return;
        for (size_t batch = 1; batch < batches.size(); ++batch)
            worker.pending.push_back(Task{folder.folder(), std::move(batches[batch]), {}});
        visit(folder, batches.front(), worker);
    }

    void visit(const FolderDescriptors::Open &folder, const std::vector<char> &records,
               Worker &worker) {
        if (worker.index == 0 && !m_helpersWanted.load(std::memory_order_relaxed)) {
            m_entriesSeen += static_cast<int64_t>(recordCount(records));
            if (m_entriesSeen >= entriesBeforeHelpers && m_workers > 1)
                m_helpersWanted.store(true, std::memory_order_relaxed);
        }
        m_visitor.visit(folder, records, worker.index, worker.subfolders);
        for (std::string &name : worker.subfolders)
            worker.pending.push_back(Task{folder.folder(), {}, std::move(name)});
        worker.subfolders.clear();
    }

    bool stopped() const { return m_options.stop.stop_requested(); }

    /// Drops what `worker` and the walk have left to do; each worker then finds nothing
    /// to take and the walk ends as a finished one does.
    void cancel(Worker &worker) {
        worker.pending.clear();
        std::lock_guard lock(m_mutex);
        m_shared.clear();
        m_cancelled = true;
    }

    bool firstEntry(const FolderDescriptors::Open &folder) {
        if (!m_options.enterEachFolderOnce)
            return true;
        std::lock_guard lock(m_enteredMutex);
        return m_entered.insert({folder.device(), folder.inode()}).second;
    }

    /// Hands half of what `worker` has pending to workers that wait, else asks for one
    /// more helper when the walk is large enough for one.
    void spread(Worker &worker) {
        if (m_waitingWorkers.load(std::memory_order_relaxed) > 0)
            share(worker);
        else if (m_helpersWanted.load(std::memory_order_relaxed))
            askForHelper();
    }

    void share(Worker &worker) {
        size_t woken = 0;
        {
            std::lock_guard lock(m_mutex);
            const size_t count = worker.pending.size() / 2;
            for (size_t task = 0; task < count; ++task) {
                m_shared.push_back(std::move(worker.pending.front()));
                worker.pending.pop_front();
            }
            woken = std::min<size_t>(count, m_waiting);
        }
        for (size_t wake = 0; wake < woken; ++wake)
            m_changed.notify_one();
    }

    void askForHelper() {
        {
            std::lock_guard lock(m_mutex);
            if (m_finished || m_asked + 1 >= m_workers || m_underway >= mostHelpersUnderway)
                return;
            ++m_asked;
            ++m_underway;
        }
        if (!walk_helpers::run([walk = shared_from_this()] { walk->help(); })) {
            std::lock_guard lock(m_mutex);
            --m_underway;
            // No thread can be had: the walk goes on with the workers it has.
            m_asked = m_workers;
        }
    }

    /// Moves one shared task to `worker`, waiting for one while others still work;
    /// false once nothing is left anywhere.
    bool takeShared(Worker &worker) {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_shared.empty()) {
                worker.pending.push_back(std::move(m_shared.front()));
                m_shared.pop_front();
                return true;
            }
            if (m_finished)
                return false;
            if (m_waiting + 1 == m_participants) {
                m_finished = true;
                lock.unlock();
                m_changed.notify_all();
                return false;
            }
            m_waitingWorkers.store(++m_waiting, std::memory_order_relaxed);
            m_changed.wait(lock);
            m_waitingWorkers.store(--m_waiting, std::memory_order_relaxed);
        }
    }

    const FolderWalk::Options m_options;
    FolderWalk::Visitor &m_visitor;
    const unsigned m_workers;
    FolderDescriptors m_descriptors;

    // The caller's alone, until helpers are wanted.
    int64_t m_entriesSeen = 0;
    std::atomic<bool> m_helpersWanted{false};
    // What m_waiting holds, read without the lock to decide whether to share.
    std::atomic<unsigned> m_waitingWorkers{0};

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_shared;
    unsigned m_participants = 1;
    unsigned m_waiting = 0;
    unsigned m_asked = 0;
    unsigned m_underway = 0;
    bool m_finished = false;
    bool m_cancelled = false;

    std::mutex m_enteredMutex;
    std::set<std::pair<dev_t, ino_t>> m_entered;
};

} // namespace

int FolderWalk::run(const std::string &top, const Options &options, Visitor &visitor) {
    return std::make_shared<Walk>(options, visitor, FolderDescriptors::spareDescriptors())
        ->run(top);
}

} // namespace platform
