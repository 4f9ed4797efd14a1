/*
 * Applies store events to a list window's rows and reports which paths are selected. Each change
 * builds a whole new row list from the current one and hands it to the data source, so the current
 * list is not edited in place. Unchanged rows are carried over as the same shared objects; only
 * added rows, moved rows and folder rows touched by a move are built, which reads the file system.
 */
#include "list_window/list_window_state.h"

#include "platform/runtime/dispatch.h"

#include <algorithm>

namespace {

using Rows = std::vector<std::shared_ptr<PathListItem>>;

ListWindowDataSource2::Items addRows(const Rows &current, const std::vector<Path> &paths) {
    Rows added = buildPathListItems(paths);
    auto rows = std::make_shared<Rows>();
    rows->reserve(current.size() + added.size());
    rows->insert(rows->end(), current.begin(), current.end());
    rows->insert(rows->end(), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
    return rows;
}

ListWindowDataSource2::Items removeRows(const Rows &current, const std::vector<Path> &paths) {
    const RowSourceFinder removed(paths);
    auto rows = std::make_shared<Rows>();
    // Each row with a matching source goes, so a path added twice loses both rows.
    std::copy_if(current.begin(), current.end(), std::back_inserter(*rows),
                 [&](const auto &row) { return !removed.find(*row); });
    return rows;
}

ListWindowDataSource2::Items moveRows(const Rows &current,
                                      const std::unordered_map<Path, Path> &moved) {
    std::vector<Path> formerPaths, bothEnds;
    for (const auto &move : moved) {
        formerPaths.push_back(move.first);
        bothEnds.insert(bothEnds.end(), {move.first, move.second});
    }
    const RowSourceFinder former(formerPaths);
    const HeldPathsFinder holdingAnEnd(bothEnds);
    auto rows = std::make_shared<Rows>();
    rows->reserve(current.size());
    for (const auto &row : current) {
        // A row that moved itself is tested first: a moved folder may also hold a moved path, and
        // must be rebuilt at its new place. When /a/x moves to /b/x, the row /a/x becomes /b/x,
        // folder rows /a and /b are rebuilt where they are, and unrelated rows are kept.
        if (const Path *from = former.find(*row))
            rows->push_back(std::make_shared<PathListItem>(moved.at(*from)));
        else if (holdingAnEnd.heldBy(*row))
            rows->push_back(std::make_shared<PathListItem>(row->source()));
        else
            rows->push_back(row);
    }
    return rows;
}

} // namespace

HeldPathsFinder::HeldPathsFinder(const std::vector<Path> &paths) {
    m_fsPaths.reserve(paths.size());
    for (const Path &path : paths)
        m_fsPaths.push_back(path.fsPath());
}

bool HeldPathsFinder::heldBy(const PathListItem &row) const {
    if (!row.isExpandable)
        return false;
    std::string prefix = row.source().fsPath();
    if (!prefix.ends_with('/'))
        prefix += '/';
    return std::any_of(m_fsPaths.begin(), m_fsPaths.end(), [&prefix](const std::string &inside) {
        // The length test leaves out a path equal to the prefix, such as "/" itself under the root
        // folder's row.
        return inside.size() > prefix.size() && inside.starts_with(prefix);
    });
}

ListWindowState::ListWindowState()
    : dataSource(std::make_shared<ListWindowDataSource2>()),
      lastUpdated(std::chrono::system_clock::now()) {}

void ListWindowState::apply(const platform::StoreEvent &event) {
    if (const auto *loaded = dynamic_cast<const ListWindowLoadedEvent *>(&event)) {
        view = loaded->outlineView;
    } else if (const auto *added = dynamic_cast<const ItemsAddedEvent *>(&event)) {
        if (!added->items.empty())
            dataSource->setItems(addRows(*dataSource->items(), added->items));
    } else if (const auto *removed = dynamic_cast<const ItemsRemovedEvent *>(&event)) {
        dataSource->setItems(removeRows(*dataSource->items(), removed->items));
    } else if (const auto *moved = dynamic_cast<const ItemsMoved *>(&event)) {
        dataSource->setItems(moveRows(*dataSource->items(), moved->items));
    }
    // An event of another type, such as a selection change, changes nothing but this time.
    lastUpdated = std::chrono::system_clock::now();
}

std::vector<Path> ListWindowState::selectedItems() const {
    std::vector<Path> paths;
    // The local list is captured by reference, so the call must finish before this method goes on.
    platform::dispatch::syncOnMain([&] {
        if (view)
            paths = selectedSources(*view);
    });
    return paths;
}
