#pragma once

// The names a folder listing gives, "." and ".." left out.

#include <dirent.h>

#include <string>
#include <vector>

namespace platform {

/// The entries every listing gives for the folder itself and for its parent.
inline bool isDotOrDotDot(const char *name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

/// Every name but "." and ".." that `folder` reads from where it stands, as raw bytes in
/// the file system's order; `folder` is closed either way. Throws a POSIX
/// platform::Error when reading fails.
std::vector<std::string> readNamesAndClose(DIR *folder);

/// Appends the raw directory records of the open folder `descriptor`, from where it
/// stands to its end, in batches of at most 32 KiB. False, with errno set, when reading
/// fails part way.
bool readRecords(int descriptor, std::vector<std::vector<char>> &batches);

/// Calls `visit` with each record of a batch but those of "." and "..".
template <typename Visit> void forEachRecord(const std::vector<char> &records, Visit &&visit) {
    for (size_t offset = 0; offset < records.size();) {
        const auto *record = reinterpret_cast<const struct dirent64 *>(&records[offset]);
        offset += record->d_reclen;
        if (!isDotOrDotDot(record->d_name))
            visit(*record);
    }
}

} // namespace platform
