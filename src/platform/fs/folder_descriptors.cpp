/*
 * Moves each folder between three states: in use (`users` above zero), idle (open and listed in
 * m_idle) and closed (descriptor -1). Every fresh descriptor passes through adopt, which counts
 * one user for the Open it returns; when that Open ends, release makes the folder idle or leaves
 * the closing to ~Folder. One mutex guards these states, but opening goes on outside it, so two
 * threads may open the same folder at once and adopt settles which descriptor stays. As openAt and
 * ~Folder can take that mutex themselves, neither may run while it is held.
 */
#include "platform/fs/folder_descriptors.h"

#include "platform/fs/file_descriptor.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>
#include <vector>

namespace platform {

class FolderDescriptors::Folder {
public:
    Folder(FolderDescriptors &descriptors, std::shared_ptr<Folder> above, std::string ownName,
           const struct stat &status)
        : owner(descriptors), parent(std::move(above)), name(std::move(ownName)),
          device(status.st_dev), inode(status.st_ino) {}

    ~Folder() {
        owner.forget(*this);
        // A deep chain goes one folder at a time rather than by nested destructors, which
        // could use up the stack.
        std::shared_ptr<Folder> above = std::move(parent);
        // Moving `parent` out before each folder dies leaves its destructor no chain to follow:
        // when c of top/a/b/c goes, this loop frees b, then a, then top. A folder that something
        // else still holds ends the loop, and only this reference to it is dropped.
        while (above && above.use_count() == 1)
            above = std::move(above->parent);
    }

    FolderDescriptors &owner;
    std::shared_ptr<Folder> parent;
    /// The name in the parent; the path for the top.
    const std::string name;
    const dev_t device;
    // With the device, what reopen compares to tell whether the name still leads to the same
    // folder.
    const ino_t inode;

    // Guarded by the owner's mutex; a descriptor in use by an Open is never closed.
    int descriptor = -1;
    int users = 0;
    bool idle = false;
    // Valid only while `idle` is true. List iterators survive changes to other elements, so a
    // folder leaves m_idle without a search.
    std::list<Folder *>::iterator idlePosition;
};

// The user counted for `other` passes over with the pointer, so `users` stays as it is and the
// emptied `other` releases nothing.
FolderDescriptors::Open::Open(Open &&other) noexcept
    : m_folder(std::move(other.m_folder)), m_error(other.m_error) {}

FolderDescriptors::Open &FolderDescriptors::Open::operator=(Open &&other) noexcept {
    if (this != &other) {
        // Must come before m_folder is replaced: release tells from the reference count whether
        // this is the last holder.
        if (m_folder)
            m_folder->owner.release(m_folder);
        m_folder = std::move(other.m_folder);
        m_error = other.m_error;
    }
    return *this;
}

FolderDescriptors::Open::~Open() {
    if (m_folder)
        m_folder->owner.release(m_folder);
}

// Needs a non-empty Open. No lock is taken, as the descriptor does not change while `users` is
// above zero.
int FolderDescriptors::Open::descriptor() const {
    return m_folder->descriptor;
}
dev_t FolderDescriptors::Open::device() const {
    return m_folder->device;
}
ino_t FolderDescriptors::Open::inode() const {
    return m_folder->inode;
}

FolderDescriptors::FolderDescriptors(int openFlags, size_t mostIdle)
    : m_openFlags(O_RDONLY | O_DIRECTORY | O_CLOEXEC | openFlags), m_mostIdle(mostIdle) {}

// Closes no descriptor: m_idle holds bare pointers, and it is ~Folder that closes, calling back
// into this object to do so.
FolderDescriptors::~FolderDescriptors() = default;

FolderDescriptors::Open FolderDescriptors::openTop(const std::string &path) {
    Open top;
    FileDescriptor descriptor(openAt(AT_FDCWD, path.c_str()));
    struct stat status {};
    if (descriptor.get() < 0 || ::fstat(descriptor.get(), &status) != 0) {
        top.m_error = errno;
        return top;
    }
    auto folder = std::make_shared<Folder>(*this, nullptr, path, status);
    return adopt(folder, descriptor.release());
}

FolderDescriptors::Open FolderDescriptors::open(const std::shared_ptr<Folder> &parent,
                                                const std::string &name) {
    // Held until the child is open, so that the parent's descriptor cannot be closed in between. A
    // failed reopen is handed on with its errno.
    Open inside = reopen(parent);
    if (!inside)
        return inside;
    return open(inside, name);
}

FolderDescriptors::Open FolderDescriptors::open(const Open &parent, const std::string &name) {
    FileDescriptor descriptor(openAt(parent.descriptor(), name.c_str()));
    struct stat status {};
    if (descriptor.get() < 0 || ::fstat(descriptor.get(), &status) != 0) {
        Open failed;
        failed.m_error = errno;
        return failed;
    }
    auto folder = std::make_shared<Folder>(*this, parent.folder(), name, status);
    return adopt(folder, descriptor.release());
}

FolderDescriptors::Open FolderDescriptors::reopen(const std::shared_ptr<Folder> &folder) {
    // The folders from this one up to the nearest that is still open, or to the top.
    std::vector<std::shared_ptr<Folder>> closed;
    Open reached;
    {
        std::lock_guard lock(m_mutex);
        // The caller's reference keeps the whole chain alive, so dropping `at` never runs ~Folder,
        // which would lock the mutex again.
        std::shared_ptr<Folder> at = folder;
        while (at->descriptor < 0 && at->parent) {
            closed.push_back(at);
            at = at->parent;
        }
        if (at->descriptor < 0) {
            closed.push_back(std::move(at));
        } else {
            if (at->idle)
                m_idle.erase(at->idlePosition);
            at->idle = false;
            // Counted before the lock is let go; otherwise another thread could close this
            // descriptor as idle.
            ++at->users;
            reached.m_folder = std::move(at);
        }
    }
    // `closed` runs from the deepest folder upwards, so it is opened in reverse: with only top
    // open in top/a/b, it holds b, a, and a is opened in top, then b in a. A closed top is opened
    // by its path.
    for (auto next = closed.rbegin(); next != closed.rend(); ++next) {
        Folder &below = **next;
        FileDescriptor descriptor(
            openAt(reached ? reached.descriptor() : AT_FDCWD, below.name.c_str()));
        struct stat status {};
        if (descriptor.get() < 0 || ::fstat(descriptor.get(), &status) != 0) {
            Open failed;
            failed.m_error = errno;
            return failed;
        }
        if (status.st_dev != below.device || status.st_ino != below.inode) {
            Open failed;
            failed.m_error = ESTALE;
            return failed;
        }
        // Only now is the folder above released, as its descriptor was needed to open this one.
        reached = adopt(*next, descriptor.release());
    }
    return reached;
}

std::string FolderDescriptors::pathOf(const Folder &folder) {
    // Gathered from the folder upwards and joined in reverse: "c" in "b" in the top "/srv/a" gives
    // "/srv/a/b/c".
    std::vector<const std::string *> names;
    for (const Folder *at = &folder; at; at = at->parent.get())
        names.push_back(&at->name);
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!path.empty())
            path += '/';
        path += **name;
    }
    return path;
}

size_t FolderDescriptors::spareDescriptors() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<size_t>::max();
    // Descriptors are given out lowest first, so the next one tells how many are in use.
    FileDescriptor probe(::open("/", O_PATH | O_CLOEXEC));
    const auto used = probe.get() >= 0 ? static_cast<rlim_t>(probe.get()) : limit.rlim_cur;
    // With a limit of 1024 and a probe numbered 12, 0 to 11 count as used and 1012 are spare, the
    // probe's own included as it closes on return. A failed probe gives 0.
    return used < limit.rlim_cur ? static_cast<size_t>(limit.rlim_cur - used) : 0;
}

int FolderDescriptors::openAt(int parent, const char *name) {
    const int descriptor = ::openat(parent, name, m_openFlags);
    if (descriptor >= 0 || (errno != EMFILE && errno != ENFILE))
        return descriptor;
    // Out of descriptors: the idle ones make room.
    {
        std::lock_guard lock(m_mutex);
        closeIdleLocked(0);
    }
    // Tried just once more; `parent` is still valid, since a descriptor held by an Open is not
    // idle.
    return ::openat(parent, name, m_openFlags);
}

FolderDescriptors::Open FolderDescriptors::adopt(const std::shared_ptr<Folder> &folder,
                                                 int descriptor) {
    FileDescriptor spare(-1);
    {
        std::lock_guard lock(m_mutex);
        // Another thread may have reopened the same folder meanwhile.
        if (folder->descriptor < 0)
            folder->descriptor = descriptor;
        else
            spare = FileDescriptor(descriptor);
        // Idle here means that another thread reopened the folder and released it again before
        // this one took the lock.
        if (folder->idle)
            m_idle.erase(folder->idlePosition);
        folder->idle = false;
        ++folder->users;
    }
    Open opened;
    opened.m_folder = folder;
    return opened;
}

void FolderDescriptors::release(const std::shared_ptr<Folder> &folder) {
    // The last holder of a folder needs it no more: it closes as it goes, rather than
    // pushing a folder that may be needed out of the idle ones.
    const bool lastHolder = folder.use_count() == 1;
    // Closed once the lock is let go, so that other threads' opens do not wait for it.
    FileDescriptor oldest(-1);
    std::lock_guard lock(m_mutex);
    // A folder with living children is not at its last holder, as each child refers to its parent;
    // it goes idle, ready for opening more by name.
    if (--folder->users > 0 || lastHolder)
        return;
    folder->idle = true;
    folder->idlePosition = m_idle.insert(m_idle.end(), folder.get());
    // One folder joins at a time, so closing one restores the bound. With `m_mostIdle` 0 the
    // folder just added is the one closed.
    if (m_idle.size() > m_mostIdle) {
        Folder *closing = m_idle.front();
        m_idle.pop_front();
        closing->idle = false;
        oldest = FileDescriptor(std::exchange(closing->descriptor, -1));
    }
}

void FolderDescriptors::forget(Folder &folder) {
    // Declared before the lock, so that it closes after the unlocking. The pointer must leave
    // m_idle here, or it would dangle once the folder is gone.
    FileDescriptor descriptor(-1);
    std::lock_guard lock(m_mutex);
    if (folder.idle)
        m_idle.erase(folder.idlePosition);
    descriptor = FileDescriptor(std::exchange(folder.descriptor, -1));
}

// The caller holds m_mutex. The folders themselves live on with descriptor -1, which is what makes
// reopen open them again.
void FolderDescriptors::closeIdleLocked(size_t keep) {
    while (m_idle.size() > keep) {
        Folder *oldest = m_idle.front();
        m_idle.pop_front();
        oldest->idle = false;
        ::close(std::exchange(oldest->descriptor, -1));
    }
}

} // namespace platform
