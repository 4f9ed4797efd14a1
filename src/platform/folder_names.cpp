/*
 * Drains an open directory stream into a list of names and closes it before any read error is
 * thrown.
 */
#include "platform/folder_names.h"

#include "platform/error.h"

#include <cerrno>

namespace platform {

std::vector<std::string> readNamesAndClose(DIR *folder) {
    std::vector<std::string> names;
    for (;;) {
        // A null from readdir means either the end or a failure; only errno tells them apart.
        errno = 0;
        const dirent *entry = ::readdir(folder);
        if (!entry)
            break;
        if (!isDotOrDotDot(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    const int error = errno;
    ::closedir(folder);
    if (error != 0)
        throw Error::posix(error);
    return names;
}

} // namespace platform
