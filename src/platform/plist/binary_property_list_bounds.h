#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

/// Whether the binary property list `bytes` is well formed enough to parse safely: its
/// object graph has no cycle, nests containers at most `maximumDepth` deep and, with
/// every shared reference expanded as the parser copies it, holds at most
/// `maximumValues` values. libplist 2.2 recurses without limit and copies each
/// reference, so a few hundred bytes could otherwise exhaust the stack or the memory.
bool isBoundedBinaryPropertyList(std::string_view bytes, int maximumDepth, size_t maximumValues);

} // namespace platform
