/*
 * Serves the outline its rows from one list while events replace another, and turns each row's
 * fields into cell values. New rows arrive through setItems and reach the outline only when
 * showLatestItems swaps them in, which must be followed by a reload. The mutex guards the latest
 * list alone; the shown one is read without it and so belongs to the main thread.
 */
#include "list_window/list_window_data_source.h"

#include "utilities/date_extensions.h"
#include "utilities/outline_view_selection.h"
#include "utilities/visible_text.h"

#include <QIcon>

#include <utility>

// Both lists start as the same empty one, so the outline can ask for rows before any were set.
// m_shown copies m_latest and relies on being declared after it.
ListWindowDataSource2::ListWindowDataSource2()
    : m_latest(std::make_shared<const std::vector<std::shared_ptr<PathListItem>>>()),
      m_shown(m_latest) {}

ListWindowDataSource2::Items ListWindowDataSource2::items() const {
    std::lock_guard lock(m_latestMutex);
    return m_latest;
}

// The list must not be null: once shown, it is dereferenced without a check.
void ListWindowDataSource2::setItems(Items items) {
    std::lock_guard lock(m_latestMutex);
    m_latest = std::move(items);
}

// With A shown and B the latest, B becomes shown and A is kept as the previous list. A second call
// releases A, even if nothing new was set, so the reload has to come between two calls.
void ListWindowDataSource2::showLatestItems() {
    std::lock_guard lock(m_latestMutex);
    m_previouslyShown = std::exchange(m_shown, m_latest);
}

int ListWindowDataSource2::numberOfChildren(platform::OutlineItem item) {
    return item ? pathListItem(item)->childCount : static_cast<int>(m_shown->size());
}

// The outline gets a bare pointer and owns nothing; the shown and previous lists keep the root
// rows alive. The index is not checked and must be below numberOfChildren for the same item.
platform::OutlineItem ListWindowDataSource2::child(int index, platform::OutlineItem item) {
    if (!item)
        return (*m_shown)[static_cast<size_t>(index)].get();
    return &pathListItem(item)->child(index);
}

bool ListWindowDataSource2::isItemExpandable(platform::OutlineItem item) {
    return item && pathListItem(item)->isExpandable;
}

// For a root row no answer is given. Below the root the parent row answers by index, without
// child() being called.
std::optional<bool> ListWindowDataSource2::isChildExpandable(int index,
                                                             platform::OutlineItem item) {
    if (!item)
        return std::nullopt;
    return pathListItem(item)->isChildExpandable(index);
}

namespace {

// Written as the details and the info window write dates.
QVariant dateValue(const std::optional<platform::Date> &date) {
    if (!date)
        return {};
    return QString::fromStdString(dates::string(*date));
}

} // namespace

// A null item or an unknown column identifier gives an empty value, not an error.
QVariant ListWindowDataSource2::objectValue(const QString &columnIdentifier,
                                            platform::OutlineItem item) {
    if (!item)
        return {};
    const PathListItem &row = *pathListItem(item);
    if (columnIdentifier == QLatin1String("icon"))
        return row.icon.icon();
    // Names and paths as text on one line: a newline in one shows as its mark.
    if (columnIdentifier == QLatin1String("name"))
        return QString::fromStdString(visibleText(row.name()));
    if (columnIdentifier == QLatin1String("created_timestamp"))
        return dateValue(row.creationDate);
    if (columnIdentifier == QLatin1String("modified_timestamp"))
        return dateValue(row.lastModifiedDate);
    // The optional is tested, not the number: an empty file shows 0, and only a row whose size is
    // not known shows the dash.
    if (columnIdentifier == QLatin1String("size"))
        return row.byteCount ? QVariant(static_cast<qlonglong>(*row.byteCount))
                             : QVariant(QStringLiteral("\u2014"));
    if (columnIdentifier == QLatin1String("item_location"))
        return QString::fromStdString(visibleText(row.fullPath));
    return {};
}

QVariant ListWindowDataSource2::persistentObject(platform::OutlineItem item) {
    return item ? QVariant(QString::fromStdString(pathListItem(item)->encodedUrl())) : QVariant();
}

// Collects paths rather than row pointers, so the result does not depend on the rows staying
// alive; with nothing selected it is empty.
std::vector<Path> selectedSources(const platform::OutlineView &view) {
    std::vector<Path> paths;
    for (platform::OutlineItem item : selectedItems(view))
        paths.push_back(pathListItem(item)->source());
    return paths;
}
