/*
 * Names a global command's case from its variant index, and fires a request for one file while
 * answering with an Idle message.
 */
#include "app/global_commands.h"

std::string_view global_command::caseName(const Case &command) {
    // Must follow the order of Case: the assertion compares only the counts.
    static constexpr std::string_view names[] = {"fileInfo", "finderInfo", "open",  "list",
                                                 "copy",     "move",       "reveal"};
    static_assert(std::size(names) == std::variant_size_v<Case>);
    return names[command.index()];
}

platform::reactive::Single<MsgPtr>
finderInfo(const Path &file, const GlobalCommandFire<AppDelegate::GlobalState> &fire) {
    fire(GlobalCommands<AppDelegate::GlobalState>::finderInfo(std::vector<Path>{file}));
    return platform::reactive::Single<MsgPtr>::just(std::make_shared<const Idle>());
}
