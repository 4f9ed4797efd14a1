#pragma once

// The shared-mime-info type of an item, found from its own kind (a final link is not
// followed), its name and, when the name leaves it open, its first bytes. Those are read
// without touching the access date, or not at all where the kernel refuses that.

#include <string>
#include <sys/types.h>

namespace platform {

/// What the views show of one type; one per type for the whole process.
struct ItemKind {
    /// "text/plain" and the like.
    std::string name;
    /// The type's description in the user's language; may be empty.
    std::string comment;
    std::string iconName;
    std::string genericIconName;
};

/// `mode` is the item's st_mode as a no-follow status gave it. Works on raw path bytes,
/// so names that are not UTF-8 are typed like any other. Thread-safe.
const ItemKind &kindOfItem(const std::string &path, mode_t mode);

} // namespace platform
