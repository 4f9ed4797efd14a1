#pragma once

#include "platform/runtime/dispatch.h"

#include <memory>

namespace platform::reactive {

/// Where a pipeline's later steps run.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    /// Runs `task` later; never inline.
    virtual void schedule(dispatch::Task task) const = 0;
};

/// The main thread: each task is posted to the Qt event loop.
class MainScheduler final : public Scheduler {
public:
    static const std::shared_ptr<const MainScheduler> &instance();
    void schedule(dispatch::Task task) const override;
};

} // namespace platform::reactive
