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
        m_detailsTabView->setCurrentIndex(NoRowsTab);
        return;
    }
    if (selected.empty() && isInitialLoad) {
        m_outlineView->selectOnlyRow(0);
        selected = m_outlineView->selectedItems();
    }

    if (selected.size() == 1) {
        m_detailsTabView->setCurrentIndex(SingleSelectionTab);
        showDetails(*pathListItem(selected.front()));
    } else {
        m_detailsTabView->setCurrentIndex(SelectionCountTab);
        m_selectedItemsCountLabel->setText(
            QStringLiteral("Items selected: %1").arg(selected.size()));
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
    setMiddleElidedText(*m_selectedItemName, text(row.name));
    setMiddleElidedText(*m_selectedItemKind,
                        text(Files::kind(row.source).value_or("Unknown File Type")));
    m_selectedItemSizePart2->clear();
    if (row.isExpandable) {
        m_selectedItemSize->setText(QStringLiteral("Calculating size..."));
        measureFolder(row);
    } else {
        m_selectedItemSize->setText(sizeText(row.byteCount.value_or(-1)));
    }
    if (auto dates = Files::dates(row.source)) {
        m_selectedItemCreationDate->setText(dateText(dates->creation));
        m_selectedItemModifiedDate->setText(dateText(dates->modification));
    } else {
        m_selectedItemCreationDate->setText(QStringLiteral("Unknown"));
        m_selectedItemModifiedDate->setText(QStringLiteral("Unknown"));
    }
}

// A folder's size and counts walk its whole tree, so they are measured in the background;
// the answer is shown only while that row is still the one selected.
void ListWindow::measureFolder(const PathListItem &row) {
    std::weak_ptr<ListWindow> weak = shared_from_this();
    const PathListItem *measured = &row;
    platform::dispatch::background([weak, measured, folder = row.source] {
        const int64_t byteCount = Files::size(folder).actual;
        const auto counts = Files::countContents(folder, true);
        platform::dispatch::onMain(weak, [measured, folder, byteCount, counts](ListWindow &self) {
            if (!self.window() || !self.window()->isVisible() || !self.m_outlineView)
                return;
            const auto selected = self.m_outlineView->selectedItems();
            if (selected.size() != 1 || selected.front() != measured ||
                pathListItem(selected.front())->source != folder)
                return;
            self.m_selectedItemSize->setText(sizeText(byteCount));
            if (counts)
                self.m_selectedItemSizePart2->setText(
                    text(fmt::format("for {} items ({} files and {} folders)",
                                     decimal(counts->files + counts->folders),
                                     decimal(counts->files), decimal(counts->folders))));
        });
    });
}
