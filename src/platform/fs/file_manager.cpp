#include "platform/fs/file_manager.h"

#include "platform/fs/file_descriptor.h"
#include "platform/fs/folder_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::file_manager {

bool exists(const std::string &path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

bool isDirectory(const std::string &path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void createFile(const std::string &path) {
    // O_EXCL: an existing file keeps its contents.
    const FileDescriptor created(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
}

void createDirectory(const std::string &path) {
    if (path.empty())
        throw Error::posix(ENOENT);
    // Each prefix ending before a separator, then the whole path.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        std::string prefix = path.substr(0, end);
        if (::mkdir(prefix.c_str(), 0777) != 0) {
            int error = errno;
            if (error != EEXIST)
                throw Error::posix(error);
            // Something that is no folder: in the way of the folder itself, or a
            // parent that cannot hold one.
            if (!isDirectory(prefix))
                throw Error::posix(end == std::string::npos ? EEXIST : ENOTDIR);
        }
        if (end == std::string::npos)
            break;
    }
}

std::vector<std::string> contentsOfDirectory(const std::string &path) {
    DIR *directory = ::opendir(path.c_str());
    if (!directory)
        throw Error::posix(errno);
    return readNamesAndClose(directory);
}

} // namespace platform::file_manager
