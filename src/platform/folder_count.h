#pragma once

// The count of files and folders below a folder on the local disk, as Files counts it
// through the FileSystem protocol, without a status call for every item: the entry type
// that the listing gives decides for all but links and unknown types.

#include <cstdint>
#include <string>

namespace platform {

struct FolderCount {
    int64_t files = 0;
    int64_t folders = 0;
};

/// Below the folder at `path` (raw bytes), the folder itself not counted: every item
/// that is no folder (a link that leads to none included) is a file. Recursing, every
/// folder, a link to one included, is counted and entered unless a folder of the same
/// device and inode was entered before; not recursing, folders count for nothing. A
/// folder that cannot be listed counts as empty and, when it exists, logs the error
/// "failed to get directory contents. error=..." as the listing does.
FolderCount countFolderContents(const std::string &path, bool recursing);

} // namespace platform
