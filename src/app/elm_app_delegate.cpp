/*
 * Holds window controllers in one list and drops each when its close message comes back through
 * the loop. A controller's closed handler posts that message, update erases the matching entry,
 * and the empty state passes through unchanged. Commands do no work here: call answers Idle, which
 * queues nothing.
 */
#include "app/elm_app_delegate.h"

#include "app/app_messages.h"
#include "platform/diagnostics/log.h"
#include "platform/diagnostics/type_name.h"

#include <algorithm>
#include <utility>

ElmAppDelegate::ElmAppDelegate() {
    state = AppState();
    // The state is set first because the seed pair copies it.
    relay = std::make_shared<platform::reactive::BehaviorRelay<Pair>>(
        Pair(std::make_shared<const Idle>(), *state));
}

void ElmAppDelegate::keepUntilClosed(std::shared_ptr<platform::WindowController> controller) {
    std::weak_ptr<ElmArchitectureRuntime<AppState>> weakLoop = weak_from_this();
    std::weak_ptr<platform::WindowController> weakController = controller;
    // Both captures are weak: the controller is given this handler to keep, and a strong pointer
    // back to itself would form a cycle.
    controller->setClosedHandler([weakLoop, weakController] {
        const auto loop = weakLoop.lock();
        if (const auto closed = weakController.lock(); loop && closed)
            loop->accept(std::make_shared<const WindowDidCloseMsg>(*closed));
    });
    activeControllers.push_back(std::move(controller));
}

void ElmAppDelegate::closeAllWindows() {
    // The member is emptied before any window closes, so a change to it during closing cannot
    // disturb this iteration.
    const auto held = std::exchange(activeControllers, {});
    for (const auto &controller : held) {
        // Nobody is told any more: the loop ends with them.
        controller->setClosedHandler({});
        controller->closeNow();
    }
}

std::pair<AppState, CmdPtr> ElmAppDelegate::update(const MsgPtr &msg, const AppState &current) {
    if (const auto *closed = as<WindowDidCloseMsg>(msg)) {
        // Compares addresses without reaching through the pointer; when no held controller
        // matches, the list stays as it is.
        auto entry =
            std::find_if(activeControllers.begin(), activeControllers.end(),
                         [closed](const auto &held) { return held.get() == closed->controller; });
        if (entry != activeControllers.end()) {
            QLOG_DEBUG("remove window from active list...");
            activeControllers.erase(entry);
        }
        return {current, std::make_shared<const None>()};
    }
    if (const auto *list = as<ListWindowMsg>(msg))
        return {current, std::make_shared<const ShowListWindow>(list->rootItems)};
    return {current, std::make_shared<const None>()};
}

platform::reactive::Single<MsgPtr> ElmAppDelegate::call(const CmdPtr &cmd) {
    QLOG_WARNING("No command should be issued through the elm state machine. type=[{}]",
                 platform::unqualifiedTypeName(*cmd));
    return platform::reactive::Single<MsgPtr>::just(std::make_shared<const Idle>());
}

void ElmAppDelegate::render(const AppState &) {}
