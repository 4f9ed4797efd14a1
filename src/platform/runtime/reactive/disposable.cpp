#include "platform/runtime/reactive/disposable.h"

namespace platform::reactive {

Disposable::Disposable(std::function<void()> teardown) : m_shared(std::make_shared<Shared>()) {
    m_shared->teardown = std::move(teardown);
}

void Disposable::dispose() const {
    if (!m_shared)
        return;
    std::function<void()> teardown;
    {
        std::lock_guard lock(m_shared->mutex);
        teardown = std::move(m_shared->teardown);
        m_shared->teardown = nullptr;
    }
    // Outside the lock: a teardown may release objects that dispose other handles.
    if (teardown)
        teardown();
}

DisposeBag::~DisposeBag() {
    dispose();
}

void DisposeBag::dispose() {
    std::vector<Disposable> disposables;
    {
        std::lock_guard lock(m_mutex);
        disposables.swap(m_disposables);
    }
    // Outside the lock, for the same reason as above.
    for (const auto &disposable : disposables)
        disposable.dispose();
}

void DisposeBag::insert(Disposable disposable) {
    std::lock_guard lock(m_mutex);
    m_disposables.push_back(std::move(disposable));
}

} // namespace platform::reactive
