#pragma once

// What a global command does when its container runs it. The files it acts on are
// settled here, where the state's type is known; the work itself is plain functions
// (global_commands_run.cpp), so that this header needs no window headers.

#include "app/global_commands.h"
#include "platform/diagnostics/log.h"
#include "platform/diagnostics/type_name.h"

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace global_command {

/// The selection of `state` when it is a SelectableFileState, else absent.
template <class S> Paths selectionOf(const S &state) {
    if constexpr (std::derived_from<S, SelectableFileState>)
        return state.selectedItems();
    else
        return std::nullopt;
}

/// Opens one info window on the files of `files` that can be read, shown on the main
/// thread. An empty list opens nothing; when no file can be read, an alert says so.
void openFileInfo(const std::vector<Path> &files);
/// Asks for files and folders, then opens one info window on the chosen ones.
void openFileInfoOnChosenFiles();

/// Asks the file manager for its information window on each path in turn, each request
/// ended before the next begins; one alert lists the paths it could not be asked for.
void openFinderInfo(const std::vector<Path> &paths);
/// Asks for files and folders, then opens the file manager's information window on each.
void openFinderInfoOnChosenFiles();
/// The script that asks the Finder for the information window of `path`.
std::string finderInfoScript(const Path &path);

/// Opens each file with `application`, or its default application when absent; one alert
/// lists the files nothing opened.
void openPaths(const std::vector<Path> &paths, const std::optional<std::string> &application);

/// Opens a new list window with one root row per path (none for an empty list).
void openList(const std::vector<Path> &paths);

/// Asks for a folder and copies each item into it. Items that fail are logged, skipped
/// and listed in one alert.
void copyItems(std::vector<Path> items);
/// Asks for a folder and moves each item into it, then hands `report` the items that
/// moved, when there are any. Items that fail are logged, skipped and listed in one alert.
void moveItems(std::vector<Path> items, std::function<void(ItemsMoved)> report);

/// Shows the items in the file manager, or their folders where none runs; nothing for an
/// empty list. An alert says when neither could be shown.
void revealItems(const std::vector<Path> &items);

} // namespace global_command

template <class S>
void GlobalCommands<S>::run(const S &state,
                            const std::shared_ptr<platform::Store<S>> &container) const {
    namespace command = global_command;
    // A list the command holds, even an empty one, else the selection; absent leaves the
    // command to its fallback.
    const auto settle = [&state](const Paths &given) {
        return given ? given : command::selectionOf(state);
    };
    std::visit(
        [&](const auto &payload) {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, command::FileInfo>) {
                QLOG_DEBUG("executing global command: file info. state={}",
                           platform::unqualifiedTypeName(state));
                if (const auto files = settle(payload.paths))
                    command::openFileInfo(*files);
                else
                    command::openFileInfoOnChosenFiles();
            } else if constexpr (std::is_same_v<Payload, command::FinderInfo>) {
                if (const auto files = settle(payload.paths))
                    command::openFinderInfo(*files);
                else
                    command::openFinderInfoOnChosenFiles();
            } else if constexpr (std::is_same_v<Payload, command::Open>) {
                if (const auto files = settle(payload.paths))
                    command::openPaths(*files, payload.alternateApplication);
                else
                    QLOG_ERROR("there is no scenario where we ask which files to open");
            } else if constexpr (std::is_same_v<Payload, command::List>) {
                command::openList(settle(payload.paths).value_or(std::vector<Path>{}));
            } else if constexpr (std::is_same_v<Payload, command::Copy>) {
                if (auto items = settle(payload.items))
                    command::copyItems(std::move(*items));
            } else if constexpr (std::is_same_v<Payload, command::Move>) {
                if (auto items = settle(payload.items))
                    command::moveItems(std::move(*items), [container](ItemsMoved moved) {
                        container->fire(std::move(moved));
                    });
            } else {
                static_assert(std::is_same_v<Payload, command::Reveal>);
                if (const auto items = settle(payload.items))
                    command::revealItems(*items);
            }
        },
        m_case);
}
