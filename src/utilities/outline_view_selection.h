#pragma once

#include "platform/ui/outline_view.h"

#include <vector>

/// The items of the outline's selected rows, in ascending row order; a selected row
/// without an item is left out. Main thread only.
std::vector<platform::OutlineItem> selectedItems(const platform::OutlineView &outlineView);
