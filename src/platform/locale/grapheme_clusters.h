#pragma once

// User-perceived characters (extended grapheme clusters, root locale rules) of UTF-8 text.
// Safe on any thread.

#include <cstddef>
#include <string_view>

namespace platform {

/// The byte length of the first `count` grapheme clusters of `text`: all of it when it
/// has no more, or when ICU cannot break it. ICU walks the UTF-8 bytes themselves, so the
/// length is a byte offset and an ill-formed sequence counts as one character.
std::size_t graphemeClusterPrefixLength(std::string_view text, std::size_t count);

} // namespace platform
