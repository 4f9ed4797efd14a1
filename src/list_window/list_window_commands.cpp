#include "list_window/list_window_commands.h"

#include "platform/diagnostics/log.h"
#include "platform/fs/recycler.h"
#include "platform/runtime/dispatch.h"
#include "platform/ui/alert.h"
#include "utilities/dialogs.h"
#include "utilities/file_system.h"
#include "utilities/visible_text.h"

#include <fmt/format.h>

#include <unordered_map>
#include <unordered_set>

namespace {

std::string description(const platform::RecycledItems &recycled) {
    std::vector<std::string> pairs;
    pairs.reserve(recycled.size());
    for (const auto &[former, now] : recycled)
        pairs.push_back(fmt::format("({}, {})", former, now));
    return fmt::format("[{}]", fmt::join(pairs, ", "));
}

// For the user: why the Trash refused, then each item of `selection` still in its place.
std::string notRecycledText(const std::vector<Path> &selection,
                            const platform::RecycledItems &recycled, const std::string &reason) {
    std::unordered_set<std::string> gone;
    for (const auto &[former, now] : recycled)
        gone.insert(former);
    std::string text = reason + "\n";
    for (const Path &path : selection)
        if (!gone.count(path.fsPath()))
            text += "\n" + visibleText(path.description());
    return text;
}

// Root rows that hold one of `gone` below them, each mapped to itself: moving a row to
// its own path builds it anew from the disk, without the entries that went.
std::unordered_map<Path, Path> rootsHolding(const std::vector<Path> &gone,
                                            const ListWindowDataSource2::Items &roots) {
    std::unordered_map<Path, Path> holding;
    const RowSourceFinder goneRows(gone);
    const HeldPathsFinder holdingGone(gone);
    for (const auto &row : *roots) {
        // Only a folder's row holds anything.
        if (!row->isExpandable || goneRows.find(*row) || holding.count(row->source()))
            continue;
        if (holdingGone.heldBy(*row))
            holding.emplace(row->source(), row->source());
    }
    return holding;
}

} // namespace

void SelectItemsToAdd::run(const ListWindowState &,
                           const std::shared_ptr<ListWindowStore> &container) const {
    Dialogs::chooseFiles(true, true, [container](std::vector<Path> chosen) {
        QLOG_DEBUG("passing msg to event loop. message={}", description(chosen));
        container->fire(ItemsAddedEvent(std::move(chosen)));
    });
}

void SelectContainersToAdd::run(const ListWindowState &,
                                const std::shared_ptr<ListWindowStore> &container) const {
    Dialogs::chooseFiles(true, false, [container](std::vector<Path> chosen) {
        QLOG_DEBUG("passing msg to event loop. message={}", description(chosen));
        std::vector<Path> entries;
        for (const Path &folder : chosen) {
            const FileSystem &fileSystem = *folder.fileSystem;
            if (!fileSystem.isDirectory(folder))
                continue;
            for (Path &entry : fileSystem.contentsOf(folder).value_or(std::vector<Path>{}))
                entries.push_back(std::move(entry));
        }
        container->fire(ItemsAddedEvent(std::move(entries)));
    });
}

void RemoveSelectedItems::run(const ListWindowState &,
                              const std::shared_ptr<ListWindowStore> &container) const {
    if (!trash) {
        container->fire(ItemsRemovedEvent(selection, false));
        return;
    }
    std::vector<std::string> files;
    files.reserve(selection.size());
    for (const Path &path : selection)
        files.push_back(path.fsPath());
    platform::workspaceRecycler().recycle(std::move(files), [container, selection = selection](
                                                                platform::RecycledItems recycled,
                                                                std::optional<platform::Error>
                                                                    error) {
        std::vector<Path> gone;
        gone.reserve(recycled.size());
        for (const auto &[former, now] : recycled)
            gone.push_back(makePath(former));
        if (error) {
            QLOG_ERROR("failed to recycle items. item={} error={}", description(recycled),
                       error->printedForm());
            // A log entry alone would leave the user believing the files had gone.
            platform::dispatch::onMain([text = notRecycledText(selection, recycled,
                                                               error->localizedDescription())] {
                platform::showAlert(nullptr, {"Not all items could be moved to the Trash.", text});
            });
        } else
            QLOG_DEBUG("recycled items successfully. items={}", description(gone));
        if (error && gone.empty())
            return;
        // Rows of the items that did go leave also after a failure, and at any depth:
        // they would otherwise name files that are no longer there.
        auto holding = rootsHolding(gone, container->state().dataSource->items());
        container->fire(ItemsRemovedEvent(std::move(gone), false));
        if (!holding.empty())
            container->fire(ItemsMoved(std::move(holding)));
    });
}
