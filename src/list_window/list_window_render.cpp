/*
 * Draws a list window from its data source: renderOnMain reloads the outline, then picks one of
 * three detail pages by how many rows are selected. A single row goes through showDetails, which
 * hands a folder on to measureFolder for a background walk whose answer comes back through
 * folderMeasured. m_measurement ties these together: it names the row and folder being measured,
 * holds the stop source that also identifies the walk, and keeps the answer for later renders.
 * Showing anything but a single folder ends the measurement.
 */
#include "list_window/list_window.h"

#include "controls/middle_elided_text.h"
#include "platform/locale/number_format.h"
#include "platform/runtime/dispatch.h"
#include "utilities/date_extensions.h"
#include "utilities/files.h"
#include "utilities/size_representation.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <fmt/format.h>

// Shared by all list windows, so the first render with rows in one window uses it up for the
// others too. A render of an empty list returns early and leaves it set.
bool ListWindow::isInitialLoad = true;

namespace {

enum DetailsTab { NoRowsTab = 0, SingleSelectionTab = 1, SelectionCountTab = 2 };

QString text(const std::string &utf8) {
    return QString::fromStdString(utf8);
}

std::string decimal(int64_t number) {
    return platform::formatDecimal(number, {}).value_or(std::to_string(number));
}

// A size as the details show it: "1.5 KB (1,536 bytes)".
QString sizeText(int64_t byteCount) {
    // showDetails passes -1 for a row without a size.
    if (byteCount < 0)
        return QStringLiteral("Unknown File Size");
    return text(fmt::format("{} ({} bytes)", toSizeRepresentation(byteCount).value_or(""),
                            decimal(byteCount)));
}

QString dateText(platform::Date date) {
    return text(dates::string(date));
}

} // namespace

void ListWindow::renderOnMain(const std::shared_ptr<ListWindowDataSource2> &dataSource) {
    if (!m_outlineView)
        return;
    dataSource->showLatestItems();
    m_outlineView->reloadData();
    if (QWidget *root = window())
        root->setWindowTitle(text("Items: " + decimal(m_outlineView->numberOfRows())));
    // Every row of a list window has an item, so the selected items are the selected rows.
    std::vector<platform::OutlineItem> selected = m_outlineView->selectedItems();
    // Validating the items also enables moving and copying exactly when rows are selected.
    validateToolbarItems(!selected.empty());
    if (dataSource->shownItems().empty()) {
        stopMeasuring();
        m_detailsTabView->setCurrentIndex(NoRowsTab);
        return;
    }
    // The first row is chosen only when nothing is selected yet; the selection is then read again
    // so that the single-row branch below sees it.
    if (selected.empty() && isInitialLoad) {
        m_outlineView->selectOnlyRow(0);
        selected = m_outlineView->selectedItems();
    }

    if (selected.size() == 1) {
        m_detailsTabView->setCurrentIndex(SingleSelectionTab);
        showDetails(*pathListItem(selected.front()));
    } else {
        stopMeasuring();
        m_detailsTabView->setCurrentIndex(SelectionCountTab);
        m_selectedItemsCountLabel->setText(
            QStringLiteral("Items selected: %1").arg(selected.size()));
        // No selection also ends up here: the label reads "Items selected: 0" and the button is
        // off.
        m_multipleSelectionInfoButton->setEnabled(!selected.empty());
    }
    isInitialLoad = false;
}

// Qt does not ask whether a toolbar item can be used, so every render enables each.
void ListWindow::validateToolbarItems(bool anySelected) {
    for (const TaggedToolbarItem &item : m_toolbarItems) {
        if (item.action)
            item.action->setEnabled(worksWithoutSelection(item.tag) || anySelected);
    }
}

void ListWindow::showDetails(const PathListItem &row) {
    m_selectedItemIcon->setPixmap(row.icon.icon().pixmap(64, 64));
    setMiddleElidedText(*m_selectedItemName, text(row.name()));
    setMiddleElidedText(*m_selectedItemKind,
                        text(Files::kind(row.source()).value_or("Unknown File Type")));
    // Cleared before measureFolder, which may fill it at once from a kept answer.
    m_selectedItemSizePart2->clear();
    if (row.isExpandable) {
        measureFolder(row);
    } else {
        stopMeasuring();
        m_selectedItemSize->setText(sizeText(row.byteCount.value_or(-1)));
    }
    if (auto dates = Files::dates(row.source())) {
        m_selectedItemCreationDate->setText(dateText(dates->creation));
        m_selectedItemModifiedDate->setText(dateText(dates->modification));
    } else {
        m_selectedItemCreationDate->setText(QStringLiteral("Unknown"));
        m_selectedItemModifiedDate->setText(QStringLiteral("Unknown"));
    }
}

// A folder's size and counts walk its whole tree, so they are measured in the background,
// once while the row stays selected; the answer is shown only while that row is still
// the one selected, and the walk stops as soon as it is not.
void ListWindow::measureFolder(const PathListItem &row) {
    // The row's address is only compared. The path is checked as well, because a row built later
    // for another file can get the address of one that is gone.
    if (m_measurement && m_measurement->row == &row && m_measurement->folder == row.source()) {
        if (m_measurement->answer)
            showFolderSize(*m_measurement->answer);
        else
            m_selectedItemSize->setText(QStringLiteral("Calculating size..."));
        return;
    }
    stopMeasuring();
    m_selectedItemSize->setText(QStringLiteral("Calculating size..."));
    m_measurement.emplace(FolderMeasurement{&row, row.source(), {}, std::nullopt});
    // The job holds the window weakly and has its own copy of the path, so a long walk neither
    // keeps the window alive nor reads the row.
    std::weak_ptr<ListWindow> weak = shared_from_this();
    platform::dispatch::background([weak, folder = row.source(),
                                    stop = m_measurement->stop.get_token()] {
        FolderSize size{Files::size(folder, stop).actual, Files::countContents(folder, true, stop)};
        if (stop.stop_requested())
            return;
        platform::dispatch::onMain(
            weak, [stop, size](ListWindow &self) { self.folderMeasured(stop, size); });
    });
}

void ListWindow::folderMeasured(const std::stop_token &measurement, const FolderSize &size) {
    // Tokens are equal when they share one stop state, so an answer already queued when another
    // folder was chosen fails this test.
    if (!m_measurement || m_measurement->stop.get_token() != measurement)
        return;
    // Stored before the checks below, so an answer that arrives while the window is hidden can be
    // shown by a later render without another walk.
    m_measurement->answer = size;
    if (!window() || !window()->isVisible() || !m_outlineView)
        return;
    const auto selected = m_outlineView->selectedItems();
    if (selected.size() != 1 || selected.front() != m_measurement->row ||
        pathListItem(selected.front())->source() != m_measurement->folder)
        return;
    showFolderSize(size);
}

void ListWindow::showFolderSize(const FolderSize &size) {
    m_selectedItemSize->setText(sizeText(size.byteCount));
    m_selectedItemSizePart2->clear();
    // With 3 files and 2 folders this reads "for 5 items (3 files and 2 folders)"; without counts
    // the second part stays empty.
    if (size.counts)
        m_selectedItemSizePart2->setText(
            text(fmt::format("for {} items ({} files and {} folders)",
                             decimal(size.counts->files + size.counts->folders),
                             decimal(size.counts->files), decimal(size.counts->folders))));
}

void ListWindow::stopMeasuring() {
    if (!m_measurement)
        return;
    // Destroying a stop source does not request a stop, so the request must come before the reset
    // or the walk would run to its end.
    m_measurement->stop.request_stop();
    m_measurement.reset();
}
