/*
 * Gives out one shared scheduler, built on first use, whose tasks all go through dispatch::onMain
 * to reach the main thread.
 */
#include "platform/runtime/reactive/scheduler.h"

namespace platform::reactive {

const std::shared_ptr<const MainScheduler> &MainScheduler::instance() {
    static const std::shared_ptr<const MainScheduler> scheduler =
        std::make_shared<const MainScheduler>();
    return scheduler;
}

void MainScheduler::schedule(dispatch::Task task) const {
    dispatch::onMain(std::move(task));
}

} // namespace platform::reactive
