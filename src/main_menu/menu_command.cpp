/*
 * Translates the variant held by a menu command into a global command and fires that on the
 * container it is run with.
 */
#include "main_menu/menu_command.h"

#include <type_traits>

MenuCommand::Global MenuCommand::globalCommand() const {
    return std::visit(
        [](const auto &command) {
            using Command = std::decay_t<decltype(command)>;
            // Only the list case carries data over; the final branch takes every case not named
            // before it, here just FinderInfo.
            if constexpr (std::is_same_v<Command, menu_command::List>)
                return Global::list(command.paths);
            else if constexpr (std::is_same_v<Command, menu_command::FileInfo>)
                return Global::fileInfo(std::nullopt);
            else
                return Global::finderInfo(std::nullopt);
        },
        m_case);
}

void MenuCommand::run(
    const AppDelegate::GlobalState &,
    const std::shared_ptr<platform::Store<AppDelegate::GlobalState>> &container) const {
    container->fire(globalCommand());
}
