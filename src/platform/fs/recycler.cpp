/*
 * Sends items to the Trash on the background pool, through one process-wide recycler that a scoped
 * guard can swap. Lookup and swap take the same mutex, while the recycling itself runs outside it.
 */
#include "platform/fs/recycler.h"

#include "platform/fs/freedesktop_trash.h"
#include "platform/runtime/dispatch.h"

#include <mutex>

namespace platform {

namespace {

// Each item in turn to the freedesktop Trash, on the background pool; a failure stops
// only its own item.
class TrashRecycler final : public Recycler {
public:
    void recycle(std::vector<std::string> paths, RecycleCompletion completion) override {
        dispatch::background([paths = std::move(paths), completion = std::move(completion)] {
            RecycledItems recycled;
            std::optional<Error> firstError;
            for (const std::string &path : paths) {
                try {
                    recycled.emplace_back(path, freedesktop_trash::moveToTrash(path));
                } catch (const Error &error) {
                    // Later failures are dropped, as the completion carries a single error.
                    if (!firstError)
                        firstError = error;
                }
            }
            completion(std::move(recycled), std::move(firstError));
        });
    }
};

std::mutex recyclerMutex;

// Callers hold recyclerMutex, since the reference gives access to the shared pointer itself.
std::shared_ptr<Recycler> &currentRecycler() {
    static std::shared_ptr<Recycler> recycler = std::make_shared<TrashRecycler>();
    return recycler;
}

} // namespace

Recycler &workspaceRecycler() {
    std::lock_guard lock(recyclerMutex);
    // The reference owns nothing: it is good only while this recycler stays installed or is
    // otherwise kept alive.
    return *currentRecycler();
}

ScopedRecycler::ScopedRecycler(std::shared_ptr<Recycler> recycler) {
    std::lock_guard lock(recyclerMutex);
    // Nested guards must end in reverse order, as each puts back what it found.
    m_previous = std::exchange(currentRecycler(), std::move(recycler));
}

ScopedRecycler::~ScopedRecycler() {
    std::lock_guard lock(recyclerMutex);
    currentRecycler() = std::move(m_previous);
}

} // namespace platform
