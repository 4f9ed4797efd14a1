#pragma once

#include "app/elm_architecture_runtime.h"
#include "platform/ui/window_controller.h"

#include <memory>
#include <vector>

/// The application-level loop's state; it holds nothing.
struct AppState final : State {};

/// The application-level message loop: the one owner of every shown window (see
/// platform::WindowController), which forgets closed windows, and refuses every command.
/// Make it with std::make_shared; its relay is seeded when it is made.
class ElmAppDelegate final : public ElmArchitectureRuntime<AppState> {
public:
    ElmAppDelegate();

    /// Window controllers held by the loop. Main thread only.
    std::vector<std::shared_ptr<platform::WindowController>> activeControllers;

    /// Holds `controller` until its window has closed, when the window tells this loop
    /// with WindowDidCloseMsg. Main thread.
    void keepUntilClosed(std::shared_ptr<platform::WindowController> controller);
    /// Closes every window still held and lets go of them all, here and now: as the
    /// application ends, before its object goes. Main thread.
    void closeAllWindows();

    /// Removes the first entry of `activeControllers` that a WindowDidCloseMsg names;
    /// answers ShowListWindow for a ListWindowMsg, None otherwise. The state is kept.
    std::pair<AppState, CmdPtr> update(const MsgPtr &msg, const AppState &current) override;
    /// Logs a warning naming the command's type and answers Idle.
    platform::reactive::Single<MsgPtr> call(const CmdPtr &cmd) override;
    void render(const AppState &current) override;
};
