#pragma once

// The shared-mime-info types a file name alone gives, from the glob patterns of every
// mime folder (the user's, then the system's), read and indexed once per process, so
// that matching a name compiles nothing and takes no lock.

#include <string_view>
#include <vector>

namespace platform {

/// The types whose patterns match `name` (raw bytes of one path component) best, sorted:
/// literal names first, else the longest matching suffix ("*.tar.gz" over "*.gz"),
/// else the other globs; of those, the highest weight, then the longest pattern. Empty
/// when no pattern matches; more than one when the name leaves the kind open. The
/// views stay valid for the process. Thread-safe.
std::vector<std::string_view> mimeTypesForFileName(std::string_view name);

} // namespace platform
