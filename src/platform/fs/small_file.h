#pragma once

// Reading small regular files whole: each caller keeps its own open rules, its own answer
// to a failure and its own size limit.

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace platform {

/// How readSmallRegularFile opens its file. It is always opened non-blocking, so a pipe
/// or device in the file's place is refused and never waited on.
struct SmallFileOpening {
    /// When false a final symbolic link is refused (ELOOP) in place of followed.
    bool followLink = true;
    /// O_NOATIME: the read leaves the access date as it was. The kernel refuses it (EPERM)
    /// for a file of another user unless the process is privileged.
    bool keepAccessDate = false;
};

struct SmallFileRead {
    /// 0 when the whole file was read. Else the errno of open or fstat, or EINVAL for a
    /// NUL in the path or a file that is not regular, with nothing read; EFBIG for a file
    /// holding more than the limit; or the errno of a failed read.
    int error = 0;
    /// What was read, at most the limit's bytes, up to a failed read.
    std::string contents;
    /// The open file's status; filled in from fstat on.
    struct stat status {};
};

/// Opens `path` as `opening` says and reads it, up to `limit` bytes. A file that grew
/// past the limit since its status was taken is still EFBIG.
SmallFileRead readSmallRegularFile(const std::string &path, size_t limit, SmallFileOpening opening);

/// Fills `status` for the file open as `fd`: 0 for a regular file, else the errno of
/// fstat, or EINVAL for any other kind (a pipe or a device could block or never end).
int regularFileStatus(int fd, struct stat &status);

/// Appends to `contents` what `fd` reads until end of file, a failed read or `most`
/// bytes; answers the failed read's errno (what came before it stays), else 0. An
/// interrupted read is retried.
int readUpTo(int fd, size_t most, std::string &contents);

} // namespace platform
