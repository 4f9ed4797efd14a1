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

} // namespace platform
