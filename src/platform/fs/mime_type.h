#pragma once

// The shared-mime-info type of an item, found from its own kind (a final link is not
// followed), its name and, when the name leaves it open, its first bytes. Those are read
// without touching the access date, or not at all where the kernel refuses that.

#include <QMimeType>

#include <string>
#include <sys/types.h>

namespace platform {

/// `mode` is the item's st_mode as a no-follow status gave it. Works on raw path bytes,
/// so names that are not UTF-8 are typed like any other. Thread-safe.
QMimeType mimeTypeOfItem(const std::string &path, mode_t mode);

} // namespace platform
