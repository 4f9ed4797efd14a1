#include "platform/system_call_faults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace {

std::atomic<bool> noReplaceRefused{false};
std::atomic<bool> chmodUnsupported{false};
std::atomic<bool> truncateRefused{false};
std::atomic<bool> closeInterrupted{false};
std::atomic<bool> recordingSyncs{false};

std::mutex stateMutex;
std::function<void()> beforeNextChmod;
std::atomic<int> repeated{0};
std::set<std::pair<dev_t, ino_t>> syncedItems;
int syncfsCalls = 0;

template <typename Function> Function next(const char *name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// True when the call is to fail as unsupported.
bool chmodFails() {
    std::function<void()> act;
    {
        // The hook is taken out under the lock but run after its release. An act that itself calls
        // chmod therefore finds the hook gone and the mutex free, instead of running again or
        // deadlocking.
        std::lock_guard lock(stateMutex);
        act = std::exchange(beforeNextChmod, nullptr);
    }
    if (act)
        act();
    if (!chmodUnsupported)
        return false;
    errno = ENOSYS;
    return true;
}

// Device and inode identify the item, so two descriptors of one file make one entry. The entry is
// made before the sync runs, so it tells of the request and not of its success.
void recordSync(int fd) {
    struct stat status;
    if (!recordingSyncs || ::fstat(fd, &status) != 0)
        return;
    std::lock_guard lock(stateMutex);
    syncedItems.insert({status.st_dev, status.st_ino});
}

} // namespace

extern "C" {

int renameat2(int oldDir, const char *oldName, int newDir, const char *newName,
              unsigned int flags) noexcept {
    if (noReplaceRefused && (flags & RENAME_NOREPLACE)) {
        errno = EINVAL;
        return -1;
    }
    static const auto real =
        next<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    return real(oldDir, oldName, newDir, newName, flags);
}

int chmod(const char *path, mode_t mode) noexcept {
    if (chmodFails())
        return -1;
    static const auto real = next<int (*)(const char *, mode_t)>("chmod");
    return real(path, mode);
}

int fchmod(int fd, mode_t mode) noexcept {
    if (chmodFails())
        return -1;
    static const auto real = next<int (*)(int, mode_t)>("fchmod");
    return real(fd, mode);
}

int fchmodat(int dirFd, const char *name, mode_t mode, int flags) noexcept {
    if (chmodFails())
        return -1;
    static const auto real = next<int (*)(int, const char *, mode_t, int)>("fchmodat");
    return real(dirFd, name, mode, flags);
}

int ftruncate(int fd, off_t length) noexcept {
    if (truncateRefused) {
        errno = EPERM;
        return -1;
    }
    static const auto real = next<int (*)(int, off_t)>("ftruncate");
    return real(fd, length);
}

// Straight to the kernel, so that no lookup runs inside a call as common as this one.
int close(int fd) {
    const long result = ::syscall(SYS_close, fd);
    if (!closeInterrupted)
        return static_cast<int>(result);
    // With the guard alive, a first close(5) frees 5 and reports EINTR; a second gets EBADF and
    // raises the count to 1. If 5 was handed out again in between, the second close succeeds and
    // is not counted.
    if (result != 0 && errno == EBADF)
        ++repeated;
    if (result == 0) {
        errno = EINTR;
        return -1;
    }
    return static_cast<int>(result);
}

int fsync(int fd) {
    recordSync(fd);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

int fdatasync(int fd) {
    recordSync(fd);
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

int syncfs(int fd) noexcept {
    if (recordingSyncs) {
        std::lock_guard lock(stateMutex);
        ++syncfsCalls;
    }
    return static_cast<int>(::syscall(SYS_syncfs, fd));
}

} // extern "C"

namespace system_call_faults {

NoReplaceRefused::NoReplaceRefused() {
    noReplaceRefused = true;
}
NoReplaceRefused::~NoReplaceRefused() {
    noReplaceRefused = false;
}

ChmodUnsupported::ChmodUnsupported() {
    chmodUnsupported = true;
}
ChmodUnsupported::~ChmodUnsupported() {
    chmodUnsupported = false;
}

TruncateRefused::TruncateRefused() {
    truncateRefused = true;
}
TruncateRefused::~TruncateRefused() {
    truncateRefused = false;
}

BeforeNextChmod::BeforeNextChmod(std::function<void()> act) {
    std::lock_guard lock(stateMutex);
    beforeNextChmod = std::move(act);
}
// Drops a hook that no chmod came to take, so that it cannot run later with references to locals
// that are gone.
BeforeNextChmod::~BeforeNextChmod() {
    std::lock_guard lock(stateMutex);
    beforeNextChmod = nullptr;
}

CloseInterrupted::CloseInterrupted() {
    // Reset before the flag goes up, so that a close on another thread cannot be counted and then
    // wiped.
    repeated = 0;
    closeInterrupted = true;
}
CloseInterrupted::~CloseInterrupted() {
    closeInterrupted = false;
}
int CloseInterrupted::repeatedCloses() const {
    return repeated;
}

SyncRecorder::SyncRecorder() {
    std::lock_guard lock(stateMutex);
    syncedItems.clear();
    syncfsCalls = 0;
    recordingSyncs = true;
}
SyncRecorder::~SyncRecorder() {
    recordingSyncs = false;
}
std::set<std::pair<dev_t, ino_t>> SyncRecorder::synced() const {
    std::lock_guard lock(stateMutex);
    return syncedItems;
}
int SyncRecorder::fileSystemSyncs() const {
    std::lock_guard lock(stateMutex);
    return syncfsCalls;
}

} // namespace system_call_faults
