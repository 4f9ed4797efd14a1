#pragma once

// The requests that act on files without belonging to one window, fired on a state
// container: the application-wide one (menus, info windows) or a list window's own.

#include "app/app_delegate.h"
#include "app/elm_architecture_runtime.h"
#include "platform/runtime/reactive/single.h"
#include "platform/runtime/store.h"
#include "utilities/path.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

/// A container state that offers the paths its window has selected. A global command
/// given no paths acts on them.
class SelectableFileState {
public:
    virtual ~SelectableFileState() = default;
    virtual std::vector<Path> selectedItems() const = 0;
};

/// Fired by a successful move into the container that ran it: each moved file's old
/// path to its new one.
struct ItemsMoved final : platform::StoreEvent {
    explicit ItemsMoved(std::unordered_map<Path, Path> moved) : items(std::move(moved)) {}
    std::unordered_map<Path, Path> items;
};

/// The cases of a global command. An absent list means no paths were given, which
/// differs from an empty list: only an absent one lets the command turn to the
/// selection or to its fallback.
namespace global_command {
using Paths = std::optional<std::vector<Path>>;

struct FileInfo {
    Paths paths;
    friend bool operator==(const FileInfo &, const FileInfo &) = default;
};
struct FinderInfo {
    Paths paths;
    friend bool operator==(const FinderInfo &, const FinderInfo &) = default;
};
struct Open {
    Paths paths;
    /// Absent: each file's default application.
    std::optional<std::string> alternateApplication;
    friend bool operator==(const Open &, const Open &) = default;
};
struct List {
    Paths paths;
    friend bool operator==(const List &, const List &) = default;
};
struct Copy {
    Paths items;
    friend bool operator==(const Copy &, const Copy &) = default;
};
struct Move {
    Paths items;
    friend bool operator==(const Move &, const Move &) = default;
};
struct Reveal {
    Paths items;
    friend bool operator==(const Reveal &, const Reveal &) = default;
};

using Case = std::variant<FileInfo, FinderInfo, Open, List, Copy, Move, Reveal>;

/// "fileInfo", "finderInfo", "open", "list", "copy", "move" or "reveal".
std::string_view caseName(const Case &command);
} // namespace global_command

/// A global command for a container whose state is S; the container runs it off the
/// main thread with its state and itself.
template <class S> class GlobalCommands final : public platform::StoreCommand<S> {
public:
    using Paths = global_command::Paths;

    explicit GlobalCommands(global_command::Case command) : m_case(std::move(command)) {}

    static GlobalCommands fileInfo(Paths paths) {
        return GlobalCommands(global_command::FileInfo{std::move(paths)});
    }
    static GlobalCommands finderInfo(Paths paths) {
        return GlobalCommands(global_command::FinderInfo{std::move(paths)});
    }
    static GlobalCommands open(Paths paths, std::optional<std::string> alternateApplication) {
        return GlobalCommands(
            global_command::Open{std::move(paths), std::move(alternateApplication)});
    }
    static GlobalCommands list(Paths paths) {
        return GlobalCommands(global_command::List{std::move(paths)});
    }
    static GlobalCommands copy(Paths items) {
        return GlobalCommands(global_command::Copy{std::move(items)});
    }
    static GlobalCommands move(Paths items) {
        return GlobalCommands(global_command::Move{std::move(items)});
    }
    static GlobalCommands reveal(Paths items) {
        return GlobalCommands(global_command::Reveal{std::move(items)});
    }

    const global_command::Case &value() const { return m_case; }

    /// Defined in app/global_commands_run.h.
    void run(const S &state, const std::shared_ptr<platform::Store<S>> &container) const override;

    friend bool operator==(const GlobalCommands &a, const GlobalCommands &b) {
        return a.m_case == b.m_case;
    }

private:
    global_command::Case m_case;
};

/// Hands a global command to a container; the firing code does not wait for it.
template <class S> using GlobalCommandFire = std::function<void(GlobalCommands<S>)>;

/// The fire of `container`.
template <class S> GlobalCommandFire<S> firingOn(std::shared_ptr<platform::Store<S>> container) {
    return [container = std::move(container)](GlobalCommands<S> command) {
        container->fire(std::move(command));
    };
}

/// Fires `finderInfo([file])` through `fire` (the application's `firingOn(
/// AppDelegate::shared->reactor)`) and delivers Idle at once, so the window's loop asks
/// for nothing further.
platform::reactive::Single<MsgPtr>
finderInfo(const Path &file, const GlobalCommandFire<AppDelegate::GlobalState> &fire);

#include "app/global_commands_run.h"
