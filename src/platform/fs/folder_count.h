#pragma once

// The count of files and folders below a folder on the local disk, as Files counts it
// through the FileSystem protocol, without a status call for every item: the entry type
// that the listing gives decides for all but links and unknown types.

#include <compare>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

namespace platform {

struct FolderCount {
    int64_t files = 0;
    int64_t folders = 0;
};

/// Which item a path leads to, the final link followed: the same for every path to it.
struct ItemIdentity {
    std::uint64_t device;
    std::uint64_t inode;
    friend auto operator<=>(const ItemIdentity &, const ItemIdentity &) = default;
};

/// The identity of the item `path` (raw bytes) leads to; absent when it cannot be read.
std::optional<ItemIdentity> identityOf(const std::string &path);

/// Below the folder at `path` (raw bytes), the folder itself not counted: every item
/// that is no folder (a link that leads to none included) is a file. Recursing, every
/// folder, a link to one included, is counted and entered unless a folder of the same
/// device and inode was entered before; not recursing, folders count for nothing. A
/// folder that cannot be listed counts as empty and, when it exists, logs the error
/// "failed to get directory contents. error=..." as the listing does. Once `stop` is
/// requested the walk ends early and the count is partial, for the caller to drop.
FolderCount countFolderContents(const std::string &path, bool recursing, std::stop_token stop = {});

} // namespace platform
