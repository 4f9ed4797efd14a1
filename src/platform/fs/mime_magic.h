#pragma once

// The shared-mime-info type that a file's first bytes give, from the magic rules of
// every mime folder, read once per process: matching takes no lock, where the
// database's own matching serialises every caller, and rows are sniffed on many
// threads at once.

#include <cstddef>
#include <string_view>

namespace platform {

/// How many first bytes of a file the matching needs: as far as the furthest rule
/// reaches, at least the 128 of the text test, at most the 16 KiB the database's own
/// matching looks at.
size_t bytesTheRulesRead();

/// The type of the contents `data` (a file's first bytes, up to what the database's
/// matching looks at), as the database's content matching gives it: empty data is
/// "application/x-zerosize", else the first rule that matches in order of priority,
/// else "text/plain" for text without control characters in its first 128 bytes, else
/// "application/octet-stream". The view stays valid for the process. Thread-safe.
std::string_view mimeTypeForContents(std::string_view data);

} // namespace platform
