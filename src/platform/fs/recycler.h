#pragma once

// Moving items to the user's Trash, as the desktop's file managers do.

#include "platform/error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// Each item that went to the Trash: its former path and its path in the Trash.
using RecycledItems = std::vector<std::pair<std::string, std::string>>;
/// Called once when the work ends: the items that went, and the first failure, if any.
/// Items after a failure are still tried, so `recycled` lists every item that went.
using RecycleCompletion = std::function<void(RecycledItems recycled, std::optional<Error> error)>;

/// Threads: asked on any thread; the work and its completion run on a background thread.
class Recycler {
public:
    virtual ~Recycler() = default;
    /// Moves `paths` to the Trash, in order, off the calling thread, and returns at once;
    /// `completion` runs on a background thread.
    virtual void recycle(std::vector<std::string> paths, RecycleCompletion completion) = 0;
};

/// The process's recycler.
Recycler &workspaceRecycler();

/// Makes `workspaceRecycler()` answer `recycler` until the guard goes; for tests.
class ScopedRecycler {
public:
    explicit ScopedRecycler(std::shared_ptr<Recycler> recycler);
    ~ScopedRecycler();
    ScopedRecycler(const ScopedRecycler &) = delete;
    ScopedRecycler &operator=(const ScopedRecycler &) = delete;

private:
    std::shared_ptr<Recycler> m_previous;
};

} // namespace platform
