#pragma once

// The command of the menus on the application-wide container: each case turns into the
// global command that does the work.

#include "app/app_delegate.h"
#include "app/global_commands.h"
#include "platform/runtime/store.h"
#include "utilities/path.h"

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace menu_command {
struct List {
    global_command::Paths paths;
    friend bool operator==(const List &, const List &) = default;
};
struct FileInfo {
    friend bool operator==(const FileInfo &, const FileInfo &) = default;
};
struct FinderInfo {
    friend bool operator==(const FinderInfo &, const FinderInfo &) = default;
};

using Case = std::variant<List, FileInfo, FinderInfo>;
} // namespace menu_command

class MenuCommand final : public platform::StoreCommand<AppDelegate::GlobalState> {
public:
    using Global = GlobalCommands<AppDelegate::GlobalState>;

    explicit MenuCommand(menu_command::Case command) : m_case(std::move(command)) {}

    static MenuCommand list(global_command::Paths paths) {
        return MenuCommand(menu_command::List{std::move(paths)});
    }
    static MenuCommand fileInfo() { return MenuCommand(menu_command::FileInfo{}); }
    static MenuCommand finderInfo() { return MenuCommand(menu_command::FinderInfo{}); }

    const menu_command::Case &value() const { return m_case; }

    /// What the run fires: list with the same paths or none, fileInfo or finderInfo with
    /// none, so that the last two ask for files in the open panel.
    Global globalCommand() const;

    /// Fires globalCommand() on `container`.
    void
    run(const AppDelegate::GlobalState &state,
        const std::shared_ptr<platform::Store<AppDelegate::GlobalState>> &container) const override;

    friend bool operator==(const MenuCommand &a, const MenuCommand &b) {
        return a.m_case == b.m_case;
    }

private:
    menu_command::Case m_case;
};
