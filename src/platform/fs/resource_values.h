#pragma once

// The URL resource values of one item, taken together from one no-follow status
// (birth time included) and the item's own extended attributes. A value the platform
// cannot give is absent. Of the keys no attribute view reads, the custom icon has no
// value on any platform and the volume name and attribute modification date are not
// taken: the volume lookup alone would cost a mount-table read per snapshot.

#include "platform/date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ItemKind;

struct ResourceValues {
    /// The name begins with "." or is a line of the parent folder's ".hidden" file.
    std::optional<bool> isHidden;
    /// The alias flag of the Finder information.
    std::optional<bool> isAliasFile;
    /// A folder whose extension is a bundle extension ("app", "framework" and the like).
    std::optional<bool> isPackage;
    /// "user.xdg.tags" names, then the Finder tag list's names not already given.
    std::optional<std::vector<std::string>> tagNames;
    /// Absent where the file system keeps no birth time.
    std::optional<Date> creationDate;
    std::optional<std::int64_t> fileSize;
    /// st_blocks * 512.
    std::optional<std::int64_t> fileAllocatedSize;
    /// The allocated size plus the resource-fork attribute's size.
    std::optional<std::int64_t> totalFileAllocatedSize;
    /// The data size plus the resource-fork attribute's size.
    std::optional<std::int64_t> totalFileSize;
    std::optional<Date> contentModificationDate;
    std::optional<Date> contentAccessDate;
    std::optional<bool> isSymbolicLink;
    std::optional<bool> isRegularFile;
    std::optional<bool> isDirectory;
    /// The item's type: its shared-mime-info comment describes it, and it names its icon.
    const ItemKind *kind = nullptr;
};

/// The extended attribute holding a file's classic resource fork.
inline constexpr const char *resourceForkAttribute = "com.apple.ResourceFork";

/// The values of the item at `path` (raw bytes; a final link describes the link itself).
/// Absent when the item cannot be examined. Sizes are absent for folders.
std::optional<ResourceValues> resourceValues(const std::string &path);

} // namespace platform
