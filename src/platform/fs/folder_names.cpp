#include "platform/fs/folder_names.h"

#include "platform/error.h"

#include <cerrno>

namespace platform {

namespace {
constexpr size_t batchBytes = 32 * 1024;
} // namespace

std::vector<std::string> readNamesAndClose(DIR *folder) {
    std::vector<std::string> names;
    for (;;) {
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

bool readRecords(int descriptor, std::vector<std::vector<char>> &batches) {
    // Read into one buffer per thread and kept at the size read, so that a small folder
    // costs neither the clearing nor the holding of a whole batch.
    thread_local std::vector<char> buffer(batchBytes);
    for (;;) {
        const ssize_t count = ::getdents64(descriptor, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        batches.emplace_back(buffer.begin(), buffer.begin() + count);
    }
}

} // namespace platform
