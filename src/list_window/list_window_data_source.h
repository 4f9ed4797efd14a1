#pragma once

// The rows of a list window and the answers its outline asks of them.

#include "list_window/path_list_item.h"
#include "platform/ui/outline_view.h"

#include <memory>
#include <mutex>
#include <vector>

/// Every item it hands the outline is a PathListItem.
///
/// The window's events set the root rows on the thread that applies them; the outline
/// reads them on the main thread. So the two have lists of their own: the outline keeps
/// being served the rows it was shown until `showLatestItems()`, on the main thread,
/// hands it the latest, just before it reloads.
class ListWindowDataSource2 final : public platform::OutlineViewDataSource {
public:
    /// Never changed once made, so a list can be handed between threads as it is.
    using Items = std::shared_ptr<const std::vector<std::shared_ptr<PathListItem>>>;

    ListWindowDataSource2();

    /// The root rows as the events left them, in the order they were added. Any thread.
    Items items() const;
    void setItems(Items items);

    /// Main thread; the outline is to reload next.
    void showLatestItems();
    /// The root rows the outline is being served. Main thread.
    const std::vector<std::shared_ptr<PathListItem>> &shownItems() const { return *m_shown; }

    int numberOfChildren(platform::OutlineItem item) override;
    platform::OutlineItem child(int index, platform::OutlineItem item) override;
    bool isItemExpandable(platform::OutlineItem item) override;
    std::optional<bool> isChildExpandable(int index, platform::OutlineItem item) override;
    QVariant objectValue(const QString &columnIdentifier, platform::OutlineItem item) override;
    /// The row's path: a folder's row rebuilt from the disk is the same row to the user.
    QVariant persistentObject(platform::OutlineItem item) override;

private:
    mutable std::mutex m_latestMutex;
    Items m_latest;
    Items m_shown;
    /// The rows shown before the latest, kept until the next change: the outline may
    /// read the items it was handed until its reload has returned.
    Items m_previouslyShown;
};

/// The row behind an outline item of the list window.
inline PathListItem *pathListItem(platform::OutlineItem item) {
    return static_cast<PathListItem *>(item);
}

/// The paths of the outline's selected rows, in row order. Main thread.
std::vector<Path> selectedSources(const platform::OutlineView &view);
