/*
 * Forwards the selection query to the outline view's own method.
 */
#include "utilities/outline_view_selection.h"

std::vector<platform::OutlineItem> selectedItems(const platform::OutlineView &outlineView) {
    return outlineView.selectedItems();
}
