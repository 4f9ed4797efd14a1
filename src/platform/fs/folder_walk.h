#pragma once

// A walk through every folder below a top folder, for the size and the count of a tree.
// The calling thread starts alone; once the walk has seen enough entries to pay for
// them and holds more folders than it can list at once, helper threads join and are
// handed part of the pending folders. Folders are opened by name inside their parent
// through FolderDescriptors, so no depth or width runs out of descriptors or paths.

#include "platform/fs/folder_descriptors.h"

#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

namespace platform {

class FolderWalk {
public:
    /// The most threads, the caller's included, that one walk uses.
    static constexpr unsigned mostWorkers = 16;

    /// What a walk does with what it finds. Its calls come from any of the walk's
    /// threads at once; each names the worker making it (0 is the calling thread, every
    /// index is below mostWorkers), so that results kept per worker need no lock.
    class Visitor {
    public:
        virtual ~Visitor() = default;
        /// One batch of the directory records of the open `folder`, "." and ".." among
        /// them; the names put in `subfolders` are entered in turn. A folder's batches
        /// all come after its listing was read whole, or as far as it could be.
        virtual void visit(const FolderDescriptors::Open &folder, const std::vector<char> &records,
                           unsigned worker, std::vector<std::string> &subfolders) = 0;
        /// Reading a folder's listing failed part way with the errno value `error`;
        /// true visits the records read before.
        virtual bool visitPartOfListing(int error) = 0;
        /// A subfolder could not be opened as a folder (errno value `error`).
        virtual void subfolderFailed(int error) = 0;
    };

    struct Options {
        /// Added to O_RDONLY | O_DIRECTORY | O_CLOEXEC for every open; O_NOFOLLOW
        /// follows no link, also at the top.
        int openFlags = 0;
        /// Enters a folder only the first time one of its device and inode is opened,
        /// the top included: links back up the tree then end.
        bool enterEachFolderOnce = false;
        /// Asked before each folder and each batch of records: once a stop is requested,
        /// what is left is passed over and the walk ends early.
        std::stop_token stop;
    };

    /// Walks everything below `top`; 0 once every folder was visited, ECANCELED when a
    /// stop was requested before the walk ended (some folders unvisited), else the errno
    /// value that kept `top` from being opened as a folder (nothing visited). All
    /// `visitor` calls have ended when it returns. Thread-safe.
    static int run(const std::string &top, const Options &options, Visitor &visitor);
};

} // namespace platform
