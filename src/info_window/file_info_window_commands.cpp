#include "info_window/file_info_window_controller.h"

#include "platform/diagnostics/log.h"
#include "platform/diagnostics/type_name.h"

// The window's commands (apply, close, recycle, move, the alerts and the sheets) are run
// here; until they are, each is logged and answered with nothing to do.
platform::reactive::Single<MsgPtr> FileInfoWindowController::call(const CmdPtr &cmd) {
    QLOG_WARNING("info window command cannot run yet. type=[{}]",
                 platform::unqualifiedTypeName(*cmd));
    return platform::reactive::Single<MsgPtr>::just(std::make_shared<const Idle>());
}
