#pragma once

// Faults of other file systems and kernels, made in this test program by standing in
// for a few C library calls: the code under test calls them unchanged, and each fault
// acts only while its guard lives (every other call, and every call outside a guard,
// goes through to the system).

#include <sys/types.h>

#include <functional>
#include <set>
#include <utility>

namespace system_call_faults {

/// renameat2 refuses RENAME_NOREPLACE with EINVAL, as FUSE and network file systems do.
struct NoReplaceRefused {
    NoReplaceRefused();
    ~NoReplaceRefused();
};

/// chmod, fchmod and fchmodat fail with ENOSYS, as a FUSE file system without a chmod
/// operation answers.
struct ChmodUnsupported {
    ChmodUnsupported();
    ~ChmodUnsupported();
};

/// ftruncate fails with EPERM, as some FUSE file systems (fusefat) answer.
struct TruncateRefused {
    TruncateRefused();
    ~TruncateRefused();
};

/// Runs `act` just before the next chmod, fchmod or fchmodat: the moment between a
/// check and a change.
struct BeforeNextChmod {
    explicit BeforeNextChmod(std::function<void()> act);
    ~BeforeNextChmod();
};

/// close releases the descriptor and then reports EINTR, as Linux may when a signal
/// comes; counts the calls for a descriptor that was no longer open.
struct CloseInterrupted {
    CloseInterrupted();
    ~CloseInterrupted();
    /// Calls to close that found the descriptor released already.
    int repeatedCloses() const;
};

/// Records what fsync and fdatasync were given and how often syncfs was called.
struct SyncRecorder {
    SyncRecorder();
    ~SyncRecorder();
    /// Device and inode of every item synced.
    std::set<std::pair<dev_t, ino_t>> synced() const;
    int fileSystemSyncs() const;
};

} // namespace system_call_faults
