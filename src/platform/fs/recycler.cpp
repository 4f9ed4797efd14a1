#include "platform/fs/recycler.h"

#include "platform/runtime/dispatch.h"

#include <cerrno>
#include <mutex>

namespace platform {

namespace {

// Writing the freedesktop Trash is not built yet: every item is refused, none moves.
class UnavailableRecycler final : public Recycler {
public:
    void recycle(std::vector<std::string>, RecycleCompletion completion) override {
        dispatch::background(
            [completion = std::move(completion)] { completion({}, Error::posix(ENOTSUP)); });
    }
};

std::mutex recyclerMutex;

std::shared_ptr<Recycler> &currentRecycler() {
    static std::shared_ptr<Recycler> recycler = std::make_shared<UnavailableRecycler>();
    return recycler;
}

} // namespace

Recycler &workspaceRecycler() {
    std::lock_guard lock(recyclerMutex);
    return *currentRecycler();
}

ScopedRecycler::ScopedRecycler(std::shared_ptr<Recycler> recycler) {
    std::lock_guard lock(recyclerMutex);
    m_previous = std::exchange(currentRecycler(), std::move(recycler));
}

ScopedRecycler::~ScopedRecycler() {
    std::lock_guard lock(recyclerMutex);
    currentRecycler() = std::move(m_previous);
}

} // namespace platform
