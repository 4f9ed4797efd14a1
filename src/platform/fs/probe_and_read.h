#pragma once

// Reading a value through a getxattr-style call, which answers the value's size when
// given a buffer of 0 bytes, so probing and reading take two calls.

#include <sys/types.h>

#include <cstddef>

namespace platform {

/// Fills `value` through `get(buffer, size)`, a getxattr or listxattr call: the size is
/// probed, then the value read. Answers the bytes read, or -1 with errno set, ERANGE
/// when the value grew between the calls (the caller may try again). A probe of 0 ends
/// it: a read into 0 bytes would answer a size the empty buffer does not hold.
template <typename Buffer, typename Get> ssize_t probeAndRead(Get get, Buffer &value) {
    using Size = decltype(value.size());
    const ssize_t size = get(nullptr, 0);
    if (size <= 0) {
        value.resize(0);
        return size;
    }
    value.resize(static_cast<Size>(size));
    const ssize_t read = get(value.data(), static_cast<size_t>(value.size()));
    if (read >= 0)
        value.resize(static_cast<Size>(read));
    return read;
}

} // namespace platform
