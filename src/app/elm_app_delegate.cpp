/*
 * Answers the messages that windows send to the application-level loop. Closed windows are
 * released from the controller list, which lives outside the state, so the state passes through
 * unchanged.
 */
#include "app/elm_app_delegate.h"

#include "app/app_messages.h"
#include "platform/diagnostics/log.h"
#include "platform/diagnostics/type_name.h"

#include <algorithm>

ElmAppDelegate::ElmAppDelegate() {
    state = AppState();
    // Idle is the seed that start feeds to update, which answers it with None.
    relay = std::make_shared<platform::reactive::BehaviorRelay<Pair>>(
        Pair(std::make_shared<const Idle>(), *state));
}

std::pair<AppState, CmdPtr> ElmAppDelegate::update(const MsgPtr &msg, const AppState &current) {
    if (const auto *closed = as<WindowDidCloseMsg>(msg)) {
        // An expired controller locks to null, which equals no live entry, so nothing is erased.
        auto entry = std::find(activeControllers.begin(), activeControllers.end(),
                               closed->controller.lock());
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
    // Idle queues nothing, so a refused command, ShowListWindow included, ends here.
    return platform::reactive::Single<MsgPtr>::just(std::make_shared<const Idle>());
}

void ElmAppDelegate::render(const AppState &) {}
