#pragma once

// The open folders of a walk, each reached by name from the folder it was found in, with
// a bounded number of descriptors held at once: a folder nobody is using may be closed
// to make room, and is opened again through its parent (itself reopened the same way)
// when it is next needed. A walk of any depth and width then holds few descriptors, and
// running out of them is met by closing idle ones rather than by passing folders over.

#include <sys/types.h>

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class FolderDescriptors {
public:
    /// A folder the walk has opened once; it keeps its parent, so that it can be reopened.
    class Folder;

    /// A folder's descriptor, kept open while this lives; empty when the folder could
    /// not be opened, with the errno value that said why.
    class Open {
    public:
        Open() = default;
        Open(Open &&other) noexcept;
        Open &operator=(Open &&other) noexcept;
        ~Open();

        explicit operator bool() const { return m_folder != nullptr; }
        int descriptor() const;
        const std::shared_ptr<Folder> &folder() const { return m_folder; }
        dev_t device() const;
        ino_t inode() const;
        int error() const { return m_error; }

    private:
        friend class FolderDescriptors;
        std::shared_ptr<Folder> m_folder;
        int m_error = 0;
    };

    /// Every open is O_RDONLY | O_DIRECTORY | O_CLOEXEC | `openFlags`. At most `mostIdle`
    /// descriptors stay open for folders that no Open holds.
    FolderDescriptors(int openFlags, size_t mostIdle);
    /// Every Folder must be gone first.
    ~FolderDescriptors();
    FolderDescriptors(const FolderDescriptors &) = delete;
    FolderDescriptors &operator=(const FolderDescriptors &) = delete;

    /// The folder at `path`, the top of the walk.
    Open openTop(const std::string &path);
    /// The folder `name` inside `parent`.
    Open open(const std::shared_ptr<Folder> &parent, const std::string &name);
    /// The folder `name` inside `parent`, which is open already.
    Open open(const Open &parent, const std::string &name);
    /// `folder` again, reopened when its descriptor was closed; fails with ESTALE when
    /// its name now leads to another folder.
    Open reopen(const std::shared_ptr<Folder> &folder);

    /// The path of `folder`: the top's path and the names below it. It may be too long
    /// for the kernel; only paths that cannot be avoided are made this way.
    static std::string pathOf(const Folder &folder);

    /// The descriptors this process may still open: the soft limit less those in use.
    static size_t spareDescriptors();

private:
    int openAt(int parent, const char *name);
    /// Gives `folder` the fresh `descriptor` (kept unless it was reopened meanwhile).
    Open adopt(const std::shared_ptr<Folder> &folder, int descriptor);
    void release(const std::shared_ptr<Folder> &folder);
    void forget(Folder &folder);
    void closeIdleLocked(size_t keep);

    const int m_openFlags;
    const size_t m_mostIdle;
    std::mutex m_mutex;
    /// Open folders that no Open holds, the least recently used first.
    std::list<Folder *> m_idle;
};

} // namespace platform
