#pragma once

#include "app/elm_architecture_runtime.h"
#include "platform/ui/window_controller.h"

#include <memory>
#include <vector>

/// The application-level loop's state; it holds nothing.
struct AppState final : State {};

/// The application-level message loop: it forgets closed windows and refuses every
/// command. Make it with std::make_shared; its relay is seeded when it is made.
class ElmAppDelegate final : public ElmArchitectureRuntime<AppState> {
public:
    ElmAppDelegate();

    /// Window controllers held by the loop. Main thread only.
    std::vector<std::shared_ptr<platform::WindowController>> activeControllers;

    /// Removes the first entry of `activeControllers` that a WindowDidCloseMsg names;
    /// answers ShowListWindow for a ListWindowMsg, None otherwise. The state is kept.
    std::pair<AppState, CmdPtr> update(const MsgPtr &msg, const AppState &current) override;
    /// Logs a warning naming the command's type and answers Idle.
    platform::reactive::Single<MsgPtr> call(const CmdPtr &cmd) override;
    void render(const AppState &current) override;
};
