#pragma once

// The reentrant account-database lookups (getpwuid_r and the like) fill a buffer the
// caller gives and fail with ERANGE while it is too small.

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Buffers of the lookups grow up to this before giving up.
inline constexpr size_t accountBufferLimit = 1 << 20;

/// The text `lookup(buffer, size, error)` answers inside `buffer` (null when the entry
/// has none), setting `error` to the lookup's result; the buffer grows while that is
/// ERANGE, up to accountBufferLimit. Absent on any failure or when nothing is found.
template <typename Lookup> std::optional<std::string> textWithGrowingBuffer(Lookup lookup) {
    std::vector<char> buffer(1024);
    for (;;) {
        int error = 0;
        const char *text = lookup(buffer.data(), buffer.size(), error);
        if (error == ERANGE && buffer.size() < accountBufferLimit) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !text)
            return std::nullopt;
        return std::string(text);
    }
}

} // namespace platform
