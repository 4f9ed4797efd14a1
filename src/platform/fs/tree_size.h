#pragma once

// The total size of everything below a folder, as a deep enumeration that does not
// follow links would count it. The program's heaviest read.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

namespace platform {

/// The sum, over every item at any depth below `folder` (hidden items and package
/// contents included) that is not itself a folder, of its size plus, for a regular
/// file, the size of its resource-fork attribute. Links are counted as links, never
/// followed; items that cannot be examined or opened are passed over, but never for want
/// of descriptors the walk itself holds: it keeps few open at any depth. Absent when `folder`
/// cannot be opened as a folder. Reads anew on every call; runs on the caller's thread and, for
/// large trees, helper threads that are kept for later walks, done with this one when it
/// returns. Absent too once `stop` is requested before the walk ends, which then ends early.
/// Thread-safe.
std::optional<std::int64_t> totalFileSizeBelow(const std::string &folder,
                                               std::stop_token stop = {});

} // namespace platform
