#pragma once

// Reading small files whole through a descriptor the caller opened: each caller keeps
// its own open flags, its own answer to a failure and its own size limit.

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace platform {

/// Fills `status` for the file open as `fd`: 0 for a regular file, else the errno of
/// fstat, or EINVAL for any other kind (a pipe or a device could block or never end).
int regularFileStatus(int fd, struct stat &status);

/// Appends to `contents` what `fd` reads until end of file, a failed read or `most`
/// bytes; answers the failed read's errno (what came before it stays), else 0. An
/// interrupted read is retried.
int readUpTo(int fd, size_t most, std::string &contents);

} // namespace platform
