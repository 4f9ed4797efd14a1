/*
 * Looks up the item of each selected row and keeps those that test true, in the order the indexes
 * arrive.
 */
#include "utilities/outline_view_selection.h"

std::vector<platform::OutlineItem> selectedItems(const platform::OutlineView &outlineView) {
    std::vector<platform::OutlineItem> items;
    for (int row : outlineView.selectedRowIndexes()) {
        if (platform::OutlineItem item = outlineView.itemAtRow(row))
            items.push_back(item);
    }
    return items;
}
